/*
 * Encodes the decoded pixels of a JPEG as a bare codestream, then adds boxes made from the JPEG's
 * bytes, its name, that codestream and a digest of the pixels. The second function does the same
 * for a file on disk, which it reads and leaves in place.
 */
#include "support/results/jpeg_as_pixels.h"

#include <gtest/gtest.h>

#include "engine/jxl_boxes.h"
#include "engine/jxl_encoder.h"
#include "engine/path_names.h"
#include "engine/picture_size.h"
#include "engine/pixel_record.h"
#include "engine/source_pixels.h"
#include "engine/source_records.h"
#include "support/files.h"

namespace tavrin::test {

std::string jpegStoredAsPixels(const std::string& jpeg, const std::string& name) {
  Result<SourcePixels> pixels = DecodeSourcePixels(jpeg, JobMemoryBudget(1));
  EXPECT_TRUE(pixels) << pixels.error().message;
  // The expectation only records the failure and lets the function go on, so it must return before
  // the missing pixels are used.
  if (!pixels) return {};
  Result<std::string> jxl = JxlEncoderWorker(1).EncodePixels(*pixels, 3, JxlForm::Codestream);
  Result<std::string> digest = pixelDigest(pixels->width, pixels->height, pixels->channels(),
                                           pixels->bytesPerSample, pixels->samples);
  EXPECT_TRUE(jxl && digest);
  if (!jxl || !digest) return {};
  // The records are made from the codestream as encoded, so this comes before any box is inserted.
  Result<SourceRecords> records = sourceRecords(jpeg, name, false, *jxl, *digest);
  EXPECT_TRUE(records && insertJxlBoxes(*jxl, records->boxes));
  return *jxl;
}

std::string writeJpegStoredAsPixels(const std::string& source) {
  const std::string result = JoinPath(FolderOf(source), std::string(StemOf(source)) + ".jxl");
  return writeFile(result, jpegStoredAsPixels(readFile(source), std::string(BaseName(source))));
}

}  // namespace tavrin::test
