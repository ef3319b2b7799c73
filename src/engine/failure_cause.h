#pragma once
// Why an encoder or decoder refused a file, read from the file itself: tool logs change between
// versions and builds, the file's own structure does not.

#include <string>
#include <string_view>

#include "model/error.h"

namespace tavrin {

// The reason a photo's bytes show: CMYK JPEG, cut or damaged, not a JPEG or PNG at all; Unknown
// when they look sound.
FailureReason photoFault(std::string_view bytes);

// NotAnImage when the first bytes are not a JPEG XL signature; Unknown otherwise, since a decoder
// may refuse a sound file for reasons of its own.
FailureReason jxlFault(std::string_view bytes);

// The encoder's error with the reason its source shows, unless it already has one.
Error explainEncodeFailure(const std::string& source, Error error);
// The decoder's error with the reason its JXL shows, unless it already has one.
Error explainDecodeFailure(const std::string& jxl, Error error);

}  // namespace tavrin
