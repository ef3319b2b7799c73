#pragma once
// The command line of the JPEG XL reference encoder, cjxl.

#include <stop_token>
#include <string>
#include <string_view>

#include "engine/child_process.h"
#include "engine/jxl_encoder.h"
#include "engine/picture_size.h"
#include "engine/temp_file.h"
#include "model/error.h"

namespace tavrin {

// The bounds of one tool run for a picture of the declared size (unknown: 0x0) within a job's
// memory budget: that memory and some room for the tool itself, and CPU time that grows with the
// pixels.
ChildLimits CodecToolLimits(PictureSize declared, std::uint64_t budgetBytes);

// A PNG becomes a lossless JXL container; a JPEG (one that cannot be transcoded in process) is
// stored as lossless pixels, with that many threads. The tool writes through output's descriptor,
// never by a name.
Status CompressFile(std::stop_token token, const std::string& source, TempFile& output, int effort,
                    int threads = 1, const ChildLimits& limits = {});

// The photo's JXL, in memory: a JPEG transcoded in this process by encoder or, when it cannot be,
// its pixels stored by the tool (when that fails too, the transcoder's error counts); a PNG by
// the tool. The tool gets the encoder's threads. What the tool wrote to output is read back once;
// output is otherwise left as it is.
Result<std::string> EncodePhoto(std::stop_token token, const std::string& source,
                                std::string_view sourceBytes, TempFile& output, int effort,
                                JxlEncoderWorker& encoder, const ChildLimits& limits = {});

}  // namespace tavrin
