// The source-pixel decoder: what it decodes has the size the header check judged, within the
// budget, and as many samples as that size holds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/picture_size.h"
#include "engine/source_pixels.h"
#include "fuzz_file.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Result<SourcePixels> pixels = DecodeSourcePixels(bytes, fuzz::kBudget);
  if (!pixels) return 0;
  const Result<PictureSize> judged = ReadDeclaredSize(bytes);
  fuzz::require(judged.ok(), "a decoded picture had its size judged");
  fuzz::require(pixels->width == judged->width && pixels->height == judged->height,
                "the decoded size is the judged size");
  fuzz::require(RequirePictureFits(*judged, PictureWork::Pixels, fuzz::kBudget).ok(),
                "the picture fits the budget");
  fuzz::require(pixels->samples.size() == pixels->rowBytes() * pixels->height,
                "the samples fill the picture");
  return 0;
}
