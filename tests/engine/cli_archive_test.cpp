// tavrin-cli over archives: file lists, reruns, locks held by other processes, JSON, dry runs and
// names that must not reach the terminal raw.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_fixture.h"
#include "model/temp_names.h"
#include "model/unique_fd.h"

namespace tavrin::test {
namespace {

using Json = nlohmann::json;

// Adds two views to the CLI fixture: the status reported for each source, and the state of a
// folder on disk. Tests compare the first with what the program claims and the second with what it
// really did.
class CliArchive : public CliFixture {
 protected:
  // source -> status of every file line.
  static std::map<std::string, std::string> statuses(const std::vector<Json>& lines) {
    std::map<std::string, std::string> out;
    for (const Json& l : lines) {
      // The lines are const, and reading a missing key of a const Json object is undefined, so
      // every line needs a "type" and every file line a "source" and a "status".
      if (l["type"] == "file") out[l["source"]] = l["status"];
    }
    return out;
  }
  // Names, sizes and modification times of everything below the folder.
  static std::map<std::string, std::string> snapshot(const TempDir& dir) {
    std::map<std::string, std::string> out;
    for (const std::string& name : dir.names()) {
      const struct stat st = statOf(dir / name);
      // Folders are left out because their modification time changes whenever an entry is added or
      // removed.
      if (S_ISDIR(st.st_mode)) continue;
      out[name] = std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
                  std::to_string(st.st_mtim.tv_nsec) + ":" + readFile(dir / name);
    }
    return out;
  }
};

// Listed names go through the same rules as scanned ones: "sub" is walked and yields sub/deep.jxl,
// while notes.txt and the name with the temporary marker yield nothing. An empty entry is passed
// over, and the missing gone.jpg doesn't keep the others from being converted.
TEST_F(CliArchive, FileListsTakeAnyNameThroughTheScanRules) {
  const struct {
    bool nul;
    std::vector<std::string> listed;    // as written in the list
    std::set<std::string> wantResults;  // .jxl files made
  } cases[] = {
      {true,
       {"new\nline.jpg", "tab\tand space .jpg", "-dash.jpg", "quote'd.png", "sub", "notes.txt", "",
        "gone.jpg"},
       {"new\nline.jxl", "tab\tand space .jxl", "-dash.jxl", "quote'd.jxl", "sub/deep.jxl"}},
      {false,
       {" leading space.jpg", "-dash.jpg", "x.$temp$.jpg", "sub", "", "gone.jpg"},
       {" leading space.jxl", "-dash.jxl", "sub/deep.jxl"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const std::string& name : c.listed) {
      if (name.ends_with(".jpg") && name != "gone.jpg") writeFile(dir / name, makeJpeg({}));
      if (name.ends_with(".png")) writeFile(dir / name, makePng(48, 32));
    }
    writeFile(dir / "notes.txt", "text");
    writeFile(dir / "sub/deep.jpg", makeJpeg({.seed = 2}));
    std::string list;
    // Ends every name with the separator, the last one too. The NUL is appended as a char, so the
    // string keeps it and the names after it.
    for (const std::string& name : c.listed) list += name + (c.nul ? '\0' : '\n');
    // The list lies outside the folder being converted, so it can't turn up among the names
    // checked below.
    writeFile(io_ / "list", list);

    // The list is fed to standard input, which "-" reads. Without -0 the names are split at
    // newlines, and --jobs=2 merely fills the argument's place.
    const CliRun r = run({"compress", "--files-from", "-", c.nul ? "-0" : "--jobs=2"}, dir.path(),
                         {}, io_ / "list");
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;  // gone.jpg cannot be read
    EXPECT_NE(r.err.find("cannot read 'gone.jpg'"), std::string::npos) << r.err;
    for (const std::string& result : c.wantResults) EXPECT_TRUE(exists(dir / result)) << result;
    std::set<std::string> made;
    for (const std::string& name : dir.names()) {
      if (name.ends_with(".jxl")) made.insert(name);
    }
    // Comparing the whole set also catches results that should not exist, such as one for
    // x.$temp$.jpg.
    EXPECT_EQ(made, c.wantResults) << r.out;
  }
}

// A second run over a converted folder must recognise the earlier results, convert nothing and
// still apply the source option: with delete, the three sources go although this run made no
// result for them.
TEST_F(CliArchive, RerunTrustsProvenResultsAndHandlesTheirSources) {
  const struct {
    const char* name;
    std::vector<std::vector<std::string>> before;  // runs that convert the folder first
    std::vector<std::string> rerun;
    std::set<std::string> want;
  } cases[] = {
      {"compress, keep",
       {{"compress", "."}},
       {"compress", "."},
       {"a.jpg", "a.jxl", "b.png", "b.jxl", "sub", "sub/c.jpg", "sub/c.jxl"}},
      {"compress, delete",
       {{"compress", "."}},
       {"compress", "--source", "delete", "."},
       {"a.jxl", "b.jxl", "sub", "sub/c.jxl"}},
      {"restore, keep",
       {{"compress", "-s", "delete", "."}, {"restore", "."}},
       {"restore", "."},
       {"a.jpg", "a.jxl", "b.png", "b.jxl", "sub", "sub/c.jpg", "sub/c.jxl"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string a = makeJpeg({.seed = 1}), b = makePng(48, 32, 2), cc = makeJpeg({.seed = 3});
    writeFile(dir / "a.jpg", a);
    writeFile(dir / "b.png", b);
    writeFile(dir / "sub/c.jpg", cc);
    for (const auto& args : c.before) ASSERT_EQ(run(args, dir.path()).exitCode, 0) << c.name;
    // Taken after the preparing runs, so it holds the results together with the sources that are
    // still there.
    const auto results = snapshot(dir);

    std::vector<std::string> args = c.rerun;
    // Goes in behind the subcommand, which has to stay first: compress --json --source delete .
    args.insert(args.begin() + 1, "--json");
    const CliRun r = run(args, dir.path());
    EXPECT_EQ(r.exitCode, 0) << c.name << r.out << r.err;
    EXPECT_EQ(dir.names(), c.want) << c.name << r.out << r.err;
    const std::vector<Json> lines = jsonLines(r.out);
    EXPECT_EQ(lines.back()["already_converted"], 3) << c.name << r.out;
    EXPECT_EQ(lines.back()["converted"], 0) << c.name << r.out;
    // Walks the later snapshot, so sources deleted by the rerun are not looked up; a name that is
    // new would make at() throw.
    for (const auto& [name, state] : snapshot(dir)) {  // what stayed is untouched, results too
      EXPECT_EQ(state, results.at(name)) << c.name << " " << name;
    }
  }
}

// Three ways a result's name can mislead: damaged bytes, a sound result of another photo, and two
// sources competing for one stem. The file in the way is kept, and the new result gets a numbered
// name.
TEST_F(CliArchive, ResultThatDoesNotProveOutIsLeftAloneAndTheSourceConvertedAgain) {
  TempDir dir;
  const std::string photo = makeJpeg({.seed = 1});
  writeFile(dir / "tampered.jpg", photo);
  writeFile(dir / "swapped.jpg", photo);
  writeFile(dir / "other.jpg", makeJpeg({.seed = 9}));
  // pair.jpg and pair.png share a stem.
  writeFile(dir / "pair.jpg", makeJpeg({.width = 128, .height = 96, .seed = 4}));
  writeFile(dir / "pair.png", makePng(32, 24, 5));
  ASSERT_EQ(run({"compress", "."}, dir.path()).exitCode, 0);
  std::string bytes = readFile(dir / "tampered.jxl");
  // XOR with a nonzero value always changes the byte, and the file keeps its size, so the size
  // alone can't reveal the damage.
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
  writeFile(dir / "tampered.jxl", bytes);
  writeFile(dir / "swapped.jxl", readFile(dir / "other.jxl"));  // a real result, of another photo

  CliRun r = run({"compress", "."}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // Five sources but seven results: tampered and swapped each gain a numbered copy beside the
  // distrusted file, while the pair got its two names in the first run and must not gain a third.
  const std::set<std::string> results = {"other.jxl",       "pair (2).jxl", "pair.jxl",
                                         "swapped (2).jxl", "swapped.jxl",  "tampered (2).jxl",
                                         "tampered.jxl"};
  std::set<std::string> want = results;
  want.insert({"other.jpg", "pair.jpg", "pair.png", "swapped.jpg", "tampered.jpg"});
  EXPECT_EQ(dir.names(), want);
  EXPECT_EQ(readFile(dir / "tampered.jxl"), bytes);  // never trusted, never touched
  EXPECT_NE(r.out.find("tampered.jxl was already there but is not trusted"), std::string::npos)
      << r.out;

  // The next rerun finds each source's own result, numbered or not, and makes nothing new.
  r = run({"compress", "--source", "delete", "."}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // The sources are gone, so a good result was found for every one of them. The damaged and the
  // swapped file are still there, since deleting applies to sources and not to results.
  EXPECT_EQ(dir.names(), results) << r.out;
}

// Both processes walk the same folder at once, and which of them gets a photo depends on timing.
// The test therefore checks the combined outcome and not how the work was shared.
TEST_F(CliArchive, TwoProcessesOverOneFolderConvertEachSourceOnce) {
  TempDir dir;
  constexpr int kPhotos = 16;
  for (int i = 0; i < kPhotos; ++i) {
    // Grain makes every photo shrink, so each one ends with a result.
    writeFile(dir / ("p" + std::to_string(i) + ".jpg"),
              makeJpeg({.width = 96, .height = 72, .seed = i, .noise = 3}));
  }
  const std::vector<std::string> args = {"compress", "--json", "--jobs", "2", "."};
  // Both are started before either is waited for; otherwise the second would find a finished
  // folder.
  const pid_t first = start(args, dir.path()), second = start(args, dir.path());
  const CliRun runs[] = {finish(first), finish(second)};

  std::map<std::string, int> converted;
  for (const CliRun& r : runs) {
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const auto& [source, status] : statuses(jsonLines(r.out))) {
      // "busy" means the other process holds the source at that moment, "already-converted" that
      // it has finished with it. Neither is an error, so both runs must exit with 0.
      EXPECT_TRUE(status == "converted" || status == "busy" || status == "already-converted")
          << source << " " << status << "\n"
          << r.out;
      if (status == "converted") ++converted[source];
    }
  }
  // All 16 photos appear, and the loop below allows one conversion for each across both runs.
  EXPECT_EQ(converted.size(), kPhotos);
  for (const auto& [source, times] : converted) EXPECT_EQ(times, 1) << source;
  EXPECT_EQ(dir.names().size(), 2u * kPhotos) << "no numbered copies";
}

TEST_F(CliArchive, SourceHeldByAnotherProcessIsSkippedAsBusy) {
  TempDir dir;
  writeFile(dir / "held.jpg", makeJpeg({}));
  writeFile(dir / "free.jpg", makeJpeg({.seed = 2}));
  // flock belongs to the open file description, so the program's own open of the file conflicts
  // with this one. O_CLOEXEC keeps the descriptor out of the program when it is executed.
  UniqueFd held(::open((dir / "held.jpg").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);

  const CliRun r = run({"compress", "--json", "-s", "delete", "."}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(statuses(jsonLines(r.out)),
            (std::map<std::string, std::string>{{"free.jpg", "converted"}, {"held.jpg", "busy"}}));
  EXPECT_NE(r.err.find("Busy  held.jpg: another process is working on it"), std::string::npos)
      << r.err;
  // held.jpg stays in spite of "-s delete", and has no result beside it.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"free.jxl", "held.jpg"}));
}

// One run with four different files: one converted before, two new ones, and a CMYK JPEG that
// fails and makes the exit code 1. The sums over the file lines must match the summary line.
TEST_F(CliArchive, JsonLinesAddUpToTheirSummary) {
  TempDir dir;
  writeFile(dir / "done.jpg", makeJpeg({.seed = 1}));
  ASSERT_EQ(run({"compress", "."}, dir.path()).exitCode, 0);
  writeFile(dir / "new.jpg", makeJpeg({.seed = 2}));
  writeFile(dir / "shot.png", makePng(64, 48, 3));
  writeFile(dir / "cmyk.jpg", makeJpeg({.cmyk = true}));

  const CliRun r = run({"compress", "--json", "."}, dir.path());
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("Compressed 2 of 4 files"), std::string::npos) << r.err;
  const std::vector<Json> lines = jsonLines(r.out);
  // Four file lines and the summary, which comes last.
  ASSERT_EQ(lines.size(), 5u) << r.out;
  std::map<std::string, std::int64_t> sums;
  for (const Json& l : lines) {
    if (l["type"] != "file") continue;
    ++sums["files"];
    ++sums[l["status"].get<std::string>()];
    // Bytes count for any line that names a result, whatever its status, so the summary has to
    // include the file converted earlier.
    if (!l["result"].is_null()) {
      sums["source_bytes"] += l["source_bytes"].get<std::int64_t>();
      sums["result_bytes"] += l["result_bytes"].get<std::int64_t>();
      EXPECT_EQ(l["result_bytes"], statOf(dir / l["result"].get<std::string>()).st_size);
    }
    if (l["status"] == "failed") {
      EXPECT_EQ(l["failure"], "cmyk-jpeg");
      EXPECT_EQ(l["reason"], "CMYK JPEGs can't be converted without loss. The original was kept.");
      EXPECT_NE(l["details"].get<std::string>().find("JXL encoder"), std::string::npos);
    }
  }
  const Json& summary = lines.back();
  EXPECT_EQ(summary["files"], sums["files"]);
  EXPECT_EQ(summary["converted"], sums["converted"]);
  // The status is spelled with a hyphen and the summary's key with an underscore, so the two names
  // can't be swapped.
  EXPECT_EQ(summary["already_converted"], sums["already-converted"]);
  EXPECT_EQ(summary["failed"], sums["failed"]);
  EXPECT_EQ(summary["source_bytes"], sums["source_bytes"]);
  EXPECT_EQ(summary["result_bytes"], sums["result_bytes"]);
  // Fixed numbers as well: operator[] gives 0 for a status that never came up, and the comparisons
  // above would accept 0 on both sides.
  EXPECT_EQ(sums["converted"], 2);
  EXPECT_EQ(sums["already-converted"], 1);
  EXPECT_EQ(sums["failed"], 1);
}

TEST_F(CliArchive, DryRunListsWhatWouldBeDoneAndChangesNothing) {
  TempDir dir;
  writeFile(dir / "done.jpg", makeJpeg({.seed = 1}));
  ASSERT_EQ(run({"compress", "."}, dir.path()).exitCode, 0);
  writeFile(dir / "new.jpg", makeJpeg({.seed = 2}));
  writeFile(dir / "held.jpg", makeJpeg({.seed = 3}));
  UniqueFd held(::open((dir / "held.jpg").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
  // A killed run's temporary: a real run would remove it, a dry run only looks.
  const pid_t gone = ::fork();
  // The child ends at once through _exit, without running the test program's exit handlers. After
  // waitpid has reaped it, its id stands for a process that is gone.
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // Borrows this machine's part of the name from a real temporary name: behind the marker,
  // "abc-..." gives "abc". The leftover below then looks like one from this host with a dead
  // process id.
  const std::string ownTag = OwnTempName("", 1, "").substr(kTempMarker.size());
  const std::string host = ownTag.substr(0, ownTag.find('-'));
  writeFile(dir / ("new.$temp$" + host + "-" + std::to_string(gone) + "-12345.jxl"),
            "left by a killed run");
  // Taken after the leftover is written, so the comparison below also proves that the dry run
  // didn't remove it.
  const auto before = snapshot(dir);

  const CliRun r = run({"compress", "--dry-run", "--json", "--source", "delete", "."}, dir.path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(snapshot(dir), before);
  EXPECT_EQ(
      statuses(jsonLines(r.out)),
      (std::map<std::string, std::string>{
          {"done.jpg", "already-converted"}, {"held.jpg", "busy"}, {"new.jpg", "would-convert"}}));
  EXPECT_NE(r.err.find("Convert  new.jpg -> new.jxl"), std::string::npos) << r.err;
  // The total is 3 because the leftover temporary is not counted as a file.
  EXPECT_NE(r.err.find("Would compress 1 of 3 files. Already converted 1, busy 1"),
            std::string::npos)
      << r.err;
}

TEST_F(CliArchive, NamesWithControlCharactersAreQuotedOnOutput) {
  const struct {
    // `shown` is shell quoting: the plain parts stand in '...' and a control character in $'...',
    // so ESC becomes $'\033'. A byte that is not valid UTF-8 is written in octal, \xff as \377,
    // while spaces and valid UTF-8 stay as they are, without quotes.
    std::string name, shown;
  } cases[] = {
      {"esc\033[2J.jpg", "'esc'$'\\033''[2J.jpg'"},
      {"new\nline.jpg", "'new'$'\\n''line.jpg'"},
      {"it's\r.jpg", "'it'\\''s'$'\\r''.jpg'"},
      {"bad\xff.jpg", "'bad'$'\\377''.jpg'"},
      {"plain name.jpg", "plain name.jpg"},
      {"\xe5\x86\x99\xe7\x9c\x9f.jpg", "\xe5\x86\x99\xe7\x9c\x9f.jpg"},
  };
  TempDir dir;
  for (const auto& c : cases) writeFile(dir / c.name, makeJpeg({}));
  // A CMYK JPEG can't be converted, so this name takes the path of the failure message and not
  // that of the "Done" lines.
  writeFile(dir / "title\033]0;pwned\a.jpg", makeJpeg({.cmyk = true}));  // fails, with a message

  const CliRun r = run({"compress", "."}, dir.path());
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  for (const auto& c : cases) {
    EXPECT_NE(r.out.find("Done  " + c.shown + " -> "), std::string::npos) << c.shown << "\n"
                                                                          << r.out;
  }
  for (const std::string& text : {r.out, r.err}) {
    // Newline is not in this list because the output's own lines end with it; the quoted form of
    // "new\nline.jpg" is checked above.
    for (char control : {'\033', '\a', '\r'}) {
      EXPECT_EQ(text.find(control), std::string::npos) << text;
    }
  }
  const CliRun json = run({"compress", "--json", "--dry-run", "."}, dir.path());
  EXPECT_NE(json.out.find(R"("source":"esc\u001b[2J.jpg")"), std::string::npos) << json.out;
}

}  // namespace
}  // namespace tavrin::test
