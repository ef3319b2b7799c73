#pragma once
// A libjxl decoder over a whole file held in memory.

#include <jxl/decode_cxx.h>

#include <string>
#include <string_view>

namespace tavrin {

// Subscribed to `events`, keeping the stored orientation, with all input given and closed unless
// more is to come; null when the decoder refuses any of it. The bytes must outlive the decoder.
JxlDecoderPtr startJxlDecoder(std::string_view fileBytes, int events, bool complete = true);

// The version of the libjxl the program runs with, "0.7.0".
std::string LibjxlVersion();

}  // namespace tavrin
