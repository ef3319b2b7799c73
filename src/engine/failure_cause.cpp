/*
 * Names a cause for a refused file by walking its own structure, then adds the failed step and the
 * size the file declares to the error. A photo's leading signature picks the JPEG marker walk or
 * the PNG chunk walk; a JXL is judged by its signature alone. Encoding failures are explained from
 * the source bytes at hand, decoding failures by reading the JXL from disk again. The walks decode
 * no pixels, so damage that leaves the structure whole comes out as Unknown.
 */
#include "engine/failure_cause.h"

#include <cstdint>

#include "engine/jxl_container.h"
#include "engine/picture_size.h"
#include "engine/regular_file.h"

namespace tavrin {

namespace {

std::uint8_t byteAt(std::string_view b, std::size_t i) {
  return static_cast<std::uint8_t>(b[i]);
}

bool isFrameHeader(std::uint8_t marker) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Whether entropy-coded data from `pos` reaches a marker other than a restart before the end.
bool scanDataEnds(std::string_view b, std::size_t& pos) {
  // On success pos rests on the FF of the marker found, where the caller's walk resumes. FF 00 is
  // a data byte, D0 to D7 are restarts, and after FF FF the second FF is tested in turn.
  for (; pos + 1 < b.size(); ++pos) {
    if (byteAt(b, pos) != 0xFF) continue;
    const std::uint8_t next = byteAt(b, pos + 1);
    if (next == 0x00 || next == 0xFF || (next >= 0xD0 && next <= 0xD7)) continue;
    return true;
  }
  return false;
}

FailureReason jpegFault(std::string_view b) {
  // Starts after FF D8, which photoFault has already matched.
  std::size_t pos = 2;
  bool frameSeen = false;
  while (true) {
    if (pos + 2 > b.size() || byteAt(b, pos) != 0xFF) return FailureReason::Damaged;
    const std::uint8_t marker = byteAt(b, pos + 1);
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    // An end marker with no frame header before it means the file holds no picture.
    if (marker == 0xD9) return frameSeen ? FailureReason::Unknown : FailureReason::Damaged;
    if (pos + 4 > b.size()) return FailureReason::Damaged;
    // The length counts its own two bytes but not the marker's: 00 11 gives 17, so the next marker
    // is 19 bytes on. Below 2 it could not even cover itself.
    const std::size_t length = (std::size_t{byteAt(b, pos + 2)} << 8) | byteAt(b, pos + 3);
    if (length < 2 || pos + 2 + length > b.size()) return FailureReason::Damaged;
    // A length of 8 or more keeps pos + 9 inside the segment whose end was just checked.
    if (isFrameHeader(marker)) {
      frameSeen = true;
      // Components count sits after precision, height and width.
      if (length >= 8 && byteAt(b, pos + 9) == 4) return FailureReason::CmykJpeg;
    }
    pos += 2 + length;
    // A scan's coded data follows its header without a length, so it has to be searched for the
    // next marker; a progressive file passes here once per scan.
    if (marker == 0xDA && !scanDataEnds(b, pos)) return FailureReason::Damaged;
  }
}

FailureReason pngFault(std::string_view b) {
  // Chunks are walked to IEND; a file that stops before it was cut.
  std::size_t pos = 8;
  while (pos + 12 <= b.size()) {
    const std::uint32_t length = (std::uint32_t{byteAt(b, pos)} << 24) |
                                 (std::uint32_t{byteAt(b, pos + 1)} << 16) |
                                 (std::uint32_t{byteAt(b, pos + 2)} << 8) | byteAt(b, pos + 3);
    if (b.substr(pos + 4, 4) == "IEND") return FailureReason::Unknown;
    // The 12 bytes are the length, type and CRC around the data. The loop condition keeps the
    // subtraction from wrapping, and comparing with what is left avoids adding an unchecked
    // length.
    if (length > b.size() - pos - 12) return FailureReason::Damaged;
    pos += 12 + length;
  }
  return FailureReason::Damaged;
}

// "JPEG, 160x120 pixels declared"
std::string declared(std::string_view kind, const Result<PictureSize>& size) {
  std::string said(kind);
  if (!size) return said + ", no size declared (" + size.error().message + ")";
  return said + ", " + std::to_string(size->width) + "x" + std::to_string(size->height) +
         " pixels declared";
}

Error withDetails(Error error, std::string_view step, std::string_view file) {
  error.message.append("\nstep: ").append(step).append("\nfile: ").append(file);
  return error;
}

}  // namespace

FailureReason photoFault(std::string_view bytes) {
  if (bytes.size() >= 3 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8 &&
      byteAt(bytes, 2) == 0xFF) {
    return jpegFault(bytes);
  }
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return pngFault(bytes);
  return FailureReason::NotAnImage;
}

FailureReason jxlFault(std::string_view bytes) {
  return HasJxlSignature(bytes) ? FailureReason::Unknown : FailureReason::NotAnImage;
}

Error explainEncodeFailure(std::string_view sourceBytes, std::string_view step, Error error) {
  const FailureReason shown = photoFault(sourceBytes);
  const std::string file = shown == FailureReason::NotAnImage
                               ? "neither a JPEG nor a PNG"
                               : declared(sourceBytes.starts_with("\x89PNG") ? "PNG" : "JPEG",
                                          ReadDeclaredSize(sourceBytes));
  return withDetails(Because(shown, std::move(error)), step, file);
}

Error explainDecodeFailure(const std::string& jxl, std::string_view step, Error error) {
  // Only a file that was read whole before is looked at again (a larger one fails as such).
  Result<std::string> bytes = readRegularFile(jxl, JobMemoryBudget(1));
  // Without the bytes no cause can be read, so the error goes on with the reason it came with.
  if (!bytes) return withDetails(std::move(error), step, "cannot be read again");
  const FailureReason shown = jxlFault(*bytes);
  const std::string file = shown == FailureReason::NotAnImage
                               ? "not a JPEG XL file"
                               : declared("JXL", ReadJxlDeclaredSize(*bytes));
  return withDetails(Because(shown, std::move(error)), step, file);
}

}  // namespace tavrin
