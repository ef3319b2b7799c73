#pragma once
// The boxes of a JXL container held in memory, and boxes of our own added to one.

#include <string>
#include <string_view>
#include <vector>

#include "model/error.h"

namespace tavrin {

struct JxlBox {
  std::string_view type;     // four characters
  std::string_view payload;  // what follows the box header
};

// Every box of a container file, in order; empty for a bare codestream or bytes that do not
// hold a well-formed container.
std::vector<JxlBox> listJxlBoxes(std::string_view file);

// The same for boxes put end to end, without the container's signature.
std::vector<JxlBox> splitJxlBoxes(std::string_view boxes);

// The payload of the first box of that type, if any.
const JxlBox* findJxlBox(const std::vector<JxlBox>& boxes, std::string_view type);

// A box with a 32-bit size field around the payload.
std::string makeJxlBox(std::string_view type, std::string_view payload);

// Puts our boxes into a result held in memory, a bare codestream first given a container of its
// own: after the file type and level boxes, before every other box. A cut of the file then always
// takes the codestream's bytes with it: it cannot pass for a result made before records.
Status insertJxlBoxes(std::string& file, std::string_view boxes);

}  // namespace tavrin
