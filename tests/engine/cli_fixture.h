#pragma once
// Runs tavrin-cli (or another program) as a user runs it, output captured in files.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_support.h"

namespace tavrin::test {

struct CliRun {
  int exitCode = -1;
  std::string out, err;
};

class CliFixture : public ::testing::Test {
 protected:
  // Starts tavrin-cli in `cwd`, with standard input read from `input`; its output goes to files
  // read back by finish(). `wrapper` runs the program (strace and its options), when given.
  pid_t start(const std::vector<std::string>& args, const std::string& cwd,
              const std::vector<std::string>& wrapper = {}, const std::string& input = "/dev/null");
  // Any program, found on PATH when its name has no slash.
  pid_t spawn(std::vector<std::string> argv, const std::string& cwd,
              const std::string& input = "/dev/null");
  CliRun finish(pid_t pid);
  CliRun run(const std::vector<std::string>& args, const std::string& cwd = "/",
             const std::vector<std::string>& wrapper = {}, const std::string& input = "/dev/null") {
    return finish(start(args, cwd, wrapper, input));
  }

  // Every line of standard output must be a JSON object; the last one is the summary.
  static std::vector<nlohmann::json> jsonLines(const std::string& out);

  TempDir io_;

 private:
  std::map<pid_t, int> outputs_;  // which numbered output files a started process writes
  int started_ = 0;
};

}  // namespace tavrin::test
