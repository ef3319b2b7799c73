#include "engine/jxl_boxes.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace tavrin {

namespace {

constexpr std::string_view kSignature("\0\0\0\x0CJXL \r\n\x87\n", 12);

std::uint64_t bigEndian(std::string_view bytes) {
  std::uint64_t v = 0;
  for (const char c : bytes) v = (v << 8) | static_cast<unsigned char>(c);
  return v;
}

void putBigEndian32(char* out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i, v >>= 8) out[i] = static_cast<char>(v & 0xFF);
}

struct BoxHeader {
  std::uint64_t size;  // the header included
  std::size_t header;  // 8, or 16 with an extended size
  bool toEnd;          // size field 0: the box runs to the end of the file
};

// The box starting at pos, or nothing when its sizes do not fit in the file. Sizes are compared
// with what is left, never added first: a crafted one reaches 2^64.
std::optional<BoxHeader> boxAt(std::string_view file, std::size_t pos) {
  if (file.size() - pos < 8) return std::nullopt;
  BoxHeader box{bigEndian(file.substr(pos, 4)), 8, false};
  if (box.size == 1) {
    if (file.size() - pos < 16) return std::nullopt;
    box.size = bigEndian(file.substr(pos + 8, 8));
    box.header = 16;
  } else if (box.size == 0) {
    box.size = file.size() - pos;
    box.toEnd = true;
  }
  if (box.size < box.header || box.size > file.size() - pos) return std::nullopt;
  return box;
}

}  // namespace

std::vector<JxlBox> listJxlBoxes(std::string_view file) {
  if (!file.starts_with(kSignature)) return {};
  return splitJxlBoxes(file.substr(kSignature.size()));
}

std::vector<JxlBox> splitJxlBoxes(std::string_view file) {
  std::vector<JxlBox> boxes;
  for (std::size_t pos = 0; pos < file.size();) {
    const std::optional<BoxHeader> box = boxAt(file, pos);
    if (!box) return {};
    boxes.push_back(
        {file.substr(pos + 4, 4), file.substr(pos + box->header, box->size - box->header)});
    pos += static_cast<std::size_t>(box->size);
  }
  return boxes;
}

const JxlBox* findJxlBox(const std::vector<JxlBox>& boxes, std::string_view type) {
  for (const JxlBox& box : boxes) {
    if (box.type == type) return &box;
  }
  return nullptr;
}

std::string makeJxlBox(std::string_view type, std::string_view payload) {
  std::string box(8, '\0');
  putBigEndian32(box.data(), static_cast<std::uint32_t>(8 + payload.size()));
  std::memcpy(box.data() + 4, type.data(), 4);
  box += payload;
  return box;
}

namespace {

// A bare codestream gets a container of its own: signature, file type box, and a codestream box
// that runs to the end of the file.
void wrapCodestream(std::string& file) {
  if (!file.starts_with("\xFF\x0A")) return;
  file.insert(0, std::string(kSignature) +
                     makeJxlBox("ftyp", std::string_view("jxl \0\0\0\0jxl ", 12)) +
                     std::string("\0\0\0\0jxlc", 8));
}

}  // namespace

Status insertJxlBoxes(std::string& file, std::string_view boxes) {
  wrapCodestream(file);
  if (!file.starts_with(kSignature)) return Fail("not a JXL container");
  // Walk the box headers only: the codestream itself is never looked at.
  std::optional<std::size_t> at;
  for (std::size_t pos = kSignature.size(); pos < file.size();) {
    const std::optional<BoxHeader> box = boxAt(file, pos);
    if (!box) return Fail("not a well-formed JXL container");
    const std::string_view type(file.data() + pos + 4, 4);
    if (!at && (box->toEnd || (type != "ftyp" && type != "jxll"))) at = pos;
    pos += static_cast<std::size_t>(box->size);
  }
  file.insert(at.value_or(file.size()), boxes);
  return {};
}

}  // namespace tavrin
