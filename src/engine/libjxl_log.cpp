/*
 * Each thread has its own stack of logs, linked through outer_: a new log goes on top and its
 * destructor puts back the one below, so logs must end in reverse order of creation. Only the top
 * one receives lines.
 */
#include "engine/libjxl_log.h"

namespace tavrin {

namespace {

thread_local LibjxlLog* current = nullptr;

// A file that makes libjxl fail several levels deep prints a line per level; a few are enough.
constexpr std::size_t kMostKept = 2048;

bool precedesAbort(std::string_view format) {
  for (std::string_view mark : {"JXL_ABORT", "JXL_ASSERT", "JXL_CHECK", "JXL_DASSERT"}) {
    if (format.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

LibjxlLog::LibjxlLog() : outer_(current) {
  current = this;
}

LibjxlLog::~LibjxlLog() {
  current = outer_;
}

Error LibjxlLog::Annotate(Error error) const {
  if (lines_.empty()) return error;
  if (!error.message.empty() && error.message.back() != '\n') error.message += '\n';
  error.message += lines_;
  while (!error.message.empty() && error.message.back() == '\n') error.message.pop_back();
  return error;
}

bool TakeLibjxlLine(std::string_view format, std::string_view line) {
  if (precedesAbort(format)) return false;
  if (current == nullptr || current->lines_.size() >= kMostKept) return true;
  // The size check above keeps this subtraction from wrapping; with 2000 bytes kept, a 100-byte
  // line adds only its first 48.
  current->lines_.append(line.substr(0, kMostKept - current->lines_.size()));
  return true;
}

}  // namespace tavrin
