#pragma once
// Our record in a result made from pixels (a PNG, or a JPEG stored as pixels): the SHA-256 of
// the source's decoded pixels and of the chunks a restore writes around them, so that a result
// can be checked years later without its source.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/png_writer.h"
#include "model/error.h"

namespace tavrin {

inline constexpr std::string_view kPixelRecordBox = "tvpx";

struct PixelRecord {
  std::string pixels;  // 32 bytes each
  std::string chunks;
  bool operator==(const PixelRecord&) const = default;
};

std::string pixelRecordBox(const PixelRecord& record);
// Nothing when the payload is not a record's.
std::optional<PixelRecord> readPixelRecord(std::string_view payload);

// Of the picture's size and layout as well as its samples (row after row, no padding, 16-bit
// samples big-endian), so that the same bytes in another shape differ.
Result<std::string> pixelDigest(std::uint32_t width, std::uint32_t height, int channels,
                                int bytesPerSample, std::span<const std::uint8_t> samples);

// Of every chunk in order, where it stands, and the bytes after the end chunk.
Result<std::string> chunkDigest(const PngExtras& extras);

// The record of a picture as a restore gives it back, with the chunks around it.
Result<PixelRecord> recordOf(const PngPicture& picture, const PngExtras& extras);

// Which part of a picture given back differs from its record, the pixels judged first.
enum class RecordDifference { None, Pixels, Chunks };
Result<RecordDifference> differenceFrom(const PixelRecord& recorded, const PngPicture& picture,
                                        const PngExtras& extras);

}  // namespace tavrin
