/*
 * Hands one path to GIO's trash call and turns its outcome into a Status.
 */
#include "cli/desktop_trash.h"

#include <gio/gio.h>

namespace tavrin::cli {

Status MoveToDesktopTrash(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());  // relative paths are taken from the cwd
  GError* error = nullptr;
  const bool trashed = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (trashed) return {};
  // The message is read before g_error_free releases it.
  Error failure = Fail(error != nullptr ? error->message : "cannot move to the trash: " + path);
  if (error != nullptr) g_error_free(error);
  return failure;
}

}  // namespace tavrin::cli
