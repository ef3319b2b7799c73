#include "engine/earlier_result.h"

#include <sys/stat.h>

#include "engine/jxl_container.h"
#include "engine/output_files.h"
#include "engine/path_names.h"
#include "engine/result_proof.h"

namespace tavrin {

namespace {

// Numbered names looked at for an earlier result; a run never makes this many of one stem.
constexpr int kNumberedNamesTried = 20;

// Whether the JXL could be the source's result at all, read from its boxes alone: a cheap test
// that spares decoding the result of another kind of source.
bool kindCanMatch(const std::string& jxl, const std::string& photo) {
  const JxlKind kind = InspectJxl(jxl);
  return HasPngExtension(photo) ? kind == JxlFromPng : kind != JxlFromPng;
}

}  // namespace

std::string SiblingResultPath(const std::string& source, WorkflowMode mode) {
  std::string ext = ".jxl";
  if (mode == ModeRestore) {
    const JxlKind kind = InspectJxl(source);
    if (kind == JxlNative) return {};
    ext = kind == JxlFromJpeg ? ".jpg" : ".png";
  }
  const std::string_view base = BaseName(source);
  const std::string stem(base.substr(0, base.size() - ExtensionOf(source).size()));
  return JoinPath(FolderOf(source), stem + ext);
}

EarlierResult FindProvenResult(std::stop_token token, const std::string& source,
                               WorkflowMode mode) {
  EarlierResult found;
  const std::string sibling = SiblingResultPath(source, mode);
  if (sibling.empty()) return found;
  for (int n = 1; n <= kNumberedNamesTried && !token.stop_requested(); ++n) {
    const std::string candidate = numberedName(sibling, n);
    struct stat st;
    if (::lstat(candidate.c_str(), &st) != 0) break;
    if (!S_ISREG(st.st_mode)) continue;
    // When restoring, the source is the JXL and the candidate the photo it must rebuild.
    const std::string& jxl = mode == ModeCompress ? candidate : source;
    const std::string& photo = mode == ModeCompress ? source : candidate;
    const Status proof = kindCanMatch(jxl, photo)
                             ? ProveJxlAgainstSource(token, photo, jxl)
                             : Fail("it was made from another kind of picture");
    if (proof) {
      found.proven = candidate;
      found.sourceMayGo = HasPngExtension(photo) || InspectJxl(jxl) == JxlFromJpeg;
      found.distrusted.clear();
      return found;
    }
    if (n == 1) found.distrusted = proof.error().message;
  }
  return found;
}

}  // namespace tavrin
