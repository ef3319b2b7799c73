/*
 * Starts child processes with their standard streams tied to files, then collects the exit status
 * and both outputs once the child has ended. start() puts the wrapper and the CLI's path before
 * the arguments and passes the command to spawn(), which numbers the output files and notes the
 * number under the new pid. finish() waits for that pid and reads the files of the same number
 * back, so it needs a pid that came from one of those two.
 */
#include "cli_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <sstream>

extern char** environ;

namespace tavrin::test {

pid_t CliFixture::start(const std::vector<std::string>& args, const std::string& cwd,
                        const std::vector<std::string>& wrapper, const std::string& input) {
  std::vector<std::string> argv = wrapper;
  argv.push_back(TAVRIN_CLI_PATH);
  argv.insert(argv.end(), args.begin(), args.end());
  return spawn(std::move(argv), cwd, input);
}

pid_t CliFixture::spawn(std::vector<std::string> argv, const std::string& cwd,
                        const std::string& input) {
  const int n = started_++;
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  const std::string out = io_ / ("out" + std::to_string(n)),
                    err = io_ / ("err" + std::to_string(n));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions take effect in the child in the order they are added, so a relative `input` is
  // opened from the test's own folder, before the change to `cwd`.
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = -1;
  EXPECT_EQ(posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ), 0) << raw[0];
  posix_spawn_file_actions_destroy(&actions);
  outputs_[pid] = n;
  return pid;
}

CliRun CliFixture::finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string n = std::to_string(outputs_[pid]);
  // A child ended by a signal gets 128 plus the signal's number, as in a shell: SIGKILL, 9, gives
  // 137.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
          readFile(io_ / ("out" + n)), readFile(io_ / ("err" + n))};
}

std::vector<nlohmann::json> CliFixture::jsonLines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(parsed.is_object()) << "not JSON: " << line;
    if (parsed.is_object()) lines.push_back(std::move(parsed));
  }
  EXPECT_FALSE(lines.empty());
  if (!lines.empty()) {
    EXPECT_EQ(lines.back()["type"], "summary") << out;
  }
  return lines;
}

}  // namespace tavrin::test
