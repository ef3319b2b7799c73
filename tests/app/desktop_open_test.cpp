#include "app/desktop_open.h"

#include <gtest/gtest.h>

#include <chrono>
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
  void install(const std::string& name) {
    writeFile(
        bin / name,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + (bin / name) + ".args\n",
        0755);
  }
  std::string argsOf(const std::string& name) {
    const std::string path = bin / (name + ".args");
    for (int i = 0; i < 100 && !tavrin::test::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return readFile(path);
  }

  TempDir bin;
  tavrin::test::ScopedEnv path_{"PATH", bin.path().c_str()};
};

TEST_F(Openers, UrlGoesToGioOpenAsOneArgument) {
  install("gio");
  install("xdg-open");
  ASSERT_TRUE(openExternalURL(nullptr, "https://example.org/a b/é?q=1"));
  EXPECT_EQ(argsOf("gio"), "open\nhttps://example.org/a b/é?q=1\n");
  EXPECT_FALSE(tavrin::test::exists(bin / "xdg-open.args"));
}

TEST_F(Openers, XdgOpenWhenGioIsMissing) {
  install("xdg-open");
  TempDir files;
  const std::string photo = writeFile(files / "a.jpg", "x");
  ASSERT_TRUE(openLocalPath(nullptr, photo));
  EXPECT_EQ(argsOf("xdg-open"), photo + "\n");
}

TEST_F(Openers, ErrorsSayWhatFailed) {
  TempDir files;
  const std::string photo = writeFile(files / "a.jpg", "x");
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
  openTaskFile(*app, nullptr);
  EXPECT_EQ(desktop.shownURIs.size(), 1u);
}

TEST_F(TaskFiles, LinksOpenAfterTheFrameOnTheInterfaceThreadAndNeverOnceTheProgramEnded) {
  openURLInBackground(*app, "https://example.org/a");
  EXPECT_TRUE(desktop.shownURIs.empty());
  desktop.RunPosted();
  EXPECT_EQ(desktop.shownURIs, std::vector<std::string>{"https://example.org/a"});
  openURLInBackground(*app, "https://example.org/b");
  app->Shutdown();
  desktop.RunPosted();
  EXPECT_EQ(desktop.shownURIs.size(), 1u);
}

TEST_F(TaskFiles, RevealSelectsTheFileOrOpensTheFolderItWasIn) {
  const std::string photo = Jpegs("p", 1).front();
  revealTaskFile(*app, NewTaskItem(photo, 1, ModeCompress));
  EXPECT_EQ(desktop.revealed, std::vector<std::string>{photo});

  revealTaskFile(*app, NewTaskItem(photos / "p/gone.jpg", 1, ModeCompress));
  EXPECT_EQ(desktop.revealed.size(), 1u);
  EXPECT_EQ(desktop.shownURIs, std::vector<std::string>{"file://" + (photos / "p")});

  revealTaskFile(*app, NewTaskItem(photos / "nowhere/gone.jpg", 1, ModeCompress));
  EXPECT_NE(app->toastMsg.find("nowhere"), std::string::npos);
}

TEST(HandedOverArgs, RelativePathsFollowTheLaunchingFolder) {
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
  EXPECT_EQ(resolveHandedOverArgs({"a.jpg"}, ""), std::vector<std::string>{"a.jpg"});
}

}  // namespace
}  // namespace tavrin::app
