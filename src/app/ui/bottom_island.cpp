// The island floating over the bottom of the list, and the batch's progress bar.
#include <algorithm>

#include "app/add_summary.h"
#include "app/app.h"
#include "app/ui/controls.h"
#include "app/ui/icons.h"
#include "app/ui/task_workspace.h"

namespace tavrin::app {

using namespace ui;

namespace {

// hintFits() adds up these sizes to predict the island's width, so paddings and gaps used in the
// drawing code should come from here too.
constexpr float kIslandInset = 18, kIslandGap = 8, kCapsulePadding = 14, kCapsuleGap = 10;
constexpr float kActionSide = 36, kHintHeight = 26, kHintPadding = 10, kIconGap = 5;
constexpr float kRetryPadding = 9, kClearSide = 24, kSmallIcon = 12, kRetryIcon = 11;
// Below this the figures would be cut to a word or two.
constexpr float kFiguresLegible = 150;
// Used both to draw the retry and hint texts and to measure them in hintFits(); if the two
// differed, the estimate would be off.
constexpr TextStyle kPillText{.size = 11.5f, .weight = 600};

// While a folder is walked: the photos found so far and a way to stop.
void addingText(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  const int found = app.addingFound();
  Spinner(ui, {.width = 13, .height = 13, .shrink = false, .color = p.Accent});
  // Before the first photo is found, a count of none would read as if nothing will come.
  const std::string text = found == 0   ? tr.T("Island_AddingLooking")
                           : found == 1 ? tr.T("Island_AddingOne")
                                        : tr.Tf("Island_AddingFmt", GroupedCount(found));
  Text(ui, text,
       {.key = "island-adding", .color = p.Text, .fontSize = 12, .weight = 600, .tabular = true});
  El stop = subtleIconButton(ui, "island-stop-adding-btn", false, p);
  Style& s = stop.style();
  s.width = s.height = 24;
  s.radius = 12;
  s.label = s.tooltip = tr.T("Island_StopAdding");
  stop.Add([&] { Icon(ui, Icons().iconStop, {.width = 10, .height = 10, .color = p.TextMuted}); });
  if (stop.clicked()) app.StopAdding();
}

// Adding is checked before processing, and the idle totals come last. The saved badge stands
// outside this choice, so it can appear beside any of the three.
void figuresText(App& app, Ui& ui, const WorkspaceFigures& f, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  if (app.isAdding()) {
    addingText(app, ui, p);
  } else if (app.isProcessing) {
    Spinner(ui, {.width = 13, .height = 13, .shrink = false, .color = p.Accent});
    Text(
        ui, tr.Tf("Island_ProcessingFmt", app.processedCount, app.totalBatchCount),
        {.key = "island-figures", .color = p.Text, .fontSize = 12, .weight = 600, .tabular = true});
  } else {
    const std::string original = FormatBytes(f.totalOriginal, tr);
    // The wording for one item takes only the size; for 3 items the count is passed first and the
    // size second.
    Text(ui,
         f.itemCount == 1 ? tr.Tf("Island_OneItemOriginalFmt", original)
                          : tr.Tf("Island_ItemsOriginalFmt", f.itemCount, original),
         {.key = "island-figures",
          .minWidth = 0,
          .color = p.TextMuted,
          .fontSize = 12,
          .tabular = true,
          .ellipsis = true});
  }
  // hintFits() tests the same condition to reserve room for this text, so change both together.
  if (app.mode == ModeCompress && f.Saved())
    Text(ui, tr.Tf("Island_SavedBadgeFmt", FormatBytes(f.SavedBytes(), tr), f.SavedPercent()),
         {.key = "island-saved",
          .minWidth = 0,
          .color = p.Success,
          .fontSize = 12,
          .weight = 600,
          .tabular = true,
          .ellipsis = true});
}

// capsule() calls this only while nothing is being processed or added, so these buttons cannot
// clear or retry the list in the middle of a batch.
void listButtons(App& app, Ui& ui, const WorkspaceFigures& f, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  Box(ui, {.width = 1, .height = 14, .shrink = false, .fill = p.CardBorder});
  El clear = subtleIconButton(ui, "island-clear-btn", false, p);
  Style& s = clear.style();
  s.width = s.height = kClearSide;
  s.radius = kClearSide / 2;
  s.tooltip = tr.T("Island_ClearTooltip");
  clear.Add(
      [&] { Icon(ui, Icons().iconTrash, {.width = 12, .height = 12, .color = p.TextMuted}); });
  if (clear.clicked()) app.ClearTasks();
  // With nothing to retry the button is left out entirely, and hintFits() reserves no width for
  // it.
  if (f.retryableCount == 0) return;
  El retry = Pressable(ui, {.key = "island-retry-btn",
                            .shrink = false,
                            .padding = {3, kRetryPadding},
                            .gap = kIconGap,
                            .align = Center,
                            .fill = p.WarningSoft,
                            .color = p.Warning,
                            .radius = 999});
  retry.Add([&] {
    Icon(ui, Icons().iconRefresh, {.width = kRetryIcon, .height = kRetryIcon, .shrink = false});
    Text(ui, tr.Tf("Island_RetryFailedFmt", f.retryableCount),
         {.key = "island-retry-text", .fontSize = kPillText.size, .weight = kPillText.weight});
  });
  if (retry.clicked()) app.RetryFailed();
}

void capsule(App& app, Ui& ui, const WorkspaceFigures& f, const SurfacePalette& p) {
  Row(ui,
      {.key = "island-capsule",
       .height = 36,
       .minWidth = 0,
       .maxWidth = 600,
       .padding = {0, kCapsulePadding},
       .gap = kCapsuleGap,
       .align = Center,
       .border = {1, p.IslandBorder},
       .radius = 18,
       .glass = Glass{.tint = p.IslandTint}},
      [&] {
        figuresText(app, ui, f, p);
        // The same test stands in hintFits(), which has to count the buttons exactly when they are
        // drawn.
        if (!app.isProcessing && !app.isAdding()) listButtons(app, ui, f, p);
      });
}

// Whether the delete hint keeps its words: only while the island has room for them beside the
// capsule's buttons and legible figures. Without, the hint is its icon, its words on hover and
// for screen readers; nothing of the island ever lies over anything else.
bool hintFits(App& app, Ui& ui, const WorkspaceFigures& f) {
  const Translator& tr = *app.tr;
  // Starts at 2 * 14 + 150 = 178. A saved badge adds 10 + 150 = 160, and the divider with the
  // clear button adds 2 * 10 + 1 + 24 = 45, so an idle list without savings or failures needs 223.
  float capsule = 2 * kCapsulePadding + kFiguresLegible;
  if (app.mode == ModeCompress && f.Saved()) capsule += kCapsuleGap + kFiguresLegible;
  if (!app.isProcessing && !app.isAdding()) {
    capsule += 2 * kCapsuleGap + 1 + kClearSide;
    // The retry button adds 10 + 18 + 11 + 5 = 44 plus its text, which is measured because its
    // width varies with the language and the count.
    if (f.retryableCount > 0)
      capsule += kCapsuleGap + 2 * kRetryPadding + kRetryIcon + kIconGap +
                 ui.TextWidth(tr.Tf("Island_RetryFailedFmt", f.retryableCount), kPillText);
  }
  const float hint = 2 * kHintPadding + kSmallIcon + kIconGap +
                     ui.TextWidth(tr.T("Island_DeletePermanentlyHint"), kPillText);
  const float room = ui.Window().w - 2 * kIslandInset;
  // With a capsule of 223 and a hint text 120 wide, the hint takes 37 + 120 = 157 and the sum is
  // 223 + 8 + 157 + 8 + 36 = 432. The room is the window's width less 36, so the words show from a
  // width of 468.
  return capsule + kIslandGap + hint + kIslandGap + kActionSide <= room;
}

// Beside the start button, where the setting acts: sources will not reach the trash.
void deleteHint(App& app, Ui& ui, const WorkspaceFigures& f, const SurfacePalette& p) {
  if (app.settings.DeleteBehavior != DeleteImmediately) return;
  const std::string text = app.tr->T("Island_DeletePermanentlyHint");
  // Decided once per frame and used for width, padding, tooltip and text alike. The short form is
  // a circle 26 across with only the icon in it, and its words move to the tooltip.
  const bool words = hintFits(app, ui, f);
  Row(ui,
      {.key = "island-delete-hint",
       .width = words ? Fit : Size(kHintHeight),
       .height = kHintHeight,
       .shrink = false,
       .padding = {0, words ? kHintPadding : 0},
       .gap = kIconGap,
       .justify = Center,
       .align = Center,
       .color = p.Danger,
       .border = {1, p.IslandBorder},
       .radius = kHintHeight / 2,
       .glass = Glass{.tint = p.IslandTint},  // over the rows, like the rest of the island
       .label = text,
       .tooltip = words ? std::string() : text},
      [&] {
        Icon(ui, Icons().iconAlert, {.width = kSmallIcon, .height = kSmallIcon, .shrink = false});
        if (words) Text(ui, text, {.fontSize = kPillText.size, .weight = kPillText.weight});
      });
}

// One button both starts and stops: its label, icon and click action follow app.isProcessing. When
// idle with nothing pending it is disabled, but during a batch it stays enabled whatever the list
// holds.
void actionButton(App& app, Ui& ui, const WorkspaceFigures& f, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  const bool running = app.isProcessing;
  const std::string& label = running                   ? tr.T("Island_Stop")
                             : app.mode == ModeRestore ? tr.T("Island_StartRestore")
                                                       : tr.T("Island_StartCompress");
  Box(ui,
      {.key = "island-action-host",
       .width = kActionSide,
       .height = kActionSide,
       .shrink = false,
       .justify = Center,
       .align = Center,
       .border = {1, p.IslandBorder},
       .radius = 18,
       .glass = Glass{.tint = p.IslandTint}},
      [&] {
        El button = Pressable(ui, {.key = "island-action-btn",
                                   .width = 34,
                                   .height = 34,
                                   .justify = Center,
                                   .align = Center,
                                   .radius = 17,
                                   .disabled = !running && !f.hasPending,
                                   .label = label,
                                   .tooltip = label});
        Style& s = button.style();
        // Eases towards 0.94 while pressed and back to 1 on release. Close to 1 the style is left
        // alone, so a resting button has no scale set.
        const float scale = ui.Animate("island-action-scale", button.pressed() ? 0.94f : 1, 110);
        if (scale < 0.999f) s.scale = scale;
        s.fill = button.hovered() ? p.RowHover : kTransparent;
        button.Add([&] {
          if (running)
            Icon(ui, Icons().iconStop, {.width = 13, .height = 13, .color = p.Danger});
          else
            Icon(ui, Icons().iconPlay,
                 {.width = 14, .height = 14, .color = f.hasPending ? p.Accent : p.Text});
        });
        if (!button.clicked()) return;
        if (running)
          app.StopBatch();
        else if (f.hasPending)
          app.StartBatch();
      });
}

}  // namespace

// The capsule sits on the left, the hint and the action button together on the right. The insets
// and gaps are those hintFits() counts: two insets, one gap before the hint and one before the
// button.
void buildFloatingBottomChrome(App& app, Ui& ui, const WorkspaceFigures& figures,
                               const SurfacePalette& p) {
  Row(ui,
      {.key = "island",
       .gap = kIslandGap,
       .justify = Spread,
       .align = Center,
       .absolute = true,
       .right = kIslandInset,
       .bottom = 14,
       .left = kIslandInset,
       .passThroughSelf = true},
      [&] {
        capsule(app, ui, figures, p);
        Row(ui, {.shrink = false, .gap = kIslandGap, .align = Center}, [&] {
          deleteHint(app, ui, figures, p);
          actionButton(app, ui, figures, p);
        });
      });
}

void buildBottomProgressBar(App& app, Ui& ui, const SurfacePalette& p) {
  // A total of 0 is replaced by 1 to keep the division below defined.
  const int total = app.totalBatchCount == 0 ? 1 : app.totalBatchCount;
  // At least 3 % is shown, so that a batch just begun is visible: 1 of 200 would be 0.005 and
  // becomes 0.03, while 50 of 200 stays 0.25.
  const float fraction = std::max(0.03f, static_cast<float>(app.processedCount) / total);
  const float value = std::min(1.0f, ui.Animate("batch-progress-fill", fraction, 180));
  El bar = Row(
      ui,
      {.key = "batch-progress",
       .height = 2,
       .absolute = true,
       .right = 0,
       .bottom = 0,
       .left = 0,
       .passThrough = true},
      [&] {
        // The two boxes share the width by their grow values, for example 0.25 done against 0.75
        // empty. When the bar is practically full, the empty one is dropped.
        Box(ui, {.key = "batch-progress-done", .height = Fill, .grow = value, .fill = p.Success});
        if (1 - value > 0.001f) Box(ui, {.height = Fill, .grow = 1 - value});
      });
  // Reports the real counts, without the 3 % floor or the animation, so 1 of 200 is announced as
  // just that.
  if (Semantics* s = bar.semantic())
    s->role = Role::ProgressBar,
    s->value = ValueRange{double(app.processedCount), 0, double(app.totalBatchCount), 1};
}

}  // namespace tavrin::app
