#pragma once
// The one line a run redraws in place on a terminal: a bar, the count, and what is under way.

#include <cstdio>
#include <string>

namespace tavrin::cli {

class ProgressLine {
 public:
  // Draws nothing unless live.
  ProgressLine(std::FILE* out, bool live) : out_(out), live_(live) {}

  // The bar for done of total, then `doing` (cut at its start to fit the terminal) after `label`.
  void Draw(int done, int total, const std::string& label, const std::string& doing);
  // Clears the line, so that a line printed next stands on its own.
  void Clear();

 private:
  std::FILE* out_;
  bool live_;
  bool shown_ = false;
};

std::string Percent(double fraction);

}  // namespace tavrin::cli
