/*
 * Works out where a conversion's result would sit, from the source's folder, its stem and an
 * extension chosen by the mode and, when restoring, by what the JXL holds.
 */
#include "cli/sibling_result.h"

#include "engine/jxl_container.h"
#include "engine/path_names.h"

namespace tavrin::cli {

std::string SiblingResultPath(const std::string& source, WorkflowMode mode) {
  std::string ext = ".jxl";
  if (mode == ModeRestore) {
    const JxlKind kind = InspectJxl(source);
    if (kind == JxlNative) return {};
    ext = kind == JxlFromJpeg ? ".jpg" : ".png";
  }
  const std::string_view base = BaseName(source);
  // Only the extension is dropped: a.b.jxl keeps the stem a.b.
  const std::string stem(base.substr(0, base.size() - ExtensionOf(source).size()));
  return JoinPath(FolderOf(source), stem + ext);
}

}  // namespace tavrin::cli
