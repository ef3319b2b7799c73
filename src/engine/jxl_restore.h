#pragma once
// Rebuilds, in this process, the JPEG or the PNG a JXL of ours was made from, and proves it
// before a byte of it counts: a JPEG must be exactly what the JXL's reconstruction data rebuilds
// (and, where compression recorded it, carry the original's SHA-256), a PNG must decode to the
// JXL's very pixels. Any reconstruction error is a failure, never a fall back to pixels.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "engine/jxl_container.h"
#include "engine/png_metadata.h"
#include "engine/png_writer.h"
#include "model/error.h"

namespace tavrin {

// Where the rebuilt file goes: an open descriptor, and its name for messages only.
struct RestoreOutput {
  int fd = -1;
  std::string path;
};

// Restores the JXL at jxlPath, of kind JxlFromJpeg or JxlFromPng, into output; returns the
// bytes written. A picture too large for budgetBytes fails before anything is decoded.
Result<std::int64_t> RestoreJxl(const std::stop_token& token, const std::string& jxlPath,
                                JxlKind kind, const RestoreOutput& output,
                                std::uint64_t budgetBytes);

// The layout and colour profile of a JXL made from a PNG, read from its header alone.
Result<JxlPngTraits> readJxlPngTraits(std::string_view jxlBytes);

// What a restore gives back of a JXL made from pixels, decoded in memory: its pixels in the
// layout a PNG holds them in, and the chunks and trailing bytes written around them.
struct RestoredPixels {
  PngPicture picture;  // its samples are `samples`
  std::vector<std::uint8_t> samples;
  PngExtras extras;
  bool chunksRecorded = false;  // the JXL says which chunks its PNG had
};
// The pixels are decoded only with a budget for them; without one only the header is, and the
// picture has no samples.
Result<RestoredPixels> RestorePixels(const std::stop_token& token, std::string_view jxlBytes,
                                     std::optional<std::uint64_t> pixelBudget);

// The PNG a restore writes of pixels given back, proven before a byte of it counts: it holds the
// JXL's very pixels and the chunks meant to go around them.
Result<std::string> ProvenPng(const std::stop_token& token, std::string_view jxlBytes,
                              RestoredPixels restored, std::uint64_t budgetBytes);

// Name of the box in which compression records the original JPEG's SHA-256 (32 bytes).
inline constexpr const char* kJpegDigestBox = "tvsh";

}  // namespace tavrin
