/*
 * Names the file a conversion would leave beside its source, and proves that a JXL was made from a
 * given JPEG. The proof restores the JPEG to a temporary path in the JXL's folder and compares
 * SHA-256 digests of the two. The first step that fails ends the proof with its own error.
 */
#include "cli/sibling_proof.h"

#include "engine/codec_tools.h"
#include "engine/jxl_container.h"
#include "engine/output_files.h"
#include "engine/path_names.h"
#include "engine/scoped_remove.h"
#include "engine/verifier.h"

namespace tavrin::cli {

namespace {

std::string stemOf(const std::string& path) {
  const std::string_view base = BaseName(path);
  return std::string(base.substr(0, base.size() - ExtensionOf(path).size()));
}

}  // namespace

std::string SiblingResultPath(const std::string& source, WorkflowMode mode) {
  std::string ext = ".jxl";
  if (mode == ModeRestore) {
    const JxlKind kind = InspectJxl(source);
    if (kind == JxlNative) return {};
    // Every kind other than native or from JPEG ends up as ".png".
    ext = kind == JxlFromJpeg ? ".jpg" : ".png";
  }
  return JoinPath(FolderOf(source), stemOf(source) + ext);
}

Status ProveSibling(std::stop_token token, const std::string& jxl, const std::string& original) {
  // Turned away early, so that digests are compared only where a restore can give back the
  // source's exact bytes.
  if (HasPngExtension(original) || InspectJxl(jxl) != JxlFromJpeg) {
    return Fail("only a JPEG transcode can be proven here");
  }
  Result<std::string> rebuilt = reserveTempPath(FolderOf(jxl), stemOf(jxl), ".jpg");
  if (!rebuilt) return rebuilt.error();
  // Set up before the restore, so that every return below, failures included, runs its destructor.
  ScopedRemove removeRebuilt(*rebuilt);
  if (Status decoded = RestoreFile(token, jxl, *rebuilt); !decoded) return decoded;
  Result<std::string> want = fileSHA256(original);
  if (!want) return want.error();
  Result<std::string> got = fileSHA256(*rebuilt);
  if (!got) return got.error();
  if (*want != *got) return Fail("it does not rebuild the source byte for byte");
  return {};
}

}  // namespace tavrin::cli
