// The box reader and writer: the boxes listed tile the file; the reader of a path and the reader
// of memory agree; inserting keeps every box and puts the new one before the codestream.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/jxl_boxes.h"
#include "engine/jxl_container.h"
#include "fuzz_file.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const std::vector<JxlBox> boxes = listJxlBoxes(file);
  const char* end = file.data() + 12;
  for (const JxlBox& box : boxes) {
    // The type ends 8 or 16 bytes after the box starts, where the one before ended.
    const char* start = box.type.data() - 4;
    fuzz::require(start == end, "boxes follow each other");
    fuzz::require(
        box.payload.data() == box.type.data() + 4 || box.payload.data() == box.type.data() + 12,
        "a payload follows its header");
    end = box.payload.data() + box.payload.size();
  }
  if (!boxes.empty()) fuzz::require(end == file.data() + file.size(), "boxes reach the end");

  fuzz::require(InspectJxl(fuzz::inputFile(file, ".jxl")) == InspectJxlBytes(file),
                "the path and memory readers agree");

  std::string inserted = file;
  if (insertJxlBoxes(inserted, makeJxlBox("tvzz", "added"))) {
    const std::vector<JxlBox> after = listJxlBoxes(inserted);
    if (file.starts_with("\xFF\x0A")) {
      fuzz::require(after.size() == 3 && after[0].type == "ftyp" && after[1].type == "tvzz" &&
                        after[2].type == "jxlc" && after[2].payload == file,
                    "a bare codestream gets a container with the new box before it");
      return 0;
    }
    // The new box goes after the file type and level boxes, before one that runs to the end.
    std::size_t at = 0;
    while (at < boxes.size() && (boxes[at].type == "ftyp" || boxes[at].type == "jxll") &&
           std::string_view(boxes[at].type.data() - 4, 4) != std::string_view("\0\0\0\0", 4)) {
      ++at;
    }
    fuzz::require(after.size() == boxes.size() + 1, "inserting adds one box");
    fuzz::require(after[at].type == "tvzz" && after[at].payload == "added",
                  "the new box comes before the codestream");
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const JxlBox& kept = after[i < at ? i : i + 1];
      fuzz::require(kept.type == boxes[i].type && kept.payload == boxes[i].payload,
                    "inserting keeps every box");
    }
  }
  return 0;
}
