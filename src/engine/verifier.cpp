#include "engine/verifier.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "engine/regular_file.h"
#include "engine/result_proof.h"
#include "engine/unique_fd.h"
#include "model/sys_error.h"

namespace tavrin {

namespace {

std::string digestHex(const unsigned char* digest, unsigned int size) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 0x0F];
  }
  return out;
}

}  // namespace

Result<std::string> fileSHA256(const std::string& path) {
  Result<UniqueFd> opened = openRegularFile(path);
  if (!opened) return opened.error();
  const UniqueFd& fd = *opened;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
    return Fail("sha256: cannot initialise digest");
  }
  std::vector<unsigned char> buf(1 << 17);
  while (true) {
    const ssize_t got = ::read(fd.get(), buf.data(), buf.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return SysError("read", path, errno);
    if (got == 0) break;
    EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(got));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) return Fail("sha256: digest failed");
  return digestHex(digest, size);
}

Status VerifyCompression(std::stop_token token, const std::string& source,
                         const std::string& compressed, std::uint64_t budgetBytes) {
  struct stat st;
  if (::stat(compressed.c_str(), &st) != 0) return SysError("stat", compressed, errno);
  if (st.st_size == 0) return Fail("compressed output is empty");
  return ProveJxlAgainstSource(token, source, compressed, budgetBytes);
}

bool VerifyRestoration(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

}  // namespace tavrin
