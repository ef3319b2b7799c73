/*
 * Gives fuzz targets a scratch file for path-based readers, and an abort that turns a broken
 * property into a crash the fuzzer reports.
 */
#include "fuzz_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace tavrin::fuzz {

const std::string& inputFile(std::string_view bytes, std::string_view extension) {
  static std::string path;
  const char* tmp = std::getenv("TMPDIR");
  path = std::string(tmp != nullptr ? tmp : "/tmp") + "/tavrin-fuzz-" + std::to_string(::getpid()) +
         std::string(extension);
  // The temporary stream closes with this statement, so the bytes are written out before a reader
  // opens the path.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace tavrin::fuzz
