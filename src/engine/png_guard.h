#pragma once
// What every libpng decode of outside bytes shares: the bytes come from memory, a library error
// leaves through png_longjmp with its message, and no chunk, allocation or side goes past a
// limit (libpng otherwise allocates whatever a chunk declares, up to 2 GB).

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

struct PngSource {
  std::string_view data;
  std::uint64_t largestAllocation;  // no chunk, inflated or not, nor any allocation, beyond it
  std::size_t offset = 0;
  std::string message = {};  // the library's error, once it has left
};

// A libpng reader of source.data with the guard's callbacks, its sides limited to longestSide;
// null when libpng cannot start. source must outlive the reader. Destroy it with
// png_destroy_read_struct.
png_structp NewPngReader(PngSource& source, png_uint_32 longestSide);

}  // namespace tavrin
