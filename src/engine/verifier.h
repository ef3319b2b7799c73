#pragma once
// Proof of a result before anything is kept: a JPEG's JXL must rebuild the very same bytes.

#include <stop_token>
#include <string>

#include "model/error.h"

namespace tavrin {

// OK means verified. A JXL carrying JPEG reconstruction data is decoded to a check file beside it
// ("<compressed>.verify.jpg", always removed) whose SHA-256 must equal the source's.
Status VerifyCompression(std::stop_token token, const std::string& source,
                         const std::string& compressed);

// A restore is trusted once djxl succeeded and wrote something.
bool VerifyRestoration(const std::string& path);

// 64 lower-case hexadecimal digits; the file is streamed, never loaded whole.
Result<std::string> fileSHA256(const std::string& path);

}  // namespace tavrin
