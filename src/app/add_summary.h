#pragma once
// The one toast that sums up an add: how many files were listed and why the rest were not.
//   "3 added, 1 skipped (WebP is not supported)"

#include <string>

#include "app/toast_kind.h"
#include "engine/background_scan.h"
#include "model/i18n.h"
#include "model/quantities.h"

namespace tavrin::app {

struct AddOutcome {
  WorkflowMode mode = ModeCompress;  // the list the files went to
  int added = 0;
  int alreadyListed = 0;
  SkipTally skipped;
  bool stopped = false;
};

std::string AddSummary(const Translator& tr, const AddOutcome& outcome);
// Success only when every file found was added; anything left out is worth a look.
ToastKind AddToastKind(const AddOutcome& outcome);

}  // namespace tavrin::app
