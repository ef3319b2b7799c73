#pragma once
// Whole-file reads, and whole-file writes that never leave a half-written file behind.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "model/error.h"

namespace tavrin {

// The contents of the regular file at path; absent when it cannot be read or is something
// else (a folder, a device, a pipe), so reading never blocks or consumes a stream.
std::optional<std::string> ReadRegularFile(const std::string& path);

// Creates path and its missing parents with mode (less the umask); an existing folder is fine.
Status CreateDirectories(const std::string& path, mode_t mode);

// Replaces the file at path with contents: writes a temporary file in the same folder, flushes
// it to disk and renames it over the target, so a crash or a full disk leaves the old file
// intact. A symbolic link at path is kept and its target replaced. The new file keeps the
// permission bits of the one it replaces; `mode` (less the umask) is for a new file. Temporaries
// that a crashed save left in the folder are removed.
Status WriteFileAtomically(const std::string& path, std::string_view contents, mode_t mode);

// Renames from to to unless an entry exists there; 0 or the errno (EEXIST when the name is taken).
int RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace tavrin
