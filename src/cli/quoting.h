#pragma once
// File names and messages made safe to print: a name may hold escape sequences that would drive
// the terminal, or newlines that would forge lines of the report.

#include <string>
#include <string_view>

namespace tavrin::cli {

// The name as it is when every character is printable UTF-8; otherwise quoted for a POSIX shell,
// unprintable bytes as $'...' escapes: "a\nb" gives 'a'$'\n''b', as ls shows it.
std::string QuoteName(std::string_view name);

// A message with its line breaks kept and every other unprintable byte written as \ooo.
std::string VisibleText(std::string_view text);

}  // namespace tavrin::cli
