#pragma once
// Temporary folders and the file helpers tests set up and inspect them with.

#include <sys/stat.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Names of every entry below the folder, relative, sorted.
  std::set<std::string> names() const;

 private:
  std::string path_;
};

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);
// Writes the file, and the folders it needs, with the given mode; returns the path. A file that
// cannot be written fails the running test.
std::string writeFile(const std::string& path, std::string_view bytes, mode_t mode = 0644);
std::string writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                      mode_t mode = 0644);
struct stat statOf(const std::string& path);
// True for anything at the path, a dangling link included.
bool exists(const std::string& path);

}  // namespace tavrin::test
