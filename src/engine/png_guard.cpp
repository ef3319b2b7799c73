/*
 * Builds libpng readers that draw on one PngSource for input, error text and memory limit alike,
 * which is why the same pointer is handed over for each purpose.
 */
#include "engine/png_guard.h"

#include <cstdlib>
#include <cstring>

namespace tavrin {
namespace {

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto& source = *static_cast<PngSource*>(png_get_io_ptr(png));
  // offset never passes the size, so the subtraction cannot wrap. png_error does not return.
  if (length > source.data.size() - source.offset) png_error(png, "PNG file ends early");
  std::memcpy(out, source.data.data() + source.offset, length);
  source.offset += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  // Stored before the jump, which needs a setjmp on png_jmpbuf by the caller.
  static_cast<PngSource*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

png_voidp boundedMalloc(png_structp png, png_alloc_size_t size) {
  const auto& source = *static_cast<const PngSource*>(png_get_mem_ptr(png));
  // libpng treats a null as being out of memory.
  return size > source.largestAllocation ? nullptr : std::malloc(size);
}

void release(png_structp, png_voidp p) {
  std::free(p);
}

}  // namespace

png_structp NewPngReader(PngSource& source, png_uint_32 longestSide) {
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &source, &onError, &onWarning,
                                             &source, &boundedMalloc, &release);
  if (png == nullptr) return nullptr;
  png_set_read_fn(png, &source, &readFromMemory);
  png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(source.largestAllocation));
  png_set_user_limits(png, longestSide, longestSide);
  return png;
}

}  // namespace tavrin
