#pragma once
// How the program writes counts and sizes, in every view and both languages, so that its figures
// agree with each other and with the desktop's file manager.

#include <cstdint>
#include <string>

namespace tavrin {

class Translator;

// 12345 → "12,345": counts of a large folder stay readable.
std::string GroupedCount(std::int64_t n);

// A size as its figure and its unit, for views that set them apart.
struct SizeParts {
  std::string figure, unit;
  bool bytes = false;  // plain bytes, joined by a plain space
};

// The desktop's rule for sizes: decimal units with one decimal, joined by a no-break space
// ("218.7 kB", "2.1 MB"), plain bytes below 1,000 ("999 bytes", "1 byte"). Nothing is
// negative: a negative size reads 0 bytes.
SizeParts SizeOf(std::int64_t n);
std::string FormatBytes(std::int64_t n);
// The same, with plain bytes in the interface language ("11 字节"); the decimal units read
// alike in both, as the desktop writes them.
SizeParts SizeOf(std::int64_t n, const Translator& tr);
std::string FormatBytes(std::int64_t n, const Translator& tr);

}  // namespace tavrin
