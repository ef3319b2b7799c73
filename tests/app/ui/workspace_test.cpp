// The workspace page on a headless host: empty states, rows in every state, the context menu,
// the island and the progress bar, and one golden picture per theme.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/icons.h"
#include "app/ui/task_row.h"
#include "app/ui/task_status_look.h"
#include "app/ui/task_workspace.h"
#include "app/ui/theme.h"
#include "app/ui/workspace_view.h"
#include "app_fixture.h"
#include "golden_image.h"
#include "model/task_text.h"
#include "support/pictures.h"
#include "support/toolkit/test_host.h"

namespace tavrin::app::test {
namespace {

using namespace ui;

// The size every test starts with; those about narrow and wide windows resize the host themselves.
constexpr float kWidth = 820, kHeight = 520;

// The nodes the view built in the last frame, by index; they stay in place until the next
// frame starts, so their layout can be read after it.
using BuiltNodes = std::vector<const Node*>;

// Walks the tree depth first from node `i` along the `first` and `next` links, where a negative
// index ends a chain. Each node is stored at its own index, so those links can be followed in
// `out` later without the Ui.
void collectNodes(Ui& ui, int i, BuiltNodes& out) {
  // Indexes need not arrive in rising order, so the vector grows on demand and slots not reached
  // stay null.
  if (out.size() <= static_cast<size_t>(i)) out.resize(i + 1);
  out[i] = &ui.NodeAt(i);
  for (int c = ui.NodeAt(i).first; c >= 0; c = ui.NodeAt(c).next) collectNodes(ui, c, out);
}

// Reads the last frame's nodes. It holds references to the host and to the fixture's vector, so a
// Tree kept across a frame sees the new nodes, but node pointers taken from it earlier must not be
// used after that frame has started.
class Tree {
 public:
  Tree(TestHost& host, const BuiltNodes& built) : host_(host), built_(built) {}
  const Node* Find(std::string_view key) const { return host_.runtime().Find(key); }
  // Every node under `n`, in build order.
  std::vector<const Node*> Under(const Node* n) const {
    // A child is pushed before its own descendants, and `n` itself is left out. Tests that pick
    // texts by position, or look at the node just before another, depend on this order.
    std::vector<const Node*> out;
    for (int c = n->first; c >= 0; c = built_[c]->next) {
      out.push_back(built_[c]);
      for (const Node* d : Under(built_[c])) out.push_back(d);
    }
    return out;
  }
  // An unknown key gives an empty list, so the text lookups built on this find nothing instead of
  // failing on a null node.
  std::vector<const Node*> Under(std::string_view key) const {
    const Node* n = Find(key);
    return n ? Under(n) : std::vector<const Node*>{};
  }
  // Counts children from 0 and returns null past the last one. `n` itself must not be null, so a
  // key has to exist before its children are asked for.
  const Node* Child(const Node* n, int i) const {
    int c = n->first;
    while (c >= 0 && i-- > 0) c = built_[c]->next;
    return c >= 0 ? built_[c] : nullptr;
  }
  // The first text node under `key` drawing `text`, or the first of any kind when empty.
  const Node* Text(std::string_view key, std::string_view text) const {
    // Compares the whole text and not the shortened form in `shown`, so a name that is cut on
    // screen is still found by its full spelling.
    for (const Node* n : Under(key))
      if (n->kind == Kind::Text && n->text == text) return n;
    return nullptr;
  }
  std::vector<const Node*> TextNodes(std::string_view key) const {
    std::vector<const Node*> out;
    for (const Node* n : Under(key))
      if (n->kind == Kind::Text) out.push_back(n);
    return out;
  }
  // As drawn, after shortening.
  std::vector<std::string> Texts(std::string_view key) const {
    std::vector<std::string> out;
    // `shown` holds the shortened form when there is one; an empty `shown` falls back to the full
    // text. A test for cut texts therefore has to use this and not the node's `text`.
    for (const Node* n : TextNodes(key)) out.push_back(n->shown.empty() ? n->text : n->shown);
    return out;
  }
  int Count(std::string_view key, Kind kind) const {
    int count = 0;
    for (const Node* n : Under(key)) count += n->kind == kind;
    return count;
  }

 private:
  TestHost& host_;
  const BuiltNodes& built_;
};

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Draws the workspace over the app of AppTest and keeps the nodes of each frame for inspection.
// Tests change the app's state directly, run frames, then read keys, rectangles and colours.
// `host` is constructed before the body that calls Attach runs.
class WorkspaceTest : public AppTest {
 protected:
  WorkspaceTest() { Attach(); }
  // Tests that pretend a batch runs (none does) leave no such state to the controller's exit.
  ~WorkspaceTest() override { app->isProcessing = false; }

  // Follows the host's present theme and window activity, so call it again after changing either
  // of them.
  SurfacePalette Palette() { return PaletteFor(host.Env().dark, false, host.Env().windowActive); }
  // Puts a task straight into the current mode's list, without the app's own way of adding files,
  // so the list does not scroll to it. Set the mode first, since it decides both the list and the
  // task. The returned reference is the one in the list: fields changed on it show in the next
  // frame.
  TaskRef Add(const std::string& path, std::int64_t size, TaskStatus status = StatusPending,
              std::int64_t compressed = 0) {
    TaskRef task = NewTaskItem(path, size, app->mode);
    task->Status = status;
    task->CompressedSize = compressed;
    app->currentTasks().push_back(task);
    return task;
  }
  // The mode at the time of the call picks the prefix, so a row of the other mode's list is not
  // found. For these tasks the ID is the path, which makes a key such as
  // "task-list-compress//photos/a.jpg", with two slashes.
  std::string RowKey(const TaskRef& task) const {
    return (app->mode == ModeRestore ? "task-list-restore/" : "task-list-compress/") + task->ID();
  }
  // The row's own box (the list's item is a transparent base around it).
  const Node* RowBox(const Tree& tree, const TaskRef& task) const {
    return tree.Child(tree.Find(RowKey(task)), 0);
  }
  // With TAVRIN_SHOTS_DIR set, keeps a picture of the last frame there for people to look at.
  void Shot(const std::string& name) {
    // Without the variable this does nothing; with it, a picture that can't be written fails the
    // test.
    if (const char* dir = std::getenv("TAVRIN_SHOTS_DIR")) {
      EXPECT_TRUE(host.SavePng(std::string(dir) + "/workspace-" + name + ".png").ok());
    }
  }
  // Two frames by default, because what is placed by an earlier frame's layout, such as a popup,
  // is only right in the second.
  void Frames(int n = 2) {
    for (int i = 0; i < n; ++i) host.Frame();
  }
  // Opens the row's menu at `x` within the row; a second frame places the popup there.
  void RightClick(const std::string& key, float x = 30) {
    // The place comes from the last frame's layout, so the row must have been built by then; run
    // Frames after adding it.
    const Rect row = host.RectOf(key);
    host.Move(row.x + x, row.y + row.h / 2);
    host.Press(Button::Secondary);
    host.Release(Button::Secondary);
    Frames();
  }
  // Item keys are numbered from 0 without gaps, and the loop stops at the first number that does
  // not exist. A closed menu gives an empty list.
  std::vector<std::string> MenuLabels(const TaskRef& task) {
    std::vector<std::string> labels;
    for (int i = 0; host.Exists(RowKey(task) + "-menu-item-" + std::to_string(i)); ++i)
      labels.push_back(host.LabelOf(RowKey(task) + "-menu-item-" + std::to_string(i)));
    return labels;
  }

