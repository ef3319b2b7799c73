#pragma once
// Lists of paths handed over in a file or a pipe (find -print0 | tavrin-cli ... --files-from -).

#include <string>
#include <vector>

#include "model/error.h"

namespace tavrin::cli {

// The names of the list at `source` ("-" for standard input), in order. Names end with a newline
// or, when nulSeparated, with a NUL byte; a missing last terminator is fine and empty names are
// dropped. Bytes are kept as they are: no trimming, no unquoting. A newline list holding a NUL
// byte is refused (it was meant to be read with nulSeparated).
Result<std::vector<std::string>> ReadFileList(const std::string& source, bool nulSeparated);

}  // namespace tavrin::cli
