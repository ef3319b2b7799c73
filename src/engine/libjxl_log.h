#pragma once
// libjxl prints its own failure lines on standard error ("./lib/jxl/decode.cc:2123: invalid
// signature"), with no switch to stop it. The programs divert them here (libjxl_stderr/): a line
// printed on a thread inside a LibjxlLog goes to that log, which the failing task keeps as
// details; any other such line is dropped. Lines that come before libjxl aborts still reach the
// terminal.
//   LibjxlLog log;
//   Status s = ProveSomething(...);       // libjxl work on this thread
//   if (!s) return log.Annotate(s.error());

#include <string>
#include <string_view>
#include <utility>

#include "model/error.h"

namespace tavrin {

class LibjxlLog {
 public:
  LibjxlLog();
  ~LibjxlLog();
  LibjxlLog(const LibjxlLog&) = delete;
  LibjxlLog& operator=(const LibjxlLog&) = delete;

  const std::string& Lines() const { return lines_; }
  // The error with what libjxl printed meanwhile added to its details.
  Error Annotate(Error error) const;

 private:
  friend bool TakeLibjxlLine(std::string_view format, std::string_view line);
  std::string lines_;
  LibjxlLog* outer_;
};

// Called for each line libjxl prints, with the format it was printed from. False when the line
// must reach the terminal after all: it comes right before libjxl aborts the program.
bool TakeLibjxlLine(std::string_view format, std::string_view line);

// Runs a step that uses libjxl on this thread; a failure carries what libjxl printed.
template <typename Step>
auto WithLibjxlLog(Step&& step) -> decltype(step()) {
  LibjxlLog log;
  auto outcome = std::forward<Step>(step)();
  if (!outcome) return log.Annotate(outcome.error());
  return outcome;
}

}  // namespace tavrin
