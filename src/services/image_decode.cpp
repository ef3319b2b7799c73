// Recognises the picture format by its first bytes, whatever the file is called.

#include "services/image_decode.h"

#include <cstring>
#include <string_view>

namespace tavrin {
namespace {

using namespace std::string_view_literals;

bool startsWith(ThumbnailBytes data, size_t at, std::string_view magic) {
  return data.size() >= at + magic.size() &&
         std::memcmp(data.data() + at, magic.data(), magic.size()) == 0;
}

}  // namespace

Result<RgbaImage> decodeThumbnailBytes(ThumbnailBytes data, int size) {
  if (startsWith(data, 0, "\xFF\xD8\xFF")) return decodeJpegThumbnail(data, size);
  if (startsWith(data, 0, "\x89PNG\r\n\x1A\n")) return decodePngThumbnail(data, size);
  if (startsWith(data, 0, "GIF87a") || startsWith(data, 0, "GIF89a")) {
    return decodeGifThumbnail(data, size);
  }
  if (startsWith(data, 0, "RIFF") && startsWith(data, 8, "WEBP")) {
    return decodeWebpThumbnail(data, size);
  }
  if (startsWith(data, 0, "BM")) return decodeBmpThumbnail(data, size);
  // A bare codestream, or the container's signature box.
  if (startsWith(data, 0, "\xFF\x0A") || startsWith(data, 0, "\0\0\0\x0CJXL \r\n\x87\n"sv)) {
    return decodeJxlThumbnail(data, size);
  }
  return Fail("image: unknown format");
}

}  // namespace tavrin
