/*
 * Parses, decodes and saves JSON documents. Text is repaired, then fed to a builder that keeps
 * repeated keys, and decoding walks the members in file order so that a later duplicate overwrites
 * an earlier one. A save creates the folder, moves an unreadable old file aside and only then
 * replaces the file atomically. Reading reports failure as an absent value or false, while saving
 * returns a Status with the cause.
 */
#include "model/json_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <limits>
#include <vector>

#include "model/file_io.h"
#include "model/json_repair.h"
#include "model/sys_error.h"
#include "model/text.h"

namespace tavrin {

namespace {
// Builds the document bottom-up; unlike the library's own reader it appends every object
// member, so a repeated key stays visible in its place.
class DuplicateKeepingBuilder : public nlohmann::json_sax<JsonValue> {
 public:
  JsonValue TakeRoot() { return std::move(root_); }

  bool null() override { return add(nullptr); }
  bool boolean(bool v) override { return add(v); }
  bool number_integer(number_integer_t v) override { return add(v); }
  bool number_unsigned(number_unsigned_t v) override { return add(v); }
  bool number_float(number_float_t v, const string_t&) override { return add(v); }
  bool string(string_t& v) override { return add(std::move(v)); }
  bool binary(binary_t&) override { return false; }  // not part of JSON text
  bool start_object(std::size_t) override { return open(JsonValue::object()); }
  bool key(string_t& k) override {
    // Kept with the open object, not the builder, so a nested container that has keys of its own
    // cannot overwrite it.
    open_.back().key = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(JsonValue::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct OpenContainer {
    JsonValue value;
    std::string key;  // of the member whose value comes next, in an object
  };

  bool open(JsonValue container) {
    open_.push_back({std::move(container), {}});
    return true;
  }
  bool close() {
    // Popped before it is added, so that add sees the parent on top. The outermost container finds
    // the stack empty and becomes the root.
    JsonValue done = std::move(open_.back().value);
    open_.pop_back();
    return add(std::move(done));
  }
  bool add(JsonValue v) {
    if (open_.empty()) {
      root_ = std::move(v);
    } else if (OpenContainer& top = open_.back(); top.value.is_array()) {
      top.value.get_ref<JsonValue::array_t&>().push_back(std::move(v));
    } else {
      // The vector's own emplace_back: the map's emplace would drop a repeated key.
      top.value.get_ref<JsonValue::object_t&>().emplace_back(std::move(top.key), std::move(v));
    }
    return true;
  }

  // Innermost container last; start and end events push and pop it in pairs.
  std::vector<OpenContainer> open_;
  JsonValue root_;
};

std::string utcFileStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// A record file that is there but cannot be read or decoded is moved out of the way of a save, so
// the history it may hold is never overwritten.
Status setAsideUnreadable(const std::string& path, const JsonDecodes& decodes) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};  // nothing there to keep
  if (const std::optional<JsonValue> doc = ReadJsonFile(path); doc && (!decodes || decodes(*doc))) {
    return {};
  }
  const std::string base = path + ".unreadable-" + utcFileStamp();
  // Starts as EEXIST so the loop runs at least once. A second file set aside within the same
  // second gets "-2"; once 100 names are taken the error goes back and the save does not happen.
  int err = EEXIST;
  std::string aside;
  for (int n = 1; n <= 100 && err == EEXIST; ++n) {
    aside = n == 1 ? base : base + "-" + std::to_string(n);
    err = RenameNoReplace(path, aside);
  }
  if (err != 0) return SysError("rename", path, err);
  std::fprintf(stderr, "Tavrin: %s could not be read; it was kept as %s\n", path.c_str(),
               aside.c_str());
  return {};
}

// An exact match anywhere in the list beats an earlier one that differs in case: with fields
// "name" and "Name", the key "Name" finds the second and "NAME" the first.
const JsonField* fieldFor(std::string_view key, std::initializer_list<JsonField> fields) {
  for (const JsonField& f : fields) {
    if (f.key == key) return &f;
  }
  for (const JsonField& f : fields) {
    if (EqualFoldAscii(f.key, key)) return &f;
  }
  return nullptr;
}
}  // namespace

std::optional<JsonValue> ParseJsonKeepingDuplicates(std::string_view text) {
  DuplicateKeepingBuilder builder;
  try {
    // A false return from the parser and a library exception both end as an absent document, so a
    // half-built root is never handed out.
    if (!JsonValue::sax_parse(RepairJsonText(text), &builder)) return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  return builder.TakeRoot();
}

std::optional<JsonValue> ReadJsonFile(const std::string& path) {
  const std::optional<std::string> text = ReadRegularFile(path);
  if (!text) return std::nullopt;
  return ParseJsonKeepingDuplicates(*text);
}

bool DecodeObject(const JsonValue& object, std::initializer_list<JsonField> fields) {
  if (object.is_null()) return true;
  if (!object.is_object()) return false;
  bool ok = true;
  for (const auto& [key, value] : object.get_ref<const JsonValue::object_t&>()) {
    // The read stands before ok, so members after a wrong one are still applied. On false, the
    // fields may therefore hold a mix of new and old values. Keys without a field are skipped.
    if (const JsonField* field = fieldFor(key, fields)) ok = field->read(value) && ok;
  }
  return ok;
}

bool ReadJsonValue(const JsonValue& v, std::int64_t& out) {
  // Tested first because the library also counts unsigned numbers as integers, and the parser
  // stores non-negative ones as unsigned. A value of 2^63 or more is refused here, since the
  // conversion would change it.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    out = static_cast<std::int64_t>(u);
    return true;
  }
  if (!v.is_number_integer()) return false;
  out = v.get<std::int64_t>();
  return true;
}

bool ReadJsonValue(const JsonValue& v, int& out) {
  std::int64_t wide;
  if (!ReadJsonValue(v, wide)) return false;
  // 3000000000 becomes 2147483647, whereas a number beyond 64 bits has already failed above.
  out = wide > INT_MAX ? INT_MAX : wide < INT_MIN ? INT_MIN : static_cast<int>(wide);
  return true;
}

bool ReadJsonValue(const JsonValue& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

bool ReadJsonValue(const JsonValue& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}

bool ReadJsonValue(const JsonValue& v, Timestamp& out) {
  if (!v.is_string()) return false;
  const std::optional<Timestamp> t = Timestamp::Parse(v.get_ref<const std::string&>());
  // Text that is not a timestamp counts as a wrong type, and out keeps its old value.
  if (!t) return false;
  out = *t;
  return true;
}

std::string FormatJson(const JsonValue& document) {
  // Names on disk are not always valid UTF-8; replace such bytes rather than fail the save.
  return document.dump(2, ' ', false, JsonValue::error_handler_t::replace);
}

Status WriteJsonFile(const std::string& folder, const std::string& path, const JsonValue& document,
                     const JsonDecodes& decodes) {
  if (Status s = CreateDirectories(folder, 0755); !s) return s;
  // Must run before the write, which would replace the old file. If it cannot be moved aside, the
  // save stops and the file stays where it is. Once it is moved, the path is free and the new file
  // starts from 0644.
  if (Status s = setAsideUnreadable(path, decodes); !s) return s;
  return WriteFileAtomically(path, FormatJson(document), 0644);
}

}  // namespace tavrin