  // The callback runs in each frame and writes `built` and `tip`, which are declared after the
  // host. It may therefore run only once the whole fixture has been constructed.
  TestHost host{kWidth, kHeight, [this](Ui& ui) {
                  const SurfacePalette p = palette(ui);
                  Box(ui, {.key = "test-root", .width = Fill, .height = Fill, .fill = p.WindowTint},
                      [&] { buildWorkspaceView(*app, ui, p); });
                  // Emptied first, so that a smaller tree leaves no pointers of the last frame
                  // behind its end. The walk starts at node 0, the root.
                  built.clear();
                  collectNodes(ui, 0, built);
                  // Read after the view has been built, as a copy, so tests can still compare it
                  // when the frame is over.
                  tip = ui.Tip().text;
                }};
  BuiltNodes built;
  std::string tip;  // the tooltip under the pointer
  Tree tree() { return Tree(host, built); }
};

TEST_F(WorkspaceTest, EmptyStateFollowsTheModeAndHighlightsWhileFilesAreDraggedOver) {
  struct Case {
    WorkflowMode mode;
    bool dragging;
    const char* title;
  };
  // The dragging case comes last because it needs the buttons' rectangle measured by a case at
  // rest.
  const Case cases[] = {
      {ModeCompress, false, "Empty_DropCompressTitle"},
      {ModeRestore, false, "Empty_DropRestoreTitle"},
      {ModeCompress, true, "Empty_DropRelease"},
  };
  Rect buttonsAtRest;
  for (const Case& c : cases) {
    app->mode = c.mode;
    host.Env().dragOver = c.dragging;
    Frames();
    const SurfacePalette p = Palette();
    const Node* card = host.runtime().Find("empty-drop-card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(host.TextOf("empty-title"), T(c.title));
    EXPECT_EQ(card->style.border.dashed, c.dragging);
    EXPECT_EQ(card->style.fill, c.dragging ? p.DropOverlayBg : kTransparent);
    // While files are dragged the buttons turn invisible but keep their place, so the card does
    // not jump under the pointer.
    EXPECT_EQ(host.OpacityOf("empty-buttons"), c.dragging ? 0 : 1);
    if (!c.dragging) buttonsAtRest = host.RectOf("empty-buttons");
    Shot(std::string("empty-") + (c.mode == ModeRestore ? "restore" : "compress") +
         (c.dragging ? "-drag" : ""));
    // This matters for the dragging case, whose rectangle is held against the one from the restore
    // case before it. It thus also requires both modes to place the buttons alike.
    EXPECT_EQ(host.RectOf("empty-buttons"), buttonsAtRest) << "the layout stays put";
    EXPECT_FALSE(host.Exists("island"));
  }
  // The drag has to end before the click, since the buttons are faded out during it.
  host.Env().dragOver = false;
  Frames();
  host.MoveTo("empty-photos-btn");
  host.Press();
  host.Release();
  host.Frame();
  EXPECT_EQ(desktop.dialogs.size(), 1u) << "the photo picker opened";
}

TEST_F(WorkspaceTest, DragOverAListCoversItWithTheOverlayAboveTheIsland) {
  Add("/photos/a.jpg", 1000);
  host.Env().dragOver = true;
  Frames();
  ASSERT_TRUE(host.Exists("drop-overlay"));
  Shot("drag-over-list");
  EXPECT_TRUE(host.runtime().Find("drop-overlay")->style.passThrough);
  EXPECT_EQ(host.RectOf("drop-overlay"), host.RectOf("task-workspace"));
  const Rect island = host.RectOf("island-capsule");
  // A point just inside the capsule's left edge, at half its height. The same pixel is read again
  // without the drag: if the overlay lay beneath the island, both readings would be equal.
  const Color covered = host.PixelAt(island.x + 4, island.y + island.h / 2);
  host.Env().dragOver = false;
  Frames();
  EXPECT_FALSE(host.Exists("drop-overlay"));
  EXPECT_NE(host.PixelAt(island.x + 4, island.y + island.h / 2), covered)
      << "the overlay was painted over the island";
}

TEST(TaskStatusLook, IconAndColourByStatus) {
  const SurfacePalette p = PaletteFor(false, false, true);
  // Icons are compared by address below, so the look must point into this same shared set and not
  // into a copy.
  const IconSet& icons = Icons();
  struct Case {
    TaskStatus status;
    TaskNote note;
    const SvgIcon* icon;
    bool spinner;
    Color color;
  };
  // A damaged source changes only the icon, from the minus to the alert; the colour stays the
  // warning one of a skipped task and does not become that of a failure.
  const Case cases[] = {
      {StatusPending, NoteNone, nullptr, false, p.TextMuted},
      {StatusProcessing, NoteNone, nullptr, true, p.Accent},
      {StatusCompleted, NoteNone, &icons.iconCheck, false, p.Success},
      {StatusFailed, NoteNone, &icons.iconAlert, false, p.Danger},
      {StatusSkipped, NoteNone, &icons.iconMinus, false, p.Warning},
      {StatusSkipped, NoteAlreadyOptimal, &icons.iconMinus, false, p.Warning},
      {StatusSkipped, NoteDamagedSource, &icons.iconAlert, false, p.Warning},
  };
  for (const Case& c : cases) {
    TaskItem task;
    task.Status = c.status;
    task.Note = c.note;
    const TaskStatusLook look = taskStatusLook(task, p);
    EXPECT_EQ(look.icon, c.icon) << c.status;
    EXPECT_EQ(look.spinner, c.spinner) << c.status;
    EXPECT_EQ(look.color, c.color) << c.status;
  }
}

TEST_F(WorkspaceTest, RowsShowSizesBadgesAndStatusesByState) {
  const SurfacePalette p = PaletteFor(false, false, true);
  struct Case {
    TaskStatus status;
    std::int64_t compressed;
    TaskNote note;
    std::string result, badge, shownStatus;
    Color statusColor;
    Kind leading;  // what the status text follows: its cell (Kind::Row) when there is no icon
  };
  const std::string dash = "\u2014";
  // Every original is 1,000,000 bytes. A result of 750,000 saves a quarter and gets the percentage
  // badge; a completed one of equal size saves nothing and is called already optimal. Notes refine
  // the status text, as in a stopped task that is still pending.
  const Case cases[] = {
      {StatusPending, 0, NoteNone, dash, dash, T("Status_Pending"), p.TextMuted, Kind::Row},
      {StatusPending, 0, NoteStopped, dash, dash, T("Status_Cancelled"), p.TextMuted, Kind::Row},
      {StatusProcessing, 0, NoteVerifying, dash, dash, T("Status_Verifying"), p.Accent,
       Kind::Spinner},
      {StatusCompleted, 750'000, NoteNone, "750.0\u00a0kB", "-25.0%", T("Status_Completed"),
       p.Success, Kind::Icon},
      {StatusCompleted, 1'000'000, NoteNone, "1.0\u00a0MB", T("Table_AlreadyOptimal"),
       T("Status_Completed"), p.Success, Kind::Icon},
      {StatusFailed, 0, NoteNone, dash, dash, T("Status_Failed"), p.Danger, Kind::Icon},
      {StatusSkipped, 0, NoteNone, dash, dash, T("Status_Skipped"), p.Warning, Kind::Icon},
      // A result that was not smaller was never kept: no size for it.
      {StatusSkipped, 1'200'000, NoteAlreadyOptimal, dash, dash, T("Table_AlreadyOptimal"),
       p.Warning, Kind::Icon},
      {StatusSkipped, 1'200'000, NoteDamagedSource, dash, dash, T("Status_DamagedSource"),
       p.Warning, Kind::Icon},
  };
  std::vector<TaskRef> tasks;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The index in the path keeps the IDs apart, and with them the row keys.
    tasks.push_back(Add("/photos/p" + std::to_string(i) + ".jpg", 1'000'000, cases[i].status,
                        cases[i].compressed));
    tasks.back()->Note = cases[i].note;
  }
  Frames();
  // No frame runs from here to the end of the test, so the node pointers taken in the loop stay
  // valid.
  const Tree tree = this->tree();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.shownStatus + " " + std::to_string(c.compressed));
    const std::vector<std::string> texts = tree.Texts(RowKey(tasks[i]));
    // name, folder, original, result, savings (a dash or a badge), status
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[2], "1.0\u00a0MB");
    EXPECT_EQ(texts[3], c.result);
    // Only the figure is checked, which leaves the badge free to draw its minus sign in another
    // form.
    if (c.badge == "-25.0%") {
      EXPECT_NE(texts[4].find("25.0"), std::string::npos) << texts[4];
    } else {
      EXPECT_EQ(texts[4], c.badge);
    }
    EXPECT_EQ(texts[5], c.shownStatus);
    // Holds the same nodes in the same order as `texts`, so index 4 is the savings and 5 the
    // status in both.
    const std::vector<const Node*> nodes = tree.TextNodes(RowKey(tasks[i]));
    const Node* status = nodes[5];
    EXPECT_EQ(status->style.color, c.statusColor);
    const Node* savings = nodes[4];
    if (c.badge == dash) {
      EXPECT_EQ(savings->style.color, p.TextTertiary);
    }
    if (c.badge == T("Table_AlreadyOptimal")) {
      EXPECT_EQ(savings->style.color, p.MutedBadgeText);
    }
    // Finds the node built directly before the status text. In build order that is the icon or
    // spinner beside it, or, where there is neither, the cell that contains it, hence Kind::Row
    // for pending tasks.
    const std::vector<const Node*> all = tree.Under(RowKey(tasks[i]));
    const Node* before = nullptr;
    for (size_t k = 1; k < all.size(); ++k)
      if (all[k] == status) before = all[k - 1];
    EXPECT_EQ(before->kind, c.leading);
  }
}

