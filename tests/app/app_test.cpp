// The record at start-up, the road from background threads to the interface thread, toasts and
// the attached window.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "app_fixture.h"
#include "support/pictures.h"

namespace tavrin::app::test {
namespace {

using namespace std::chrono_literals;

TEST_F(AppTest, NewAppTakesLanguageFromSettingsAndStartsEmpty) {
  // The fixture built its own controller before these files existed, so a second one is made below
  // to read them.
  WriteConfig("settings.json", R"({"language": "zh-CN", "effort": 5})");
  WriteConfig("stats.json", R"({"processedCount": 7})");
  const std::unique_ptr<App> fresh = NewApp({});
  EXPECT_EQ(fresh->tr->Lang(), "zh-CN");
  EXPECT_EQ(fresh->settings.Effort, 5);
  EXPECT_EQ(fresh->stats.ProcessedCount, 7);
  EXPECT_GE(fresh->hw.TotalCores, 1);
  EXPECT_TRUE(fresh->thumbs);
  EXPECT_EQ(fresh->currentView, ViewWorkspace);
  EXPECT_EQ(fresh->mode, ModeCompress);
  EXPECT_TRUE(fresh->compressTasks.empty() && fresh->restoreTasks.empty());
  EXPECT_FALSE(fresh->isProcessing || fresh->cancelBatch);
  EXPECT_FALSE(fresh->logoBitmap);
}

TEST_F(AppTest, LogoIsDecodedOnceOrNotAtAll) {
  const std::string png = tavrin::test::makePng(64, 64);
  const std::string jpeg = tavrin::test::makeJpeg({});
  const struct {
    std::string bytes;
    bool want;
  } cases[] = {{png, true}, {jpeg, true}, {"not a picture", false}, {png.substr(0, 40), false}};
  for (const auto& c : cases) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    const std::unique_ptr<App> fresh = NewApp({data, c.bytes.size()});
    EXPECT_EQ(static_cast<bool>(fresh->logoBitmap), c.want) << c.bytes.size() << " bytes";
    if (c.want) {
      EXPECT_GT(fresh->logoBitmap.Width(), 0);
    }
  }
}

TEST_F(AppTest, BeforeTheWindowOnlyTheInterfaceThreadRunsCallbacksAtOnce) {
  std::vector<std::string> ran;
  app->Dispatch([&] { ran.push_back("inline"); });
  EXPECT_EQ(ran, std::vector<std::string>{"inline"});

  // A worker's report waits for the interface thread instead of running on the worker.
  std::thread::id ranOn;
  // The join orders the worker's writes before the reads below, so ran needs no lock; a size still
  // at 1 shows that the callback was queued and not run.
  std::thread([&] {
    app->Dispatch([&] {
      ranOn = std::this_thread::get_id();
      ran.push_back("worker");
    });
  }).join();
  EXPECT_EQ(ran.size(), 1u);
  // The queued callback gets its turn once there is a window and its posts are run; the thread id
  // then tells which thread ran it.
  Attach();
  desktop.RunPosted();
  EXPECT_EQ(ran.back(), "worker");
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(AppTest, BurstOfCallbacksCostsOneWakeAndOneFrameAndKeepsOrder) {
  Attach();
  // Taken after Attach, so that a post made by attaching does not enter the difference.
  const int postsBefore = desktop.Posts();
  std::vector<int> order;
  app->Dispatch([&] { order.push_back(-1); });  // never inside Dispatch once the window exists
  EXPECT_TRUE(order.empty());
  std::thread([&] {
    for (int i = 0; i < 5000; ++i) app->Dispatch([&order, i] { order.push_back(i); });
  }).join();
  // The callback that pushed -1 asked for the wake; the 5000 that followed found it still
  // outstanding and added no post of their own.
  EXPECT_EQ(desktop.Posts() - postsBefore, 1);
  // A wake stops after a few milliseconds, which a slow machine may spend on this burst too.
  int wakes = 0;
  while (order.size() < 5001u && desktop.RunPosted() > 0) ++wakes;
  EXPECT_EQ(desktop.FrameRequests(), wakes);
  ASSERT_EQ(order.size(), 5001u);
  // order[0] holds the -1, so the worker's i sits at i + 1; the last, 4999, is at index 5000.
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(order[static_cast<size_t>(i) + 1], i);

  app->Dispatch([&] { order.push_back(-2); });  // the next callback wakes the loop again
  EXPECT_EQ(desktop.RunPosted(), 1);
  EXPECT_EQ(order.back(), -2);
  EXPECT_EQ(desktop.FrameRequests(), wakes + 1);
}

TEST_F(AppTest, SlowCallbacksLeaveTheRestToTheNextWakeSoFramesGetDrawn) {
  Attach();
  std::vector<int> order;
  // Together the three sleep for at least 12 ms, more than one wake allows itself, so the first
  // RunPosted must return with some of them still queued.
  for (int i = 0; i < 3; ++i)
    app->Dispatch([&order, i] {
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
      order.push_back(i);
    });
  desktop.RunPosted();
  EXPECT_LT(order.size(), 3u);
  EXPECT_EQ(desktop.FrameRequests(), 1);
  // Pumping on must run the callbacks left over without a new Dispatch: a wake that stops early
  // has to ask for the next one itself.
  ASSERT_TRUE(desktop.PumpUntil([&] { return order.size() == 3u; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(AppTest, DispatcherOutlivesTheRecordAndDropsWhatComesLate) {
  Attach();
  // Held apart from the record, so it can be called after app.reset(). The fixture's destructor
  // resets the pointer once more, which does nothing on an empty one.
  const DispatchFunc post = app->Dispatcher();
  app.reset();
  bool ran = false;
  post([&] { ran = true; });
  desktop.RunPosted();
  EXPECT_FALSE(ran);
}

TEST_F(AppTest, ToastEndsWithItsTimerButANewerToastKeepsItsOwnTime) {
  Attach();
  app->ShowToast(ToastKind::Info, "first", 1ms);
  // An hour is far beyond the test's run, so a message gone below would mean that the first
  // toast's timer had ended the wrong toast.
  app->ShowToast(ToastKind::Success, "second", 1h);
  ASSERT_TRUE(desktop.PumpUntil([&] { return desktop.Posts() > 0; }));
  desktop.RunPosted();  // the first toast's timer has fired and run
  EXPECT_EQ(app->toastMsg, "second");

  app->ShowToast(ToastKind::Failure, "third", 1ms);
  ASSERT_TRUE(desktop.PumpUntil([&] { return app->toastMsg.empty(); }));
}

TEST_F(AppTest, AToastPointedAtStaysUntilThePointerLeaves) {
  Attach();
  app->ShowToast(ToastKind::Info, "held", 1ms);
  // The 1 ms timer may have fired by now, but its callback waits for the desktop to be pumped, so
  // the flag is set before that callback can look at it.
  app->toastHovered = true;
  ASSERT_TRUE(desktop.PumpUntil([&] { return desktop.Posts() > 0; }));
  desktop.RunPosted();  // its time is up while pointed at
  EXPECT_EQ(app->toastMsg, "held");
  app->toastHovered = false;
  ASSERT_TRUE(desktop.PumpUntil([&] { return app->toastMsg.empty(); }));
}

TEST_F(AppTest, ToastWithoutDurationLastsThreeSeconds) {
  const auto before = ToastClock::now();
  // A duration of zero selects the default. The clock was read before the call, so the difference
  // is never below 3 s, and the upper bound leaves a slow machine one second.
  app->ShowToast(ToastKind::Info, "hello", 0ns);
  EXPECT_EQ(app->toastMsg, "hello");
  EXPECT_GE(app->toastUntil - before, 3s);
  EXPECT_LT(app->toastUntil - before, 4s);
}

TEST_F(AppTest, SetWindowTitlesAndFollowsTheWindowState) {
  // Set before attaching, because SetWindow itself takes over the state the window has at that
  // moment; later changes come by callback.
  desktop.flags = {.maximized = true, .fullScreen = false};
  Attach();
  EXPECT_EQ(desktop.titles, std::vector<std::string>{T("App_WindowTitle")});
  EXPECT_TRUE(app->windowMaximized);
  EXPECT_FALSE(app->windowFullScreen);

  desktop.ChangeWindowState({.maximized = false, .fullScreen = true});
  EXPECT_TRUE(app->windowMaximized) << "changes arrive through Dispatch";
  desktop.RunPosted();
  EXPECT_FALSE(app->windowMaximized);
  EXPECT_TRUE(app->windowFullScreen);
}

TEST_F(AppTest, ClosedWindowIsNotTitled) {
  // A desktop object is attached here all the same: hasWindow() asks whether its window is open,
  // not whether SetWindow was called.
  desktop.windowOpen = false;
  Attach();
  EXPECT_TRUE(desktop.titles.empty());
  EXPECT_FALSE(app->hasWindow());
}

}  // namespace
}  // namespace tavrin::app::test
