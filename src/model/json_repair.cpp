#include "model/json_repair.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace tavrin {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a "\uXXXX" escape at pos, or -1.
long escapedUnit(std::string_view s, std::size_t pos) {
  if (pos + 6 > s.size() || s[pos] != '\\' || s[pos + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t i = pos + 2; i < pos + 6; ++i) {
    const int d = hexDigit(s[i]);
    if (d < 0) return -1;
    unit = unit * 16 + d;
  }
  return unit;
}

// Length of the well-formed UTF-8 sequence at pos, or 0.
std::size_t utf8Length(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u;
  };
  const unsigned lead = byte(pos);
  unsigned low = 0x80, high = 0xBF;  // range of the first continuation byte
  std::size_t length;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (byte(pos + 1) < low || byte(pos + 1) > high) return 0;
  for (std::size_t i = pos + 2; i < pos + length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Copies the string starting at the quote at pos; returns the position after it.
std::size_t copyString(std::string_view s, std::size_t pos, std::string& out) {
  out += s[pos++];
  while (pos < s.size()) {
    const char c = s[pos];
    if (c == '"') {
      out += c;
      return pos + 1;
    }
    if (c == '\\') {
      const long unit = escapedUnit(s, pos);
      const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
      const long next = high ? escapedUnit(s, pos + 6) : -1;
      if (high && next >= 0xDC00 && next <= 0xDFFF) {
        out.append(s.substr(pos, 12));
        pos += 12;
      } else if (high || low) {
        out += "\\ufffd";
        pos += 6;
      } else {
        out.append(s.substr(pos, 2));
        pos += 2;
      }
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      ++pos;
    } else if (const std::size_t n = utf8Length(s, pos); n > 0) {
      out.append(s.substr(pos, n));
      pos += n;
    } else {
      out += kReplacement;
      ++pos;
    }
  }
  return pos;
}

// Whether a number that a double cannot hold is too large (rather than too small).
bool tooLarge(std::string_view number) {
  const std::size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    for (char c : digits) exponent = exponent < 100000 ? exponent * 10 + (c - '0') : exponent;
    if (negative) exponent = -exponent;
  }
  // Decimal order of the first significant digit of the mantissa.
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const long long order = first < point ? static_cast<long long>(point - first) - 1
                                        : -static_cast<long long>(first - point);
  return order + exponent > 0;
}

// Copies the number starting at pos; returns the position after it.
std::size_t copyNumber(std::string_view s, std::size_t pos, std::string& out) {
  const std::size_t end = s.find_first_not_of("0123456789+-.eE", pos);
  const std::string_view number = s.substr(pos, end - pos);
  double value;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec == std::errc::result_out_of_range && ptr == number.data() + number.size() &&
      tooLarge(number)) {
    out += '"';
    out.append(number);
    out += '"';
  } else {
    out.append(number);
  }
  return end == std::string_view::npos ? s.size() : end;
}

}  // namespace

std::string RepairJsonText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '"') {
      pos = copyString(text, pos, out);
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      pos = copyNumber(text, pos, out);
    } else {
      out += c;
      ++pos;
    }
  }
  return out;
}

}  // namespace tavrin
