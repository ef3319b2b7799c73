// GIF thumbnails of the first frame, through giflib's low-level reader so that later frames
// are never decoded.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <gif_lib.h>

#include "services/image_decode.h"
#include "services/image_sampler.h"

namespace tavrin {
namespace {

// The read position for giflib's callback; offset never passes data.size(), so the subtraction in
// readFromMemory cannot wrap.
struct MemoryReader {
  ThumbnailBytes data;
  size_t offset = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto& reader = *static_cast<MemoryReader*>(gif->UserData);
  // A negative length becomes 0, and near the end the count shrinks to what is left; giflib takes
  // a short count as a read error.
  const size_t n =
      std::min(static_cast<size_t>(std::max(length, 0)), reader.data.size() - reader.offset);
  std::memcpy(out, reader.data.data() + reader.offset, n);
  reader.offset += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

Error gifError(const GifFileType* gif) {
  const char* text = GifErrorString(gif->Error);
  return Fail(std::string("invalid GIF: ") + (text ? text : "unknown error"));
}

// Walks the records up to the first image, noting its transparent colour; -1 when none.
Result<int> seekFirstImage(GifFileType* gif) {
  int transparent = NO_TRANSPARENT_COLOR;
  while (true) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return gifError(gif);
    if (record == IMAGE_DESC_RECORD_TYPE) return transparent;
    if (record == TERMINATE_RECORD_TYPE) return Fail("GIF has no image");
    if (record != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return gifError(gif);
    GraphicsControlBlock control{};
    if (code == GRAPHICS_EXT_FUNC_CODE && block &&
        DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
      // A later control block overwrites an earlier one, so the last before the image wins. A
      // block without transparency gives -1, which no pixel index equals.
      transparent = control.TransparentColor;
    }
    // Drains the remaining sub-blocks, of any extension, so that the next call starts at a record
    // boundary.
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return gifError(gif);
    }
  }
}

// Source row of the n-th line in the file: interlaced frames store rows in four passes.
int rowOfLine(int line, int height, bool interlaced) {
  if (!interlaced) return line;
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const int rows =
        height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (line < rows) return kStart[pass] + line * kStep[pass];
    line -= rows;
  }
  return -1;
}

}  // namespace

Result<RgbaImage> decodeGifThumbnail(ThumbnailBytes data, int size) {
  MemoryReader reader{data};
  int openError = 0;
  // The handle is declared after the reader it points to, so it is closed first on every return.
  GifHandle gif(DGifOpen(&reader, &readFromMemory, &openError));
  if (!gif) return Fail(std::string("invalid GIF: ") + GifErrorString(openError));

  Result<int> transparent = seekFirstImage(gif.get());
  if (!transparent) return transparent.error();
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return gifError(gif.get());
  const GifImageDesc& frame = gif->Image;
  if (frame.Left < 0 || frame.Top < 0 || frame.Left + frame.Width > gif->SWidth ||
      frame.Top + frame.Height > gif->SHeight) {
    return Fail("GIF frame lies outside the picture");
  }
  // A frame's own colour table takes precedence over the file's global one.
  const ColorMapObject* palette = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!palette) return Fail("GIF has no colour table");
  // Checks the dimensions and the pixel limit before the line buffer is allocated.
  Result<SquareSampler> sampler = SquareSampler::For(frame.Width, frame.Height, size);
  if (!sampler) return sampler.error();

  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  for (int n = 0; n < frame.Height; ++n) {
    // Every line is decoded, even those not sampled, because the compressed data can only be read
    // in sequence.
    if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) return gifError(gif.get());
    // The transparent index may lie beyond the table, since it is never looked up. Checking whole
    // lines also rejects bad pixels the thumbnail would skip.
    const bool badPixel = std::any_of(line.begin(), line.end(), [&](GifPixelType index) {
      return index >= palette->ColorCount && index != *transparent;
    });
    if (badPixel) return Fail("invalid GIF: pixel outside the colour table");
    const int y = rowOfLine(n, frame.Height, frame.Interlace);
    if (!sampler->WantsRow(y)) continue;
    sampler->TakeRow(y, [&](int x) {
      const GifPixelType index = line[x];
      // Must come before the palette lookup, which a transparent index could overrun.
      if (index == *transparent) return Rgba{0, 0, 0, 0};
      const GifColorType& c = palette->Colors[index];
      return Rgba{c.Red, c.Green, c.Blue, 255};
    });
  }
  return sampler->Finish();
}

}  // namespace tavrin
