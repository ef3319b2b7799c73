#pragma once
// Toolkit bitmaps for the thumbnails of the rows on screen. The thumbnail cache holds plain
// pixels; a row turns them into a bitmap once, when it comes into view. Only the bitmaps of
// the last two frames are kept, so their memory follows the window, not the list.
//   ThumbnailBitmaps& made = ui.Local<ThumbnailBitmaps>("task-thumbnails");
//   made.NextFrame();                                  // once per frame, before the rows
//   ui::Bitmap b = made.For(app.thumbs->GetOrLoad(task.FilePath, dispatch));

#include <memory>
#include <unordered_map>

#include "services/thumbnail.h"
#include "toolkit/bitmap.h"

namespace tavrin::app {

class ThumbnailBitmaps {
 public:
  void NextFrame();
  // The bitmap of these pixels; empty for none.
  ui::Bitmap For(const ThumbnailBitmap& pixels);

 private:
  struct Made {
    std::weak_ptr<const RgbaImage> pixels;  // a freed picture's address may be reused
    ui::Bitmap bitmap;
  };
  using Table = std::unordered_map<const RgbaImage*, Made>;
  Table shown_, before_;
};

}  // namespace tavrin::app
