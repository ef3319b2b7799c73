#pragma once
// The file system's own wording of a failed call: "open /d/photo.jpg: No such file or directory".

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "model/error.h"

namespace tavrin {

// What an errno alone tells; the caller knows more (reading the source, writing its folder).
inline FailureReason ReasonForErrno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return FailureReason::DiskFull;
    case EFBIG:
      return FailureReason::TooLarge;
    case EROFS:
      return FailureReason::FolderNotWritable;
    default:
      return FailureReason::Unknown;
  }
}

inline Error SysError(std::string_view op, std::string_view path, int err) {
  std::string text(op);
  text += ' ';
  text += path;
  text += ": ";
  text += std::strerror(err);
  return Fail(std::move(text), ReasonForErrno(err));
}

}  // namespace tavrin
