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

// The details a failed step keeps, from the library's own results and the file's header: the
// error's message, then the step and what the file declares of itself:
//   the JXL encoder cannot keep this JPEG's bytes (it uses coding the encoder does not support)
//   step: encoding
//   file: JPEG, 160x120 pixels declared

// The encoder's error with the reason its source's bytes show, unless it already has one.
Error explainEncodeFailure(std::string_view sourceBytes, std::string_view step, Error error);
// The decoder's error with the reason its JXL shows, unless it already has one.
Error explainDecodeFailure(const std::string& jxl, std::string_view step, Error error);

}  // namespace tavrin
