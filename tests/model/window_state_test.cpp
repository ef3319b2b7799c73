/*
 * Checks how a window's saved position and size survive a restart, first as a pure merge of old
 * and new state, then through the JSON file. The merge decides which parts of the saved entry the
 * new bounds may replace. The file tests pass the same kind of input to persistWindowState, then
 * look at the text, the parsed entries or the file itself. Each of them works in its own temporary
 * folder, so no state passes between tests.
 */
#include "model/window_state.h"

#include <gtest/gtest.h>

#include "isolated_config.h"
#include "support/files.h"

namespace tavrin {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Window bounds and pixel bounds are taken over independently of each other. A width of 0 rejects
// the whole rectangle, so the new x and y of 5 and 6 are dropped too and the saved 10, 20, 820,
// 588 stays.
TEST(MergeWindowState, KeepsNormalGeometryWhileMaximisedOrFullScreen) {
  const WindowStateEntry saved{.x = 10, .y = 20, .width = 820, .height = 588, .pixelX = 20};
  struct {
    bool maximized, fullScreen;
    WindowBounds bounds, pixels;
    WindowStateEntry want;
  } cases[] = {
      {false, false, {5, 6, 900, 700}, {}, {5, 6, 900, 700, false, false, 20, 0, 0, 0}},
      {true, false, {0, 0, 1280, 800}, {}, {10, 20, 820, 588, true, false, 20, 0, 0, 0}},
      {false, true, {0, 0, 1280, 800}, {}, {10, 20, 820, 588, false, true, 20, 0, 0, 0}},
      {false, false, {5, 6, 0, 700}, {}, {10, 20, 820, 588, false, false, 20, 0, 0, 0}},
      {false, false, {}, {2, 4, 1640, 1176}, {10, 20, 820, 588, false, false, 2, 4, 1640, 1176}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mergeWindowState(saved, c.maximized, c.fullScreen, c.bounds, c.pixels), c.want)
        << c.maximized << c.fullScreen << c.bounds.width;
  }
}

TEST(PersistWindowState, WritesSortedEntriesKeepsOtherKeysAndOmitsDefaults) {
  TempDir dir;
  const std::string path = dir / "cfg/window-state.json";
  writeFile(path, R"({"z": {"x": 1, "y": 2, "width": 3, "height": 4, "pixelX": 7}})");
  ASSERT_TRUE(persistWindowState(path, "main", false, false, {10, 20, 820, 588}, {}));
  EXPECT_EQ(readFile(path), R"({
  "main": {
    "x": 10,
    "y": 20,
    "width": 820,
    "height": 588
  },
  "z": {
    "x": 1,
    "y": 2,
    "width": 3,
    "height": 4,
    "pixelX": 7
  }
})");
  // The first call stored 820 x 588. This one must change the maximised flag alone and not store
  // 1280 x 800, or restoring the window would lose its normal size.
  ASSERT_TRUE(persistWindowState(path, "main", true, false, {0, 0, 1280, 800}, {}));
  const WindowStateEntry main = LoadWindowStates(path)["main"];
  EXPECT_EQ(main, (WindowStateEntry{10, 20, 820, 588, true}));
  // The listing must match exactly, so a temporary file left beside the target would fail here.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"cfg", "cfg/window-state.json"}));
}

TEST(PersistWindowState, UnchangedEntryIsNotRewritten) {
  TempDir dir;
  const std::string path = dir / "window-state.json";
  ASSERT_TRUE(persistWindowState(path, "main", false, false, {10, 20, 820, 588}, {}));
  // Replacing a file by renaming a new one over it gives the path another inode, so an equal
  // number shows that the second call did no such replacement.
  const ino_t before = test::statOf(path).st_ino;
  ASSERT_TRUE(persistWindowState(path, "main", false, false, {10, 20, 820, 588}, {}));
  EXPECT_EQ(test::statOf(path).st_ino, before);
}

TEST(PersistWindowState, NothingWorthSavingForAWindowMaximisedFromTheStart) {
  TempDir dir;
  const std::string path = dir / "window-state.json";
  // No earlier entry exists to supply a normal size, so the call succeeds without creating a file.
  ASSERT_TRUE(persistWindowState(path, "main", true, false, {0, 0, 1280, 800}, {}));
  EXPECT_FALSE(test::exists(path));
}

TEST(PersistWindowState, DamagedFileIsReplacedByThisWindowsEntry) {
  TempDir dir;
  const std::string path = writeFile(dir / "window-state.json", "{\"main\": {\"x\": 1,");
  ASSERT_TRUE(persistWindowState(path, "main", false, false, {3, 4, 800, 600}, {}));
  EXPECT_EQ(LoadWindowStates(path), (WindowStates{{"main", {3, 4, 800, 600}}}));
}

class WindowStateFile : public test::IsolatedConfig {};

TEST_F(WindowStateFile, LivesBesideTheSettings) {
  EXPECT_EQ(WindowStateFilePath(), dir.path() + "/Tavrin/window-state.json");
}

}  // namespace
}  // namespace tavrin
