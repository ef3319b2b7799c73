// One task row: state fill, selection bar, thumbnail, name and folder, sizes, savings badge,
// status and reveal button, and the row's context menu.
#include "app/ui/task_row.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/desktop_open.h"
#include "app/ui/controls.h"
#include "app/ui/icons.h"
#include "app/ui/menu.h"
#include "app/ui/row_thumbnail.h"
#include "app/ui/task_status_look.h"
#include "model/check_text.h"
#include "model/task_text.h"
#include "toolkit/menu.h"

namespace tavrin::app {

using namespace ui;

namespace {

constexpr float kStatusIcon = 13, kStatusGap = 6;

Color rowFill(const ListRow& r, const SurfacePalette& p) {
  if (r.selected) {
    if (r.pressed) return p.RowSelectedPressed;
    if (r.hovered) return p.RowSelectedHover;
    return p.WindowActive ? p.RowSelected : p.RowSelectedInactive;
  }
  if (r.pressed) return p.RowPressed;
  if (r.hovered) return p.RowHover;
  return kTransparent;
}

void selectionBar(Ui& ui, const ListRow& r, const SurfacePalette& p) {
  const float height = r.pressed ? 10 : 16;
  Box(ui, {.width = 3,
           .height = height,
           .fill = p.WindowActive ? p.Accent : p.TextTertiary,
           .radius = 1.5f,
           .absolute = true,
           .top = (kTaskRowHeight - height) / 2,
           .left = 0,
           .passThrough = true});
}

void nameCell(Ui& ui, const TaskItem& t, TaskRowContext& ctx, const SurfacePalette& p) {
  ThumbnailBitmap pixels = ctx.thumbs ? ctx.thumbs->GetOrLoad(t.FilePath, ctx.dispatch) : nullptr;
  Bitmap thumbnail = ctx.thumbnails.For(pixels);
  Row(ui, {.grow = 1, .minWidth = 0, .gap = 10, .align = Center}, [&] {
    Box(ui,
        {.width = 28,
         .height = 28,
         .shrink = false,
         .justify = Center,
         .align = Center,
         .fill = p.MutedBadgeBg,
         .radius = 4,
         .clip = true},
        [&] {
          if (thumbnail)
            Image(ui, thumbnail, ImageFit::Cover, {.width = 28, .height = 28});
          else
            Icon(ui, Icons().iconPhoto, {.width = 14, .height = 14, .color = p.TextMuted});
        });
    // Names that differ only at the end ("… (2).jpg") must still look different when cut.
    Column(ui, {.grow = 1, .minWidth = 0, .gap = 1}, [&] {
      Row(ui, {.width = Fill, .minWidth = 0, .gap = 6, .align = Center}, [&] {
        Text(ui, t.FileName,
             {.minWidth = 0,
              .color = p.Text,
              .tooltip = t.FilePath,
              .fontSize = 12,
              .weight = 500,
              .ellipsis = true,
              .keepEnd = true});
        // The result took another name: a file of the expected one was already there.
        if (const std::string other = t.OtherOutputName(); !other.empty())
          Text(ui, "\u2192 " + other,
               {.minWidth = 0,
                .color = p.TextMuted,
                .tooltip = t.OutputPath,
                .fontSize = 12,
                .ellipsis = true,
                .keepEnd = true});
      });
      Row(ui, {.width = Fill, .minWidth = 0, .gap = 6, .align = Center}, [&] {
        Text(ui, t.DirectoryPath,
             {.minWidth = 0,
              .color = p.TextTertiary,
              .fontSize = 10,
              .ellipsis = true,
              .keepEnd = true});
        // The original was to go but stayed: said where the row is read, the reason on hover.
        if (t.Status == StatusCompleted && t.SourceKept != KeptReason::None)
          Text(ui, ctx.app.tr->T("Table_SourceKept"),
               {.shrink = false,
                .color = p.Warning,
                .tooltip = KeptSentence(t.SourceKept, *ctx.app.tr),
                .fontSize = 10});
      });
    });
  });
}

void sizeCell(Ui& ui, std::string text, Color color) {
  Text(ui, std::move(text),
       {.width = kColSize, .justify = End, .color = color, .fontSize = 11.5f, .tabular = true});
}

void savingsCell(Ui& ui, const TaskItem& t, const Translator& tr, const SurfacePalette& p) {
  Row(ui, {.width = kColSavings, .padding = {0, 0, 0, kColSavingsStart}, .align = Center}, [&] {
    if (t.Status != StatusCompleted)
      Text(ui, "\u2014", {.color = p.TextTertiary, .fontSize = 11.5f});
    else if (t.Mode == ModeRestore)
      pillBadge(ui, tr.T("Table_LosslessBadge"), p.RestoreBadgeFg, p.RestoreBadgeBg);
    else if (t.OriginalSize - t.CompressedSize > 0)
      pillBadge(ui, t.SavingsText(tr), p.Success, p.SuccessSoft);
    else
      pillBadge(ui, tr.T("Table_AlreadyOptimal"), p.MutedBadgeText, p.MutedBadgeBg);
  });
}

// What a check found, in words: the outcome, then why, then the step's own words.
std::string checkTooltip(const CheckReport& check, const Translator& tr) {
  std::string text = CheckLabel(check.verdict, tr) + ": " + CheckSentence(check, tr);
  if (!check.details.empty() && check.verdict != CheckVerdict::Unchecked)
    text += "\n" + check.details;
  return text;
}

// A screen reader hears the file and its status as the row's name, the sizes and the reason
// for its status on request.
void describeRow(ListRow& row, const TaskItem& t, const CheckReport* check, bool checking,
                 const Translator& tr) {
  Semantics* s = row.item.semantic();
  if (!s) return;
  s->name = t.FileName + ", " + StatusLabel(t, tr);
  s->description = t.FormattedOriginalSize(tr);
  if (t.ResultKept()) s->description += " \u2192 " + t.FormattedCompressedSize(tr);
  if (t.Status == StatusCompleted && t.Mode == ModeCompress)
    s->description += ", " + t.SavingsText(tr);
  // Why it failed, was skipped or kept its source: what the status column's tooltip says.
  if (const std::string why = StatusSentence(t, tr); !why.empty()) s->description += ". " + why;
  if (check) s->description += ". " + checkTooltip(*check, tr);
  s->busy = t.Status == StatusProcessing || checking;
}

// A checked row shows what its check found instead of its status.
void checkCell(Ui& ui, const CheckReport* check, const TaskRowContext& ctx,
               const SurfacePalette& p) {
  const Translator& tr = *ctx.app.tr;
  const bool intact = check && check->verdict == CheckVerdict::Intact;
  const Color color = !check ? p.Accent : intact ? p.Success : p.Danger;
  const std::string label = check ? CheckLabel(check->verdict, tr) : tr.T("Check_Checking");
  Row(ui,
      {.width = ctx.statusWidth,
       .gap = kStatusGap,
       .align = Center,
       .tooltip = check ? checkTooltip(*check, tr) : std::string()},
      [&] {
        if (!check)
          Spinner(ui, {.width = 13, .height = 13, .shrink = false, .color = color});
        else
          Icon(ui, intact ? Icons().iconCheck : Icons().iconAlert,
               {.width = 13, .height = 13, .shrink = false, .color = color});
        Text(ui, label,
             {.minWidth = 0, .color = color, .fontSize = kStatusFontSize, .ellipsis = true});
      });
}

void statusCell(Ui& ui, const TaskItem& t, const TaskRowContext& ctx, const SurfacePalette& p) {
  const Translator& tr = *ctx.app.tr;
  const TaskStatusLook look = taskStatusLook(t, p);
  Row(ui,
      {.width = ctx.statusWidth,
       .gap = kStatusGap,
       .align = Center,
       .tooltip = StatusSentence(t, tr)},
      [&] {
        if (look.spinner)
          Spinner(ui, {.width = 13, .height = 13, .shrink = false, .color = look.color});
        else if (look.icon)
          Icon(ui, *look.icon, {.width = 13, .height = 13, .shrink = false, .color = look.color});
        Text(ui, StatusLabel(t, tr),
             {.minWidth = 0, .color = look.color, .fontSize = kStatusFontSize, .ellipsis = true});
      });
}

void actionCell(Ui& ui, const TaskRef& task, const ListRow& row, App& app,
                const SurfacePalette& p) {
  Box(ui, {.width = kColAction, .shrink = false, .justify = Center, .align = Center}, [&] {
    El reveal = subtleIconButton(ui, "reveal-" + task->ID(), false, p);
    Style& s = reveal.style();
    s.focusable = false;  // the row's menu has it; the list is one stop of the Tab order
    s.width = s.height = 28;
    // A finished row's button shows the result, and says so.
    const bool onResult = task->Status == StatusCompleted && !task->OutputPath.empty();
    s.tooltip = app.tr->T(onResult ? "Table_RevealResult" : "Table_RevealInFileManager");
    const Color icon = reveal.hovered()              ? p.Text
                       : row.hovered || row.selected ? p.TextMuted
                                                     : p.TextTertiary;
    reveal.Add(
        [&] { Icon(ui, Icons().iconFolderOpen, {.width = 13, .height = 13, .color = icon}); });
    if (reveal.clicked()) revealTaskFile(app, task);
  });
}

// Each selected row's path (its result once there is one), one a line, in list order.
std::string selectedPaths(App& app) {
  const ui::Selection& selection = app.activeSelection();
  std::string paths;
  for (const TaskRef& task : app.currentTasks()) {
    if (!selection.contains(task->ID())) continue;
    if (!paths.empty()) paths += '\n';
    paths += task->ResolvedPath();
  }
  return paths;
}

// What went wrong with a row, for a bug report or a search: which file, the sentence the row
// shows, then the failing step's own words.
std::string errorDetails(const TaskItem& t, const std::string& details, const Translator& tr) {
  std::string text = t.FilePath;
  if (const std::string why = StatusSentence(t, tr); !why.empty()) text += "\n" + why;
  if (!details.empty()) text += "\n" + details;
  return text;
}

// The toolkit keeps the menu's open flag in contextMenuTaskID, so one row's menu at most.
void rowMenu(Ui& ui, const TaskRef& task, ListRow& row, TaskRowContext& ctx,
             const SurfacePalette& p) {
  App& app = ctx.app;
  const bool wasOpen = app.contextMenuTaskID == task->ID();
  // A closed menu needs nothing built (nor any state kept) until its row is right-clicked.
  if (!wasOpen && !row.item.secondaryClicked() && !row.menuRequested) return;
  bool open = wasOpen;
  ContextMenu menu(ui, row.item, open, row.menuRequested);
  if (open && !wasOpen) {
    app.closeMenus();
    app.contextMenuTaskID = task->ID();
  }
  menu.Popup([&](El popup) {
    styleAcrylicMenuPanel(popup, false, 216, p);
    // The status column's tooltip, for whoever opened the menu from the keyboard.
    if (const std::string why = StatusSentence(*task, *app.tr); !why.empty()) {
      Text(ui, why,
           {.key = "row-menu-reason",
            .width = Fill,
            .maxWidth = 300,
            .padding = {6, 10},
            .color = p.TextMuted,
            .fontSize = 12,
            .wrap = true});
      acrylicMenuSeparator(ui, p);
    }
    const IconSet& icons = Icons();
    auto entry = [&](const SvgIcon& icon, std::string label, bool danger = false) {
      acrylicMenuItemSpec menuItem;
      menuItem.Icon = &icon;
      menuItem.Label = std::move(label);
      menuItem.Danger = danger;
      return renderAcrylicMenuItem(ui, menu, p, menuItem);
    };
    auto item = [&](const SvgIcon& icon, const char* label, bool danger = false) {
      return entry(icon, app.tr->T(label), danger);
    };
    // A copy changes nothing in view: the toast says it was done.
    auto copy = [&](std::string text) {
      ui.CopyText(std::move(text));
      app.ShowToast(ToastKind::Success, app.tr->T("Toast_Copied"));
    };
    // A row of a larger selection: the items act on all of it, and say how many.
    if (const std::size_t selected = app.activeSelection().size(); row.selected && selected > 1) {
      const auto count = static_cast<std::int64_t>(selected);
      if (entry(icons.iconCopy, app.tr->Tf("Context_CopyPathsFmt", count)))
        copy(selectedPaths(app));
      if (app.isProcessing) return;
      acrylicMenuSeparator(ui, p);
      if (entry(icons.iconTrash, app.tr->Tf("Context_RemoveItemsFmt", count), true))
        ctx.after.push_back([&app] { app.RemoveSelected(); });
      return;
    }
    // Each item is named after the file it acts on: the result once there is one.
    const std::string target = task->ResolvedPath();
    const bool onResult = target != task->FilePath;
    if (item(icons.iconFolderOpen, onResult ? "Context_ShowResult" : "Context_ShowInFileManager"))
      revealTaskFile(app, task);
    if (item(icons.iconExternal, onResult ? "Context_OpenResult" : "Context_OpenFile"))
      openTaskFile(app, task);
    if (item(icons.iconCopy, onResult ? "Context_CopyResultPath" : "Context_CopyPath"))
      copy(target);
    if (onResult && item(icons.iconCopy, "Context_CopyOriginalPath")) copy(task->FilePath);
    if (task->Status == StatusFailed && item(icons.iconCopy, "Context_CopyErrorDetails"))
      copy(errorDetails(*task, task->ErrorMessage, *app.tr));
    const bool keptSource = task->Status == StatusCompleted && task->SourceKept != KeptReason::None;
    if (keptSource && item(icons.iconCopy, "Context_CopyErrorDetails"))
      copy(errorDetails(*task, task->SourceKeptReason, *app.tr));
    if (app.isProcessing) return;  // the list cannot change while a batch runs
    acrylicMenuSeparator(ui, p);
    if (task->Retryable() && item(icons.iconRefresh, "Context_RetryItem"))
      ctx.after.push_back([&app, task] { app.RetryItem(task); });
    if (task->Mode == ModeRestore && item(icons.iconCheck, "Context_CheckItem"))
      ctx.after.push_back([&app, task] { app.CheckResults({task}); });
    if (item(icons.iconTrash, "Context_RemoveItem", true))
      ctx.after.push_back([&app, id = task->ID()] { app.RemoveItem(id); });
  });
  if (!open && app.contextMenuTaskID == task->ID()) app.contextMenuTaskID.clear();
}

}  // namespace

float statusColumnWidth(Ui& ui, const Translator& tr) {
  static constexpr const char* kLabels[] = {
      "Status_Pending",          "Status_Processing",    "Status_Verifying",    "Status_Completed",
      "Status_Failed",           "Status_Skipped",       "Status_Cancelled",    "Status_NativeJxl",
      "Status_AlreadyConverted", "Status_DamagedSource", "Table_AlreadyOptimal"};
  float widest = 0;
  for (const char* key : kLabels)
    widest = std::max(widest, ui.TextWidth(tr.T(key), {.size = kStatusFontSize}));
  const float header = ui.TextWidth(tr.T("Table_ColStatus"), {.size = 11, .weight = 600});
  return std::ceil(std::max(kStatusIcon + kStatusGap + widest, header));
}

void buildTaskRow(Ui& ui, const TaskRef& task, ListRow& row, TaskRowContext& ctx,
                  const SurfacePalette& p) {
  const TaskItem& t = *task;
  const Translator& tr = *ctx.app.tr;
  rowMenu(ui, task, row, ctx, p);
  // As the menu's Open: the result once there is one, else the photo.
  if (row.opened) openTaskFile(ctx.app, task);
  const CheckReport* check = ctx.app.checkOf(t.ID());
  const bool checking = ctx.app.checking(t.ID());
  describeRow(row, t, check, checking, tr);
  Row(ui,
      {.width = Fill,
       .height = kTaskRowHeight,
       .padding = {0, 10},
       .gap = 8,
       .align = Center,
       .fill = rowFill(row, p),
       .radius = 4},
      [&] {
        if (row.selected) selectionBar(ui, row, p);
        Box(ui, {.height = 1,
                 .fill = p.RowDivider,
                 .absolute = true,
                 .right = 10,
                 .bottom = 0,
                 .left = 10,
                 .passThrough = true});
        nameCell(ui, t, ctx, p);
        sizeCell(ui, t.FormattedOriginalSize(tr), p.TextMuted);
        sizeCell(ui, t.FormattedCompressedSize(tr), t.ResultKept() ? p.Text : p.TextMuted);
        savingsCell(ui, t, tr, p);
        if (check || checking)
          checkCell(ui, check, ctx, p);
        else
          statusCell(ui, t, ctx, p);
        actionCell(ui, task, row, ctx.app, p);
      });
}

}  // namespace tavrin::app
