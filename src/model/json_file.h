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
bool ReadJsonValue(const JsonValue& v, TimePoint& out);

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

// Creates the file's folder (0755) and replaces the file (0644) without a torn state.
Status WriteJsonFile(const std::string& folder, const std::string& path, const JsonValue& document);

}  // namespace tavrin
