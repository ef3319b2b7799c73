// Linked into the programs only. libjxl prints through glibc's checked printf entry points;
// an executable's own definitions of them come first in symbol lookup, so its calls land here.
// A line printed from libjxl's code goes to engine/libjxl_log.h; every other call is passed on
// to the C library unchanged.
#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/libjxl_log.h"

namespace {

using VfprintfChk = int (*)(FILE*, int, const char*, va_list);

VfprintfChk next() {
  static const auto found = reinterpret_cast<VfprintfChk>(::dlsym(RTLD_NEXT, "__vfprintf_chk"));
  return found;
}

// Any function of libjxl tells where the library was loaded.
bool fromLibjxl(const void* caller) {
  static const void* const library = [] {
    Dl_info info{};
    void* known = ::dlsym(RTLD_DEFAULT, "JxlDecoderVersion");
    return known != nullptr && ::dladdr(known, &info) != 0 ? info.dli_fbase : nullptr;
  }();
  Dl_info info{};
  return library != nullptr && ::dladdr(caller, &info) != 0 && info.dli_fbase == library;
}

int print(const void* caller, FILE* stream, int flag, const char* format, va_list args) {
  if (stream == stderr && fromLibjxl(caller)) {
    char line[512];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    const std::size_t kept =
        std::min(static_cast<std::size_t>(std::max(length, 0)), sizeof line - 1);
    if (length >= 0 && tavrin::TakeLibjxlLine(format, {line, kept})) return length;
  }
  if (VfprintfChk real = next()) return real(stream, flag, format, args);
  return std::vfprintf(stream, format, args);
}

}  // namespace

extern "C" int __vfprintf_chk(FILE* stream, int flag, const char* format, va_list args) {
  return print(__builtin_return_address(0), stream, flag, format, args);
}

extern "C" int __fprintf_chk(FILE* stream, int flag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = print(__builtin_return_address(0), stream, flag, format, args);
  va_end(args);
  return length;
}
