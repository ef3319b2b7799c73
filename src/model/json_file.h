#pragma once
// Reading and writing the small JSON files of the configuration folder.
//
// Reading follows the rules those files have always been read by: members apply in file
// order, keys match field names exactly or else without regard to ASCII case (the first field
// so matched), a later duplicate wins, null leaves a field alone (an optional one becomes
// absent), and a value of the wrong type fails the whole decoding.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "model/error.h"
#include "model/rfc3339.h"

namespace tavrin {

// Objects of a parsed document keep every member in file order, duplicates included.
using JsonValue = nlohmann::ordered_json;

// The document in the file at path; absent when the file cannot be read or is not JSON.
std::optional<JsonValue> ReadJsonFile(const std::string& path);
// Strings holding a lone surrogate escape or bytes that are not UTF-8 are read with U+FFFD in
// their place, and a number too large for a double is read as a string of its digits, so one odd
// value spoils the reading of its own key at most.
std::optional<JsonValue> ParseJsonKeepingDuplicates(std::string_view text);

// Reads one member's value into a field; false when the value has the wrong type.
using JsonFieldReader = std::function<bool(const JsonValue&)>;
struct JsonField {
  std::string_view key;
  JsonFieldReader read;
};

// Applies the members of object to fields; null counts as an empty object. False when
// object is neither or any matched value has the wrong type.
bool DecodeObject(const JsonValue& object, std::initializer_list<JsonField> fields);

bool ReadJsonValue(const JsonValue& v, std::int64_t& out);
bool ReadJsonValue(const JsonValue& v, int& out);  // saturates at the ends of int
bool ReadJsonValue(const JsonValue& v, bool& out);
bool ReadJsonValue(const JsonValue& v, std::string& out);
bool ReadJsonValue(const JsonValue& v, Timestamp& out);

template <typename T>
JsonField Field(std::string_view key, T& out) {
  return {key, [&out](const JsonValue& v) { return v.is_null() || ReadJsonValue(v, out); }};
}

template <typename T>
JsonField Field(std::string_view key, std::optional<T>& out) {
  return {key, [&out](const JsonValue& v) {
            if (v.is_null()) {
              out.reset();
              return true;
            }
            T value{};
            if (!ReadJsonValue(v, value)) return false;
            out = std::move(value);
            return true;
          }};
}

// Pretty-printed the way every file of ours is: two-space indent, no final newline.
std::string FormatJson(const JsonValue& document);

// Whether a document read from a record file decodes into its record; when absent, any document
// that parses counts.
using JsonDecodes = std::function<bool(const JsonValue&)>;

// Creates the file's folder (0755) and replaces the file without a torn state, keeping the mode of
// the file it replaces (0644 for a new one). A file already there that cannot be read, parsed or
// decoded is first moved aside to "<name>.unreadable-<UTC time>", and one line on standard error
// says so: whatever it held is never overwritten.
Status WriteJsonFile(const std::string& folder, const std::string& path, const JsonValue& document,
                     const JsonDecodes& decodes = nullptr);

}  // namespace tavrin
