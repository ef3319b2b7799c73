/*
 * Judges a JXL by the record in its own boxes and reports it as Intact, Damaged, Failed or
 * Unchecked. CheckResultFile reads the file and hands it to CheckResultBytes, which goes from
 * cheap tests to costly ones: signature, boxes, presence of a record, declared size against the
 * budget, then the decoding. A JPEG digest leads to checkJpeg, a pixel record to checkPixels, and
 * the digest wins when both are there. Damaged speaks of the file's content, while Failed covers a
 * check that could not be carried out, such as one stopped or over budget.
 */
#include "engine/result_check.h"

#include <optional>
#include <vector>

#include "engine/jpeg_rebuild.h"
#include "engine/jxl_boxes.h"
#include "engine/jxl_container.h"
#include "engine/jxl_restore.h"
#include "engine/picture_size.h"
#include "engine/pixel_record.h"
#include "engine/regular_file.h"
#include "engine/sha256.h"

namespace tavrin {

namespace {

CheckReport damaged(CheckFinding finding, std::string details) {
  return {CheckVerdict::Damaged, finding, std::move(details)};
}

CheckReport failed(std::string details) {
  return {CheckVerdict::Failed, CheckFinding::None, std::move(details)};
}

// A decoder's refusal of a file that carries a record: the file changed since it was made.
CheckReport undecodable(const std::stop_token& token, const Error& error) {
  // Asked first, because a decode may fail merely for being stopped, and that must not be reported
  // as damage to the file.
  if (token.stop_requested()) return failed("check stopped");
  return damaged(CheckFinding::Undecodable, error.message);
}

CheckReport checkJpeg(const std::stop_token& token, std::string_view file,
                      std::string_view recorded) {
  Sha256 sha;
  // Each piece is hashed as it arrives, so the rebuilt JPEG is not collected here.
  const Status rebuilt = RebuildJpeg(token, file, [&sha](std::string_view p) {
    sha.add(p);
    return Status();
  });
  if (!rebuilt) return undecodable(token, rebuilt.error());
  Result<std::string> digest = sha.finish();
  // A hash that cannot be computed says nothing about the file, hence Failed and not Damaged.
  if (!digest) return failed(digest.error().message);
  if (*digest != recorded) {
    return damaged(CheckFinding::JpegBytes,
                   "the rebuilt JPEG's SHA-256 differs from the one recorded when it was made");
  }
  return {CheckVerdict::Intact, CheckFinding::None, {}};
}

CheckReport checkPixels(const std::stop_token& token, std::string_view file,
                        std::string_view payload, std::uint64_t budgetBytes) {
  const std::optional<PixelRecord> recorded = readPixelRecord(payload);
  if (!recorded) return damaged(CheckFinding::Undecodable, "its record of the pixels is damaged");
  // The header alone gives the chunks: what fails there is their record, not the pixels.
  if (Result<RestoredPixels> header = RestorePixels(token, file, std::nullopt); !header) {
    if (token.stop_requested()) return failed("check stopped");
    return damaged(CheckFinding::Chunks, header.error().message);
  }
  // Now with a budget, so the pixels are decoded too. The header pass above has already succeeded,
  // so a failure here counts as Undecodable and not as a fault of the chunks.
  Result<RestoredPixels> restored = RestorePixels(token, file, budgetBytes);
  if (!restored) return undecodable(token, restored.error());
  Result<RecordDifference> differs = differenceFrom(*recorded, restored->picture, restored->extras);
  if (!differs) return failed(differs.error().message);
  switch (*differs) {
    case RecordDifference::Pixels:
      return damaged(CheckFinding::Pixels,
                     "the decoded pixels differ from those recorded when it was made");
    case RecordDifference::Chunks:
      return damaged(CheckFinding::Chunks,
                     "the chunks given back with the pixels differ from those recorded");
    case RecordDifference::None:
      break;
  }
  // What matches its record must still make the PNG a restore writes, proven as it proves it.
  Result<std::string> png = ProvenPng(token, file, std::move(*restored), budgetBytes);
  if (!png) return undecodable(token, png.error());
  return {CheckVerdict::Intact, CheckFinding::None, {}};
}

}  // namespace

CheckReport CheckResultBytes(const std::stop_token& token, std::string_view file,
                             std::uint64_t budgetBytes) {
  if (!HasJxlSignature(file)) return failed("not a JPEG XL file");
  const std::vector<JxlBox> boxes = listJxlBoxes(file);
  // FF 0A opens a bare codestream, which has no boxes, so an empty list is normal there. Having no
  // place for a record, it ends as Unchecked below.
  if (boxes.empty() && !file.starts_with("\xFF\x0A")) {
    return damaged(CheckFinding::Undecodable, "the JXL file is cut short or its boxes are damaged");
  }
  // Our boxes come before the codestream: a result cut where they end holds none.
  if (!boxes.empty() && !findJxlBox(boxes, "jxlc") && !findJxlBox(boxes, "jxlp")) {
    return damaged(CheckFinding::Undecodable, "the JXL file holds no codestream: it is cut short");
  }
  const JxlBox* jpeg = findJxlBox(boxes, kJpegDigestBox);
  const JxlBox* pixels = findJxlBox(boxes, kPixelRecordBox);
  if (!jpeg && !pixels) {
    return {CheckVerdict::Unchecked, CheckFinding::None,
            "it holds no record: not made by Tavrin, or made before results carried one"};
  }
  Result<PictureSize> declared = ReadJxlDeclaredSize(file);
  if (!declared) return damaged(CheckFinding::Undecodable, declared.error().message);
  const PictureWork work = jpeg ? PictureWork::Transcode : PictureWork::Pixels;
  // Tested on the declared size, before any decoding. A picture over the budget may be perfectly
  // whole, so it is Failed and not Damaged.
  if (Status fits = RequirePictureFits(*declared, work, budgetBytes); !fits) {
    return failed(fits.error().message);
  }
  if (jpeg) return checkJpeg(token, file, jpeg->payload);
  return checkPixels(token, file, pixels->payload, budgetBytes);
}

CheckReport CheckResultFile(const std::stop_token& token, const std::string& path,
                            std::uint64_t budgetBytes) {
  Result<std::string> file = readRegularFile(path, budgetBytes);
  if (!file) return failed(file.error().message);
  return CheckResultBytes(token, *file, budgetBytes);
}

}  // namespace tavrin
