#pragma once
// What a PNG holds beside its pixels, and how it travels inside the JXL made from it: Exif and
// XMP in their standard boxes, the ICC profile as the JXL's colour profile, every other chunk and
// the bytes after the end chunk in our own box.

#include <string>
#include <string_view>
#include <vector>

#include "engine/jxl_boxes.h"
#include "engine/png_writer.h"
#include "model/error.h"

namespace tavrin {

// The pixel layout of a PNG as far as its chunks depend on it.
struct PngLayout {
  int colourType = 2;
  int bitDepth = 8;
  bool operator==(const PngLayout&) const = default;
};

// What the JXL made from a PNG holds of it: the layout its pixels come back in, and its ICC
// profile (empty when the JXL names its colour space instead).
struct JxlPngTraits {
  PngLayout layout;
  std::string profile;
};

// The boxes to append to the JXL of `png`, and the reason the source must stay because something
// in it cannot travel (empty when all can).
struct PngCarriage {
  std::string boxes;
  std::string keepReason;
};
Result<PngCarriage> carryPngMetadata(std::string_view png, const JxlPngTraits& jxl);

// The chunks and trailing bytes to write around the pixels when restoring the JXL whose boxes
// are given. Nothing when the JXL was made before metadata travelled.
struct PngReturn {
  bool recorded = false;  // the JXL says which chunks its PNG had
  PngExtras extras;
};
Result<PngReturn> returnPngMetadata(const std::vector<JxlBox>& boxes, const JxlPngTraits& jxl);

// OK when the PNG and the JXL (its boxes and traits) hold the same beside the pixels: a result
// made from the PNG now would carry all of it, and would give back on restore what this JXL
// gives back (the same chunks in the same places, the same bytes after the end). Otherwise why not.
Status requireSameChunkRecord(std::string_view png, const std::vector<JxlBox>& boxes,
                              const JxlPngTraits& jxl);

// Compares the ancillary chunks and trailing bytes of a written PNG with what was meant to be.
Status requireSameChunks(std::string_view png, const PngExtras& meant);

// The iCCP chunk of a profile under a name.
Result<PngChunk> iccpChunk(std::string_view name, std::string_view profile);

}  // namespace tavrin
