#pragma once
// What an earlier version made of a JPEG the transcoder refused: the decoded pixels as a bare
// codestream with our records (the source's name, the pixels' digest), its source kept beside
// it. Such results are still on disk and must still check, restore and count as converted.

#include <string>

namespace tavrin::test {

// The result's bytes for the JPEG `jpeg` named `name`.
std::string jpegStoredAsPixels(const std::string& jpeg, const std::string& name);

// The result written beside the JPEG at `source`, named as compression names it; its path.
std::string writeJpegStoredAsPixels(const std::string& source);

}  // namespace tavrin::test
