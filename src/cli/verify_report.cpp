/*
 * Reports a verification run while it is under way: Take counts each finished check, writes its
 * JSON line when there is a JSON stream, and prints it for people when needed. SetProgress and
 * Stopping record state that Refresh turns into the bar. The bar is cleared before other text goes
 * to the human stream, so the two do not mix on one row. Summary closes the run from the totals
 * gathered by then.
 */
#include "cli/verify_report.h"

#include <nlohmann/json.hpp>

#include "cli/quoting.h"
#include "model/check_text.h"

namespace tavrin::cli {

namespace {

using Json = nlohmann::ordered_json;

// An indent of -1 keeps the object on one line. The replace handler matters for paths that are not
// UTF-8, on which dump would otherwise throw.
std::string line(const Json& object) {
  return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

void CheckTotals::Add(CheckVerdict verdict) {
  // Binds to the one counter to raise; a verdict other than the three named counts as failed.
  int& counter = verdict == CheckVerdict::Intact      ? intact
                 : verdict == CheckVerdict::Damaged   ? damaged
                 : verdict == CheckVerdict::Unchecked ? unchecked
                                                      : failed;
  ++counter;
}

std::string CheckJson(const std::string& path, const CheckReport& report) {
  // ordered_json keeps keys in insertion order. "differs" appears only for a damaged file, and
  // "reason" only when there are details.
  Json object = {{"type", "file"}, {"path", path}, {"status", VerdictToken(report.verdict)}};
  if (report.verdict == CheckVerdict::Damaged) object["differs"] = FindingToken(report.finding);
  if (!report.details.empty()) object["reason"] = report.details;
  return line(object);
}

std::string CheckTotalsJson(const CheckTotals& t) {
  return line(Json{{"type", "summary"},
                   {"files", t.files},
                   {"intact", t.intact},
                   {"damaged", t.damaged},
                   {"unchecked", t.unchecked},
                   {"failed", t.failed},
                   {"not_processed", t.NotProcessed()}});
}

VerifyReport::VerifyReport(int files, const Translator& tr, ReportStreams streams)
    : tr_(tr), streams_(streams), bar_(streams.human, streams.live) {
  // Set up front, so that files a stopped run never reaches still count in the total.
  totals_.files = files;
}

void VerifyReport::Take(const std::string& path, const CheckReport& report) {
  totals_.Add(report.verdict);
  if (streams_.json != nullptr) {
    std::fprintf(streams_.json, "%s\n", CheckJson(path, report).c_str());
    // Lets a reader on a pipe see each result at once instead of when the buffer fills.
    std::fflush(streams_.json);
  }
  const bool attention =
      report.verdict == CheckVerdict::Damaged || report.verdict == CheckVerdict::Failed;
  // On a live terminal intact and unchecked files show only in the bar and the totals; otherwise
  // every file gets its line.
  if (streams_.live && !attention) return;
  bar_.Clear();
  std::string text = CheckLabel(report.verdict, tr_) + "  " + QuoteName(path);
  if (report.verdict != CheckVerdict::Intact) {
    text += ": " + CheckSentence(report, tr_);
    if (!report.details.empty()) text += "\n    " + VisibleText(report.details);
  }
  std::fprintf(streams_.human, "%s\n", text.c_str());
}

// The total is ignored, because totals_.files already holds it.
void VerifyReport::SetProgress(int done, int) {
  done_ = done;
}

void VerifyReport::Stopping() {
  // Never reset, so each later Refresh keeps showing the stopping label.
  stopping_ = true;
  bar_.Clear();
  std::fprintf(streams_.human, "Stopping: the checks under way end at their next step...\n");
}

void VerifyReport::Refresh() {
  bar_.Draw(done_, totals_.files, stopping_ ? "stopping..." : "", "");
}

void VerifyReport::Summary(bool stopped) {
  bar_.Clear();
  const CheckTotals& t = totals_;
  // With 10 files of which 3 were not processed, this prints "Checked 7 of 10 files".
  std::fprintf(streams_.human, "Checked %d of %d file%s: %d intact, %d damaged, %d unchecked",
               t.files - t.NotProcessed(), t.files, t.files == 1 ? "" : "s", t.intact, t.damaged,
               t.unchecked);
  if (t.failed > 0) std::fprintf(streams_.human, ", %d failed", t.failed);
  std::fprintf(streams_.human, ".\n");
  // A stop that arrives after the last check has left nothing out, so it gets no line.
  if (stopped && t.NotProcessed() > 0) {
    std::fprintf(streams_.human, "Stopped: %d file%s not checked.\n", t.NotProcessed(),
                 t.NotProcessed() == 1 ? " was" : "s were");
  }
  std::fflush(streams_.human);
  // Written after a stop as well, where not_processed tells the reader that the run was
  // incomplete.
  if (streams_.json != nullptr) {
    std::fprintf(streams_.json, "%s\n", CheckTotalsJson(t).c_str());
    std::fflush(streams_.json);
  }
}

}  // namespace tavrin::cli
