#pragma once
// Square previews of the task list's pictures, decoded in the background at most four at a time.
// The cache keeps the most recently shown few thousand and forgets the rest, so scrolling
// through a huge list costs a bounded amount of memory; a forgotten picture is decoded again
// when its row shows again. Queued loads go newest request first, so the rows on screen (asked
// for on every frame) never wait behind rows that scrolled away.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "services/image_decode.h"

namespace tavrin {

enum thumbState : std::uint8_t {
  thumbNone = 0,     // never requested, or forgotten
  thumbLoading = 1,  // a decode is queued or running
  thumbReady = 2,    // the bitmap is cached
  thumbFailed = 3,   // the decode failed; not retried until Clear
};

inline constexpr int kThumbnailSize = 56;

// A finished thumbnail: plain RGBA that the interface toolkit draws as its own bitmap.
using ThumbnailBitmap = std::shared_ptr<const RgbaImage>;
// Runs a callback on the interface thread.
using DispatchFunc = std::function<void(std::function<void()>)>;
using ThumbnailDecoder = std::function<Result<RgbaImage>(const std::string& path, int size)>;

struct ThumbnailLimits {
  // Finished thumbnails kept (56 x 56 RGBA is 12.5 KB each): about 25 MB.
  std::size_t kept = 2048;
  // Loads waiting for a decoder; beyond this the least recently requested is dropped. Far more
  // than a window's rows, so a row on screen is never dropped.
  std::size_t queued = 256;
};

// Opens the file and decodes the centre square of its picture at size x size.
Result<RgbaImage> decodeSquareThumbnail(const std::string& path, int size);

class ThumbnailCache {
 public:
  // `decoder` is decodeSquareThumbnail unless a test watches the decodes.
  explicit ThumbnailCache(ThumbnailDecoder decoder = decodeSquareThumbnail,
                          ThumbnailLimits limits = {});
  // Waits for decodes already running; queued ones are dropped.
  ~ThumbnailCache();
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;

  // The cached thumbnail of the picture, or null; a first request queues a background decode
  // whose result arrives through `dispatch`. Never touches the disk. Each call also marks the
  // picture as wanted now, which moves its queued load ahead of older ones.
  ThumbnailBitmap GetOrLoad(std::string_view path, const DispatchFunc& dispatch);
  // Forgets every thumbnail and drops queued loads; running decodes still record their result.
  void Clear();

  thumbState StateOf(std::string_view path) const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

std::unique_ptr<ThumbnailCache> NewThumbnailCache();

}  // namespace tavrin
