#pragma once
// Proof that a JXL file holds exactly its source, decoded in this process with libjxl.

#include <stop_token>
#include <string>
#include <string_view>

#include "engine/picture_size.h"
#include "model/error.h"

namespace tavrin {

// OK when the JXL at `jxl` reproduces the photo at `source`: a JXL with JPEG reconstruction data
// must rebuild the source byte for byte; any other JXL must decode to the very pixels of the
// source (a PNG, or a JPEG the encoder stored as pixels), every sample of every channel, alpha
// and 16-bit samples included. Otherwise the error says why. Both files are only read, and
// nothing is written anywhere; a stop is noticed between chunks of work. Pictures too large for
// budgetBytes are refused before anything is decoded.
Status ProveJxlAgainstSource(std::stop_token token, const std::string& source,
                             const std::string& jxl,
                             std::uint64_t budgetBytes = JobMemoryBudget(1));

// The same for a source and a JXL held in memory.
Status ProveJxlBytes(std::stop_token token, std::string_view sourceBytes,
                     const std::string& jxlBytes, std::uint64_t budgetBytes);

// OK when the JXL held in jxlBytes decodes to the very pixels of the PNG or JPEG held in
// pictureBytes, judged as above.
Status ProveJxlPixels(std::stop_token token, std::string_view jxlBytes,
                      std::string_view pictureBytes, std::uint64_t budgetBytes);

}  // namespace tavrin
