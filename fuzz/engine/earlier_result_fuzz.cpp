// The earlier-result rule: a photo and a JXL beside it, as a rerun finds them in either mode.
// Whenever the JXL proves to be the photo's result and the rule lets the one being converted go,
// restoring the JXL gives the photo back: the same JPEG bytes, or the same PNG pixels and chunks.
// Input: one byte whose lowest bit asks for a restore, the photo's size in four bytes (big-endian),
// the photo, then the JXL.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "engine/earlier_result.h"
#include "engine/path_names.h"
#include "engine/source_name.h"
#include "fuzz_file.h"
#include "round_trip.h"

using namespace tavrin;

namespace {

// A folder of this process for the pair, removed when the run ends.
struct PairFolder {
  PairFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/tavrin-fuzz-XXXXXX";
    fuzz::require(::mkdtemp(pattern.data()) != nullptr, "a folder for the pair can be made");
    path = pattern;
  }
  ~PairFolder() { ::rmdir(path.c_str()); }
  std::string path;
};

void write(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The photo takes the name its JXL records when that is a plain photo name, so that real pairs
// meet as a run leaves them; otherwise a name of the kind its first bytes show.
std::string photoName(const std::string& jxlPath, std::string_view photo) {
  const std::optional<std::string> recorded = RecordedSourceName(jxlPath);
  const auto plain = [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.';
  };
  if (recorded && !recorded->empty() && recorded->size() <= 64 &&
      std::isalnum(static_cast<unsigned char>(recorded->front())) &&
      std::all_of(recorded->begin(), recorded->end(), plain) &&
      (HasJpegExtension(*recorded) || HasPngExtension(*recorded))) {
    return *recorded;
  }
  return photo.starts_with("\x89PNG\r\n\x1a\n") ? "f.png" : "f.jpg";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const WorkflowMode mode = (data[0] & 1) != 0 ? ModeRestore : ModeCompress;
  const std::size_t declared =
      std::size_t{data[1]} << 24 | std::size_t{data[2]} << 16 | std::size_t{data[3]} << 8 | data[4];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 5, size - 5);
  const std::string_view photo = rest.substr(0, std::min(declared, rest.size()));
  const std::string_view jxl = rest.substr(photo.size());

  static const PairFolder folder;
  const std::string drafted = folder.path + "/drafted.jxl";
  write(drafted, jxl);
  const std::string name = photoName(drafted, photo);
  const std::string photoPath = JoinPath(folder.path, name);
  const std::string jxlPath = JoinPath(folder.path, std::string(StemOf(name)) + ".jxl");
  fuzz::require(::rename(drafted.c_str(), jxlPath.c_str()) == 0, "the JXL takes its name");
  write(photoPath, photo);

  const bool compress = mode == ModeCompress;
  const EarlierResult found =
      FindProvenResult({}, compress ? photoPath : jxlPath, mode, fuzz::kBudget);
  if (found.proven && found.keep == KeptReason::None) {
    fuzz::require(*found.proven == (compress ? jxlPath : photoPath), "the result is the pair's");
    const JxlKind kind = InspectJxl(jxlPath);
    fuzz::requireSourceBack(photo, fuzz::restoredFrom(jxlPath, kind), kind);
  }
  ::unlink(photoPath.c_str());
  ::unlink(jxlPath.c_str());
  return 0;
}
