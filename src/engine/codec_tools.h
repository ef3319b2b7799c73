#pragma once
// The command line of the JPEG XL reference encoder, cjxl.

#include <stop_token>
#include <string>

#include "engine/child_process.h"
#include "engine/picture_size.h"
#include "engine/temp_file.h"
#include "model/error.h"

namespace tavrin {

// The bounds of one tool run for a picture of the declared size (unknown: 0x0) within a job's
// memory budget: that memory and some room for the tool itself, and CPU time that grows with the
// pixels.
ChildLimits CodecToolLimits(PictureSize declared, std::uint64_t budgetBytes);

// A PNG becomes a lossless JXL container; a JPEG is transcoded with reconstruction data, or,
// when the encoder refuses that, stored as lossless pixels (then the first attempt's error counts).
// The tool writes through output's descriptor, never by a name.
Status CompressFile(std::stop_token token, const std::string& source, TempFile& output, int effort,
                    const ChildLimits& limits = {});

}  // namespace tavrin
