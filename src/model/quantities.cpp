#include "model/quantities.h"

#include "model/fixed_point.h"
#include "model/i18n.h"

namespace tavrin {

std::string GroupedCount(std::int64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  const std::size_t first = n < 0 ? 1 : 0;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t left = digits.size() - i;  // digits from here to the end
    if (i > first && left % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

SizeParts SizeOf(std::int64_t n) {
  if (n < 1000) {
    const std::int64_t bytes = n < 0 ? 0 : n;
    return {std::to_string(bytes), bytes == 1 ? "byte" : "bytes", true};
  }
  static constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
  double factor = 1000.0;
  std::size_t unit = 0;
  // The unit whose next one would be too large; the figure may then read "1000.0 kB".
  while (unit + 1 < std::size(kUnits) && static_cast<double>(n) >= factor * 1000.0) {
    factor *= 1000.0;
    ++unit;
  }
  return {FormatFixed(static_cast<double>(n) / factor, 1), kUnits[unit]};
}

namespace {
std::string joined(const SizeParts& size) {
  // The no-break space keeps a figure and its unit on one line, as the desktop writes them.
  return size.figure + (size.bytes ? " " : "\u00A0") + size.unit;
}
}  // namespace

std::string FormatBytes(std::int64_t n) {
  return joined(SizeOf(n));
}

SizeParts SizeOf(std::int64_t n, const Translator& tr) {
  SizeParts size = SizeOf(n);
  if (size.bytes) size.unit = tr.T(size.figure == "1" ? "Size_Byte" : "Size_Bytes");
  return size;
}

std::string FormatBytes(std::int64_t n, const Translator& tr) {
  return joined(SizeOf(n, tr));
}

}  // namespace tavrin
