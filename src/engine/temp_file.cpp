/*
 * Creates a file under a temporary name, lets it be filled through its descriptor, and moves it to
 * a final name without overwriting anything. The folder stays open from Create() on, and names are
 * looked up relative to that descriptor, so a folder renamed meanwhile is still the right one.
 * Device and inode of the open file tell whether a name still belongs to it, both in Commit() and
 * before the destructor unlinks.
 */
#include "engine/temp_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/output_files.h"
#include "engine/path_names.h"
#include "model/sys_error.h"
#include "model/temp_names.h"

namespace tavrin {

namespace {

constexpr int kMaxNameAttempts = 10000;

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// renameat2 without replacing; file systems without the flag get a hard link, which fails on an
// existing name just the same. 0 or the error number.
int renameNoReplaceAt(int folder, const std::string& from, const std::string& to) {
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two are taken as a missing flag or call; the rest, EEXIST included, goes to the
  // caller.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
  ::unlinkat(folder, from.c_str(), 0);
  return 0;
}

}  // namespace

Result<TempFile> TempFile::Create(const std::string& folder, const std::string& stem,
                                  const std::string& ext) {
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return SysError("open", folder, errno);
  int err = EEXIST;
  for (int n = 1; n <= kMaxNameAttempts && err == EEXIST; ++n) {
    std::string name = OwnTempName(stem, n, ext);
    // O_EXCL fails on a taken name, even a dangling link, so an existing file is never opened; the
    // mode keeps other users out until CopyAttributes().
    UniqueFd fd(::openat(dir.get(), name.c_str(),
                         O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (fd.valid()) return TempFile(std::move(dir), std::move(fd), folder, std::move(name));
    err = errno;
    if (err != EEXIST) return SysError("open", JoinPath(folder, name), err);
  }
  return SysError("open", JoinPath(folder, OwnTempName(stem, 1, ext)), err);
}

TempFile::TempFile(UniqueFd folder, UniqueFd file, std::string folderPath, std::string name)
    : folder_(std::move(folder)),
      fd_(std::move(file)),
      folderPath_(std::move(folderPath)),
      name_(std::move(name)),
      path_(JoinPath(folderPath_, name_)) {}

// The source is left marked committed, so its destructor does not touch the file the new object
// now owns.
TempFile::TempFile(TempFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      fd_(std::move(other.fd_)),
      folderPath_(std::move(other.folderPath_)),
      name_(std::move(other.name_)),
      path_(std::move(other.path_)),
      committed_(std::exchange(other.committed_, true)) {}

TempFile::~TempFile() {
  if (!committed_ && fd_.valid() && entryIsOurs(name_)) {
    ::unlinkat(folder_.get(), name_.c_str(), 0);
  }
}

std::string TempFile::fdPath() const {
  return "/proc/self/fd/" + std::to_string(fd_.get());
}

// Compares the entry itself, links not followed, with the open descriptor; a failed stat counts as
// not ours, so nothing is removed in doubt.
bool TempFile::entryIsOurs(const std::string& name) const {
  struct stat entry, ours;
  return ::fstatat(folder_.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd_.get(), &ours) == 0 && sameFile(entry, ours);
}

Status TempFile::Truncate() {
  // The offset goes back too: a plain write at the old one would leave a gap of zeros at the
  // start.
  if (::ftruncate(fd_.get(), 0) != 0 || ::lseek(fd_.get(), 0, SEEK_SET) != 0) {
    return SysError("truncate", path_, errno);
  }
  return {};
}

Status TempFile::Replace(std::string_view content) {
  if (Status emptied = Truncate(); !emptied) return emptied;
  for (off_t at = 0; !content.empty();) {
    const ssize_t put = ::pwrite(fd_.get(), content.data(), content.size(), at);
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno and would repeat forever, so it is reported as EIO.
    if (put <= 0) return SysError("write", path_, put < 0 ? errno : EIO);
    content.remove_prefix(static_cast<std::size_t>(put));
    at += put;
  }
  return {};
}

Result<struct stat> TempFile::Stat() const {
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) return SysError("stat", path_, errno);
  return st;
}

// Best effort: failures are ignored, and the mask drops set-id and sticky bits. Call it after the
// last write, which would renew the modification time.
void TempFile::CopyAttributes(const struct stat& source) {
  ::fchmod(fd_.get(), source.st_mode & 0777);
  const struct timespec times[2] = {source.st_mtim, source.st_mtim};
  ::futimens(fd_.get(), times);
}

Result<std::string> TempFile::Commit(const std::string& finalName) {
  const std::string replaced = path_ + ": replaced by another file before it was put in place";
  if (!entryIsOurs(name_)) return Fail(replaced);
  for (int n = 1; n <= kMaxNameAttempts; ++n) {
    const std::string candidate = numberedName(finalName, n);
    const int err = renameNoReplaceAt(folder_.get(), name_, candidate);
    // A taken name only moves on to the next number; the file keeps its temporary name meanwhile.
    if (err == EEXIST) continue;
    const std::string target = JoinPath(folderPath_, candidate);
    if (err != 0) return SysError("rename", path_ + " " + target, err);
    // Set before the check below, so that the destructor removes nothing even when that check
    // fails.
    committed_ = true;
    // Someone swapped the entry between the check and the rename: what now bears the final name
    // is theirs, not a result of ours.
    if (!entryIsOurs(candidate)) return Fail(replaced);
    return target;
  }
  return SysError("rename", path_ + " " + JoinPath(folderPath_, finalName), EEXIST);
}

// Flushes the contents, then the folder, so that a call after Commit() also makes the new name
// durable.
Status TempFile::Sync() const {
  if (::fsync(fd_.get()) != 0) return SysError("fsync", path_, errno);
  if (::fsync(folder_.get()) != 0) return SysError("fsync", folderPath_, errno);
  return {};
}

}  // namespace tavrin
