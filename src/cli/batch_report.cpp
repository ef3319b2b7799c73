/*
 * Turns task records into the run's output: a line per file, a progress bar, optional JSON and
 * closing totals. Refresh follows the list, moves started tasks into inFlight_ and passes finished
 * ones to finish, which adds them to the totals and prints them. Summary reports what Refresh did
 * not reach, then prints the totals. The tasks and notes are held by reference and matched by
 * index, so both lists must outlive the report and keep their order.
 */
#include "cli/batch_report.h"

#include "cli/quoting.h"
#include "model/task_text.h"

namespace tavrin::cli {

namespace {

// Pending and processing tasks are the ones left out; Refresh and Summary both use this test to
// decide what may be reported.
bool finished(const TaskItem& t) {
  return t.Status == StatusCompleted || t.Status == StatusFailed || t.Status == StatusSkipped;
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

// The pipeline's statuses in the catalogue's words; the steps of this program's own in plain ones.
std::string statusWord(const TaskItem& t, const ItemNote& note, const Translator& tr) {
  // AlreadyConverted takes the default branch as well, so its word comes from the task's own
  // status.
  switch (note.disposition) {
    case Disposition::Busy:
      return "Busy";
    case Disposition::Gone:
      return "Gone";
    case Disposition::WouldConvert:
      return "Convert";
    default:
      return StatusLabel(t, tr);
  }
}

}  // namespace

BatchReport::BatchReport(const std::vector<TaskRef>& tasks, const std::vector<ItemNote>& notes,
                         WorkflowMode mode, const Translator& tr, ReportStreams streams,
                         bool dryRun)
    : tasks_(tasks),
      notes_(notes),
      mode_(mode),
      tr_(tr),
      live_(streams.live),
      out_(streams.human),
      json_(streams.json),
      dryRun_(dryRun),
      reported_(tasks.size(), false),
      total_(static_cast<int>(tasks.size())),
      bar_(streams.human, streams.live) {
  // Set once here and never by SetProgress: NotProcessed() subtracts the other counters from it.
  totals_.files = total_;
}

void BatchReport::Refresh() {
  // Workers take tasks in list order, so started tasks are found by walking forward.
  while (cursor_ < tasks_.size() && tasks_[cursor_]->Status != StatusPending) {
    inFlight_.push_back(cursor_++);
  }
  // The predicate reports as it removes: a finished index is printed and leaves inFlight_ in the
  // same step, so the next Refresh cannot print it again.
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
  // The bar has to go before the line is written, or the text would run into it.
  bar_.Clear();
  std::fprintf(out_, "%s\n", line.c_str());
  drawBar();
}

void BatchReport::Stopping() {
  // Set before Note, which redraws through drawBar and so already shows the stopping text.
  stopping_ = true;
  Note("Stopping: ending the conversions under way and removing their temporary files...");
}

void BatchReport::finish(std::size_t index) {
  reported_[index] = true;
  const TaskItem& t = *tasks_[index];
  const ItemNote& note = notes_[index];
  const FileOutcome outcome = DescribeOutcome(t, note, tr_);
  totals_.Add(outcome);
  // Only this run's conversions count here. The byte totals in totals_ also take in files that
  // were already converted, so the two sums can differ.
  if (outcome.status == "converted") {
    bytesBefore_ += t.OriginalSize;
    bytesAfter_ += t.CompressedSize;
  }
  if (json_ != nullptr) {
    std::fprintf(json_, "%s\n", OutcomeJson(outcome).c_str());
    std::fflush(json_);  // a shard stopped later still leaves every finished file on record
  }
  // On a terminal only what needs attention interrupts the bar; elsewhere every file gets its line.
  const bool attention = outcome.status == "failed" || outcome.status == "busy" ||
                         !note.distrusted.empty() || !t.SourceKeptReason.empty();
  // The totals and the JSON line are done by now, so leaving early on a terminal drops only the
  // human line.
  if (live_ && !attention) return;
  bar_.Clear();
  std::fprintf(out_, "%s\n", humanLine(t, note, outcome).c_str());
}

std::string BatchReport::humanLine(const TaskItem& t, const ItemNote& note,
                                   const FileOutcome& o) const {
  const std::string source = QuoteName(t.FilePath);
  const std::string sizes = FormatBytes(t.OriginalSize) + " -> " + FormatBytes(t.CompressedSize);
  const std::string label = statusWord(t, note, tr_);
  std::string line;
  if (o.status == "failed") {
    line = label + "  " + source + ": " + o.reason;
    if (!o.details.empty()) line += "\n    " + indentedLines(VisibleText(o.details));
  } else if (o.status == "converted") {
    line = label + "  " + source + " -> " + QuoteName(t.OutputPath) + "  " + sizes;
    if (mode_ == ModeCompress) line += "  " + t.SavingsText(tr_);
  } else if (o.status == "already-converted") {
    line = label + "  " + source + " = " + QuoteName(t.OutputPath) + "  " + sizes;
  } else if (o.status == "would-convert") {
    line = label + "  " + source + " -> " + QuoteName(note.result);
  } else if (note.disposition == Disposition::Pipeline && t.Note != NoteDamagedSource) {
    // A plain skip prints no reason. Damaged sources, busy files and files that are gone fall
    // through to the last branch, which does.
    line = label + "  " + source;
  } else {
    line = label + "  " + source + ": " + o.reason;
  }
  if (!note.distrusted.empty()) {
    line += "\n    " + QuoteName(note.result) + " was already there but is not trusted (" +
            VisibleText(note.distrusted) + ")";
    // Without a conversion, as in a dry run, no new result exists to mention.
    if (o.status == "converted") line += ": the new result took another name";
  }
  if (!t.SourceKeptReason.empty()) {
    line += "\n    source kept: " + VisibleText(t.SourceKeptReason);
  }
  return line;
}

void BatchReport::drawBar() {
  if (stopping_) return bar_.Draw(done_, total_, "stopping...", "");
  // Walks from the most recently started task back, so the bar names the newest one still
  // processing.
  for (auto it = inFlight_.rbegin(); it != inFlight_.rend(); ++it) {
    const TaskItem& t = *tasks_[*it];
    if (t.Status != StatusProcessing) continue;
    return bar_.Draw(done_, total_, statusWord(t, notes_[*it], tr_), QuoteName(t.FileName));
  }
  bar_.Draw(done_, total_, "", "");
}

void BatchReport::Summary(bool stopped) {
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    // Refresh stops at the first pending task. If task 2 is still pending when a stop comes and
    // task 3 has finished, only this loop reports task 3; reported_ keeps the others from being
    // printed twice.
    if (!reported_[i] && finished(*tasks_[i])) finish(i);
  }
  bar_.Clear();
  humanSummary(stopped);
  std::fflush(out_);
  if (json_ != nullptr) {
    std::fprintf(json_, "%s\n", TotalsJson(totals_).c_str());
    std::fflush(json_);
  }
}

void BatchReport::humanSummary(bool stopped) {
  const RunTotals& t = totals_;
  // A dry run has its own counts and ends here, without the byte figures.
  if (dryRun_) {
    std::fprintf(out_, "Would %s %d of %d file%s. Already converted %d, busy %d, skipped %d.\n",
                 mode_ == ModeCompress ? "compress" : "restore", t.wouldConvert, total_,
                 total_ == 1 ? "" : "s", t.alreadyConverted, t.busy, t.skipped);
    return;
  }
  const char* verb = mode_ == ModeCompress ? "Compressed" : "Restored";
  std::fprintf(out_, "%s %d of %d file%s", verb, t.converted, total_, total_ == 1 ? "" : "s");
  if (t.converted > 0) {
    std::fprintf(out_, ": %s -> %s", FormatBytes(bytesBefore_).c_str(),
                 FormatBytes(bytesAfter_).c_str());
    // The zero check guards the division below.
    if (mode_ == ModeCompress && bytesBefore_ > 0) {
      const std::int64_t saved = bytesBefore_ - bytesAfter_;
      // The casts keep the fraction: 1000 bytes shrunk to 800 pass 200 / 1000 = 0.2, where integer
      // division would give 0.
      std::fprintf(out_, ", saved %s (%s)", FormatBytes(saved).c_str(),
                   Percent(static_cast<double>(saved) / static_cast<double>(bytesBefore_)).c_str());
    }
  }
  std::fprintf(out_, ". Skipped %d, failed %d.\n", t.skipped, t.failed);
  if (t.alreadyConverted > 0 || t.busy > 0) {
    std::fprintf(out_, "Already converted before: %d; busy in another process: %d.\n",
                 t.alreadyConverted, t.busy);
  }
  const int untouched = t.NotProcessed();
  // Files are left over when their outcome was never added: of 10 files with 4 converted, 2
  // skipped and 1 failed, 3 were not processed.
  if (stopped && untouched > 0) {
    std::fprintf(out_, "Stopped: %d file%s not processed.\n", untouched,
                 untouched == 1 ? " was" : "s were");
  }
}

}  // namespace tavrin::cli
