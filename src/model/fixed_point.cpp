/*
 * Formats a double through std::to_chars, answering "0" when the text would not fit 400
 * characters.
 */
#include "model/fixed_point.h"

#include <charconv>

namespace tavrin {

std::string FormatFixed(double value, int decimals) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

}  // namespace tavrin
