/*
 * Keeps one terminal line up to date by overwriting it. Draw composes the whole line afresh and
 * measures the terminal at each call, so a resized window is followed at the next redraw. Clear
 * wipes the line before other output, and shown_ makes it write nothing when no line is up, which
 * also keeps escape codes out of output that is not live.
 */
#include "cli/progress_line.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "model/fixed_point.h"

namespace tavrin::cli {

namespace {

// Falls back to 80 when the stream is no terminal or reports 20 columns or fewer, including 0.
int terminalColumns(std::FILE* out) {
  winsize size{};
  if (::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
  return 80;
}

// Keeps the end of a long name, which is the part that tells files apart.
std::string fitted(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  if (width <= 3) return text.substr(0, width);
  // A 15-byte name in a width of 10 starts at byte 8: three dots and the last 7 bytes. The loop
  // then skips continuation bytes, so the cut never begins inside a UTF-8 character.
  std::size_t start = text.size() - (width - 3);
  while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
  return "..." + text.substr(start);
}

}  // namespace

std::string Percent(double fraction) {
  return FormatFixed(fraction * 100.0, 1) + "%";
}

void ProgressLine::Draw(int done, int total, const std::string& label, const std::string& doing) {
  if (!live_) return;
  const int columns = terminalColumns(out_);
  const double fraction = total > 0 ? static_cast<double>(done) / total : 0.0;
  // 80 columns give a bar of 26, and half done fills 13 of them. done must stay within 0 and
  // total, because the unfilled part is cast to an unsigned size.
  const int barWidth = std::clamp(columns / 3, 10, 40);
  const int filled = static_cast<int>(fraction * barWidth);
  std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(barWidth - filled), '-') + "] " +
                     std::to_string(done) + "/" + std::to_string(total) + " " + Percent(fraction);
  if (!label.empty()) {
    line += "  " + label;
    if (!doing.empty()) {
      line += " ";
      // One column stays free so that the line does not wrap, as \r could not return to the row
      // above.
      const std::size_t room = static_cast<std::size_t>(columns - 1);
      line += fitted(doing, room > line.size() ? room - line.size() : 0);
    }
  }
  // \033[K erases the rest of the row, so a shorter line leaves no remains; without a newline the
  // flush is what makes it appear.
  std::fprintf(out_, "\r\033[K%s", line.c_str());
  std::fflush(out_);
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  std::fprintf(out_, "\r\033[K");
  shown_ = false;
}

}  // namespace tavrin::cli
