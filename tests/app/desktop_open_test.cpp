/*
 * Checks how a file, a folder or a link reaches the desktop and what the user is told when nothing
 * opens it. The first tests pass no window, so the target goes to gio and then to xdg-open; both
 * are shell scripts on a search path of the test's own, and the arguments they record are read
 * back. The task tests run the controller on the fake desktop, where the window is asked first and
 * failures end as toasts. The last test covers how arguments from another launch get their full
 * paths.
 */
#include "app/desktop_open.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "app/handover_args.h"
#include "app/ui/external_link.h"
#include "app_fixture.h"
#include "support/files.h"
#include "support/scoped.h"

namespace tavrin::app {
namespace {

using tavrin::test::readFile;
using tavrin::test::TempDir;
using tavrin::test::writeFile;

// A search path holding only the openers a test puts there; each records its arguments, one
// per line, in a file named after it.
class Openers : public ::testing::Test {
 protected:
  // The opener ends with `status`, as gio and xdg-open do when nothing handles the target.
  void install(const std::string& name, int status = 0) {
    // The script names its shell by full path, as the search path holds nothing but these openers.
    // It needs mode 0755 to be started at all, and each run writes the .args file anew.
    writeFile(bin / name,
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + (bin / name) +
                  ".args\nexit " + std::to_string(status) + "\n",
              0755);
  }
  // The opener runs as a process of its own, so its file is waited for, up to 100 rounds of 20 ms
  // or 2 s. If it never comes, the read below decides what the test sees.
  std::string argsOf(const std::string& name) {
    const std::string path = bin / (name + ".args");
    for (int i = 0; i < 100 && !tavrin::test::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The shell creates the file before the loop writes to it, so a file just seen may still be
    // empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return readFile(path);
  }

  // Declared ahead of path_, which takes its value from this folder: members are built in the
  // order they are declared.
  TempDir bin;
  tavrin::test::ScopedEnv path_{"PATH", bin.path().c_str()};
};

TEST_F(Openers, UrlGoesToGioOpenAsOneArgument) {
  install("gio");
  install("xdg-open");
  ASSERT_TRUE(openExternalURL(nullptr, "https://example.org/a b/é?q=1"));
  // The space does not split the address: it is recorded as one line after the word open, where
  // two arguments would give two.
  EXPECT_EQ(argsOf("gio"), "open\nhttps://example.org/a b/é?q=1\n");
  EXPECT_FALSE(tavrin::test::exists(bin / "xdg-open.args"));
}

TEST_F(Openers, XdgOpenWhenGioIsMissing) {
  install("xdg-open");
  TempDir files;
  const std::string photo = writeFile(files / "a.jpg", "x");
  ASSERT_TRUE(openLocalPath(nullptr, photo));
  // Unlike gio, xdg-open takes the target alone, with no command word before it.
  EXPECT_EQ(argsOf("xdg-open"), photo + "\n");
}

TEST_F(Openers, NothingOpeningTheTargetIsToldLater) {
  TempDir files;
  const std::string photo = writeFile(files / "a.jpg", "x");
  // With {4, 0} gio gives up and xdg-open takes over, so nothing is reported. With {4, 3} both
  // give up, and in the last two cases the only opener installed does.
  struct {
    int gio, xdgOpen;  // exit statuses; -1: not installed
    bool unopened;
  } cases[] = {
      {0, 0, false}, {4, 0, false}, {4, 3, true}, {-1, 3, true}, {2, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.gio) + " " + std::to_string(c.xdgOpen));
    // Removed in each round, so that -1 really means not installed; removing a file that is not
    // there is no error.
    std::filesystem::remove(bin / "gio");
    std::filesystem::remove(bin / "xdg-open");
    if (c.gio >= 0) install("gio", c.gio);
    if (c.xdgOpen >= 0) install("xdg-open", c.xdgOpen);
    for (bool url : {false, true}) {
      // The callback refers to this promise from another thread. It must be called at most once,
      // as a second set_value would throw.
      std::promise<void> told;
      auto unopened = [&told] { told.set_value(); };
      // The call succeeds as soon as an opener has started, even one that will end with an error;
      // that verdict comes through the callback.
      ASSERT_TRUE(url ? openExternalURL(nullptr, "https://example.org", unopened)
                      : openLocalPath(nullptr, photo, unopened));
      // The fake openers end at once: a verdict not given soon is none.
      const auto patience =
          c.unopened ? std::chrono::milliseconds(3000) : std::chrono::milliseconds(300);
      const bool said = told.get_future().wait_for(patience) == std::future_status::ready;
      EXPECT_EQ(said, c.unopened) << (url ? "url" : "file");
      if (!said && c.unopened) return;  // the promise must outlive its thread
      // Where no verdict is due, a late one would still find the promise alive during this extra
      // wait, 400 ms in all.
      if (!c.unopened) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
}

TEST_F(Openers, ErrorsSayWhatFailed) {
  TempDir files;
  const std::string photo = writeFile(files / "a.jpg", "x");
  // The calls run while the table is being built, with no opener installed. The target is checked
  // first: --help, which an opener could take for an option, is refused as invalid and not
  // reported as lacking an opener.
  struct {
    Status got;
    std::string want;
  } cases[] = {
      {openExternalURL(nullptr, ""), "empty URL"},
      {openExternalURL(nullptr, "https://example.org"),
       "no URL opener available for https://example.org"},
      {openExternalURL(nullptr, "--help"), "invalid URL: --help"},
      {openLocalPath(nullptr, ""), "file does not exist"},
      {openLocalPath(nullptr, files / "gone.jpg"),
       "stat " + (files / "gone.jpg") + ": No such file or directory"},
      {openLocalPath(nullptr, photo), "no file opener available for a.jpg"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.got) << c.want;
    EXPECT_EQ(c.got.error().message, c.want);
  }
}

class TaskFiles : public test::AppTest {
 protected:
  TaskFiles() { Attach(); }
};

TEST_F(TaskFiles, OpenGoesToTheWindowFirstAndMissingFilesBecomeAToast) {
  const std::string photo = Jpegs("p", 1).front();
  openTaskFile(*app, NewTaskItem(photo, 1, ModeCompress));
  EXPECT_EQ(desktop.shownURIs, std::vector<std::string>{"file://" + photo});
  EXPECT_TRUE(desktop.launchedURIs.empty());
  EXPECT_TRUE(app->toastMsg.empty());

  openTaskFile(*app, NewTaskItem(photos / "gone.jpg", 1, ModeCompress));
  EXPECT_EQ(app->toastMsg,
            app->tr->Tf("Error_OpenFileFailedFmt",
                        "stat " + (photos / "gone.jpg") + ": No such file or directory"));
  EXPECT_EQ(app->toastKind, ToastKind::Failure);
  // A null task is ignored. The count of 1 covers both this call and the missing file before it,
  // neither of which reached the window.
  openTaskFile(*app, nullptr);
  EXPECT_EQ(desktop.shownURIs.size(), 1u);
}

TEST_F(TaskFiles, NoApplicationForAFileOrALinkBecomesAToast) {
  TempDir bin;
  writeFile(bin / "gio", "#!/bin/sh\nexit 4\n", 0755);
  tavrin::test::ScopedEnv path("PATH", bin.path().c_str());
  // The window's refusal sends the target on to gio, and with no xdg-open in the folder gio's exit
  // status 4 is the last word.
  desktop.openAnswer = Fail("Operation not supported");
  const std::string photo = Jpegs("p", 1).front();
  openTaskFile(*app, NewTaskItem(photo, 1, ModeCompress));
  EXPECT_TRUE(app->toastMsg.empty()) << "gio has yet to answer";
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->toastMsg.empty(); }));
  EXPECT_EQ(app->toastKind, ToastKind::Failure);
  EXPECT_EQ(app->toastMsg, app->tr->Tf("Error_NoAppForFileFmt", "photo0.jpg"));

