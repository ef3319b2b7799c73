#pragma once
// Small ASCII text helpers shared by the file readers and the command line.

#include <string>
#include <string_view>

namespace tavrin {

// s without the blanks, tabs and line breaks at both ends.
std::string_view TrimSpace(std::string_view s);

std::string AsciiLower(std::string_view s);

// True when a and b differ at most in the letter case of ASCII letters.
bool EqualFoldAscii(std::string_view a, std::string_view b);

}  // namespace tavrin
