/*
 * Turns the argument list into CliOptions or a usage error, and holds the help text.
 * ParseCliOptions walks the arguments once: the first word that is not an option is the command,
 * later ones are paths, and the first path ends the options. Options with a value go through
 * isOption to be recognised and optionValue to be read, which may consume the next argument. Rules
 * that involve several options are checked after the walk, since options may come before the
 * command.
 */
#include "cli/cli_options.h"

#include <sys/stat.h>

#include <charconv>
#include <optional>
#include <string_view>

namespace tavrin::cli {

namespace {

// The whole text must be one number in range. "4x" fails because from_chars stops before the x,
// "+4" because it takes no plus sign, an empty text because there are no digits, and a value too
// large for int through err.
std::optional<int> parseInt(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (err != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<DeleteBehavior> parseSource(std::string_view text) {
  if (text == "keep") return Keep;
  if (text == "trash") return MoveToTrash;
  if (text == "delete") return DeleteImmediately;
  return std::nullopt;
}

// "--jobs=4" or "--jobs 4" (and "-j 4", "-j4"): the option's value, taken from args when
// separate.
Result<std::string> optionValue(const std::vector<std::string>& args, std::size_t& i,
                                std::string_view name) {
  const std::string& arg = args[i];
  // "-j4" gives "4" here. A bare "-j" has only two characters and goes on to the next argument.
  if (!arg.starts_with("--") && arg.size() > 2) return arg.substr(2);
  // "--jobs=4" gives "4", and "--jobs=" an empty string, which the callers have to refuse
  // themselves.
  if (const std::size_t eq = arg.find('='); eq != std::string::npos) return arg.substr(eq + 1);
  if (i + 1 >= args.size()) return Fail("option " + std::string(name) + " needs a value");
  // Moves the caller's index too, so its loop does not take the value for a command or a path.
  return args[++i];
}

// A numeric option's value, checked against its range.
Status readNumber(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                  int low, int high, int& out) {
  Result<std::string> value = optionValue(args, i, name);
  if (!value) return value.error();
  const std::optional<int> number = parseInt(*value, low, high);
  if (!number) {
    return Fail(std::string(name) + " takes a number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", not '" + *value + "'");
  }
  // Written only once the number is accepted; on an error the caller's default stays.
  out = *number;
  return {};
}

// A short name matches as a prefix so that "-j4" works. A long name must be the whole argument or
// be followed by "=", so "--jobsx" is an unknown option and not a form of "--jobs".
bool isOption(std::string_view arg, std::string_view shortName, std::string_view longName) {
  return arg.starts_with(shortName) || arg == longName ||
         (arg.starts_with(longName) && arg.size() > longName.size() && arg[longName.size()] == '=');
}

}  // namespace

Result<CliOptions> ParseCliOptions(const std::vector<std::string>& args, int defaultJobs) {
  CliOptions options;
  options.jobs = defaultJobs;
  std::optional<WorkflowMode> mode;
  std::string conversionOnly;  // the first option given that only a conversion takes
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" counts as a word, not an option. The command is still looked for after "--", so
    // `-- compress a` works.
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      if (!mode) {
        if (arg == "compress") {
          mode = ModeCompress;
        } else if (arg == "restore" || arg == "verify") {
          mode = ModeRestore;
          options.verify = arg == "verify";
        } else {
          return Fail("unknown command '" + arg + "' (expected compress, restore or verify)");
        }
        continue;
      }
      // In `compress a -j 4` the arguments "-j" and "4" are therefore paths too.
      options.paths.push_back(arg);
      // Options end at the first path: `compress *` must take a file named "-sdelete" as a file.
      optionsEnded = true;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (struct stat st; ::lstat(arg.c_str(), &st) == 0) {
      // `compress *` puts a file named "-sdelete" first where names sort by bytes: never act on
      // an option that is also a file here.
      return Fail("'" + arg + "' is an option and also a file here; write ./" + arg +
                  " for the file, or put -- before the paths");
    } else if (arg == "-h" || arg == "--help") {
      // Returns at once: no command or path is needed, and later arguments are not looked at.
      options.help = true;
      return options;
    } else if (arg == "--version") {
      options.version = true;
      return options;
    } else if (isOption(arg, "-j", "--jobs")) {
      if (Status read = readNumber(args, i, "--jobs", 1, 256, options.jobs); !read)
        return read.error();
    } else if (isOption(arg, "-e", "--effort")) {
      // The first such option is kept, under its long name even when the short one was typed, for
      // the message that refuses it with verify.
      if (conversionOnly.empty()) conversionOnly = "--effort";
      if (Status read = readNumber(args, i, "--effort", 1, 9, options.effort); !read) {
        return read.error();
      }
    } else if (isOption(arg, "-T", "--files-from")) {
      Result<std::string> value = optionValue(args, i, "--files-from");
      if (!value) return value.error();
      // An empty filesFrom means that no list was given, so an empty name must not get through.
      if (value->empty()) return Fail("--files-from needs a file name (or - for standard input)");
      options.filesFrom = *value;
    } else if (arg == "-0" || arg == "--null") {
      // Flags without a value are compared whole, so they cannot be joined: "-n0" is an unknown
      // option.
      options.nulSeparated = true;
    } else if (arg == "--convert-again") {
      if (conversionOnly.empty()) conversionOnly = arg;
      options.convertAgain = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "-n" || arg == "--dry-run") {
      if (conversionOnly.empty()) conversionOnly = "--dry-run";
      options.dryRun = true;
    } else if (isOption(arg, "-s", "--source")) {
      if (conversionOnly.empty()) conversionOnly = "--source";
      Result<std::string> value = optionValue(args, i, "--source");
      if (!value) return value.error();
      auto source = parseSource(*value);
      if (!source) return Fail("--source takes keep, trash or delete, not '" + *value + "'");
      options.source = *source;
    } else {
      return Fail("unknown option '" + arg + "'");
    }
  }
  // Reached also with no arguments at all.
  if (!mode) return Fail("missing command (compress, restore or verify)");
  // Has to wait for the end of the walk: in `--effort 9 verify a.jxl` the option is read before
  // the command is known.
  if (options.verify && !conversionOnly.empty()) {
    return Fail(conversionOnly + " applies to compress and restore, not to verify");
  }
  // A list alone is enough; whether it holds any names is not known yet.
  if (options.paths.empty() && options.filesFrom.empty()) {
    return Fail("no files or folders given");
  }
  if (options.nulSeparated && options.filesFrom.empty()) {
    return Fail("--null applies to --files-from, which is missing");
  }
  options.mode = *mode;
  return options;
}

// The text repeats values set elsewhere: the effort default in CliOptions, the effort range in
// ParseCliOptions and the exit codes in batch_driver.h. Change them together. The HELP delimiter
// is needed because the text itself contains a parenthesis followed by a quote, as in " (2)",
// which would end a plain raw string.
std::string HelpText() {
  return R"HELP(Usage: tavrin-cli compress|restore|verify [OPTIONS] PATH...
       tavrin-cli compress|restore|verify [OPTIONS] --files-from LIST [PATH...]

Shrinks photos without losing a bit, or brings them back.
  compress   JPEG and PNG files become JPEG XL (.jxl) beside them. A JPEG is transcoded
             losslessly and rebuilt from the result byte for byte before it is kept.
  restore    .jxl files made by compress become the JPEG or PNG they came from.
  verify     checks .jxl files made by compress, writing nothing: what a restore would give
             back is rebuilt in memory and compared with the record each result carries.
             Each file is intact, damaged (what differs is said), unchecked (no record: not
             made by tavrin, or made before results carried one) or failed (unreadable).
Folders are searched recursively. An existing file is never replaced: a taken name gets
" (2)", " (3)", ... before its extension.

Reruns are idempotent: a source whose result (same name, the other extension, or a numbered
name of it) is already beside it and proves to rebuild it exactly counts as done; nothing new
is written, and --source then treats the source as after a conversion. A file that another
tavrin process is working on (an advisory lock on the source) is skipped and listed as busy.

Options:
  -j, --jobs N          files worked on at once (default: half the CPU cores, at least 1)
  -e, --effort 1-9      encoder effort; higher is smaller and slower (default: 7)
  -s, --source keep|trash|delete
                        what happens to each source once its result is proven and in place
                        (default: keep)
  -T, --files-from LIST also take the paths named in LIST, one per line ("-": standard input);
                        they go through the same rules as paths given as arguments
  -0, --null            names in LIST end with a NUL byte (find -print0), not a newline
      --convert-again   convert even when a proven result is already there (it gets " (2)")
      --json            one JSON object per finished file, then a summary object, on standard
                        output; progress and messages go to standard error
  -n, --dry-run         list what would be done to each file (convert, already converted,
                        busy) and change nothing
  -h, --help            show this help
      --version         show the version
  --                    every later argument is a path, even one beginning with "-"; options
                        also end at the first path

Names holding control characters are shown quoted, as 'a'$'\n''b' (JSON escapes them).
Ctrl+C stops cleanly: running encodes end and no temporary file is left behind.
A JPEG that cannot be transcoded (cut short, unusual sampling, arithmetic coding) fails with
the reason and is left as it is.

Exit status: 0 nothing failed, 1 some file failed or a path could not be read (verify:
             some file is damaged or failed), 2 usage error, 130 stopped with Ctrl+C (or
             SIGTERM, SIGHUP).
)HELP";
}

}  // namespace tavrin::cli