  app->toastMsg.clear();
  openURLInBackground(*app, "https://example.org/a");
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->toastMsg.empty(); }));
  EXPECT_EQ(app->toastMsg, app->tr->Tf("Error_NoBrowserFmt", "https://example.org/a"));
}

TEST_F(TaskFiles, LinksOpenAfterTheFrameOnTheInterfaceThreadAndNeverOnceTheProgramEnded) {
  // Only queued here: the window is asked when the desktop runs its posts.
  openURLInBackground(*app, "https://example.org/a");
  EXPECT_TRUE(desktop.shownURIs.empty());
  desktop.RunPosted();
  EXPECT_EQ(desktop.shownURIs, std::vector<std::string>{"https://example.org/a"});
  // Queued before the shutdown and run after it, so it must be dropped; the count stays at 1 from
  // the first link.
  openURLInBackground(*app, "https://example.org/b");
  app->Shutdown();
  desktop.RunPosted();
  EXPECT_EQ(desktop.shownURIs.size(), 1u);
}

TEST_F(TaskFiles, RevealSelectsTheFileOrOpensTheFolderItWasIn) {
  const std::string photo = Jpegs("p", 1).front();
  revealTaskFile(*app, NewTaskItem(photo, 1, ModeCompress));
  EXPECT_EQ(desktop.revealed, std::vector<std::string>{photo});

  // The folder p exists but the file does not, so there is nothing to select and the folder is
  // opened instead.
  revealTaskFile(*app, NewTaskItem(photos / "p/gone.jpg", 1, ModeCompress));
  EXPECT_EQ(desktop.revealed.size(), 1u);
  EXPECT_EQ(desktop.shownURIs, std::vector<std::string>{"file://" + (photos / "p")});

  // Here the folder is missing too, which leaves only a toast that names it.
  revealTaskFile(*app, NewTaskItem(photos / "nowhere/gone.jpg", 1, ModeCompress));
  EXPECT_NE(app->toastMsg.find("nowhere"), std::string::npos);
}

TEST(HandedOverArgs, RelativePathsFollowTheLaunchingFolder) {
  // Options that begin with two dashes stay as written, known or not, while -x is taken for a file
  // name. Spaces around a name are cut, but an argument of spaces alone is left as it is.
  struct {
    std::vector<std::string> args;
    std::vector<std::string> want;
  } cases[] = {
      {{"a.jpg", " b.png ", "/abs/c.jpg"}, {"/home/u/a.jpg", "/home/u/b.png", "/abs/c.jpg"}},
      {{"--restore", "--FILE-LIST", "list.txt", "-x"},
       {"--restore", "--FILE-LIST", "/home/u/list.txt", "/home/u/-x"}},
      {{"  ", "--unknown", "sub/d.jxl"}, {"  ", "--unknown", "/home/u/sub/d.jxl"}},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveHandedOverArgs(c.args, "/home/u"), c.want);
  // Without a launching folder there is nothing to resolve against, so the path stays relative.
  EXPECT_EQ(resolveHandedOverArgs({"a.jpg"}, ""), std::vector<std::string>{"a.jpg"});
}

}  // namespace
}  // namespace tavrin::app
