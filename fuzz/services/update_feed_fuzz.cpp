/*
 * Parses each input as an update feed for three platform pairs; results are dropped, so only
 * crashes, hangs and sanitizer reports count.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/updater.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  for (auto [os, arch] :
       {std::pair{"linux", "amd64"}, std::pair{"windows", "arm64"}, std::pair{"darwin", "amd64"}}) {
    (void)tavrin::ParseUpdateFeed(document, os, arch);
  }
  return 0;
}
