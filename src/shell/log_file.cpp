#include "shell/log_file.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

namespace tavrin::shell {

std::string LogFilePath() {
  return std::string(g_get_user_state_dir()) + "/Tavrin/tavrin.log";
}

std::FILE* SendStandardErrorToLog() {
  const std::string path = LogFilePath();
  gchar* folder = g_path_get_dirname(path.c_str());
  g_mkdir_with_parents(folder, 0700);
  g_free(folder);
  int log = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (log < 0) log = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int terminal = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  std::FILE* toTerminal = terminal >= 0 ? ::fdopen(terminal, "w") : nullptr;
  if (log < 0 || toTerminal == nullptr) {
    if (log >= 0) ::close(log);
    if (toTerminal != nullptr)
      std::fclose(toTerminal);
    else if (terminal >= 0)
      ::close(terminal);
    return stderr;
  }
  std::fflush(stderr);
  ::dup2(log, STDERR_FILENO);
  ::close(log);
  return toTerminal;
}

}  // namespace tavrin::shell
