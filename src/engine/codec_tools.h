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

// A JPEG that cannot be transcoded in process, stored as lossless pixels by the tool with that
// many threads. The tool writes through output's descriptor, never by a name.
Status CompressFile(std::stop_token token, const std::string& source, TempFile& output, int effort,
                    int threads = 1, const ChildLimits& limits = {});

// The photo's JXL, in memory. A PNG's pixels (decoded within budgetBytes) and a JPEG's bytes are
// encoded in this process by encoder; a JPEG it cannot transcode has its pixels stored by the
// tool (when that fails too, the transcoder's error counts), with the encoder's threads, and what
// the tool wrote to output is read back once; output is otherwise left as it is.
Result<std::string> EncodePhoto(std::stop_token token, const std::string& source,
                                std::string_view sourceBytes, TempFile& output, int effort,
                                JxlEncoderWorker& encoder, std::uint64_t budgetBytes,
                                const ChildLimits& limits = {});

}  // namespace tavrin
