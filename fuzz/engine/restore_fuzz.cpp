// A whole restore from a file's bytes: whatever they hold, it ends in a result or an error, within
// the budget, and a result's size is what was written.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/jxl_container.h"
#include "engine/jxl_restore.h"
#include "fuzz_file.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string& path = fuzz::inputFile(bytes, ".jxl");
  const JxlKind kind = InspectJxl(path);
  if (kind == JxlNative) return 0;
  const std::string out = path + ".out";
  const int fd = ::open(out.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  fuzz::require(fd >= 0, "the output can be made");
  const Result<std::int64_t> restored = RestoreJxl({}, path, kind, {fd, out}, fuzz::kBudget);
  if (restored) fuzz::require(::lseek(fd, 0, SEEK_END) == *restored, "every byte is counted");
  ::close(fd);
  ::unlink(out.c_str());
  return 0;
}
