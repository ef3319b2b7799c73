// Temporary results are reached through their descriptor: whatever another account does to the
// name, nothing but our own file is ever written, truncated, chmod-ed or put in place.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "engine/temp_file.h"
#include "model/temp_names.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// Part of the error that Commit gives; the tests look for it inside the longer message.
constexpr char kReplaced[] = "replaced by another file before it was put in place";

// What happens to the temporary's name while its descriptor is still open.
enum Meddling { Untouched, SwappedForLink, Removed };

// Puts a link to `victim` where the temporary file's name was.
void meddle(Meddling how, const std::string& temp, const std::string& victim) {
  if (how == Untouched) return;
  // The name has to be free first, since symlink does not replace an existing entry. The open
  // descriptor still reaches the unlinked file.
  ASSERT_EQ(::unlink(temp.c_str()), 0);
  if (how == SwappedForLink) {
    ASSERT_EQ(::symlink(victim.c_str(), temp.c_str()), 0);
  }
}

TEST(TempFile, OnlyTheFileWrittenThroughItsDescriptorIsPutInPlace) {
  const struct {
    Meddling how;
    std::set<std::string> left;  // in the folder, once the temporary is gone
  } cases[] = {
      {Untouched, {"photo.jxl"}},
      {SwappedForLink, {OwnTempName("photo", 1, ".jxl")}},  // the stranger's link stays
      {Removed, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir, elsewhere;
    const std::string victim = writeFile(elsewhere / "id_ed25519", "secret", 0600);
    {
      // The inner block ends the temporary's life before the folder and the victim are checked, so
      // its cleanup is tested along with Commit.
      Result<TempFile> temp = TempFile::Create(dir.path(), "photo", ".jxl");
      ASSERT_TRUE(temp) << temp.error().message;
      ASSERT_EQ(::write(temp->fd(), "result", 6), 6);
      meddle(c.how, temp->path(), victim);
      // The file must hold exactly "result" at the end, so this has to drop the first six bytes
      // and the next write has to start at offset 0. Had it gone by name, the victim would have
      // been emptied through the link.
      ASSERT_TRUE(temp->Truncate());
      ASSERT_EQ(::write(temp->fd(), "result", 6), 6);
      struct stat source = statOf(victim);
      // Differs from the victim's 0600 on purpose: a change of mode that followed the link would
      // show in the last check.
      source.st_mode = 0644;
      temp->CopyAttributes(source);
      Result<std::string> placed = temp->Commit("photo.jxl");
      if (c.how == Untouched) {
        ASSERT_TRUE(placed) << placed.error().message;
        EXPECT_EQ(*placed, dir / "photo.jxl");
        EXPECT_EQ(readFile(*placed), "result");
        EXPECT_EQ(statOf(*placed).st_mode & 0777, 0644u);
      } else {
        ASSERT_FALSE(placed);
        EXPECT_NE(placed.error().message.find(kReplaced), std::string::npos);
      }
    }
    EXPECT_EQ(dir.names(), c.left);
    EXPECT_EQ(readFile(victim), "secret");
    EXPECT_EQ(statOf(victim).st_mode & 0777, 0600u);
  }
}

TEST(TempFile, AnUncommittedTemporaryIsRemovedButNeverWhatTookItsName) {
  TempDir dir, elsewhere;
  const std::string victim = writeFile(elsewhere / "notes.txt", "keep");
  std::string first, second;
  {
    // Two temporaries for the same photo are alive at once, so they need different names.
    Result<TempFile> a = TempFile::Create(dir.path(), "photo", ".png");
    Result<TempFile> b = TempFile::Create(dir.path(), "photo", ".png");
    ASSERT_TRUE(a && b);
    // The paths are copied because both objects are gone when the names are checked.
    first = a->path(), second = b->path();
    EXPECT_NE(first, second);
    meddle(SwappedForLink, second, victim);
  }
  EXPECT_NE(::access(first.c_str(), F_OK), 0);
  struct stat link;
  // Looks at the link itself, so success means that the cleanup left the stranger's link alone.
  EXPECT_EQ(::lstat(second.c_str(), &link), 0);
  EXPECT_EQ(readFile(victim), "keep");
}

// The swap happens while the photo is encoded, before its result is written.
TEST(TempFile, SwappingTheNameDuringATaskRedirectsNothing) {
  TempDir photos, elsewhere;
  const std::string victim = writeFile(elsewhere / "id_ed25519", "secret", 0600);
  const std::string jpeg = makeJpeg({.width = 1200, .height = 900, .noise = 60});
  const std::string source = writeFile(photos / "photo.jpg", jpeg);
  std::atomic<bool> done{false}, swappedEmpty{false};
  std::thread stranger([&] {
    // Scans the folder until it has swapped an empty temporary, or until the task is over.
    while (!done && !swappedEmpty) {
      for (const std::string& name : photos.names()) {
        const std::string temp = photos / name;
        struct stat st;
        // Only regular files count, so the thread does not take its own link for a new temporary.
        // The file may also vanish between the listing and this call, which is no error here.
        if (name.find(".$temp$") == std::string::npos || ::lstat(temp.c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode)) {
          continue;
        }
        meddle(SwappedForLink, temp, victim);
        // The size was read before the swap; zero means that no part of the result had been
        // written yet. After a later swap the loop goes on, and the assertion below reports it if
        // no empty one follows.
        swappedEmpty = st.st_size == 0;
      }
    }
  });
  TaskRef task = processOne(source, ModeCompress, deletingSources());
  // Set before joining, or a thread that never found an empty temporary would loop forever.
  done = true;
  stranger.join();
  ASSERT_TRUE(swappedEmpty) << "the swap came after the result was written";
  EXPECT_EQ(task->Status, StatusFailed);
  EXPECT_NE(task->ErrorMessage.find(kReplaced), std::string::npos) << task->ErrorMessage;
  EXPECT_EQ(readFile(victim), "secret");
  EXPECT_EQ(statOf(victim).st_mode & 0777, 0600u);
  // Deleting the source was asked for, yet it must survive, because its result was never put in
  // place.
  EXPECT_EQ(readFile(source), jpeg);
  EXPECT_EQ(photos.names().size(), 2u);  // the source and the stranger's link
}

}  // namespace
}  // namespace tavrin::test
