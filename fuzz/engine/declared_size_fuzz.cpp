// The declared-size reader: a size it accepts is the size libjpeg-turbo and libpng read from the
// same bytes, so that the check made before decoding judges the picture that is decoded.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <jpeglib.h>
#include <png.h>

#include "engine/picture_size.h"
#include "fuzz_file.h"

using namespace tavrin;

namespace {

struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf escape;
};

[[noreturn]] void jpegFailed(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->escape, 1);
}

void jpegQuiet(j_common_ptr, int) {}

[[gnu::noinline]] bool jpegHeader(j_decompress_ptr cinfo, std::string_view bytes) {
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return jpeg_read_header(cinfo, TRUE) == JPEG_HEADER_OK;
}

// The size libjpeg-turbo reads, when it reads a header at all.
std::optional<PictureSize> jpegSize(std::string_view bytes) {
  jpeg_decompress_struct cinfo{};
  JpegErrors err{};
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = &jpegFailed;
  err.base.emit_message = &jpegQuiet;
  jpeg_create_decompress(&cinfo);
  std::optional<PictureSize> size;
  if (setjmp(err.escape) == 0 && jpegHeader(&cinfo, bytes)) {
    size = PictureSize{cinfo.image_width, cinfo.image_height};
  }
  jpeg_destroy_decompress(&cinfo);
  return size;
}

struct PngInput {
  std::string_view bytes;
  std::size_t at = 0;
};

void pngRead(png_structp png, png_bytep out, png_size_t n) {
  auto& in = *static_cast<PngInput*>(png_get_io_ptr(png));
  if (n > in.bytes.size() - in.at) png_error(png, "ends early");
  std::memcpy(out, in.bytes.data() + in.at, n);
  in.at += n;
}

[[noreturn]] void pngFailed(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void pngQuiet(png_structp, png_const_charp) {}

// libpng allocates what a chunk before the pixels declares; a header needs little.
png_voidp pngMalloc(png_structp, png_alloc_size_t size) {
  return size > (1 << 20) ? nullptr : std::malloc(size);
}

void pngFree(png_structp, png_voidp p) {
  std::free(p);
}

[[gnu::noinline]] void pngHeader(png_structp png, png_infop info, PngInput& in) {
  png_set_read_fn(png, &in, &pngRead);
  // Only the header is wanted: every chunk before the pixels is passed over unread.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_read_info(png, info);
}

// The size libpng reads from the header chunk, when it reads one.
std::optional<PictureSize> pngSize(std::string_view bytes) {
  PngInput in{bytes};
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, &pngFailed, &pngQuiet,
                                             nullptr, &pngMalloc, &pngFree);
  png_infop info = png_create_info_struct(png);
  std::optional<PictureSize> size;
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_set_chunk_malloc_max(png, 1 << 20);
  if (setjmp(png_jmpbuf(png)) == 0) {
    pngHeader(png, info, in);
    size = PictureSize{png_get_image_width(png, info), png_get_image_height(png, info)};
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Result<PictureSize> declared = ReadDeclaredSize(bytes);
  if (!declared) return 0;
  const std::optional<PictureSize> read =
      bytes.starts_with("\x89PNG") ? pngSize(bytes) : jpegSize(bytes);
  if (read) {
    fuzz::require(read->width == declared->width && read->height == declared->height,
                  "the accepted size is the one the decoder reads");
  }
  return 0;
}
