// The test program's own JxlEncoderAddImageFrame comes first in symbol lookup, so the engine's
// calls land here; libjxl's is found behind it.
#include "encoder_fault.h"

#include <dlfcn.h>
#include <jxl/encode.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace tavrin::test {
namespace {

// One flag for the whole process, not a count: two OneSampleOff must not overlap, as the first
// destroyed ends the change for both. Atomic, so encodes on other threads may read it.
std::atomic<bool> sampleOff{false};

using AddImageFrame = JxlEncoderStatus (*)(const JxlEncoderFrameSettings*, const JxlPixelFormat*,
                                           const void*, size_t);

AddImageFrame libjxlAddImageFrame() {
  // RTLD_NEXT searches past this program; an ordinary lookup would find the function below, which
  // would then call itself without end.
  static const auto found =
      reinterpret_cast<AddImageFrame>(::dlsym(RTLD_NEXT, "JxlEncoderAddImageFrame"));
  return found;
}

}  // namespace

OneSampleOff::OneSampleOff() {
  sampleOff = true;
}
OneSampleOff::~OneSampleOff() {
  sampleOff = false;
}

}  // namespace tavrin::test

extern "C" JxlEncoderStatus JxlEncoderAddImageFrame(const JxlEncoderFrameSettings* settings,
                                                    const JxlPixelFormat* format,
                                                    const void* buffer, size_t size) {
  const tavrin::test::AddImageFrame next = tavrin::test::libjxlAddImageFrame();
  if (next == nullptr) return JXL_ENC_ERROR;
  if (!tavrin::test::sampleOff || size == 0) return next(settings, format, buffer, size);
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  std::vector<std::uint8_t> changed(bytes, bytes + size);
  // Flipping a bit always changes the byte: with size 100, byte 50 turns from 7 to 6. Size 0 has
  // no byte to flip and has already returned.
  changed[size / 2] ^= 1;
  return next(settings, format, changed.data(), size);
}
