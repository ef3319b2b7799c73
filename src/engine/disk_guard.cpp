/*
 * Asks statvfs for the space left to unprivileged users and weighs it against a fixed floor.
 */
#include "engine/disk_guard.h"

#include <sys/statvfs.h>

#include "engine/path_names.h"

namespace tavrin {

bool HasEnoughDiskSpace(const std::string& path) {
  std::string folder = path.find('/') == std::string::npos ? "" : FolderOf(path);
  if (folder.empty() || folder == ".") folder = path;
  struct statvfs fs;
  if (::statvfs(folder.c_str(), &fs) != 0) return true;
  // f_bavail counts units of f_frsize; f_bsize stands in only when that is zero.
  const unsigned long blockSize = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  if (blockSize == 0) return true;
  return static_cast<std::uint64_t>(blockSize) * static_cast<std::uint64_t>(fs.f_bavail) >=
         kMinFreeBytes;
}

}  // namespace tavrin
