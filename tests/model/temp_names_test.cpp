// Leftovers of killed runs are told from temporaries still being written, also in a folder that
// several machines share.

#include "model/temp_names.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrin {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

TEST(TempNames, OnlyTemporariesNoProcessCanStillWriteAreStale) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string tag = OwnTempName("", 1, "").substr(kTempMarker.size());
  const std::string host = tag.substr(0, tag.find('-'));
  const std::string elsewhere = host == "h00000000" ? "h11111111" : "h00000000";
  const std::string ownPid = std::to_string(::getpid());
  const struct {
    std::string name;
    seconds unchangedFor;
    bool stale;
  } cases[] = {
      {OwnTempName("a", 1, ".jxl"), hours(48), false},  // this process is running
      {"a.$temp$" + host + "-" + dead + "-9.jxl", seconds(0), true},
      {"a.$temp$" + host + "-" + ownPid + "-9-2.png", seconds(0), true},  // the pid was reused
      {"a.$temp$" + elsewhere + "-" + dead + "-9.jxl", seconds(0), false},
      {"a.$temp$" + elsewhere + "-" + dead + "-9.jxl", kAbandonedAfter - seconds(1), false},
      {"a.$temp$" + elsewhere + "-" + dead + "-9.jxl", kAbandonedAfter, true},
      {"a.$temp$" + dead + "-9.jpg", seconds(0), false},  // an earlier version's, any machine's
      {"a.$temp$" + dead + "-9.jpg", kAbandonedAfter, true},
      {"a.$temp$hxyz-" + dead + "-9.jxl", hours(48), false},             // not a machine
      {"a.$temp$" + elsewhere + "-" + dead + ".jxl", hours(48), false},  // no start time
      {"a.$temp$" + elsewhere + "-" + dead + "-9.txt", hours(48), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsStaleTempName(c.name, c.unchangedFor), c.stale)
        << c.name << " unchanged for " << c.unchangedFor.count() << " s";
  }
}

}  // namespace
}  // namespace tavrin
