// The PNG chunk round trip: what is carried into a JXL's boxes, given back, written around the
// pixels and carried again gives the same chunks; a written PNG holds what was meant.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/jxl_boxes.h"
#include "engine/png_metadata.h"
#include "engine/png_writer.h"
#include "fuzz_file.h"

using namespace tavrin;

namespace {

const std::string kContainer("\0\0\0\x0CJXL \r\n\x87\n", 12);

Result<PngReturn> carriedAndBack(std::string_view png, const JxlPngTraits& traits) {
  Result<PngCarriage> carried = carryPngMetadata(png, traits);
  if (!carried) return carried.error();
  const std::string jxl = kContainer + carried->boxes;
  return returnPngMetadata(listJxlBoxes(jxl), traits);
}

bool sameExtras(const PngExtras& a, const PngExtras& b) {
  return a.beforeImage == b.beforeImage && a.afterImage == b.afterImage && a.tail == b.tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view png(reinterpret_cast<const char*>(data), size);
  // One pixel of 8-bit RGB, with no profile of its own: what the layout-bound chunks are judged by.
  const JxlPngTraits traits{{2, 8}, ""};
  const Result<PngReturn> first = carriedAndBack(png, traits);
  if (!first || !first->recorded) return 0;
  const std::vector<std::uint8_t> samples(3, 0x80);
  const Result<std::string> written = encodePng({1, 1, 3, 8, samples}, first->extras);
  if (!written) return 0;
  fuzz::require(requireSameChunks(*written, first->extras).ok(), "the PNG holds what was meant");
  const Result<PngReturn> second = carriedAndBack(*written, traits);
  fuzz::require(second.ok() && second->recorded, "a written PNG is carried again");
  fuzz::require(sameExtras(first->extras, second->extras), "carrying again gives equal extras");
  return 0;
}
