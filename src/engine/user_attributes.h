#pragma once
// The extended attributes of the user namespace ("user.*"): where desktops and browsers keep a
// file's tags, rating, comment and origin. They travel from a source to its result.

#include <string>
#include <utility>
#include <vector>

#include "model/error.h"

namespace tavrin {

// Name and value of each, in the order the file system lists them.
using UserAttributes = std::vector<std::pair<std::string, std::string>>;

// Those of the file at path (never followed if it is a link); none where the file system keeps
// no attributes.
Result<UserAttributes> readUserAttributes(const std::string& path);

// Sets each on the open file; the first one the file system refuses fails, with its name.
Status writeUserAttributes(int fd, const UserAttributes& attributes);

// OK when the file at `result` holds each of the attributes of the file at `source`, with the
// same value.
Status requireUserAttributes(const std::string& source, const std::string& result);

}  // namespace tavrin
