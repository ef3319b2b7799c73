/*
 * Copies a file's "user." attributes to its result and checks that they arrived.
 * readUserAttributes lists the names and fetches each value through readGrowing,
 * writeUserAttributes sets them on an open descriptor, and requireUserAttributes reads both files
 * afresh and compares them.
 */
#include "engine/user_attributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "model/sys_error.h"

namespace tavrin {

namespace {

constexpr std::string_view kUserPrefix = "user.";

// Reads through `call` (a list or a get into a buffer of the given size) until the buffer holds
// it all: the value may grow between asking its size and reading it. Nothing where the file
// system keeps no attributes.
template <typename Call>
Result<std::string> readGrowing(const std::string& what, const std::string& path, Call call) {
  // Each round asks for the size with an empty buffer, then fetches. ERANGE means the value
  // outgrew the buffer, so the size is asked again.
  while (true) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0 && errno == ENOTSUP) return std::string();
    if (size < 0) return SysError(what, path, errno);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const ssize_t got = call(bytes.data(), bytes.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return SysError(what, path, errno);
    // The value may also have shrunk since its size was asked; without this, stale zero bytes
    // would stay at its end.
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
  }
}

}  // namespace

Result<UserAttributes> readUserAttributes(const std::string& path) {
  Result<std::string> names =
      readGrowing("list attributes of", path,
                  [&](char* out, std::size_t n) { return ::llistxattr(path.c_str(), out, n); });
  if (!names) return names.error();
  UserAttributes attributes;
  // Names come back to back, each ended by a zero byte: in "user.a\0security.x\0" the first ends
  // at 6 and the next starts at 7. min covers a last name without its zero.
  for (std::size_t at = 0; at < names->size();) {
    const std::size_t end = std::min(names->find('\0', at), names->size());
    const std::string name = names->substr(at, end - at);
    at = end + 1;
    if (!name.starts_with(kUserPrefix)) continue;
    Result<std::string> value = readGrowing(
        "read attribute " + name + " of", path,
        [&](char* out, std::size_t n) { return ::lgetxattr(path.c_str(), name.c_str(), out, n); });
    if (!value) return value.error();
    attributes.emplace_back(name, std::move(*value));
  }
  return attributes;
}

Status writeUserAttributes(int fd, const UserAttributes& attributes) {
  for (const auto& [name, value] : attributes) {
    // Flags of 0 create the attribute or replace an existing one. Those set before a failure stay
    // set.
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
      return Fail("the result cannot hold the extended attribute " + name + ": " +
                  std::strerror(errno));
    }
  }
  return {};
}

Status requireUserAttributes(const std::string& source, const std::string& result) {
  Result<UserAttributes> want = readUserAttributes(source);
  if (!want) return want.error();
  if (want->empty()) return {};
  Result<UserAttributes> have = readUserAttributes(result);
  if (!have) return have.error();
  for (const auto& attribute : *want) {
    // Compares name and value together; order and additional attributes on the result don't
    // matter.
    if (std::find(have->begin(), have->end(), attribute) == have->end()) {
      return Fail("its result lacks its extended attribute " + attribute.first);
    }
  }
  return {};
}

}  // namespace tavrin
