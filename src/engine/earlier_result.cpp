#include "engine/earlier_result.h"

#include <sys/stat.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/jxl_boxes.h"
#include "engine/jxl_container.h"
#include "engine/jxl_restore.h"
#include "engine/output_files.h"
#include "engine/path_names.h"
#include "engine/regular_file.h"
#include "engine/result_check.h"
#include "engine/result_proof.h"
#include "engine/sha256.h"
#include "engine/source_name.h"
#include "engine/user_attributes.h"

namespace tavrin {

namespace {

// Numbered names looked at for an earlier result; a run never makes this many of one stem.
constexpr int kNumberedNamesTried = 20;

// Every spelling of ext in upper and lower case letters.
std::vector<std::string> caseVariants(std::string_view ext) {
  std::vector<std::string> variants{""};
  for (const char c : ext) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    std::vector<std::string> next;
    for (const std::string& v : variants) {
      next.push_back(v + static_cast<char>(letter ? (c | 0x20) : c));
      if (letter) next.push_back(v + static_cast<char>(c & ~0x20));
    }
    variants = std::move(next);
  }
  return variants;
}

// The names the result of source may bear before numbering, the sibling first.
std::vector<std::string> resultNames(const std::string& source, WorkflowMode mode) {
  const std::string sibling = SiblingResultPath(source, mode);
  if (sibling.empty()) return {};
  std::vector<std::string> names{sibling};
  if (mode != ModeRestore || RecordedSourceName(source)) return names;
  // Made before names were recorded, or by another program: the photo beside it may be spelled
  // in any way.
  const std::string stem = JoinPath(FolderOf(source), StemOf(source));
  if (HasPngExtension(sibling)) {
    for (const std::string& ext : caseVariants(kPngExtension)) names.push_back(stem + ext);
  } else {
    for (const std::string_view spelling : kJpegExtensions) {
      for (const std::string& ext : caseVariants(spelling)) names.push_back(stem + ext);
    }
  }
  return names;
}

// The JXL proves to give the photo back. Why the one being converted (the photo when compressing,
// the JXL when restoring) must stay all the same, or None: the result must hold all it holds.
std::pair<KeptReason, std::string> mustStay(std::string_view photoBytes,
                                            const std::string& jxlBytes, bool png) {
  const JxlKind kind = InspectJxlBytes(jxlBytes);
  if (!png) {
    if (kind == JxlFromJpeg) return {KeptReason::None, {}};
    return {KeptReason::PixelsOnly,
            "its JXL holds the pixels only; the JPEG's own bytes cannot be rebuilt"};
  }
  Result<JxlPngTraits> traits = readJxlPngTraits(jxlBytes);
  const Status same = traits ? requireSameChunkRecord(photoBytes, listJxlBoxes(jxlBytes), *traits)
                             : Status(traits.error());
  if (same) return {KeptReason::None, {}};
  return {KeptReason::DataNotCarried, same.error().message};
}

// A restore refuses a result that differs from its own record, however well it matches the
// photo. A proven JPEG is the very one rebuilt, so its own SHA-256 must be the one recorded.
Status holdsToItsRecord(std::stop_token token, std::string_view photoBytes,
                        std::string_view jxlBytes, std::uint64_t budget) {
  if (InspectJxlBytes(jxlBytes) == JxlFromJpeg) {
    const std::vector<JxlBox> boxes = listJxlBoxes(jxlBytes);
    const JxlBox* recorded = findJxlBox(boxes, kJpegDigestBox);
    if (!recorded) return {};
    Sha256 sha;
    sha.add(photoBytes);
    Result<std::string> digest = sha.finish();
    if (!digest) return digest.error();
    if (*digest == recorded->payload) return {};
    return Fail("the JPEG's SHA-256 differs from the one recorded when it was made");
  }
  const CheckReport check = CheckResultBytes(token, jxlBytes, budget);
  if (check.verdict == CheckVerdict::Damaged || check.verdict == CheckVerdict::Failed) {
    return Fail(check.details);
  }
  return {};
}

// Whether candidate is source's result; with what must stay.
Result<EarlierResult> judge(std::stop_token token, const std::string& source,
                            const std::string& candidate, WorkflowMode mode, std::uint64_t budget) {
  // When restoring, the source is the JXL and the candidate the photo it must rebuild.
  const std::string& jxl = mode == ModeCompress ? candidate : source;
  const std::string& photo = mode == ModeCompress ? source : candidate;
  const JxlKind kind = InspectJxl(jxl);
  const bool png = HasPngExtension(photo);
  if (png ? kind != JxlFromPng : kind == JxlFromPng) {
    return Fail("it was made from another kind of picture");
  }
  if (mode == ModeCompress) {
    const std::optional<std::string> name = RecordedSourceName(jxl);
    if (name && *name != BaseName(source)) return Fail("it was made from " + *name);
  }
  Result<std::string> jxlBytes = readRegularFile(jxl, budget);
  if (!jxlBytes) return jxlBytes.error();
  if (jxlBytes->empty()) return Fail("JXL file " + jxl + " is empty");
  Result<std::string> photoBytes = readRegularFile(photo, budget);
  if (!photoBytes) return photoBytes.error();
  if (Status proof = ProveJxlBytes(token, *photoBytes, *jxlBytes, budget); !proof) {
    return proof.error();
  }
  if (Status held = holdsToItsRecord(token, *photoBytes, *jxlBytes, budget); !held) {
    return Fail("it does not hold to its own record: " + held.error().message);
  }
  EarlierResult found;
  found.proven = candidate;
  std::tie(found.keep, found.keepDetails) = mustStay(*photoBytes, *jxlBytes, png);
  if (found.keep != KeptReason::None) return found;
  if (Status tagged = requireUserAttributes(source, candidate); !tagged) {
    found.keep = KeptReason::AttributesNotCarried;
    found.keepDetails = tagged.error().message;
  }
  return found;
}

}  // namespace

std::string SiblingResultPath(const std::string& source, WorkflowMode mode) {
  const std::string folder = FolderOf(source);
  if (mode != ModeRestore) return JoinPath(folder, std::string(StemOf(source)) + ".jxl");
  const JxlKind kind = InspectJxl(source);
  if (kind == JxlNative) return {};
  return JoinPath(folder, RestoredName(source, kind));
}

EarlierResult FindProvenResult(std::stop_token token, const std::string& source, WorkflowMode mode,
                               std::uint64_t budgetBytes) {
  EarlierResult found;
  std::set<std::pair<dev_t, ino_t>> tried;  // one file under names a case-blind disk equates
  const std::vector<std::string> names = resultNames(source, mode);
  for (const std::string& name : names) {
    for (int n = 1; n <= kNumberedNamesTried && !token.stop_requested(); ++n) {
      const std::string candidate = numberedName(name, n);
      struct stat st;
      if (::lstat(candidate.c_str(), &st) != 0) break;
      if (!S_ISREG(st.st_mode) || !tried.insert({st.st_dev, st.st_ino}).second) continue;
      Result<EarlierResult> judged = judge(token, source, candidate, mode, budgetBytes);
      if (judged) return std::move(*judged);
      if (candidate == names.front()) found.distrusted = judged.error().message;
    }
  }
  return found;
}

}  // namespace tavrin
