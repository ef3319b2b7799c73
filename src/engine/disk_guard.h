#pragma once
// Refuses to start writing beside a source on a nearly full file system.

#include <cstdint>
#include <string>

namespace tavrin {

inline constexpr std::uint64_t kMinFreeBytes = 524288000;  // 500 MiB

// True unless the file system holding the path's folder reports less than kMinFreeBytes available
// to unprivileged users; when it cannot tell, the answer is true.
bool HasEnoughDiskSpace(const std::string& path);

}  // namespace tavrin
