/*
 * Takes a snapshot of a file's device, inode, size and times, and later holds a path against it
 * without reading any content.
 */
#include "engine/source_identity.h"

#include <cerrno>

#include "engine/regular_file.h"
#include "model/sys_error.h"

namespace tavrin {

namespace {

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

SourceIdentity IdentityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

Result<SourceIdentity> IdentifySource(const std::string& path) {
  Result<UniqueFd> fd = openRegularFile(path);
  if (!fd) return fd.error();
  struct stat st;
  if (::fstat(fd->get(), &st) != 0) return SysError("stat", path, errno);
  return IdentityOf(st);
}

Status RequireUnchanged(const std::string& path, const SourceIdentity& proven) {
  struct stat now;
  // A symbolic link put at the path is judged as itself, not by its target, so it does not match.
  if (::lstat(path.c_str(), &now) != 0) return SysError("stat", path, errno);
  const SourceIdentity current = IdentityOf(now);
  // The change time catches a rewrite that restores size and modification time; a mere chmod or
  // new hard link counts as a change too.
  if (current.device == proven.device && current.inode == proven.inode &&
      current.size == proven.size && sameTime(current.modified, proven.modified) &&
      sameTime(current.changed, proven.changed)) {
    return {};
  }
  return Fail("changed after it was proven", FailureReason::ChangedAfterProof);
}

}  // namespace tavrin