// A retry is offered only where it may end otherwise: never for a CMYK JPEG.
TEST_F(WorkspaceTest, FailedRowExplainsItselfAndOffersRetryOnlyWhileIdle) {
  // Three rows cover the choices: one that has not failed, one whose failure may pass with more
  // disk space, and one that would fail the same way again.
  TaskRef ok = Add("/photos/ok.jpg", 1000);
  TaskRef failed = Add("/photos/bad.jpg", 1000, StatusFailed);
  failed->Failure = FailureReason::DiskFull;
  failed->ErrorMessage = "write: No space left on device";
  TaskRef cmyk = Add("/photos/cmyk.jpg", 1000, StatusFailed);
  cmyk->Failure = FailureReason::CmykJpeg;
  Frames();
  // Hover the status cell: its tooltip is the error.
  const Rect row = host.RectOf(RowKey(failed));
  // Counts inwards from the row's right end, past the action column, to a point inside the status
  // cell. The sum follows the row's layout and has to change with it.
  host.Move(row.x + row.w - 4 - 10 - kColAction - 8 - 10, row.y + row.h / 2);
  host.Frame();
  // The tooltip waits until the pointer has rested. One frame notices the hover, the clock moves
  // on, and the next frame shows the tip.
  host.Advance(600);
  host.Frame();
  EXPECT_TRUE(host.Exists("toolkit-tooltip"));
  EXPECT_EQ(tip, FailureSentence(FailureReason::DiskFull, "/photos", ModeCompress, *app->tr))
      << "the sentence, not the tool's log";

  const std::vector<std::string> idle = {
      T("Context_ShowInFileManager"), T("Context_OpenFile"),  T("Context_CopyPath"),
      T("Context_CopyErrorDetails"),  T("Context_RetryItem"), T("Context_RemoveItem")};
  RightClick(RowKey(failed));
  EXPECT_EQ(MenuLabels(failed), idle);
  Shot("failed-row-menu");
  // Each menu is closed before the next row is clicked, so an open popup can't take the click or
  // be read in place of the new one.
  host.KeyDown(Key::Escape);
  Frames();
  RightClick(RowKey(ok));
  EXPECT_FALSE(contains(MenuLabels(ok), T("Context_RetryItem"))) << "only failed rows retry";
  host.KeyDown(Key::Escape);
  Frames();
  RightClick(RowKey(cmyk));
  EXPECT_FALSE(contains(MenuLabels(cmyk), T("Context_RetryItem"))) << "it would fail again";
  host.KeyDown(Key::Escape);
  Frames();
  // The error's details say which file they are about, and a copy says it was done.
  RightClick(RowKey(failed));
  // Item 3, counted from 0, is the error details in the idle menu above.
  host.MoveTo(RowKey(failed) + "-menu-item-3");
  host.Press();
  host.Release();
  host.Frame();
  // The clipboard gets three lines: the file, the translated sentence, and the tool's raw message,
  // which the tooltip leaves out.
  EXPECT_EQ(host.Clipboard(),
            "/photos/bad.jpg\n" + StatusSentence(*failed, *app->tr) + "\n" + failed->ErrorMessage);
  EXPECT_EQ(app->toastMsg, T("Toast_Copied"));
  // Only the flag is set and no batch runs. Retry and remove, the last two entries, must vanish,
  // which leaves the first four: looking at a file stays possible during a batch, changing the
  // list does not.
  app->isProcessing = true;
  RightClick(RowKey(failed));
  EXPECT_EQ(MenuLabels(failed), std::vector<std::string>(idle.begin(), idle.begin() + 4));
}

