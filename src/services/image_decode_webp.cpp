// WebP thumbnails through libwebp, decoding only the centre square.

#include <string>

#include <webp/decode.h>

#include "services/image_decode.h"
#include "services/image_sampler.h"

namespace tavrin {
namespace {

// Ties libwebp's output buffer to a scope, so each early return frees it. Copying is barred
// because two holders would free the same buffer.
struct DecoderConfig {
  WebPDecoderConfig config;
  DecoderConfig() { WebPInitDecoderConfig(&config); }
  ~DecoderConfig() { WebPFreeDecBuffer(&config.output); }
  DecoderConfig(const DecoderConfig&) = delete;
  DecoderConfig& operator=(const DecoderConfig&) = delete;
};

}  // namespace

Result<RgbaImage> decodeWebpThumbnail(ThumbnailBytes data, int size) {
  DecoderConfig holder;
  WebPDecoderConfig& config = holder.config;
  if (WebPGetFeatures(data.data(), data.size(), &config.input) != VP8_STATUS_OK) {
    return Fail("invalid WebP header");
  }
  if (config.input.has_animation) return Fail("animated WebP is not supported");
  Result<SquareSampler> sampler = SquareSampler::For(config.input.width, config.input.height, size);
  if (!sampler) return sampler.error();

  // libwebp starts a crop on even coordinates; widen the square by the odd pixel.
  const int cropLeft = sampler->Left() & ~1;
  // Clearing the low bit rounds down to even. A 103 x 100 picture has side 100 and left 1, so the
  // crop starts at 0 and is 101 wide.
  const int cropTop = sampler->Top() & ~1;
  const int cropWidth = sampler->Side() + (sampler->Left() & 1);
  const int cropHeight = sampler->Side() + (sampler->Top() & 1);
  // Four bytes per RGBA pixel, multiplied in 64 bits and checked before WebPDecode allocates the
  // output.
  if (static_cast<std::int64_t>(cropWidth) * cropHeight * 4 > kMaxDecodeMemory) {
    return Fail("picture too large: " + std::to_string(config.input.width) + "x" +
                std::to_string(config.input.height));
  }
  config.options.use_cropping = 1;
  config.options.crop_left = cropLeft;
  config.options.crop_top = cropTop;
  config.options.crop_width = cropWidth;
  config.options.crop_height = cropHeight;
  config.output.colorspace = MODE_RGBA;
  if (const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
      status != VP8_STATUS_OK) {
    return Fail("invalid WebP data (status " + std::to_string(status) + ")");
  }
  const WebPRGBABuffer& out = config.output.u.RGBA;
  int previous = -1;
  for (int y : sampler->Rows()) {
    // Rows repeat when upscaling, and ascending order keeps repeats adjacent. One TakeRow fills
    // all thumbnail rows that share y, so repeats are skipped.
    if (y == previous) continue;
    previous = y;
    // The output holds only the crop, so source coordinates are shifted by its corner; stride is
    // in bytes.
    const std::uint8_t* row = out.rgba + static_cast<size_t>(y - cropTop) * out.stride;
    sampler->TakeRow(y, [&](int x) {
      const std::uint8_t* p = row + static_cast<size_t>(x - cropLeft) * 4;
      return Rgba{p[0], p[1], p[2], p[3]};
    });
  }
  return sampler->Finish();
}

}  // namespace tavrin
