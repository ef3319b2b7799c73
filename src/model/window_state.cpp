/*
 * Keeps the position, size and flags of each window in one JSON file, an entry per key. A save
 * reads the whole file, lets mergeWindowState combine the new state with the stored entry, and
 * writes all entries back if that one changed. decodeEntry and encodeEntry must agree on the
 * member names, or a value is lost between runs.
 */
#include "model/window_state.h"

#include "model/json_file.h"
#include "model/settings.h"

namespace tavrin {

namespace {
bool decodeEntry(const JsonValue& v, WindowStateEntry& e) {
  return DecodeObject(
      v, {Field("x", e.x), Field("y", e.y), Field("width", e.width), Field("height", e.height),
          Field("maximized", e.maximized), Field("fullScreen", e.fullScreen),
          Field("pixelX", e.pixelX), Field("pixelY", e.pixelY), Field("pixelWidth", e.pixelWidth),
          Field("pixelHeight", e.pixelHeight)});
}

// Optional members are written only when they say something.
JsonValue encodeEntry(const WindowStateEntry& e) {
  JsonValue v = JsonValue::object();
  v["x"] = e.x;
  v["y"] = e.y;
  v["width"] = e.width;
  v["height"] = e.height;
  if (e.maximized) v["maximized"] = true;
  if (e.fullScreen) v["fullScreen"] = true;
  if (e.pixelX) v["pixelX"] = e.pixelX;
  if (e.pixelY) v["pixelY"] = e.pixelY;
  if (e.pixelWidth) v["pixelWidth"] = e.pixelWidth;
  if (e.pixelHeight) v["pixelHeight"] = e.pixelHeight;
  return v;
}

// "/c/d.json" gives "/c", "/d.json" gives "/" and a bare "d.json" gives ".".
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

std::string WindowStateFilePath() {
  return SettingsDir() + "/window-state.json";
}

WindowStates LoadWindowStates(const std::string& path) {
  WindowStates states;
  const std::optional<JsonValue> doc = ReadJsonFile(path);
  if (!doc || !doc->is_object()) return states;
  for (const auto& [key, value] : doc->get_ref<const JsonValue::object_t&>()) {
    // A new entry for each key, so nothing carries over from the one before.
    WindowStateEntry entry;
    if (!decodeEntry(value, entry)) break;  // keep what was decoded before the damage
    states[key] = entry;
  }
  return states;
}

WindowStateEntry mergeWindowState(const WindowStateEntry& previous, bool maximized, bool fullScreen,
                                  WindowBounds bounds, WindowBounds pixelBounds) {
  // Starting from the stored entry keeps whatever the new state does not replace.
  WindowStateEntry merged = previous;
  merged.maximized = maximized;
  merged.fullScreen = fullScreen;
  if (maximized || fullScreen) return merged;
  // The two rectangles are tested apart, so an empty pixelBounds keeps the stored pixel values
  // while bounds is still taken over. Only the size is tested: zero or negative positions are
  // accepted.
  if (bounds.width > 0 && bounds.height > 0) {
    merged.x = bounds.x;
    merged.y = bounds.y;
    merged.width = bounds.width;
    merged.height = bounds.height;
  }
  if (pixelBounds.width > 0 && pixelBounds.height > 0) {
    merged.pixelX = pixelBounds.x;
    merged.pixelY = pixelBounds.y;
    merged.pixelWidth = pixelBounds.width;
    merged.pixelHeight = pixelBounds.height;
  }
  return merged;
}

Status persistWindowState(const std::string& path, const std::string& key, bool maximized,
                          bool fullScreen, WindowBounds bounds, WindowBounds pixelBounds) {
  WindowStates states = LoadWindowStates(path);
  const auto found = states.find(key);
  const WindowStateEntry previous = found == states.end() ? WindowStateEntry{} : found->second;
  const WindowStateEntry merged =
      mergeWindowState(previous, maximized, fullScreen, bounds, pixelBounds);
  // A window first saved while maximised has no normal size yet: its entry stays at width 0, so
  // nothing is written, not even the flag, and the call still succeeds.
  if (merged.width <= 0 || merged.height <= 0) return {};
  // Saves during use often bring no change; this spares the rewrite.
  if (found != states.end() && merged == previous) return {};
  states[key] = merged;
  // Built anew from the decoded entries, so members that WindowStateEntry does not know are not
  // written back.
  JsonValue doc = JsonValue::object();
  for (const auto& [k, entry] : states) doc[k] = encodeEntry(entry);  // the map keeps keys sorted
  // Written beside the file, flushed and renamed over it: the old file is never removed first.
  return WriteJsonFile(folderOf(path), path, doc);
}

}  // namespace tavrin
