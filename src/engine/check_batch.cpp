/*
 * Runs the result check over a list with RunEach and posts each report through Dispatch. The
 * workers share the check's memory budget setting, worked out once from their number.
 */
#include "engine/check_batch.h"

#include <exception>
#include <utility>

#include "engine/batch.h"
#include "engine/picture_size.h"
#include "engine/result_check.h"

namespace tavrin {

void RunChecks(std::stop_token token, const std::vector<TaskRef>& items, int workers,
               const BatchCallbacks& callbacks, const CheckReportSink& onReport) {
  const std::uint64_t budget = JobMemoryBudget(workers);
  RunEach(std::move(token), items, workers, callbacks,
          [&](const std::stop_token& stop, const TaskRef& item) {
            CheckReport report;
            // RunEach does not catch what a step throws, and an exception leaving a worker thread
            // would end the process.
            try {
              report = CheckResultFile(stop, item->FilePath, budget);
            } catch (const std::exception& e) {
              // A fault thrown on one file (an allocation refused) fails that file, never the
              // batch.
              report = {CheckVerdict::Failed, CheckFinding::None,
                        std::string("internal fault while checking this file: ") + e.what()};
            }
            // A check that ends after the stop is dropped as well, though RunEach still counts it
            // as progress.
            if (stop.stop_requested()) return;
            callbacks.Dispatch(
                [onReport, item, report = std::move(report)] { onReport(item, report); });
          });
}

}  // namespace tavrin
