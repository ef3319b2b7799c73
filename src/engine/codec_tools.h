#pragma once
// The command lines of the JPEG XL reference tools: cjxl to encode, djxl to decode.

#include <stop_token>
#include <string>

#include "engine/temp_file.h"
#include "model/error.h"

namespace tavrin {

// A PNG becomes a lossless JXL container; a JPEG is transcoded with reconstruction data, or,
// when the encoder refuses that, stored as lossless pixels (then the first attempt's error counts).
// The tool writes through output's descriptor, never by a name.
Status CompressFile(std::stop_token token, const std::string& source, TempFile& output, int effort);

// ext (".jpg" or ".png") chooses what djxl writes: the JPEG rebuilt, or pixels. The tool writes
// through output's descriptor, never by a name.
Status RestoreFile(std::stop_token token, const std::string& jxl, TempFile& output,
                   const std::string& ext);

}  // namespace tavrin
