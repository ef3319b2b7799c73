#pragma once
// Looks up every visible text by message key, in Simplified Chinese or English.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tavrin {

// One argument of a formatted message; Tf converts its arguments to these.
using FormatArg = std::variant<std::int64_t, double, std::string>;

// printf-style formatting limited to the directives the catalogue uses (%s, %d, %.1f, %%).
// A directive whose argument is missing or of another kind prints the argument as text
// (or "%!" for a missing one) instead of reading garbage.
std::string FormatMessage(std::string_view format, std::span<const FormatArg> args);

// "zh-CN" for exactly "zh-CN", "en-US" for anything else.
std::string ResolveLanguage(std::string_view code);

class Translator {
 public:
  const std::string& Lang() const { return lang_; }
  void SetLanguage(std::string_view code) { lang_ = ResolveLanguage(code); }

  // The stored text for key (the language's catalogue, then English),
  // or the key itself; never copies.
  const std::string& T(std::string_view key) const;

  template <typename... Args>
  std::string Tf(std::string_view key, const Args&... args) const {
    const FormatArg converted[] = {toFormatArg(args)..., FormatArg{std::int64_t{0}}};
    return FormatMessage(T(key), std::span<const FormatArg>(converted, sizeof...(Args)));
  }

 private:
  template <typename A>
  static FormatArg toFormatArg(const A& a) {
    if constexpr (std::is_same_v<A, bool>) {
      return std::int64_t{a};
    } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
      return static_cast<std::int64_t>(a);
    } else if constexpr (std::is_floating_point_v<A>) {
      return static_cast<double>(a);
    } else if constexpr (std::is_convertible_v<const A&, const char*>) {
      const char* text = a;
      return std::string(text ? text : "");
    } else {
      return std::string(std::string_view(a));
    }
  }

  std::string lang_ = "en-US";
};

Translator NewTranslator();

}  // namespace tavrin
