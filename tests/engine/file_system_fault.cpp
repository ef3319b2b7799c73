// The test program's own fsetxattr comes first in symbol lookup, so the engine's calls land here;
// the C library's is found behind it.
#include "file_system_fault.h"

#include <dlfcn.h>
#include <sys/xattr.h>

#include <atomic>
#include <cerrno>
#include <string_view>

namespace tavrin::test {
namespace {

std::atomic<bool> refused{false};

using SetAttribute = int (*)(int, const char*, const void*, size_t, int);

SetAttribute libcSetAttribute() {
  static const auto found = reinterpret_cast<SetAttribute>(::dlsym(RTLD_NEXT, "fsetxattr"));
  return found;
}

}  // namespace

NoUserAttributes::NoUserAttributes() {
  refused = true;
}
NoUserAttributes::~NoUserAttributes() {
  refused = false;
}

}  // namespace tavrin::test

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size,
                         int flags) noexcept {
  if (tavrin::test::refused && std::string_view(name).starts_with("user.")) {
    errno = ENOTSUP;
    return -1;
  }
  const tavrin::test::SetAttribute next = tavrin::test::libcSetAttribute();
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return next(fd, name, value, size, flags);
}
