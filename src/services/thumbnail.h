#pragma once
// Square previews of the task list's pictures, decoded in the background at most four at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "services/image_decode.h"

namespace tavrin {

enum thumbState : std::uint8_t {
  thumbNone = 0,     // never requested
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

// Opens the file and decodes the centre square of its picture at size x size.
Result<RgbaImage> decodeSquareThumbnail(const std::string& path, int size);

class ThumbnailCache {
 public:
  // `decoder` is decodeSquareThumbnail unless a test watches the decodes.
  explicit ThumbnailCache(ThumbnailDecoder decoder = decodeSquareThumbnail);
  // Waits for decodes already running; queued ones are dropped.
  ~ThumbnailCache();
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;

  // The cached thumbnail of the picture, or null; a first request starts a background decode
  // whose result arrives through `dispatch`. Never touches the disk.
  ThumbnailBitmap GetOrLoad(std::string_view path, const DispatchFunc& dispatch);
  void Clear();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

std::unique_ptr<ThumbnailCache> NewThumbnailCache();

}  // namespace tavrin
