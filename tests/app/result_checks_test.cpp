// The restore list's Check runs the same checks as tavrin-cli verify, writes nothing, and each
// row says what its check found.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "app_fixture.h"
#include "support/results/sample_results.h"

namespace tavrin::app::test {
namespace {

using ResultChecks = AppTest;
using tavrin::test::readFile;

TEST_F(ResultChecks, CheckingTheListGivesEachRowItsOutcomeAndChangesNoFile) {
  Attach();
  const std::vector<tavrin::test::SampleResult> samples =
      tavrin::test::makeSampleResults(photos.path());
  std::map<std::string, std::string> before;
  // The contents are kept from before the check and compared afterwards, so a file rewritten in
  // place would show even though its name stayed the same.
  for (const auto& s : samples) before[s.name] = readFile(photos / s.name);
  AddForMode(ModeRestore, {photos.path()});
  ASSERT_EQ(app->restoreTasks.size(), samples.size());

  app->CheckResults(app->restoreTasks);
  EXPECT_TRUE(app->isProcessing);
  FinishBatch();
  int damaged = 0;
  for (const auto& s : samples) {
    SCOPED_TRACE(s.name);
    // Rows are looked up by file name, so the test does not rely on the list having the order of
    // the samples.
    const TaskRef* row = nullptr;
    for (const TaskRef& t : app->restoreTasks) {
      if (t->FileName == s.name) row = &t;
    }
    ASSERT_NE(row, nullptr);
    const CheckReport* check = app->checkOf((*row)->ID());
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->verdict, s.verdict) << check->details;
    EXPECT_EQ(check->finding, s.finding);
    EXPECT_EQ((*row)->Status, StatusPending);  // a check is no restore
    EXPECT_EQ(readFile(photos / s.name), before[s.name]);
    // Adds one for each damaged sample; the sum must turn up in the toast's text below.
    damaged += s.verdict == CheckVerdict::Damaged;
  }
  // As many names as before: the check left no extra file beside the samples.
  EXPECT_EQ(photos.names().size(), samples.size());
  EXPECT_EQ(app->toastKind, ToastKind::Failure);
  EXPECT_NE(app->toastMsg.find(std::to_string(damaged) + " damaged"), std::string::npos)
      << app->toastMsg;

  // One row alone, from its menu: only it is checked again.
  for (const TaskRef& t : app->restoreTasks) {
    if (t->FileName == "intact.jxl") app->CheckResults({t});
  }
  FinishBatch();
  // The totals belong to this run alone. The damaged rows of the first run are not counted again,
  // so the toast changes from failure to success.
  EXPECT_EQ(app->toastMsg, "Checked 1: 1 intact, 0 damaged, 0 unchecked");
  EXPECT_EQ(app->toastKind, ToastKind::Success);
}

TEST_F(ResultChecks, AStoppedCheckSaysHowManyRowsItDidNotReach) {
  Attach();
  // One check at a time, so that rows are still waiting when the stop arrives and the count of
  // those not reached is above zero.
  app->settings.Concurrency = 1;
  const std::vector<tavrin::test::SampleResult> samples =
      tavrin::test::makeSampleResults(photos.path());
  AddForMode(ModeRestore, {photos.path()});
  app->CheckResults(app->restoreTasks);
  app->StopBatch();
  FinishBatch();
  // No count can be -1, so a number that was not read from the toast cannot pass for a result.
  int checked = -1, damaged = -1, notReached = -1;
  ASSERT_EQ(
      std::sscanf(app->toastMsg.c_str(), "Check stopped: %d checked, %d damaged, %d not reached",
                  &checked, &damaged, &notReached),
      3)
      << app->toastMsg;
  EXPECT_EQ(checked + notReached, static_cast<int>(samples.size()));
  EXPECT_GT(notReached, 0);
  int shown = 0;
  for (const TaskRef& t : app->restoreTasks) {
    shown += app->checkOf(t->ID()) != nullptr;
    EXPECT_FALSE(app->checking(t->ID()));
  }
  // Rows with a report must match the number the toast gives as checked; a row not reached has no
  // report and is no longer marked as being checked.
  EXPECT_EQ(shown, checked);
}

}  // namespace
}  // namespace tavrin::app::test
