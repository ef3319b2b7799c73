// The README's recipe for several machines, on one: GNU parallel splits a NUL list into shards of
// tavrin-cli, one shard is stopped in the middle, and the same command is run again.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "cli_fixture.h"
#include "engine/result_proof.h"

namespace tavrin::test {
namespace {

using Json = nlohmann::json;

struct Totals {
  int summaries = 0, converted = 0, already = 0, busy = 0, failed = 0, notProcessed = 0;
};

// The shards share one standard output, so it holds a summary line from each of them among the
// lines about single files, which are passed over. A line that does not parse fails the test
// without an exception, and the object check must come before `j["type"]`, which needs an object.
Totals addSummaries(const std::string& out) {
  Totals t;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const Json j = Json::parse(line, nullptr, false);
    EXPECT_TRUE(j.is_object()) << line;
    if (!j.is_object() || j["type"] != "summary") continue;
    ++t.summaries;
    t.converted += j["converted"].get<int>();
    t.already += j["already_converted"].get<int>();
    t.busy += j["busy"].get<int>();
    t.failed += j["failed"].get<int>();
    t.notProcessed += j["not_processed"].get<int>();
  }
  return t;
}

int countResults(const TempDir& dir) {
  int n = 0;
  for (const std::string& name : dir.names()) n += name.ends_with(".jxl");
  return n;
}

using CliShards = CliFixture;

TEST_F(CliShards, ShardStoppedMidwayAndRunAgainConvertsEveryPhotoOnce) {
  if (!exists("/usr/bin/parallel")) GTEST_SKIP() << "GNU parallel is not installed";
  // At the end the folder must hold 123 names: 60 photos, 60 results and the 3 album folders.
  constexpr int kPhotos = 60, kShards = 3;
  TempDir dir;
  std::string list;
  for (int i = 0; i < kPhotos; ++i) {
    const std::string name =
        "album " + std::to_string(i % kShards) + "/p" + std::to_string(i) + ".jpg";
    writeFile(dir / name, makeJpeg({.width = 96, .height = 72, .seed = i, .noise = 3}));
    list += name + '\0';
  }
  writeFile(io_ / "list", list);
  // Each shard notes its process id, then becomes tavrin-cli with its share of the list.
  const std::string shard =
      writeFile(io_ / "shard.sh",
                "#!/bin/sh\necho $$ > \"$0.$PARALLEL_SEQ\"\n"
                "exec \"" TAVRIN_CLI_PATH "\" compress --json --jobs 1 -- \"$@\"\n",
                0755);
  // `-0` splits the list at its NUL bytes, so the space in "album 1/p4.jpg" does not cut the name
  // in two. `-X` puts many names into one command, and the test counts on exactly three commands,
  // one summary from each.
  const std::vector<std::string> command = {
      "parallel", "-0", "-X", "--jobs", std::to_string(kShards), "--arg-file", io_ / "list", shard};

  const pid_t first = spawn(command, dir.path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // The signal must come after shard 1 has noted its process id and while photos are still
  // waiting. The deadline ends the wait after two minutes if results never appear.
  while ((!exists(shard + ".1") || countResults(dir) < kShards) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const pid_t victim = std::stoi(readFile(shard + ".1"));
  // The signal goes to one tavrin-cli and not to parallel, so the other two shards run to their
  // end.
  ASSERT_EQ(::kill(victim, SIGTERM), 0);
  const CliRun stopped = finish(first);
  // GNU parallel exits with the number of jobs that failed, here one.
  EXPECT_EQ(stopped.exitCode, 1) << "one shard was stopped\n" << stopped.err;
  const Totals before = addSummaries(stopped.out);
  EXPECT_EQ(before.summaries, kShards) << stopped.out;
  EXPECT_GT(before.notProcessed, 0) << "the shard was stopped before its end";

  const CliRun again = finish(spawn(command, dir.path()));
  EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
  const Totals after = addSummaries(again.out);
  EXPECT_EQ(after.summaries, kShards);
  EXPECT_EQ(after.converted + after.already, kPhotos) << again.out;
  // What the first run converted, in the stopped shard too, must be recognised and not converted
  // again.
  EXPECT_EQ(after.already, before.converted);
  EXPECT_EQ(after.failed + after.busy + after.notProcessed, 0);

  // Every photo has exactly its own result, which rebuilds it, and nothing else is left.
  EXPECT_EQ(dir.names().size(), static_cast<std::size_t>(2 * kPhotos + kShards));
  for (int i = 0; i < kPhotos; ++i) {
    const std::string stem =
        dir / ("album " + std::to_string(i % kShards) + "/p" + std::to_string(i));
    EXPECT_TRUE(ProveJxlAgainstSource({}, stem + ".jpg", stem + ".jxl")) << stem;
  }
}

}  // namespace
}  // namespace tavrin::test
