// The task table: header, divider, the virtualised list, and what floats over it.
#include "app/ui/task_workspace.h"

#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/ui/icons.h"
#include "app/ui/row_thumbnail.h"
#include "app/ui/task_row.h"
#include "toolkit/list.h"

namespace tavrin::app {

using namespace ui;

namespace {

// Builds the task table from a header and a virtualised list that agree on column widths and gaps.
// taskList gathers the live state into a TaskRowContext, rowList builds the visible rows with it,
// and commands the rows leave in `after` run once the list is done. The rehearsal sends made-up
// tasks through the same header and row code with throwaway state.
void columnHeader(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  const bool restore = app.mode == ModeRestore;
  // Callers pass layout only. statusColumnWidth measures the status heading at this same size 11
  // and weight 600, so change both together or the heading may outgrow its column.
  auto header = [&](const std::string& text, Style s) {
    s.color = p.TextMuted;
    s.fontSize = 11;
    s.weight = 600;
    Text(ui, text, std::move(s));
  };
  // The side padding of 14 equals the list's 4 plus the row's own 10, and the gap of 8 is the
  // row's too; that is what lines the headings up with the cells.
  Row(ui,
      {.key = "task-header",
       .width = Fill,
       .height = 30,
       .shrink = false,
       .padding = {0, 14},
       .gap = 8,
       .align = Center,
       .fill = p.TableHeaderBg},
      [&] {
        header(tr.T("Table_ColName"), {.grow = 1, .minWidth = 0, .ellipsis = true});
        header(tr.T("Table_ColOriginal"), {.width = kColSize, .justify = End});
        header(tr.T(restore ? "Table_ColRestored" : "Table_ColCompressed"),
               {.width = kColSize, .justify = End});
        // Padded like savingsCell, so the heading starts where the badges do.
        Row(ui, {.width = kColSavings, .padding = {0, 0, 0, kColSavingsStart}},
            [&] { header(tr.T(restore ? "Table_ColRestoreResult" : "Table_ColSavings"), {}); });
        header(tr.T("Table_ColStatus"), {.width = statusColumnWidth(ui, tr)});
        // Holds the place of the reveal button. Without it the fixed columns would sit 44 further
        // right than the rows' (36 wide plus a gap of 8).
        Box(ui, {.width = kColAction});
      });
}

// The list's own hover and selection fills vanish; the rows draw theirs.
Theme listScopeTheme(const Theme& base, const SurfacePalette& p) {
  Theme t = base;
  t.background = t.hover = kTransparent;
  t.accent = t.inactiveAccent = kTransparent;
  t.accentText = p.Text;
  t.radius = 4;
  return t;
}

// The rows of `tasks` in a virtualised list of their own key, state and selection.
void rowList(Ui& ui, const std::string& key, const TaskList& tasks, ListState& state,
             Selection& selection, TaskRowContext& ctx, const SurfacePalette& p) {
  // Copied before Themed replaces it, so that each row can be given the ordinary theme back.
  const Theme rowTheme = ui.CurrentTheme();
  const Translator& tr = *ctx.app.tr;
  Themed(ui, {.key = key + "-scope", .width = Fill, .grow = 1, .minHeight = 0},
         listScopeTheme(rowTheme, p), [&] {
           // Rows are keyed by task ID, the same ID selectedPaths looks up in the selection, so a
           // selection stays with its task when rows above it are removed.
           VirtualList(ui,
                       {.key = key,
                        .width = Fill,
                        .grow = 1,
                        .minHeight = 0,
                        .padding = {4, 4, 68, 4},
                        .gap = 2,
                        .label = tr.T(ctx.app.mode == ModeRestore ? "Toolbar_RestoreSegment"
                                                                  : "Toolbar_CompressSegment")},
                       state, selection,
                       {.count = static_cast<int>(tasks.size()),
                        .rowHeight = kTaskRowHeight,
                        .keyOf = [&](int i) { return tasks[i]->ID(); }},
                       [&](ListRow& row) {
                         // Inside the scope accent and hover are transparent, which would also
                         // blank whatever a row draws from the theme. Push and pop must stay
                         // paired around the row.
                         ui.PushTheme(rowTheme);
                         buildTaskRow(ui, tasks[row.index], row, ctx, p);
                         ui.PopTheme();
                       });
         });
}

void taskList(App& app, Ui& ui, const SurfacePalette& p) {
  // One key per mode keeps the two lists apart in the toolkit.
  const std::string key = app.mode == ModeRestore ? "task-list-restore" : "task-list-compress";
  // The context holds `dispatch` and `after` by reference, so both are locals that outlive
  // rowList.
  const DispatchFunc dispatch = app.Dispatcher();
  ThumbnailBitmaps& thumbnails = ui.Local<ThumbnailBitmaps>("task-thumbnails");
  thumbnails.NextFrame();
  std::vector<std::function<void()>> after;
  TaskRowContext ctx{
      app, app.thumbs.get(), dispatch, thumbnails, after, statusColumnWidth(ui, *app.tr)};
  rowList(ui, key, app.currentTasks(), app.activeListState(), app.activeSelection(), ctx, p);
  // Only now may the task list change: removing an item from within its row would alter `tasks`
  // while rowList still indexes it. The commands capture the app and a task or ID, not the row or
  // its context.
  for (const auto& command : after) command();
}

// List state, selection and bitmaps are local, so the user's scroll position and selection stay
// untouched. With a null thumbnail cache nameCell loads nothing, which is why the empty dispatch
// function will do.
void sampleTaskTable(App& app, Ui& ui, const TaskList& samples) {
  const SurfacePalette p = palette(ui);
  ListState state;
  Selection selection;
  ThumbnailBitmaps thumbnails;
  std::vector<std::function<void()>> after;  // stays empty: nothing is clicked off screen
  const DispatchFunc none;
  TaskRowContext ctx{app, nullptr, none, thumbnails, after, statusColumnWidth(ui, *app.tr)};
  Column(ui, {.width = Fill, .height = Fill, .fill = p.WindowTint}, [&] {
    columnHeader(app, ui, p);
    Box(ui, {.width = Fill, .height = 1, .shrink = false, .fill = p.CardBorder});
    rowList(ui, "sample-task-list", samples, state, selection, ctx, p);
  });
}

}  // namespace

void buildTaskWorkspace(App& app, Ui& ui, const SurfacePalette& p) {
  // Before anything is built, so that the island agrees with itself whatever it triggers.
  const WorkspaceFigures figures = app.currentFigures();
  Box(ui, {.key = "task-workspace", .width = Fill, .height = Fill}, [&] {
    Column(ui, {.width = Fill, .height = Fill}, [&] {
      columnHeader(app, ui, p);
      Box(ui, {.width = Fill, .height = 1, .shrink = false, .fill = p.CardBorder});
      taskList(app, ui, p);
    });
    // Built after the column because these float over the table, with the drop overlay last.
    buildFloatingBottomChrome(app, ui, figures, p);
    if (app.isProcessing) buildBottomProgressBar(app, ui, p);
    if (ui.FileDragOver()) buildDropOverlay(app, ui, p);
  });
}

// One task is left as created, one is processing and one is completed, so the rows take different
// paths. The last saves 3,145,728 − 2,516,582 = 629,146 bytes, about 20%, and so gets the savings
// badge, not the "already optimal" one.
TaskList SampleTasks() {
  TaskList tasks{NewTaskItem("Pictures/IMG_0001.jpg", 2'457'600, ModeCompress),
                 NewTaskItem("Pictures/IMG_0002.png", 1'048'576, ModeCompress),
                 NewTaskItem("Pictures/IMG_0003.jpg", 3'145'728, ModeCompress)};
  tasks[1]->Status = StatusProcessing;
  tasks[2]->Status = StatusCompleted;
  tasks[2]->CompressedSize = 2'516'582;
  return tasks;
}

// The closure owns its samples but only refers to the app. A height of 240 holds all three rows:
// header 30, divider 1, list padding 4 + 68, rows 3 × 44 and two gaps of 2 make 239.
void RehearseTaskTable(App& app, Runtime& runtime) {
  runtime.Rehearse([&app, samples = SampleTasks()](Ui& ui) { sampleTaskTable(app, ui, samples); },
                   {820, 240});
}

// Lies over the whole workspace without taking part in its layout, and passThrough keeps it from
// catching the pointer.
void buildDropOverlay(App& app, Ui& ui, const SurfacePalette& p) {
  Box(ui,
      {.key = "drop-overlay",
       .width = Fill,
       .height = Fill,
       .padding = 14,
       .fill = p.DropScrimBg,
       .absolute = true,
       .top = 0,
       .left = 0,
       .passThrough = true},
      [&] {
        Column(ui,
               {.width = Fill,
                .height = Fill,
                .gap = 14,
                .justify = Center,
                .align = Center,
                .fill = p.DropOverlayBg,
                .border = {1.5f, p.DropOverlayBord, true},
                .radius = 12},
               [&] {
                 // A radius of half the side, 34 of 68, makes the box a circle.
                 Box(ui,
                     {.width = 68,
                      .height = 68,
                      .justify = Center,
                      .align = Center,
                      .fill = p.AccentSoft,
                      .border = {1, p.DropOverlayBord},
                      .radius = 34},
                     [&] {
                       Icon(ui, Icons().iconPhoto, {.width = 26, .height = 26, .color = p.Accent});
                     });
                 Text(ui, app.tr->T("Empty_DropRelease"),
                      {.color = p.Accent, .fontSize = 14, .weight = 600});
               });
      });
}

}  // namespace tavrin::app
