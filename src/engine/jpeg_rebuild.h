#pragma once
// The JPEG a JXL's reconstruction data rebuilds, handed out piece by piece as libjxl makes it.

#include <functional>
#include <stop_token>
#include <string_view>

#include "model/error.h"

namespace tavrin {

// Takes one piece of the rebuilt JPEG; a failure ends the rebuild with that error.
using JpegPieceSink = std::function<Status(std::string_view piece)>;

// Rebuilds the JPEG of jxlBytes into pieces of pieceBytes at most, in order; only when the decoder
// cannot write anything into that room does it grow, up to largestPiece, beyond which the JXL
// counts as damaged. Any decoder error is
// a failure (never a fall back to pixels); a stop is noticed between pieces of work.
Status RebuildJpeg(const std::stop_token& token, std::string_view jxlBytes, std::size_t pieceBytes,
                   std::size_t largestPiece, const JpegPieceSink& sink);

// The same into pieces sized to the file: a JPEG is rarely more than a third larger than its JXL,
// and a larger one comes in several. More than 64 MiB at once (a marker segment holds 64 KiB at
// most) counts as damaged.
Status RebuildJpeg(const std::stop_token& token, std::string_view jxlBytes,
                   const JpegPieceSink& sink);

// Why the decoder gave up on jxlBytes: a file whose boxes do not add up was cut short or damaged
// around them; otherwise `otherwise`.
Error UndecodableJxl(std::string_view jxlBytes, const char* otherwise);

}  // namespace tavrin
