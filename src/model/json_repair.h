#pragma once
// Makes JSON text that one odd value would spoil as a whole readable by a strict parser.

#include <string>
#include <string_view>

namespace tavrin {

// Inside strings, a lone surrogate escape ("\ud800") becomes "\ufffd" and bytes that are not
// UTF-8 become U+FFFD; a number too large for a double ("1e400") becomes a string of its digits.
// Everything else, broken syntax included, is copied as it is.
std::string RepairJsonText(std::string_view text);

}  // namespace tavrin
