#pragma once
// SHA-256 over bytes that arrive in pieces.

#include <memory>
#include <string>
#include <string_view>

#include "model/error.h"

struct evp_md_ctx_st;

namespace tavrin {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void add(std::string_view bytes);
  // The 32-byte digest of everything added; the object is spent afterwards.
  Result<std::string> finish();

 private:
  evp_md_ctx_st* ctx_;
  bool failed_ = false;
};

// 64 lower-case hexadecimal digits of a digest.
std::string hexDigits(std::string_view digest);

}  // namespace tavrin
