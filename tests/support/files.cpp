/*
 * Gives tests a scratch folder that cleans up after itself, and helpers that write, read and probe
 * files in it, reporting a failed write to the running test.
 */
#include "support/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavrin::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tavrin-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  // Errors go into ec, which is ignored, because a destructor must not throw.
  std::error_code ec;
  // Tests may take away the owner's rights to see how failures are handled.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::set<std::string> TempDir::names() const {
  std::set<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    out.insert(entry.path().lexically_relative(path_).string());  // links named, not followed
  }
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string writeFile(const std::string& path, std::string_view bytes, mode_t mode) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the stream, so the check below also catches a late write error. chmod
  // then sets the exact mode, which the umask would have trimmed at creation.
  out.close();
  if (!out || ::chmod(path.c_str(), mode) != 0) ADD_FAILURE() << "cannot write " << path;
  return path;
}

std::string writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                      mode_t mode) {
  return writeFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), mode);
}

struct stat statOf(const std::string& path) {
  // Links are followed, unlike in exists; the zeros remain when stat fails.
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace tavrin::test
