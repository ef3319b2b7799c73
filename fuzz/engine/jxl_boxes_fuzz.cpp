// The box reader and writer: the boxes listed tile the file; the reader of a path and the reader
// of memory agree; appending keeps every box and adds the new one last.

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

  std::string appended = file;
  const std::string extra = makeJxlBox("tvzz", "added");
  if (appendJxlBoxes(appended, extra)) {
    const std::vector<JxlBox> after = listJxlBoxes(appended);
    fuzz::require(after.size() == boxes.size() + 1 || (boxes.empty() && after.size() == 1),
                  "appending adds one box");
    for (std::size_t i = 0; i + 1 < after.size() && i < boxes.size(); ++i) {
      fuzz::require(after[i].type == boxes[i].type, "appending keeps every type");
      // An open-ended last box is closed: it keeps its payload all the same.
      fuzz::require(after[i].payload == boxes[i].payload, "appending keeps every payload");
    }
    fuzz::require(!after.empty() && after.back().type == "tvzz" && after.back().payload == "added",
                  "the new box comes last");
  }
  return 0;
}
