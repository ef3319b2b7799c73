#pragma once
// Colour value of the toolkit: 8-bit sRGB with straight (not premultiplied) alpha.
//   Color c = Hex("#0067C0");      // opaque
//   Color s = Hex("#FFFFFF14");    // white at alpha 0x14
//   Color m = c.WithAlpha(0.5f);   // alpha scaled by a factor
//   Color t = Mix(a, b, 0.25f);    // a quarter of the way from a to b
// A malformed literal in a constant expression fails to compile.

#include <cstdint>
#include <string_view>

namespace tavrin::ui {

struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr bool Visible() const { return a != 0; }
  constexpr Color WithAlpha(float factor) const {
    float v = a * factor;
    return {r, g, b, static_cast<uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : v + 0.5f)};
  }
  constexpr bool operator==(const Color&) const = default;
};

namespace detail {
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw "not a hexadecimal digit";  // a compile error: Hex is consteval
}
constexpr uint8_t HexByte(std::string_view s, size_t at) {
  return static_cast<uint8_t>(HexDigit(s[at]) * 16 + HexDigit(s[at + 1]));
}
}  // namespace detail

// "#RRGGBB" or "#RRGGBBAA".
consteval Color Hex(std::string_view s) {
  if (s.size() != 7 && s.size() != 9) throw "colour literal must be #RRGGBB or #RRGGBBAA";
  return {detail::HexByte(s, 1), detail::HexByte(s, 3), detail::HexByte(s, 5),
          s.size() == 9 ? detail::HexByte(s, 7) : uint8_t{255}};
}

constexpr Color Mix(Color a, Color b, float t) {
  auto lerp = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(x + (static_cast<float>(y) - x) * t + 0.5f);
  };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

constexpr Color kTransparent{};

}  // namespace tavrin::ui
