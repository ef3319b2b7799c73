#pragma once
// The command lines of the JPEG XL reference tools: cjxl to encode, djxl to decode.

#include <stop_token>
#include <string>

#include "model/error.h"

namespace tavrin {

// A PNG becomes a lossless JXL container; a JPEG is transcoded with reconstruction data, or,
// when the encoder refuses that, stored as lossless pixels (then the first attempt's error counts).
Status CompressFile(std::stop_token token, const std::string& source, const std::string& output,
                    int effort);

// The output's extension chooses what djxl writes (".jpg" rebuilds the JPEG, ".png" pixels).
Status RestoreFile(std::stop_token token, const std::string& jxl, const std::string& output);

}  // namespace tavrin
