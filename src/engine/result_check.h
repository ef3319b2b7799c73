#pragma once
// Checks a result years later without its source: rebuilds in memory what a restore would write
// and compares it with the record the result carries. Nothing is written, nothing is changed.

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include "model/check_verdict.h"

namespace tavrin {

// The file is only read. A picture too large for budgetBytes is not decoded (Failed).
CheckReport CheckResultFile(const std::stop_token& token, const std::string& path,
                            std::uint64_t budgetBytes);

// The same for a file held in memory.
CheckReport CheckResultBytes(const std::stop_token& token, std::string_view file,
                             std::uint64_t budgetBytes);

}  // namespace tavrin
