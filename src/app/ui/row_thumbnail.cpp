// Thumbnail bitmaps of the rows on screen (row_thumbnail.h).
#include "app/ui/row_thumbnail.h"

namespace tavrin::app {

// Keeps bitmaps in two tables keyed by pixel address; the swap and clear drop those not asked for
// during the last frame.
void ThumbnailBitmaps::NextFrame() {
  before_.swap(shown_);
  shown_.clear();
}

ui::Bitmap ThumbnailBitmaps::For(const ThumbnailBitmap& pixels) {
  if (!pixels) return {};
  const RgbaImage* key = pixels.get();
  // The address alone is not enough: the weak pointer must still lock to this very picture.
  if (auto it = shown_.find(key); it != shown_.end() && it->second.pixels.lock() == pixels)
    return it->second.bitmap;
  Made made;
  if (auto it = before_.find(key); it != before_.end() && it->second.pixels.lock() == pixels)
    made = std::move(it->second);
  else
    made = {pixels, ui::Bitmap::FromRgba(pixels->Width, pixels->Height, pixels->Pixels.data(),
                                         static_cast<size_t>(pixels->Width) * 4)};
  return (shown_[key] = std::move(made)).bitmap;
}

}  // namespace tavrin::app
