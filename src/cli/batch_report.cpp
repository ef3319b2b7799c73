#include "cli/batch_report.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "model/fixed_point.h"

namespace tavrin::cli {

namespace {

bool finished(const TaskItem& t) {
  return t.Status == StatusCompleted || t.Status == StatusFailed || t.Status == StatusSkipped;
}

int terminalColumns(std::FILE* out) {
  winsize size{};
  if (::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
  return 80;
}

// Keeps the end of a long name, which is the part that tells files apart.
std::string fitted(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  if (width <= 3) return text.substr(0, width);
  std::size_t start = text.size() - (width - 3);
  while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
  return "..." + text.substr(start);
}

// A tool's multi-line diagnostics stay visibly part of the failure they explain.
std::string indentedLines(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') out += "    ";
  }
  return out;
}

std::string percent(double fraction) {
  return FormatFixed(fraction * 100.0, 1) + "%";
}

}  // namespace

BatchReport::BatchReport(const std::vector<TaskRef>& tasks, WorkflowMode mode, const Translator& tr,
                         bool live, std::FILE* out)
    : tasks_(tasks),
      mode_(mode),
      tr_(tr),
      live_(live),
      out_(out),
      reported_(tasks.size(), false),
      total_(static_cast<int>(tasks.size())) {}

void BatchReport::Refresh() {
  // Workers take tasks in list order, so started tasks are found by walking forward.
  while (cursor_ < tasks_.size() && tasks_[cursor_]->Status != StatusPending) {
    inFlight_.push_back(cursor_++);
  }
  std::erase_if(inFlight_, [this](std::size_t i) {
    if (!finished(*tasks_[i])) return false;
    finish(i);
    return true;
  });
  drawBar();
}

void BatchReport::SetProgress(int done, int total) {
  done_ = done;
  total_ = total;
}

void BatchReport::Note(const std::string& line) {
  clearBar();
  std::fprintf(out_, "%s\n", line.c_str());
  drawBar();
}

void BatchReport::Stopping() {
  stopping_ = true;
  Note("Stopping: killing running encoders and removing their temporary files...");
}

void BatchReport::finish(std::size_t index) {
  reported_[index] = true;
  const TaskItem& t = *tasks_[index];
  std::string line;
  if (t.Status == StatusFailed) {
    ++failed_;
    line = t.StatusText + "  " + t.FilePath + ": " + indentedLines(t.ErrorMessage);
  } else if (t.Status == StatusSkipped) {
    ++skipped_;
    line = t.StatusText + "  " + t.FilePath;
  } else {
    ++completed_;
    bytesBefore_ += t.OriginalSize;
    bytesAfter_ += t.CompressedSize;
    line = t.StatusText + "  " + t.FilePath + " -> " + t.OutputPath + "  " +
           FormatBytes(t.OriginalSize) + " -> " + FormatBytes(t.CompressedSize);
    if (mode_ == ModeCompress) line += "  " + t.SavingsText(tr_);
    if (!t.SourceKeptReason.empty()) line += "\n    source kept: " + t.SourceKeptReason;
  }
  // On a terminal only failures and kept sources interrupt the bar; elsewhere every file gets
  // its line.
  if (live_ && t.Status != StatusFailed && t.SourceKeptReason.empty()) return;
  clearBar();
  std::fprintf(out_, "%s\n", line.c_str());
}

void BatchReport::drawBar() {
  if (!live_) return;
  const int columns = terminalColumns(out_);
  const double fraction = total_ > 0 ? static_cast<double>(done_) / total_ : 0.0;
  const int barWidth = std::clamp(columns / 3, 10, 40);
  const int filled = static_cast<int>(fraction * barWidth);
  std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(barWidth - filled), '-') + "] " +
                     std::to_string(done_) + "/" + std::to_string(total_) + " " + percent(fraction);
  if (stopping_) {
    line += "  stopping...";
  } else {
    for (auto it = inFlight_.rbegin(); it != inFlight_.rend(); ++it) {
      const TaskItem& t = *tasks_[*it];
      if (t.Status != StatusProcessing) continue;
      line += "  " + t.StatusText + " ";
      const std::size_t room = static_cast<std::size_t>(columns - 1);
      line += fitted(t.FileName, room > line.size() ? room - line.size() : 0);
      break;
    }
  }
  std::fprintf(out_, "\r\033[K%s", line.c_str());
  std::fflush(out_);
  barShown_ = true;
}

void BatchReport::clearBar() {
  if (!barShown_) return;
  std::fprintf(out_, "\r\033[K");
  barShown_ = false;
}

void BatchReport::Summary(bool stopped) {
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    if (!reported_[i] && finished(*tasks_[i])) finish(i);
  }
  clearBar();
  const char* verb = mode_ == ModeCompress ? "Compressed" : "Restored";
  std::fprintf(out_, "%s %d of %d file%s", verb, completed_, total_, total_ == 1 ? "" : "s");
  if (completed_ > 0) {
    std::fprintf(out_, ": %s -> %s", FormatBytes(bytesBefore_).c_str(),
                 FormatBytes(bytesAfter_).c_str());
    if (mode_ == ModeCompress && bytesBefore_ > 0) {
      const std::int64_t saved = bytesBefore_ - bytesAfter_;
      std::fprintf(out_, ", saved %s (%s)", FormatBytes(saved).c_str(),
                   percent(static_cast<double>(saved) / static_cast<double>(bytesBefore_)).c_str());
    }
  }
  std::fprintf(out_, ". Skipped %d, failed %d.\n", skipped_, failed_);
  const int untouched = total_ - completed_ - skipped_ - failed_;
  if (stopped && untouched > 0) {
    std::fprintf(out_, "Stopped: %d file%s not processed.\n", untouched,
                 untouched == 1 ? " was" : "s were");
  }
  std::fflush(out_);
}

}  // namespace tavrin::cli
