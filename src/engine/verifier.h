#pragma once
// Proof of a result before anything is kept: a JPEG's JXL must rebuild the very same bytes, any
// other result must decode to the very pixels of its source.

#include <stop_token>
#include <string>
#include <string_view>

#include "engine/picture_size.h"
#include "model/error.h"

namespace tavrin {

// OK means verified: the result is not empty and ProveJxlBytes holds for the bytes as they were
// read and written; neither file is read again.
Status VerifyCompression(const std::stop_token& token, std::string_view sourceBytes,
                         const std::string& compressedBytes,
                         std::uint64_t budgetBytes = JobMemoryBudget(1));

// 64 lower-case hexadecimal digits; the file is streamed, never loaded whole.
Result<std::string> fileSHA256(const std::string& path);

}  // namespace tavrin
