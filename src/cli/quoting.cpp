/*
 * Turns arbitrary bytes into text that a terminal shows without acting on it. Both public
 * functions walk the input one UTF-8 character at a time through printable, which relies on
 * utf8Char, and hand each refused byte to escaped. QuoteName returns a fully printable name
 * untouched and otherwise builds shell quoting around the pieces. VisibleText adds no quotes and
 * lets newlines and tabs through.
 */
#include "cli/quoting.h"

#include <cstdint>

namespace tavrin::cli {

namespace {

// Length of the well-formed UTF-8 character at text[i] and its code point; 0 when the byte
// starts none (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
std::size_t utf8Char(std::string_view text, std::size_t i, std::uint32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t n = 0;
  // The lead byte gives the length and the top bits. 0xC0 and 0xC1 could only start overlong
  // forms, and bytes above 0xF4 would pass U+10FFFF, so neither is accepted.
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, cp = lead & 0x07u;
  } else {
    return 0;
  }
  // Checked before the loop, which would otherwise read past the end of a cut sequence.
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // For C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9.
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // E0 80 AF decodes to 0x2F, which fits in one byte, and is refused as overlong.
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Bytes at text[i] that print as themselves: how many (0 for an unprintable byte).
std::size_t printable(std::string_view text, std::size_t i) {
  std::uint32_t cp = 0;
  const std::size_t n = utf8Char(text, i, cp);
  // U+0080 to U+009F are well-formed in two bytes but are still controls. The caller then escapes
  // them byte by byte: C2 9B becomes \302\233.
  const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
  return n == 0 || control ? 0 : n;
}

std::string escaped(unsigned char byte) {
  switch (byte) {
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    default: {
      // Always three octal digits, so that a digit following in the name is not read as part of
      // the escape; 0x1B gives \033.
      const char digits[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                             static_cast<char>('0' + ((byte >> 3) & 7)),
                             static_cast<char>('0' + (byte & 7))};
      return std::string(digits, sizeof digits);
    }
  }
}

}  // namespace

std::string QuoteName(std::string_view name) {
  bool plain = true;
  for (std::size_t i = 0, n = 0; i < name.size() && plain; i += n) {
    n = printable(name, i);
    plain = n > 0;
  }
  if (plain) return std::string(name);

  std::string out;
  // At most one of the two is true, since each kind of quoting is closed before the other opens. A
  // name of a, a single quote and ESC comes out as 'a'\'$'\033'.
  bool inQuotes = false, inEscapes = false;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = printable(name, i);
    if (n == 0) {
      if (inQuotes) out += '\'', inQuotes = false;
      if (!inEscapes) out += "$'", inEscapes = true;
      out += escaped(static_cast<unsigned char>(name[i++]));
      continue;
    }
    if (inEscapes) out += '\'', inEscapes = false;
    // Nothing can be escaped inside single quotes, so the quoting is closed first and the quote
    // written as \' outside it.
    if (name[i] == '\'') {
      if (inQuotes) out += '\'', inQuotes = false;
      out += "\\'";
    } else {
      if (!inQuotes) out += '\'', inQuotes = true;
      out.append(name, i, n);
    }
    i += n;
  }
  if (inQuotes || inEscapes) out += '\'';
  return out;
}

std::string VisibleText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = printable(text, i);
    // printable refuses newline and tab, so they are let through by name as one byte. A carriage
    // return is escaped, as it would let the text overwrite its own line.
    if (n > 0 || text[i] == '\n' || text[i] == '\t') {
      out.append(text, i, n > 0 ? n : 1);
      i += n > 0 ? n : 1;
    } else {
      out += escaped(static_cast<unsigned char>(text[i++]));
    }
  }
  return out;
}

}  // namespace tavrin::cli
