#pragma once
// Opening photos without ever blocking on something that only looks like one by its name.

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "model/error.h"
#include "model/unique_fd.h"

namespace tavrin {

// Fails with "open P: a named pipe, not a regular file" (or socket, device, folder) unless the
// metadata is that of a regular file.
Status requireRegularFile(const std::string& path, const struct stat& st);

// Opens for reading only what is a regular file before and after the opening, without blocking
// and without ever taking a terminal as the controlling one.
Result<UniqueFd> openRegularFile(const std::string& path);

// The whole content of a regular file opened as above, unless it holds more than mostBytes:
// such a file fails as too large before a byte of it is read.
Result<std::string> readRegularFile(const std::string& path, std::uint64_t mostBytes);

}  // namespace tavrin
