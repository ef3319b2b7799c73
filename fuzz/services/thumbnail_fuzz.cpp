// One decoder entry point per build of this file (TAVRIN_FUZZ_DECODER names it).

#include <cstddef>
#include <cstdint>

#include "services/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)tavrin::TAVRIN_FUZZ_DECODER(tavrin::ThumbnailBytes(data, size), 56);
  return 0;
}
