#pragma once
// What a check of a result found: whether it still gives back what was recorded when it was
// made. Codes, put into words where shown.

#include <string>

namespace tavrin {

enum class CheckVerdict : int {
  Intact,     // gives back exactly what was recorded
  Damaged,    // gives back something else, or nothing
  Unchecked,  // holds no record to compare with: not ours, or made before records
  Failed,     // could not be checked (unreadable, too large for the memory at hand)
};

// What differs in a damaged result.
enum class CheckFinding : int {
  None,
  JpegBytes,    // the rebuilt JPEG is not the one recorded
  Pixels,       // the decoded pixels are not those recorded
  Chunks,       // a chunk given back with the pixels is not one recorded
  Undecodable,  // the file does not decode (cut short, or damaged in its structure)
};

struct CheckReport {
  CheckVerdict verdict = CheckVerdict::Unchecked;
  CheckFinding finding = CheckFinding::None;
  std::string details;  // the step's own words: what differs, or why it could not be checked
};

}  // namespace tavrin
