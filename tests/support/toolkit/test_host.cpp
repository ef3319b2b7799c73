// Headless host (test_host.h): an image surface, a fake clock and queued input.
#include "support/toolkit/test_host.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrin::ui {

namespace {
// Rounding up keeps a fractional size fully covered: 100.5 at scale 1.5 is 150.75, so 151 pixels.
cairo_surface_t* newSurface(float width, float height, double scale) {
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width * scale)),
                                    static_cast<int>(std::ceil(height * scale)));
}
}  // namespace

TestHost::TestHost(float width, float height, Runtime::View view, double scale)
    : rt_(std::move(view)), width_(width), height_(height), scale_(scale) {
  surface_ = newSurface(width, height, scale);
}

TestHost::~TestHost() {
  cairo_surface_destroy(surface_);
}

// What was drawn is lost with the old surface. The new one starts out transparent, so pixels read
// back as empty until the next Frame.
void TestHost::Resize(float width, float height) {
  width_ = width;
  height_ = height;
  cairo_surface_destroy(surface_);
  surface_ = newSurface(width, height, scale_);
}

// Stamps the event with the current pointer position, whatever the caller put there, so x_ and y_
// must be updated before the push. Events wait in the queue until Frame hands them over together.
void TestHost::push(InputEvent ev) {
  ev.x = x_;
  ev.y = y_;
  input_.events.push_back(std::move(ev));
}

void TestHost::Move(float x, float y) {
  x_ = x;
  y_ = y;
  push({.kind = InputEvent::Move});
}

void TestHost::MoveTo(std::string_view key) {
  Rect r = RectOf(key);
  Move(r.x + r.w / 2, r.y + r.h / 2);
}

void TestHost::Press(Button button, unsigned mods) {
  push({.kind = InputEvent::Press, .button = button, .mods = mods});
}
void TestHost::Release(Button button, unsigned mods) {
  push({.kind = InputEvent::Release, .button = button, .mods = mods});
}
// All three events reach the runtime in the same frame; call Move, Press and Release with a Frame
// between them to see the states in between.
void TestHost::Click(float x, float y) {
  Move(x, y);
  Press();
  Release();
}
void TestHost::Wheel(float dy) {
  push({.kind = InputEvent::Wheel, .dy = dy});
}
void TestHost::WheelSteps(float steps) {
  push({.kind = InputEvent::Wheel, .dy = steps, .steps = true});
}
// Places the pointer without queueing a Move, so the runtime learns the position from the wheel
// event alone.
void TestHost::WheelAt(float x, float y, float dy) {
  x_ = x;
  y_ = y;
  Wheel(dy);
}
void TestHost::Cancel() {
  push({.kind = InputEvent::Cancel});
}
void TestHost::KeyDown(Key key, unsigned mods) {
  push({.kind = InputEvent::KeyDown, .key = key, .mods = mods});
}
void TestHost::Drop(std::vector<std::string> paths) {
  push({.kind = InputEvent::Drop, .paths = std::move(paths)});
}
void TestHost::Leave() {
  push({.kind = InputEvent::Leave});
}

// Runs one frame on the queued input at the time now_, which is not advanced here.
FrameResult TestHost::Frame() {
  FrameResult r = rt_.Frame(input_, now_, {width_, height_}, scale_, surface_);
  for (const std::string& key : rt_.DuplicateKeys())
    ADD_FAILURE() << "the key \"" << key << "\" named two elements in one frame";
  // Without this the next frame would get the same input again.
  input_.events.clear();
  // Kept from frame to frame: a frame that copies nothing leaves the earlier text in place.
  if (r.clipboard) clipboard_ = *r.clipboard;
  return r;
}

// An unknown key gives a default colour and no failure, so a test that expects that very value
// can't tell a missing element from a matching one. The three getters below likewise return 0 or
// an empty string.
Color TestHost::FillOf(std::string_view key) const {
  const Node* n = rt_.Find(key);
  return n ? n->style.fill : Color{};
}

float TestHost::OpacityOf(std::string_view key) const {
  const Node* n = rt_.Find(key);
  return n ? n->style.opacity : 0;
}

std::string TestHost::TextOf(std::string_view key) const {
  const Node* n = rt_.Find(key);
  return n ? n->shown : std::string();
}

std::string TestHost::LabelOf(std::string_view key) const {
  const Node* n = rt_.Find(key);
  return n ? n->style.label : std::string();
}

// Returns the first match in tree order, or null. The pointer leads into the runtime's tree, so
// look the node up again after another Frame.
const SemanticNode* TestHost::Find(Role role, std::string_view name) const {
  for (const SemanticNode& n : rt_.Tree().nodes)
    if (n.role == role && n.name == name) return &n;
  return nullptr;
}

std::vector<const SemanticNode*> TestHost::FindAll(Role role) const {
  std::vector<const SemanticNode*> found;
  for (const SemanticNode& n : rt_.Tree().nodes)
    if (n.role == role) found.push_back(&n);
  return found;
}

Color TestHost::PixelAt(float x, float y) const {
  // From layout units to pixels: at scale 2 the point (10.3, 4) reads pixel (20, 8). Points
  // outside the surface give a default colour.
  int px = static_cast<int>(x * scale_), py = static_cast<int>(y * scale_);
  if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(surface_) ||
      py >= cairo_image_surface_get_height(surface_))
    return {};
  // Rows are found by the stride, in bytes, because cairo may pad them beyond four bytes per
  // pixel.
  const uint8_t* row = cairo_image_surface_get_data(surface_) +
                       static_cast<size_t>(py) * cairo_image_surface_get_stride(surface_);
  // ARGB32 pixels are 32-bit words in native byte order with alpha on top, so reading whole words
  // and shifting works on any machine.
  uint32_t v = reinterpret_cast<const uint32_t*>(row)[px];
  uint8_t a = v >> 24;
  // Cairo stores colours multiplied by alpha; this undoes it with rounding: 64 at alpha 128 gives
  // (64 * 255 + 64) / 128 = 128. Alpha 0 would divide by zero and gives 0 instead.
  auto un = [a](uint32_t c) { return static_cast<uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
  return {un(v >> 16 & 255), un(v >> 8 & 255), un(v & 255), a};
}

Status TestHost::SavePng(const std::string& path) const {
  cairo_status_t st = cairo_surface_write_to_png(surface_, path.c_str());
  if (st != CAIRO_STATUS_SUCCESS)
    return Fail("cannot write " + path + ": " + cairo_status_to_string(st));
  return {};
}

}  // namespace tavrin::ui
