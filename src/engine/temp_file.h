#pragma once
// The temporary file a task writes its result into, handled through descriptors from the moment
// it is created: in a folder other accounts can write to, swapping its name for a symbolic link
// must never redirect a write, a truncation, a chmod or the final rename to another file.

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "model/error.h"
#include "model/unique_fd.h"

namespace tavrin {

class TempFile {
 public:
  // Creates, exclusively and never through a symbolic link, the first free name of
  // OwnTempName(stem, 1, ext), (stem, 2, ext), … in folder, which stays open so every later step
  // happens in the same folder whatever becomes of its path.
  static Result<TempFile> Create(const std::string& folder, const std::string& stem,
                                 const std::string& ext);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  // Removes the entry unless it was committed, and only while it still names our file.
  ~TempFile();

  // Open for reading and writing.
  int fd() const { return fd_.get(); }
  // Where the file was created; for messages, never for opening it again.
  const std::string& path() const { return path_; }
  // A name that reaches this very file, whatever happens to its entry, for readers in this
  // process ("/proc/self/fd/N").
  std::string fdPath() const;

  // Drops every byte written so far.
  Status Truncate();
  // Makes the file hold exactly content.
  Status Replace(std::string_view content);
  Result<struct stat> Stat() const;
  // The source's permission bits and its access and modification times (to the nanosecond).
  // Failures are ignored: the content is what was proven.
  void CopyAttributes(const struct stat& source);

  // Renames the file to finalName in its folder without ever replacing an entry: when the name
  // is taken, "stem (2).ext", "stem (3).ext", … are tried. Fails when the entry no longer holds
  // the file written through fd(). Returns the path actually used.
  Result<std::string> Commit(const std::string& finalName);
  // Flushes the file's data and its folder's entries to disk.
  Status Sync() const;

 private:
  TempFile(UniqueFd folder, UniqueFd file, std::string folderPath, std::string name);
  // Whether name in the folder is our file itself, not something put in its place.
  bool entryIsOurs(const std::string& name) const;

  UniqueFd folder_, fd_;
  std::string folderPath_, name_, path_;
  bool committed_ = false;
};

}  // namespace tavrin
