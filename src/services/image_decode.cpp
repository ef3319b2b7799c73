// Recognises the picture format by its first bytes, whatever the file is called.

#include "services/image_decode.h"

#include <cstring>

namespace tavrin {
namespace {

bool startsWith(ThumbnailBytes data, size_t at, const char* magic) {
  const size_t n = std::strlen(magic);
  return data.size() >= at + n && std::memcmp(data.data() + at, magic, n) == 0;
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
  return Fail("image: unknown format");
}

}  // namespace tavrin