TEST_F(WorkspaceTest, OneRowMenuAtATimeAndItsItemsAct) {
  TaskRef first = Add(photos / "first.jpg", 1000);
  TaskRef second = Add(photos / "second.jpg", 1000);
  Frames();
  // Opened by setting the flag, so that the right-click is the only thing that can close it.
  app->addMenuOpen = true;
  RightClick(RowKey(first), 300);  // its menu opens rightwards, clear of where the next click is
  EXPECT_EQ(app->contextMenuTaskID, first->ID());
  EXPECT_FALSE(app->addMenuOpen) << "opening a row's menu closes the add menu";
  RightClick(RowKey(second));
  EXPECT_EQ(app->contextMenuTaskID, second->ID());
  EXPECT_FALSE(host.Exists(RowKey(first) + "-menu-popup")) << "the first menu closed";
  EXPECT_TRUE(host.Exists(RowKey(second) + "-menu-popup"));

  host.MoveTo(RowKey(second) + "-menu-item-2");  // copy path
  host.Press();
  host.Release();
  host.Frame();
  EXPECT_EQ(host.Clipboard(), second->ResolvedPath());
  EXPECT_EQ(app->contextMenuTaskID, "") << "choosing an item closes the menu";

  RightClick(RowKey(first));
  host.MoveTo(RowKey(first) + "-menu-item-3");  // remove (no retry: it has not failed)
  host.Press();
  host.Release();
  Frames();
  ASSERT_EQ(app->currentTasks().size(), 1u);
  // Compares the references: the task that is left must be the same object, not merely one with
  // the same path.
  EXPECT_EQ(app->currentTasks()[0], second);
}

// The menu of a row within a selection acts on all of it and says so; any other row's menu acts
// on its row alone.
TEST_F(WorkspaceTest, ARowMenuWithinASelectionActsOnAllOfIt) {
  std::vector<TaskRef> rows;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
    rows.push_back(Add(photos / name, 1000));
  // The first three of four rows are selected, so the last one serves as the row outside.
  app->compressSelection = {rows[0]->ID(), rows[1]->ID(), rows[2]->ID()};
  Frames();
  RightClick(RowKey(rows[3]));
  EXPECT_EQ(MenuLabels(rows[3]).front(), T("Context_ShowInFileManager")) << "outside: one row";
  host.KeyDown(Key::Escape);
  Frames();
  // Opened on the middle row, to show that it need not be the first of the selection.
  RightClick(RowKey(rows[1]));
  EXPECT_EQ(MenuLabels(rows[1]),
            (std::vector<std::string>{"Copy 3 Paths", "Remove 3 Items from List"}));
  host.MoveTo(RowKey(rows[1]) + "-menu-item-0");
  host.Press();
  host.Release();
  Frames();
  // One path per line, in the order of the list.
  EXPECT_EQ(host.Clipboard(),
            rows[0]->FilePath + "\n" + rows[1]->FilePath + "\n" + rows[2]->FilePath);
  // Copying has closed the menu but kept the selection, so the second command again applies to
  // three rows.
  RightClick(RowKey(rows[1]));
  host.MoveTo(RowKey(rows[1]) + "-menu-item-1");
  host.Press();
  host.Release();
  Frames();
  ASSERT_EQ(app->currentTasks().size(), 1u);
  EXPECT_EQ(app->currentTasks()[0], rows[3]);
  EXPECT_EQ(app->toastMsg, "3 items removed");
}

