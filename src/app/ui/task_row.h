#pragma once
// One row of the task table and its context menu, and the column widths the header shares.

#include <functional>
#include <vector>

#include "app/ui/theme.h"
#include "model/task.h"
#include "services/thumbnail.h"
#include "toolkit/list.h"

namespace tavrin::app {

struct App;
class ThumbnailBitmaps;

inline constexpr float kTaskRowHeight = 44;
inline constexpr float kColSize = 96;      // original and result sizes, end-aligned
inline constexpr float kColSavings = 100;  // with kColSavingsStart padding before it
inline constexpr float kColSavingsStart = 14;
inline constexpr float kColAction = 36;
inline constexpr float kStatusFontSize = 11.5f;

// The status column: as wide as its longest word in the current language, icon included, so
// that no status is cut at any window width; the name column takes the rest.
float statusColumnWidth(ui::Ui& ui, const Translator& tr);

// What the rows need besides their task. Commands chosen in a row change the list the rows
// are built from, so they wait in `after` until the list is finished.
struct TaskRowContext {
  App& app;
  ThumbnailCache* thumbs;        // null: no thumbnails
  const DispatchFunc& dispatch;  // for the thumbnail cache
  ThumbnailBitmaps& thumbnails;
  std::vector<std::function<void()>>& after;
  float statusWidth;
};

void buildTaskRow(ui::Ui& ui, const TaskRef& task, ui::ListRow& row, TaskRowContext& ctx,
                  const SurfacePalette& p);

}  // namespace tavrin::app
