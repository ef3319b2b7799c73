#pragma once
// The file system's own wording of a failed call: "open /d/photo.jpg: No such file or directory".

#include <cstring>
#include <string>
#include <string_view>

#include "model/error.h"

namespace tavrin {

inline Error SysError(std::string_view op, std::string_view path, int err) {
  std::string text(op);
  text += ' ';
  text += path;
  text += ": ";
  text += std::strerror(err);
  return Fail(std::move(text));
}

}  // namespace tavrin
