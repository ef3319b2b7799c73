/*
 * Feeds pieces of bytes to one OpenSSL context and keeps the first failure in failed_, so add()
 * reports nothing and finish() answers for the whole run.
 */
#include "engine/sha256.h"

#include <openssl/evp.h>

namespace tavrin {

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
  failed_ = !ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1;
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(ctx_);
}

void Sha256::add(std::string_view bytes) {
  if (!failed_) failed_ = EVP_DigestUpdate(ctx_, bytes.data(), bytes.size()) != 1;
}

Result<std::string> Sha256::finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (failed_ || EVP_DigestFinal_ex(ctx_, digest, &size) != 1) return Fail("sha256: digest failed");
  // Marks the object spent: a later add() is skipped and a second finish() fails.
  failed_ = true;
  return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string hexDigits(std::string_view digest) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (const char c : digest) {
    // Unsigned first, as a negative char would index before the table; 0xA7 gives "a", then "7".
    const auto b = static_cast<unsigned char>(c);
    out += hex[b >> 4];
    out += hex[b & 0x0F];
  }
  return out;
}

}  // namespace tavrin
