// Where results go, what they look like on disk, and what happens to the source.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#include "engine/batch.h"
#include "engine/jxl_container.h"
#include "engine/jxl_encoder.h"
#include "engine/output_files.h"
#include "engine/pipeline.h"
#include "engine/result_proof.h"
#include "engine/source_identity.h"
#include "engine/source_pixels.h"
#include "model/temp_names.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// The suffix goes before the extension, and the extension is looked for in the last path component
// only: the dot in /d.x/a belongs to the folder, so the answer is /d.x/a_restored. The last
// proposal differs from its source in the extension alone and comes back as it was.
TEST(UniqueOutputPath, RenamesOnlyAProposalThatIsTheSourceItself) {
  const struct {
    std::string proposed, source, want;
  } cases[] = {
      {"/d/a.jxl", "/d/a.jxl", "/d/a_restored.jxl"},
      {"/d/a", "/d/a", "/d/a_restored"},
      {"/d.x/a", "/d.x/a", "/d.x/a_restored"},
      {"/d/a.jpg", "/d/a.jxl", "/d/a.jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(uniqueOutputPath(c.proposed, c.source), c.want);
}

// With photo.jxl and photo (2).jxl taken, the count goes on to 3. What holds a name need not be a
// JXL: here it is plain text, read back afterwards to show it was left alone.
TEST(PipelineOutputs, ExistingEntriesAtTheFinalNameAreNeverReplaced) {
  TempDir dir;
  writeFile(dir / "photo.jpg", makeJpeg({}));
  writeFile(dir / "photo.jxl", "someone else's file");
  writeFile(dir / "photo (2).jxl", "and another one");

  TaskRef task = processOne(dir / "photo.jpg", ModeCompress);
  ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
  EXPECT_EQ(task->OutputPath, dir / "photo (3).jxl");
  EXPECT_EQ(readFile(dir / "photo.jxl"), "someone else's file");
  EXPECT_EQ(readFile(dir / "photo (2).jxl"), "and another one");
  EXPECT_TRUE(ProveJxlAgainstSource({}, dir / "photo.jpg", task->OutputPath));
}

// The three names differ only in the case of their extension, so all of them ask for photo.jxl.
// This needs a file system that tells upper from lower case.
TEST(PipelineOutputs, SameStemSourcesEncodingTogetherNeverShareATemporaryFile) {
  TempDir dir;
  const std::vector<std::string> sources = {dir / "photo.jpg", dir / "photo.JPG",
                                            dir / "photo.Jpg"};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // The seeds 0, 1 and 2 set the sources apart, so a result written over another task's would
    // fail its proof below.
    writeFile(sources[i], makeJpeg({.seed = static_cast<int>(i)}));
  }
  writeFile(dir / "photo.$temp$.jxl", "a stray file that is not this batch's");
  std::vector<TaskRef> tasks;
  for (const std::string& path : sources) tasks.push_back(NewTaskItem(path, 0, ModeCompress));
  // Changes are applied at once, one at a time. A task that says "verifying" has its result
  // written under a temporary name; it waits there until all three do, so the three exist at once.
  std::mutex mutex;
  std::condition_variable allVerifying;
  int verifying = 0;
  BatchCallbacks cb;
  // The lock is held across apply() and both counts, so a rise between the counts can only come
  // from this change.
  cb.Dispatch = [&](std::function<void()> apply) {
    std::unique_lock lock(mutex);
    const auto count = [&] {
      return std::count_if(tasks.begin(), tasks.end(),
                           [](const TaskRef& t) { return t->Note == NoteVerifying; });
    };
    const auto before = count();
    apply();
    // Going from 1 to 2 verifying tasks passes this line; a change that leaves the count at 1, or
    // lowers it, returns without waiting.
    if (count() <= before) return;
    ++verifying;
    allVerifying.notify_all();
    // Waiting releases the mutex, which is what lets the other tasks' changes in. The predicate
    // looks at the counter, which only grows, and not at the notes, which may already have moved
    // on when a waiter wakes. After 20 seconds the wait gives up, and the check for 3 below fails
    // instead of the test hanging.
    allVerifying.wait_for(lock, std::chrono::seconds(20), [&] { return verifying == 3; });
  };
  BatchOptions settings;
  // One job for each task: a task held in Dispatch keeps its job busy, so with two jobs the third
  // task could not start and the wait would run out.
  settings.jobs = 3;
  RunBatch({}, tasks, settings, cb);
  EXPECT_EQ(verifying, 3);

  std::set<std::string> outputs;
  for (const TaskRef& t : tasks) {
    ASSERT_EQ(t->Status, StatusCompleted) << t->FilePath << ": " << t->ErrorMessage;
    EXPECT_TRUE(ProveJxlAgainstSource({}, t->FilePath, t->OutputPath)) << t->FilePath;
    outputs.insert(t->OutputPath);
  }
  // Which source gets which number depends on the order they finish in, so the names are compared
  // as a set.
  EXPECT_EQ(outputs, (std::set<std::string>{dir / "photo.jxl", dir / "photo (2).jxl",
                                            dir / "photo (3).jxl"}));
  EXPECT_EQ(readFile(dir / "photo.$temp$.jxl"), "a stray file that is not this batch's");
  EXPECT_EQ(dir.names().size(), 7u);  // three sources, three results, the stray file
}

// Each row pairs what the user asked for with what the trash does. The task completes in all five:
// a source that could not be removed is told through SourceKept and its reason, not as a failure.
TEST(PipelineOutputs, SourceIsHandledOnlyOnceTheResultIsInPlace) {
  enum Trash { None, Works, Refuses };
  const struct {
    DeleteBehavior behavior;
    Trash trash;
    // Two separate facts: when the trash refuses, it was called and the source is still there;
    // when there is none, the source stays without a call.
    bool sourceKept, trashCalled;
    KeptReason kept;
    std::string keptReason;
  } cases[] = {
      {Keep, Works, true, false, KeptReason::None, ""},
      {MoveToTrash, Works, false, true, KeptReason::None, ""},
      {MoveToTrash, None, true, false, KeptReason::NoTrash, "no desktop trash is available"},
      {MoveToTrash, Refuses, true, true, KeptReason::TrashFailed, "trash is on another disk"},
      {DeleteImmediately, Works, false, false, KeptReason::None, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behavior);
    TempDir dir, trash;
    const std::string source = dir / "photo.jpg";
    writeFile(source, makeJpeg({}));
    bool called = false;
    MoveToTrashFunc moveToTrash;
    // For None the function stays empty, which is how the pipeline learns that there is no trash
    // to use.
    if (c.trash != None) {
      moveToTrash = [&](const std::string& path, const SourceIdentity&) -> Status {
        called = true;
        EXPECT_EQ(path, source);
        EXPECT_TRUE(ProveJxlAgainstSource({}, path, dir / "photo.jxl"));  // result already there
        // This text must reach SourceKeptReason unaltered.
        if (c.trash == Refuses) return Fail("trash is on another disk");
        // A second temporary folder plays the trash. The file really has to leave, as the test
        // looks for it at its old path afterwards.
        std::filesystem::rename(path, trash / "photo.jpg");
        return {};
      };
    }
    BatchOptions settings;
    settings.source = c.behavior;
    TaskRef task = processOne(source, ModeCompress, settings, moveToTrash);
    ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
    EXPECT_EQ(task->SourceKept, c.kept);
    EXPECT_EQ(task->SourceKeptReason, c.keptReason);
    EXPECT_EQ(exists(source), c.sourceKept);
    EXPECT_EQ(called, c.trashCalled);
    EXPECT_TRUE(exists(dir / "photo.jxl"));
  }
}

// A sync client saves a new version while the result is being proven: the bytes stay the same,
// so the proof holds, but the file is no longer the one proven.
TEST(PipelineOutputs, ASourceChangedAfterItWasProvenIsKept) {
  // Each change is a shell script that gets the source's path as $1. The first keeps the same file
  // and writes it again, the second puts another file under the name, the third alters the times
  // only. In all three the bytes stay equal, so comparing contents would not notice.
  const struct {
    const char* name;
    const char* change;
  } changes[] = {
      {"rewritten in place", "cat \"$1\" > \"$1.copy\"; cat \"$1.copy\" > \"$1\"; rm \"$1.copy\""},
      {"replaced by a new file", "cp \"$1\" \"$1.new\"; mv \"$1.new\" \"$1\""},
      {"given new times", "touch \"$1\""},
  };
  for (const auto& change : changes) {
    for (DeleteBehavior behavior : {MoveToTrash, DeleteImmediately}) {
      SCOPED_TRACE(std::string(change.name) + ", behaviour " + std::to_string(behavior));
      TempDir dir;
      const std::string original = makePng(64, 48);
      const std::string source = writeFile(dir / "photo.png", original);
      TaskRef task = NewTaskItem(source, 0, ModeCompress);
      // The task goes straight to processSingleItem without a batch around it, so the test sets
      // the running status itself.
      task->Status = StatusProcessing;
      Recorder recorder;
      BatchCallbacks cb = recorder.callbacks();
      bool trashed = false, changed = false;
      cb.MoveToTrash = [&](const std::string&, const SourceIdentity&) -> Status {
        trashed = true;
        return {};
      };
      // Changes are applied at once; the one that says "verifying" lets the client act. The
      // pause lets the file's times move on from those taken when the task began.
      cb.Dispatch = [&](std::function<void()> apply) {
        // The note is set by the change itself, so apply() has to run before the note is looked
        // at.
        apply();
        // Later changes may arrive while the note still says verifying; the flag keeps the script
        // to a single run.
        if (task->Note != NoteVerifying || changed) return;
        changed = true;
        // The argument after the script becomes $0, so the source is $1. A failed ASSERT leaves
        // only this lambda, not the test.
        ASSERT_TRUE(
            runProgram({"sh", "-c", std::string("sleep 0.05; ") + change.change, "sh", source}));
      };
      BatchOptions settings;
      settings.source = behavior;
      processSingleItem({}, task, cb, settings);
      ASSERT_TRUE(changed);
      ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
      EXPECT_EQ(task->SourceKept, KeptReason::ChangedAfterProof);
      EXPECT_EQ(task->SourceKeptReason, "changed after it was proven");
      EXPECT_EQ(readFile(source), original);
      // The source is compared with what was proven before the trash is asked, so the callback is
      // not even reached.
      EXPECT_FALSE(trashed);
      EXPECT_TRUE(ProveJxlAgainstSource({}, source, dir / "photo.jxl"));
    }
  }
}

TEST(DeleteBehavior, OnlyTheFileProvenIsEverRemoved) {
  TempDir dir;
  const std::string photo = writeFile(dir / "photo.jpg", "proven bytes");
  // The identity belongs to the file at this path, not to its bytes; the checks below hold other
  // paths against it.
  const SourceIdentity proven = *IdentifySource(photo);
  // A missing file is reported with the file system's own text, not as a changed one.
  EXPECT_EQ(
      applyDeleteBehavior(dir / "gone.jpg", proven, DeleteImmediately, nullptr).error().message,
      "stat " + dir / "gone.jpg" + ": No such file or directory");
  // Keep succeeds and leaves the file, which the last deletion in this test still needs.
  EXPECT_TRUE(applyDeleteBehavior(photo, proven, Keep, nullptr));
  writeFile(dir / "other.jpg", "proven bytes");
  // The same bytes in another file do not count as the file proven, so it is refused and stays.
  EXPECT_EQ(
      applyDeleteBehavior(dir / "other.jpg", proven, DeleteImmediately, nullptr).error().message,
      "changed after it was proven");
  EXPECT_TRUE(exists(dir / "other.jpg"));
  EXPECT_TRUE(applyDeleteBehavior(photo, proven, DeleteImmediately, nullptr));
  EXPECT_FALSE(exists(photo));
}

// Opening a named pipe for reading normally blocks until a writer comes, so a source's kind has to
// be found out before a plain open. Both modes are tried, as compressing and restoring must refuse
// alike.
TEST(PipelineOutputs, SourcesThatAreNotRegularFilesFailAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe.jpg").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir / "pipe.jxl").c_str(), 0644), 0);
  // The link is followed: the message names the kind of its target, a character device, not the
  // link.
  ASSERT_EQ(::symlink("/dev/null", (dir / "null.png").c_str()), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir / "socket.jpg";
  // sun_path is a fixed array; a strictly smaller size leaves room for the terminating null that
  // strcpy writes.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding is what creates the socket's entry in the folder; nothing needs to listen on it.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const struct {
    std::string name;
    WorkflowMode mode;
    std::string kind;
  } cases[] = {
      {"pipe.jpg", ModeCompress, "a named pipe"},
      {"pipe.jxl", ModeRestore, "a named pipe"},
      {"null.png", ModeCompress, "a character device"},
      {"socket.jpg", ModeCompress, "a socket"},
  };
  // Taken once the special files exist, so the comparison at the end shows that the failures
  // neither added nor removed an entry.
  const std::set<std::string> before = dir.names();
  for (const auto& c : cases) {
    TaskRef task = processOne(dir / c.name, c.mode);
    EXPECT_EQ(task->Status, StatusFailed);
    EXPECT_EQ(task->ErrorMessage,
              "open " + (dir / c.name) + ": " + c.kind + ", not a regular file");
  }
  ::close(sock);
  EXPECT_EQ(dir.names(), before);
}

TEST(PipelineOutputs, LeftoversOfKilledRunsAreRemovedAndNothingElse) {
  TempDir dir;
  writeFile(dir / "photo.jpg", makeJpeg({}));
  // A child that has exited and been waited for gives a pid that no longer runs. Without the wait
  // it would stay a zombie and its pid would still be in use.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // With an empty stem and extension the name is the marker followed by the tag, so cutting off
  // the marker leaves the host, the pid and the rest, joined by dashes.
  const std::string ownTag = OwnTempName("", 1, "").substr(kTempMarker.size());
  const std::string host = ownTag.substr(0, ownTag.find('-'));
  // The pid lies between the first and second dash. In a tag such as abc-42-7 the host has 3
  // characters, the pid starts at 4, the next dash is at 6, and 6 - 3 - 1 = 2 characters give 42.
  const std::string ownPid =
      ownTag.substr(host.size() + 1, ownTag.find('-', host.size() + 1) - host.size() - 1);
  const std::string dead = "photo.$temp$" + host + "-" + std::to_string(child) + "-12345";
  const std::set<std::string> kept = {
      OwnTempName("live", 1, ".jxl"),  // this process is running
      "photo.$temp$.jxl",              // no process named
      "notes.$temp$1-2.txt",           // not a kind of file this program writes
      "photo.$temp$x-1.jxl",           // not a process
      "photo.$temp$" + std::to_string(child) +
          "-1.jxl",  // no machine named: may be running elsewhere
      "photo.jpg",
  };
  for (const std::string& name : kept) {
    if (name != "photo.jpg") writeFile(dir / name, "kept");
  }
  writeFile(dir / (dead + ".jxl"), "stale");
  // A further number after the tag does not hide a leftover, and a PNG is as much a leftover as a
  // JXL.
  writeFile(dir / (dead + "-2.png"), "stale");
  // A running pid alone does not protect a file: this name carries the test's own pid and must go,
  // while the one OwnTempName made for the same process stays.
  writeFile(dir / ("a.$temp$" + host + "-" + ownPid + "-1.jpg"), "stale: the pid was reused");
  ASSERT_EQ(::mkdir((dir / (dead + "-3.jxl")).c_str(), 0755), 0);  // not a file

  std::vector<TaskRef> tasks = {NewTaskItem(dir / "photo.jpg", 0, ModeCompress)};
  Recorder recorder;
  RunBatch({}, tasks, BatchOptions{}, recorder.callbacks());
  // Changes handed to the recorder have to be applied before the task's fields are read.
  recorder.drain();
  ASSERT_EQ(tasks[0]->Status, StatusCompleted) << tasks[0]->ErrorMessage;
  std::set<std::string> want = kept;
  want.insert({"photo.jxl", dead + "-3.jxl"});
  EXPECT_EQ(dir.names(), want);
}

TEST(PipelineOutputs, FlushingReportsAMissingFile) {
  TempDir dir;
  writeFile(dir / "a.jxl", "x");
  EXPECT_TRUE(syncFileAndFolder(dir / "a.jxl"));
  // The folder exists, so it is the missing file itself that must be reported.
  EXPECT_FALSE(syncFileAndFolder(dir / "missing.jxl"));
}

TEST(PipelineOutputs, ResultNotSmallerIsSkippedWithItsSize) {
  // Tiny pictures: the container, the reconstruction data and our boxes outweigh what encoding
  // saves.
  const std::string jpeg = makeJpeg({.width = 8, .height = 8});
  // The sizes are compared to the byte, so the 7 here and below has to match what the pipeline
  // uses by default.
  const Result<std::string> transcoded = JxlEncoderWorker(1).TranscodeJpeg(jpeg, 7);
  ASSERT_TRUE(transcoded);
  const std::string png = makePng(4, 4);
  const Result<SourcePixels> pixels = DecodeSourcePixels(png, JobMemoryBudget(1));
  ASSERT_TRUE(pixels);
  const Result<std::string> encoded =
      JxlEncoderWorker(1).EncodePixels(*pixels, 7, JxlForm::Container);
  ASSERT_TRUE(encoded);
  const struct {
    const char* name;
    std::string source;
    std::int64_t result;  // what the encoder writes, without our boxes
    // A box header takes 8 bytes: a size and a four-letter type. For the JPEG that is 40 for the
    // header and a 32-byte SHA-256, then 8 + 9 for the name photo.jpg, 57 in all. The PNG's boxes
    // come to 107, with 8 for the letters of shot.png.
    std::int64_t boxes;   // what our boxes add, the source's name included
  } cases[] = {
      {"photo.jpg", jpeg, static_cast<std::int64_t>(transcoded->size()), 40 + 8 + 9},
      // The mark of origin, the name, then the record of the pixels and chunks.
      {"shot.png", png, static_cast<std::int64_t>(encoded->size()), 19 + 8 + 8 + 72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir / c.name, c.source);
    TaskRef task = processOne(dir / c.name, ModeCompress);
    // Guards the premise: if the encoder ever made these pictures smaller than their sources, the
    // case would no longer be about skipping. An equal size counts as not smaller.
    ASSERT_GE(c.result + c.boxes, static_cast<std::int64_t>(c.source.size()));
    EXPECT_EQ(task->Status, StatusSkipped);
    EXPECT_EQ(task->Note, NoteAlreadyOptimal);
    // The size reported is that of the result that was thrown away, boxes included.
    EXPECT_EQ(task->CompressedSize, c.result + c.boxes);
    EXPECT_EQ(dir.names(), std::set<std::string>{c.name});
  }
}

TEST(PipelineOutputs, RestoreSkipsNativeJxl) {
  TempDir dir;
  // FF 0A opens a bare JPEG XL codestream, which has no container and so no boxes to tell of a
  // source. The zeros after it are no picture, so the skip has to be decided from the start of the
  // file.
  writeFile(dir / "native.jxl", std::string("\xFF\x0A", 2) + std::string(100, '\0'));
  TaskRef task = processOne(dir / "native.jxl", ModeRestore);
  EXPECT_EQ(task->Status, StatusSkipped);
  EXPECT_EQ(task->Note, NoteNativeJxl);
  EXPECT_EQ(dir.names(), std::set<std::string>{"native.jxl"});
}

TEST(PipelineOutputs, VanishedSourceFailsWithTheFileSystemsText) {
  TempDir dir;
  TaskRef task = processOne(dir / "gone.jpg", ModeCompress);
  EXPECT_EQ(task->Status, StatusFailed);
  EXPECT_EQ(task->Failure, FailureReason::SourceMissing);
  // The message starts with stat, not open: the source is looked at before anything tries to read
  // it.
  EXPECT_EQ(task->ErrorMessage, "stat " + (dir / "gone.jpg") + ": No such file or directory");
  EXPECT_TRUE(dir.names().empty());
}

}  // namespace
}  // namespace tavrin::test
