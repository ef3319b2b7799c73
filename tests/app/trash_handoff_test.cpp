// A worker's trash request runs on the interface thread while the worker waits for its answer, and
// only for a source that is still the file proven when its turn comes.

#include "app/trash_handoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/dispatch_queue.h"
#include "fake_desktop.h"
#include "support/files.h"

namespace tavrin::app::test {
namespace {

struct Handoff {
  Handoff() { queue->Attach(&desktop); }
  tavrin::test::TempDir dir;
  const std::string photo = tavrin::test::writeFile(dir / "a.jpg", "the proven photo");
  const SourceIdentity proven = *IdentifySource(photo);
  FakeDesktop desktop;
  std::shared_ptr<DispatchQueue> queue = std::make_shared<DispatchQueue>();
  std::thread::id ranOn;
  MoveToTrashFunc trash =
      TrashOnInterfaceThread([q = queue](std::function<void()> f) { q->Post(std::move(f)); },
                             [this](const std::string& path) -> Status {
                               ranOn = std::this_thread::get_id();
                               return Fail("trash is full: " + path);
                             });
};

TEST(TrashHandoff, WorkerWaitsWhileTheInterfaceThreadTrashesOnlyTheFileProven) {
  enum Meanwhile { Nothing, Replaced, Removed };
  const struct {
    Meanwhile meanwhile;  // what happens to the source before the interface thread runs
    bool trashed;
    std::string (*message)(const std::string& photo);
  } cases[] = {
      {Nothing, true, [](const std::string& photo) { return "trash is full: " + photo; }},
      {Replaced, false,
       [](const std::string&) { return std::string("changed after it was proven"); }},
      {Removed, false,
       [](const std::string& photo) { return "stat " + photo + ": No such file or directory"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    Handoff h;
    std::atomic<bool> returned{false};
    Status answer;
    std::thread worker([&] {
      answer = h.trash(h.photo, h.proven);
      returned = true;
    });
    ASSERT_TRUE(h.desktop.WaitForPost());
    EXPECT_FALSE(returned) << "the worker went on before the trash was done";
    // A sync client saves a new version, or removes the file, before the request runs.
    if (c.meanwhile == Replaced) tavrin::test::writeFile(h.dir / "new.jpg", "a newer version");
    if (c.meanwhile == Replaced) ::rename((h.dir / "new.jpg").c_str(), h.photo.c_str());
    if (c.meanwhile == Removed) ::unlink(h.photo.c_str());
    ASSERT_TRUE(h.desktop.PumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(h.ranOn, c.trashed ? std::this_thread::get_id() : std::thread::id());
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, c.message(h.photo));
  }
}

TEST(TrashHandoff, RequestDroppedAtExitKeepsTheSourceAndFreesTheWorker) {
  Handoff h;
  Status answer;
  std::thread worker([&] { answer = h.trash(h.photo, h.proven); });
  ASSERT_TRUE(h.desktop.WaitForPost());
  h.queue->Close();  // the main loop has gone; nobody will run the request
  worker.join();
  EXPECT_EQ(h.ranOn, std::thread::id());
  ASSERT_FALSE(answer.ok());
  EXPECT_NE(answer.error().message.find("closed"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::app::test