// Names are cut in the middle, so that two that differ only at the end still differ.
TEST_F(WorkspaceTest, LongNamesAndFoldersKeepTheirEndsAndSizesLineUp) {
  const std::string folder = "/photos/" + std::string(120, 'f') + "/2024";
  const std::string stem = folder + "/" + std::string(150, 'n') + "_2024";
  // The shared stem is 155 characters long, and the second name differs only by " (2)" just before
  // the extension. Cutting at the end would make both rows read the same.
  TaskRef longOne = Add(stem + ".jpg", 1'000);
  TaskRef second = Add(stem + " (2).jpg", 1'000);
  TaskRef big = Add("/photos/b.jpg", 123'456'789);
  Frames();
  const Tree tree = this->tree();
  const std::vector<std::string> texts = tree.Texts(RowKey(longOne));
  EXPECT_TRUE(texts[0].ends_with("_2024.jpg")) << texts[0];
  EXPECT_TRUE(tree.Texts(RowKey(second))[0].ends_with("(2).jpg")) << tree.Texts(RowKey(second))[0];
  EXPECT_TRUE(texts[1].ends_with("/2024")) << texts[1];
  // Texts 0 and 1 are the name and the folder. Both are well over 100 characters in full, so a
  // length below that with dots inside shows that they were cut.
  for (int i : {0, 1}) {
    EXPECT_NE(texts[i].find("..."), std::string::npos) << texts[i];
    EXPECT_LT(texts[i].size(), 100u);
  }
  const Node* a = tree.Text(RowKey(longOne), "1.0\u00a0kB");
  const Node* b = tree.Text(RowKey(big), "123.5\u00a0MB");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->style.tabular);
  // Compares right edges, x plus width, because "1.0 kB" and "123.5 MB" differ in width and their
  // left edges can't agree.
  EXPECT_EQ(a->rect.x + a->rect.w, b->rect.x + b->rect.w) << "end-aligned in one column";
  EXPECT_EQ(host.RectOf(RowKey(longOne)).h, kTaskRowHeight) << "nothing wrapped";
}

TEST_F(WorkspaceTest, SelectedRowFollowsWindowActivity) {
  TaskRef task = Add("/photos/a.jpg", 1000);
  app->activeSelection().insert(task->ID());
  struct Case {
    bool active;
    // Pointers to members name the expected colours without a palette; they are applied to the one
    // fetched after the window's activity has changed.
    Color SurfacePalette::*row, SurfacePalette::*bar;
  };
  for (const Case& c :
       {Case{true, &SurfacePalette::RowSelected, &SurfacePalette::Accent},
        Case{false, &SurfacePalette::RowSelectedInactive, &SurfacePalette::TextTertiary}}) {
    host.Env().windowActive = c.active;
    Frames();
    const SurfacePalette p = Palette();
    const Tree tree = this->tree();
    const Node* row = RowBox(tree, task);
    EXPECT_EQ(row->style.fill, p.*c.row) << c.active;
    // The marker is the first child of the row's box. It is positioned absolutely, so selecting a
    // row does not push its columns aside.
    const Node* bar = tree.Child(row, 0);
    EXPECT_TRUE(bar->style.absolute);
    EXPECT_EQ(bar->style.fill, p.*c.bar) << c.active;
    EXPECT_EQ(bar->style.height.value, 16);
  }
}

// The status column is as wide as its longest word: no status is cut at the smallest window or
// a wide one, in either language; the name column takes what is left.
TEST_F(WorkspaceTest, StatusesAreNeverCut) {
  // The three notes bring out the longer status texts, which the column has to hold whole.
  TaskRef converted = Add("/photos/a.jpg", 1000, StatusCompleted, 600);
  converted->Note = NoteAlreadyConverted;
  TaskRef native = Add("/photos/b.jxl", 1000, StatusSkipped);
  native->Note = NoteNativeJxl;
  TaskRef damaged = Add("/photos/c.jpg", 1000, StatusSkipped);
  damaged->Note = NoteDamagedSource;
  for (const char* language : {"en-US", "zh-CN"}) {
    app->tr->SetLanguage(language);
    for (float width : {720.0f, 1400.0f}) {
      host.Resize(width, kHeight);
      Frames();
      for (const TaskRef& task : {converted, native, damaged}) {
        const std::string& label = StatusLabel(*task, *app->tr);
        // Texts gives what is drawn after shortening, so a status that had been cut would no
        // longer equal its full label.
        EXPECT_TRUE(contains(tree().Texts(RowKey(task)), label))
            << language << " " << width << " " << label;
      }
    }
  }
}

// Hovering a cut text shows it whole (a name: its full path); a skipped row says why.
TEST_F(WorkspaceTest, CutTextsAndSkippedRowsCanBeReadWhole) {
  const std::string name = photos / (std::string(150, 'n') + ".jpg");
  TaskRef longName = Add(name, 1000);
  TaskRef optimal = Add("/photos/optimal.jpg", 1000, StatusSkipped, 1200);
  optimal->Note = NoteAlreadyOptimal;
  TaskRef damaged = Add("/photos/cut.jpg", 1000, StatusSkipped, 1200);
  damaged->Note = NoteDamagedSource;
  Frames();
  // Rests the pointer on a row's status cell until the tooltip is due and returns a copy of its
  // text, which the next hover can't overwrite.
  auto hoverStatus = [&](const TaskRef& task) {
    const Rect row = host.RectOf(RowKey(task));
    host.Move(row.x + row.w - 4 - 10 - kColAction - 8 - 10, row.y + row.h / 2);
    host.Frame();
    host.Advance(600);
    host.Frame();
    return tip;
  };
  // Found by the full file name although the row draws it shortened.
  const Node* nameText = tree().Text(RowKey(longName), longName->FileName);
  ASSERT_NE(nameText, nullptr);
  host.Move(nameText->rect.x + 20, nameText->rect.y + nameText->rect.h / 2);
  host.Frame();
  host.Advance(600);
  host.Frame();
  EXPECT_EQ(tip, name);
  // The result has 1200 bytes against an original of 1000, so the tip gives the size that was
  // refused, "1.2 kB", which the row itself leaves out.
  EXPECT_EQ(hoverStatus(optimal), app->tr->Tf("Status_NotSmallerFmt", "1.2\u00a0kB"));
  EXPECT_EQ(hoverStatus(damaged), FailureSentence(FailureReason::Damaged, damaged->DirectoryPath,
                                                  ModeCompress, *app->tr));

  // Switched before the task is added: Add takes the mode for the list, and RowKey takes it for
  // the prefix.
  app->mode = ModeRestore;
  TaskRef native = Add("/photos/native.jxl", 1000, StatusSkipped);
  native->Note = NoteNativeJxl;
  Frames();
  EXPECT_EQ(tree().Texts(RowKey(native))[5], T("Status_NativeJxl")) << "whole in its column";
}

// A finished row's menu names the result it acts on, and offers the original's path too; the
// row says when the result had to take another name.
TEST_F(WorkspaceTest, RowActionsAreNamedAfterTheFileTheyActOn) {
  const std::string source = tavrin::test::writeFile(photos / "a.jpg", "jpeg");
  // The result is not called "a.jxl" after its source, which is why the row has to spell the name
  // out behind an arrow.
  const std::string result = tavrin::test::writeFile(photos / "a (2).jxl", "jxl");
  TaskRef done = Add(source, 4, StatusCompleted, 3);
  done->OutputPath = result;
  TaskRef waiting = Add(photos / "b.jpg", 4);
  Frames();
  EXPECT_NE(tree().Text(RowKey(done), "\u2192 a (2).jxl"), nullptr);
  // A task without a result has no name to announce, not even the one it would be expected to get.
  EXPECT_EQ(tree().Text(RowKey(waiting), "\u2192 b.jxl"), nullptr);
  EXPECT_EQ(host.runtime().Find("reveal-" + done->ID())->style.tooltip, T("Table_RevealResult"));

  RightClick(RowKey(done));
  EXPECT_EQ(MenuLabels(done),
            (std::vector<std::string>{T("Context_ShowResult"), T("Context_OpenResult"),
                                      T("Context_CopyResultPath"), T("Context_CopyOriginalPath"),
                                      T("Context_RemoveItem")}));
  const struct {
    int item;
    std::string copied;
  } copies[] = {{2, result}, {3, source}};
  for (const auto& c : copies) {
    // The first round finds the menu open from the check above. Choosing an item closes it, so the
    // second round has to open it again.
    if (app->contextMenuTaskID.empty()) RightClick(RowKey(done));
    host.MoveTo(RowKey(done) + "-menu-item-" + std::to_string(c.item));
    host.Press();
    host.Release();
    host.Frame();
    EXPECT_EQ(host.Clipboard(), c.copied);
  }
  RightClick(RowKey(waiting));
  EXPECT_EQ(MenuLabels(waiting),
            (std::vector<std::string>{T("Context_ShowInFileManager"), T("Context_OpenFile"),
                                      T("Context_CopyPath"), T("Context_RemoveItem")}));
}

// A double-click or Enter on a row opens it with the desktop's application, as the menu's Open
// does: the result once there is one, else the photo.
TEST_F(WorkspaceTest, DoubleClickOrEnterOpensTheRowsFile) {
  const std::string source = tavrin::test::writeFile(photos / "a.jpg", "jpeg");
  const std::string result = tavrin::test::writeFile(photos / "a.jxl", "jxl");
  TaskRef done = Add(source, 4, StatusCompleted, 3);
  done->OutputPath = result;
  TaskRef waiting = Add(tavrin::test::writeFile(photos / "b.jpg", "jpeg"), 4);
  Frames();
  // Two clicks on one spot with no time passed between them count as a double-click. Exactly one
  // address may result, so the first click alone must open nothing.
  for (int click = 0; click < 2; ++click) {
    host.MoveTo(RowKey(done));
    host.Press();
    host.Release();
    host.Frame();
  }
  EXPECT_EQ(desktop.shownURIs, std::vector<std::string>{"file://" + result});
  // Tabs on until the list has the focus. The limit of 30 ends the loop if the list is never
  // reached, and the test then fails at the check below instead of hanging.
  for (int i = 0; i < 30 && host.runtime().FocusedKey() != "task-list-compress"; ++i) {
    host.KeyDown(Key::Tab);
    host.Frame();
  }
  // The clicks left the first row current, so Down moves to the second. That one has no result
  // yet, and Enter opens its photo.
  host.KeyDown(Key::Down);
  host.Frame();
  host.KeyDown(Key::Enter);
  Frames();
  EXPECT_EQ(desktop.shownURIs,
            (std::vector<std::string>{"file://" + result, "file://" + waiting->FilePath}));
}

// Asked to go, an original that stayed is marked on its row, which says why on hover, in the
// language of the moment, and offers the step's own words to copy.
TEST_F(WorkspaceTest, ARowWhoseOriginalStayedSaysWhy) {
  TaskRef kept = Add(photos / "kept.jpg", 4000, StatusCompleted, 3000);
  kept->OutputPath = photos / "kept.jxl";
  // The reason is kept as a code, which is put into words in the language of the moment, while the
  // string beside it is the step's own message and is copied untranslated.
  kept->SourceKept = KeptReason::NoTrash;
  kept->SourceKeptReason = "no desktop trash is available";
  TaskRef gone = Add(photos / "gone.jpg", 4000, StatusCompleted, 3000);
  gone->OutputPath = photos / "gone.jxl";
  // English comes last, so the clipboard check after the loop sees the English sentence.
  for (const char* language : {"zh-CN", "en-US"}) {
    SCOPED_TRACE(language);
    app->tr->SetLanguage(language);
    Frames();
    const Node* mark = tree().Text(RowKey(kept), T("Table_SourceKept"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->style.color, Palette().Warning);
    EXPECT_EQ(tree().Text(RowKey(gone), T("Table_SourceKept")), nullptr);
    for (const Rect place : {mark->rect, host.RectOf(RowKey(kept))}) {
      // The mark, then the status cell.
      const bool onMark = place.w == mark->rect.w;
      // On the mark the pointer goes to its centre; for the row it goes to the status cell, by the
      // same offset from the right end as in the other hover tests.
      host.Move(onMark ? place.x + place.w / 2 : place.x + place.w - 4 - 10 - kColAction - 8 - 10,
                place.y + place.h / 2);
      host.Frame();
      host.Advance(600);
      host.Frame();
      EXPECT_EQ(tip, T("Kept_NoTrash")) << (onMark ? "mark" : "status");
    }
  }
  Shot("kept-source");
  RightClick(RowKey(kept));
  const std::vector<std::string> labels = MenuLabels(kept);
  // A menu item's number is its position among the labels, so the entry is looked up by its text
  // and does not depend on what stands above it.
  const auto copy = std::find(labels.begin(), labels.end(), T("Context_CopyErrorDetails"));
  ASSERT_NE(copy, labels.end());
  host.MoveTo(RowKey(kept) + "-menu-item-" + std::to_string(copy - labels.begin()));
  host.Press();
  host.Release();
  host.Frame();
  EXPECT_EQ(host.Clipboard(),
            kept->FilePath + "\n" + T("Kept_NoTrash") + "\nno desktop trash is available");
  host.KeyDown(Key::Escape);
  Frames();
  RightClick(RowKey(gone));
  EXPECT_FALSE(contains(MenuLabels(gone), T("Context_CopyErrorDetails")));
}

// The island's figures and buttons, from the list alone (no batch actually runs).
TEST_F(WorkspaceTest, IslandInEveryState) {
  // An empty `saved` means that no savings badge is expected. `listButtons` stands for the clear
  // button, which is hidden during a batch.
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::string figures, saved;
    bool listButtons, retry, actionDisabled;
    Color SurfacePalette::*actionIcon;
  };
  // Names each file after the list's present length, so a second call in one case goes on counting
  // and the IDs stay unique.
  auto fill = [this](int n, std::int64_t size, TaskStatus status, std::int64_t compressed) {
    for (int i = 0; i < n; ++i)
      Add("/photos/" + std::to_string(app->currentTasks().size()) + ".jpg", size, status,
          compressed);
  };
  // Five files of 2,097,152 bytes make 10,485,760, shown as 10.5 MB. Three results of 750,000 from
  // 1,000,000 save 750.0 kB or 25%. The action button is disabled when nothing is pending, but
  // stays usable in the danger colour during a batch. Restoring shows no savings.
  const Case cases[] = {
      {"ready", [&] { fill(5, 2'097'152, StatusPending, 0); },
       app->tr->Tf("Island_ItemsOriginalFmt", 5, "10.5\u00a0MB"), "", true, false, false,
       &SurfacePalette::Accent},
      {"one", [&] { fill(1, 2'097'152, StatusPending, 0); }, "1 item \u00b7 Original 2.1\u00a0MB",
       "", true, false, false, &SurfacePalette::Accent},
      {"all-done", [&] { fill(3, 1'000'000, StatusCompleted, 750'000); },
       app->tr->Tf("Island_ItemsOriginalFmt", 3, "3.0\u00a0MB"),
       app->tr->Tf("Island_SavedBadgeFmt", "750.0\u00a0kB", 25.0), true, false, true,
       &SurfacePalette::Text},
      {"some-failed", [&] { fill(2, 1000, StatusFailed, 0); },
       app->tr->Tf("Island_ItemsOriginalFmt", 2, FormatBytes(2000)), "", true, true, true,
       &SurfacePalette::Text},
      {"running",
       [&] {
         fill(3, 1'000'000, StatusCompleted, 750'000);
         fill(1, 1000, StatusProcessing, 0);
         // The flag and both counters are set by hand, as no batch is there to keep them; the
         // figures must read 3 of 4 from them.
         app->isProcessing = true;
         app->processedCount = 3;
         app->totalBatchCount = 4;
       },
       app->tr->Tf("Island_ProcessingFmt", 3, 4),
       app->tr->Tf("Island_SavedBadgeFmt", "750.0\u00a0kB", 25.0), false, false, false,
       &SurfacePalette::Danger},
      {"restore",
       [&] {
         // The mode goes first, so that `fill` adds to the restore list.
         app->mode = ModeRestore;
         fill(3, 1'000'000, StatusCompleted, 750'000);
       },
       app->tr->Tf("Island_ItemsOriginalFmt", 3, "3.0\u00a0MB"), "", true, false, true,
       &SurfacePalette::Text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes whatever the last case left. Both lists are emptied because a case may have filled
    // either, and the mode and the flag are reset before the setup may change them.
    app->compressTasks.clear();
    app->restoreTasks.clear();
    app->mode = ModeCompress;
    app->isProcessing = false;
    c.setup();
    Frames();
    const SurfacePalette p = Palette();
    EXPECT_EQ(host.TextOf("island-figures"), c.figures);
    EXPECT_EQ(host.TextOf("island-saved"), c.saved);
    EXPECT_EQ(host.Exists("island-clear-btn"), c.listButtons);
    EXPECT_EQ(host.Exists("island-retry-btn"), c.retry);
    EXPECT_EQ(host.DisabledOf("island-action-btn"), c.actionDisabled);
    EXPECT_FLOAT_EQ(host.OpacityOf("island-action-btn"), c.actionDisabled ? kDisabledOpacity : 1);
    const Tree tree = this->tree();
    const std::vector<const Node*> icon = tree.Under("island-action-btn");
    // The icon must be the only node inside the button, so that index 0 below is sure to be it.
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0]->style.color, p.*c.actionIcon);
    EXPECT_EQ(host.Exists("batch-progress"), app->isProcessing);
    Shot(std::string("island-") + c.name);
  }
}

TEST_F(WorkspaceTest, AddedRowsAreScrolledIntoViewAndAClearedListStartsAtTheTop) {
  for (int i = 0; i < 40; ++i) Add("/photos/" + std::to_string(i) + ".jpg", 1000);
  Frames();
  const std::string list = "task-list-compress";
  const Rect view = host.RectOf(list), island = host.RectOf("island");
  // These go through the app's own way of adding files, unlike the forty before them, and only
  // that scrolls the list to the new rows.
  const std::vector<std::string> added = Jpegs("late", 2);
  AddDropped(added);
  Frames();
  // The rectangle of the first new row; the list builds only rows in view, so one left off screen
  // would have no height.
  const Rect first = host.RectOf(list + "/" + added[0]);
  EXPECT_GT(first.h, 0) << "built, so in view";
  EXPECT_GE(first.y, view.y);
  // The island lies over the lower part of the list, so being inside the list is not enough for a
  // row to be seen.
  EXPECT_LE(first.y + first.h, island.y) << "above the island";

  app->ClearTasks();
  // A frame with the empty list has to pass before new rows come, so that the old scroll offset is
  // dropped and not carried over to them.
  Frames();
  for (int i = 0; i < 3; ++i) Add("/photos/again-" + std::to_string(i) + ".jpg", 1000);
  Frames();
  EXPECT_FLOAT_EQ(app->activeListState().scrollY, 0);
  EXPECT_NEAR(host.RectOf(list + "//photos/again-0.jpg").y, view.y + 4, 0.5f) << "the first row";
}

// The window rehearses sample rows off screen while idle: nothing of it reaches the app's list,
// selection or thumbnails, and a row's open menu stays open.
TEST_F(WorkspaceTest, RehearsedSampleRowsLeaveTheAppAlone) {
  TaskRef task = Add(photos / "first.jpg", 1000);
  Frames();
  RightClick(RowKey(task));
  ASSERT_EQ(app->contextMenuTaskID, task->ID());
  // A copy, so that a change to the app's selection during the rehearsal would show in the
  // comparison.
  const Selection selection = app->activeSelection();

  RehearseTaskTable(*app, host.runtime());
  // The call above has already taken the first step, so counting starts at 1. RehearseNext takes
  // one step at a time and returns false when none is left.
  int steps = 1;
  while (host.runtime().RehearseNext()) ++steps;
  EXPECT_GT(steps, 4) << "the texts' styles each in a step of their own";
  Frames();
  EXPECT_EQ(app->contextMenuTaskID, task->ID());
  EXPECT_TRUE(host.Exists(RowKey(task) + "-menu-popup"));
  EXPECT_EQ(app->activeSelection(), selection);
  EXPECT_EQ(IDs(app->currentTasks()), std::vector<std::string>{task->ID()});
  // The sample paths must be unknown to the thumbnail store; any other state would mean that
  // drawing the samples had asked for their pictures.
  for (const TaskRef& sample : SampleTasks())
    EXPECT_EQ(app->thumbs->StateOf(sample->FilePath), thumbNone) << sample->FilePath;
}

TEST_F(WorkspaceTest, PermanentDeletionIsShownBesideTheStartButton) {
  Add("/photos/a.jpg", 1000);
  const std::string hint = T("Island_DeletePermanentlyHint");
  for (DeleteBehavior behavior : {Keep, MoveToTrash, DeleteImmediately}) {
    SCOPED_TRACE(behavior);
    app->settings.DeleteBehavior = behavior;
    for (bool running : {false, true}) {
      app->isProcessing = running;
      Frames();
      // Shown for immediate deletion only, and the same whether or not a batch is running. The
      // check stops the test if it fails, since the rest measures the hint.
      ASSERT_EQ(host.Exists("island-delete-hint"), behavior == DeleteImmediately);
      if (!host.Exists("island-delete-hint")) continue;
      const Rect shown = host.RectOf("island-delete-hint"),
                 action = host.RectOf("island-action-host");
      EXPECT_EQ(tree().Texts("island-delete-hint"), std::vector<std::string>{hint});
      EXPECT_EQ(host.LabelOf("island-delete-hint"), hint);
      EXPECT_LE(shown.x + shown.w, action.x);
      EXPECT_LE(shown.x + shown.w, action.x - 4) << "a gap before the button";
      // With the check above, this holds the hint in the gap between the capsule's right edge and
      // the action button.
      EXPECT_GE(shown.x, host.RectOf("island-capsule").x + host.RectOf("island-capsule").w);
      EXPECT_NEAR(shown.y + shown.h / 2, action.y + action.h / 2, 0.5f);
      Shot(std::string("delete-hint") + (running ? "-running" : ""));
    }
  }
}

TEST_F(WorkspaceTest, ProgressBarEasesToTheFinishedShareWithASliverAtTheStart) {
  for (int i = 0; i < 4; ++i) Add("/photos/" + std::to_string(i) + ".jpg", 1000);
  app->isProcessing = true;
  app->totalBatchCount = 4;
  auto filled = [&] {
    // The share is taken from the drawn widths, so it includes the easing and not just the
    // counters.
    return host.RectOf("batch-progress-done").w / host.RectOf("batch-progress").w;
  };
  Frames();
  EXPECT_NEAR(filled(), 0.03, 0.005) << "the sliver";
  app->processedCount = 1;
  // The ease starts in the frame that first sees the new count, so a frame has to run before the
  // clock is moved on.
  host.Frame();
  host.Advance(90);
  host.Frame();
  // With 1 of 4 done the bar heads for 0.25. Partway there it must have left the sliver of 0.03
  // without having arrived.
  EXPECT_GT(filled(), 0.03);
  EXPECT_LT(filled(), 0.25);
  host.Advance(200);
  Frames();
  EXPECT_NEAR(filled(), 0.25, 0.005);
  app->isProcessing = false;
  host.Frame();
  EXPECT_FALSE(host.Exists("batch-progress")) << "gone in the next frame";
}

TEST_F(WorkspaceTest, RetryPillResetsTheFailedAndStartsABatch) {
  // Actual picture files, because this test runs a real batch on them.
  for (const std::string& path : Jpegs("retry", 2)) {
    TaskRef task = Add(path, 100, StatusFailed);
    task->ErrorMessage = "earlier failure";
  }
  Frames();
  host.MoveTo("island-retry-btn");
  host.Press();
  host.Release();
  Frames();
  EXPECT_TRUE(app->isProcessing);
  // The pill counts failed rows, and the retry has set them back, so it goes as soon as the batch
  // starts.
  EXPECT_FALSE(host.Exists("island-retry-btn"));
  // Waits for the batch to end, so that the results can be read and no work goes on while the
  // fixture is torn down.
  FinishBatch();
  for (const TaskRef& task : app->currentTasks()) EXPECT_EQ(task->Status, StatusCompleted);
}

// Nothing of the island lies over anything else of it at any allowed width, down to the
// window's minimum, and the retry pill keeps its words: the delete hint gives up its words first,
// keeping them for its tooltip and screen readers.
TEST_F(WorkspaceTest, IslandPartsNeverOverlapDownToTheMinimumWidth) {
  // Needed for the delete hint to be there at all; the three finished files and the failed one
  // bring the savings badge and the retry pill, which makes the island as full as it gets here.
  app->settings.DeleteBehavior = DeleteImmediately;
  for (int i = 0; i < 3; ++i)
    Add("/photos/done-" + std::to_string(i) + ".jpg", 2'400'000, StatusCompleted, 1'900'000);
  Add("/photos/failed.jpg", 900'000, StatusFailed);
  // True when one rectangle ends before the other begins on either axis. Edges that touch count as
  // apart: 0 to 10 and 10 to 20 do not overlap.
  auto disjoint = [](const Rect& a, const Rect& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
  };
  for (const char* language : {"en-US", "zh-CN"}) {
    app->tr->SetLanguage(language);
    for (float width : {1280.0f, 800.0f, 720.0f}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
      host.Resize(width, 548);
      Frames();
      const Rect island = host.RectOf("island"), capsule = host.RectOf("island-capsule"),
                 hint = host.RectOf("island-delete-hint"),
                 action = host.RectOf("island-action-host"),
                 retry = host.RectOf("island-retry-btn");
      EXPECT_TRUE(disjoint(capsule, hint));
      EXPECT_TRUE(disjoint(capsule, action));
      EXPECT_TRUE(disjoint(hint, action));
      EXPECT_LE(retry.x + retry.w, capsule.x + capsule.w) << "inside the capsule";
      EXPECT_GE(capsule.x, island.x);
      EXPECT_LE(action.x + action.w, island.x + island.w + 0.5f);
      // Has to hold at 720 too, where space is shortest: the pill still carries its full text with
      // the count of 1.
      EXPECT_EQ(host.TextOf("island-retry-text"), app->tr->Tf("Island_RetryFailedFmt", 1));
      EXPECT_EQ(host.LabelOf("island-delete-hint"), T("Island_DeletePermanentlyHint"));
    }
  }
  app->tr->SetLanguage("en-US");
  // Lets running transitions finish, so the picture does not depend on how far they had come. It
  // is taken at the last width of the loop, 720.
  host.Advance(1000);
  Frames(3);
  EXPECT_TRUE(MatchesGolden(host, "island-minimum-light"));
  host.Resize(kWidth, kHeight);
}

// A list in mixed states against a stored picture of it, one per theme. Set
// TAVRIN_UPDATE_GOLDEN=1 to write the pictures anew after a deliberate change of looks.
TEST_F(WorkspaceTest, MixedListLooksAsBefore) {
  // The first two rows need real pictures so that thumbnails can be made; the others get by with
  // paths to nothing.
  const std::vector<std::string> jpegs = Jpegs("golden", 2);
  Add(jpegs[0], 2'400'000, StatusCompleted, 1'900'000);
  Add(jpegs[1], 1'800'000, StatusProcessing)->Note = NoteVerifying;
  // The folder is part of the row's text, and the temporary one changes from run to run, so the
  // picture would never match.
  for (int i : {0, 1}) app->currentTasks()[i]->DirectoryPath = "/photos";  // not the temp name
  Add("/photos/missing.png", 900'000, StatusFailed);
  Add("/photos/cancelled.jpg", 600'000)->Note = NoteStopped;
  Add("/photos/optimal.jpg", 500'000, StatusCompleted, 500'000);
  Add("/photos/skipped.jpg", 400'000, StatusSkipped);
  // Index 3 is the cancelled row, so the selected look is in the picture as well.
  app->activeSelection().insert(app->currentTasks()[3]->ID());
  app->isProcessing = true;
  app->processedCount = 2;
  app->totalBatchCount = 6;
  Frames();
  // Thumbnails are loaded in the background. Drawing before both are ready would put placeholders
  // into the picture on a slow run.
  ASSERT_TRUE(desktop.PumpUntil([&] {
    return app->thumbs->StateOf(jpegs[0]) == thumbReady &&
           app->thumbs->StateOf(jpegs[1]) == thumbReady;
  }));
  for (bool dark : {false, true}) {
    host.Env().dark = dark;
    // The theme has just changed and the progress bar may still be easing; time and three frames
    // bring both to rest before the comparison.
    host.Advance(1000);
    Frames(3);
    EXPECT_TRUE(MatchesGolden(host, dark ? "workspace-dark" : "workspace-light"));
  }
}

}  // namespace
}  // namespace tavrin::app::test
