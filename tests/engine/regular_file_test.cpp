// Readers of photos and lists look at what a name is before they open it: a terminal handed over
// as a file must never become the program's controlling terminal.

#include "engine/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/jxl_container.h"
#include "engine/verifier.h"
#include "model/file_io.h"

namespace tavrin::test {
namespace {

TEST(RegularFile, ATerminalIsNeverOpenedByAReader) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> read;
  } readers[] = {
      {"engine reader",
       [](const std::string& p) { static_cast<void>(readRegularFile(p, 1 << 20)); }},
      {"settings reader", [](const std::string& p) { static_cast<void>(ReadRegularFile(p)); }},
      {"JXL inspection", [](const std::string& p) { static_cast<void>(InspectJxl(p)); }},
      {"checksum", [](const std::string& p) { static_cast<void>(fileSHA256(p)); }},
  };
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.name);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A session without a terminal takes the first terminal it opens without O_NOCTTY.
      const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
      if (master < 0 || ::setsid() < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ::_exit(2);
      }
      reader.read(::ptsname(master));
      ::_exit(::open("/dev/tty", O_RDONLY) >= 0 ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the terminal became the controlling one";
  }
}

}  // namespace
}  // namespace tavrin::test
