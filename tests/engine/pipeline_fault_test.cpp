// Faults the encoder cannot produce on demand, injected, and stops: whatever happens, the source
// stays byte-identical and nothing else is left.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "encoder_fault.h"
#include "engine/jxl_container.h"
#include "engine/pipeline.h"
#include "engine/result_proof.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

class PipelineFault : public ::testing::Test {
 protected:
  std::string writeSource(const std::string& bytes) {
    return writeFile(photos_ / "photo.jpg", bytes);
  }
  void expectOnlySourceLeft(const std::string& source, const std::string& original) {
    EXPECT_EQ(readFile(source), original);
    EXPECT_EQ(photos_.names(), std::set<std::string>{source.substr(photos_.path().size() + 1)});
  }

  TempDir photos_;
};

TEST_F(PipelineFault, ResultsThatDoNotHoldTheSourceFailAndLeaveItUntouched) {
  const struct {
    const char* name;
    const char* file;
    std::string bytes;
  } cases[] = {
      {"PNG", "photo.png", makePng(64, 48)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = writeFile(photos_ / c.file, c.bytes);
    TaskRef task;
    {
      const OneSampleOff encoderGoesWrong;
      task = processOne(source, ModeCompress, deletingSources());
    }
    EXPECT_EQ(task->Status, StatusFailed);
    EXPECT_TRUE(task->ErrorMessage.starts_with("decoded pixels differ from the source at"))
        << task->ErrorMessage;
    EXPECT_EQ(task->Failure, FailureReason::Unproven);
    expectOnlySourceLeft(source, c.bytes);
    ::unlink(source.c_str());
  }
}

// Its pixels would make a smaller JXL, but one that could never give the JPEG back: the source
// would have to stay beside it, so nothing is spent on it and nothing is written.
TEST_F(PipelineFault, JpegTheTranscoderRefusesFailsWithItsReasonAndIsLeftAlone) {
  const struct {
    const char* name;
    std::string jpeg;
    FailureReason reason;
  } cases[] = {
      {"cut short", cutJpeg(), FailureReason::Damaged},
      {"arithmetic coding", arithmeticJpeg(), FailureReason::JpegNotTranscodable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = writeSource(c.jpeg);
    TaskRef task = processOne(source, ModeCompress, deletingSources());
    EXPECT_EQ(task->Status, StatusFailed);
    EXPECT_EQ(task->Failure, c.reason);
    EXPECT_TRUE(task->ErrorMessage.starts_with("the JXL encoder cannot keep this JPEG's bytes"))
        << task->ErrorMessage;
    expectOnlySourceLeft(source, c.jpeg);
  }
}

TEST_F(PipelineFault, StoppingEndsAnEncodeUnderWayAndPutsTheTaskBackToPending) {
  const std::string original = slowPng();
  const std::string source = writeFile(photos_ / "photo.png", original);
  TaskRef task = NewTaskItem(source, 0, ModeCompress);
  task->Status = StatusProcessing;
  Recorder recorder;
  const BatchCallbacks cb = recorder.callbacks();
  BatchOptions settings;
  settings.effort = 9;
  std::stop_source stop;
  std::thread worker([&] { processSingleItem(stop.get_token(), task, cb, settings); });
  // The temporary file is made just before the photo is read and encoded.
  while (photos_.names().size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto stopped = std::chrono::steady_clock::now();
  stop.request_stop();
  worker.join();
  recorder.drain();
  // Unstopped, the encode goes on for far longer.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(3));
  EXPECT_EQ(task->Status, StatusPending);
  EXPECT_EQ(task->Note, NoteNone);
  expectOnlySourceLeft(source, original);
}

}  // namespace
}  // namespace tavrin::test
