/*
 * Moves descriptor 2 to the log file and keeps a stream to its old target.
 */
#include "shell/log_file.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include "model/unique_fd.h"

namespace tavrin::shell {

std::string LogFilePath() {
  return std::string(g_get_user_state_dir()) + "/Tavrin/tavrin.log";
}

std::FILE* SendStandardErrorToLog() {
  const std::string path = LogFilePath();
  gchar* folder = g_path_get_dirname(path.c_str());
  g_mkdir_with_parents(folder, 0700);
  g_free(folder);
  UniqueFd log(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!log.valid()) log.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  // Numbered 3 or above, so the copy never takes a standard stream's place.
  UniqueFd terminal(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3));
  if (!log.valid() || !terminal.valid()) return stderr;
  std::FILE* toTerminal = ::fdopen(terminal.get(), "w");
  if (toTerminal == nullptr) return stderr;
  terminal.release();  // the stream's now
  // Buffered text belongs to the old target, so it goes out before the switch.
  std::fflush(stderr);
  ::dup2(log.get(), STDERR_FILENO);
  return toTerminal;
}

}  // namespace tavrin::shell
