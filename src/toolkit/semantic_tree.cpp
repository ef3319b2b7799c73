// The accessibility tree of a frame (semantics.h) and the actions assistive technologies queue.
#include <algorithm>

#include "toolkit/runtime.h"

namespace tavrin::ui {
namespace {

// Roles whose name is the text inside them; their texts and images are not exposed apart.
bool namedByContent(Role role) {
  switch (role) {
    case Role::PushButton:
    case Role::ToggleButton:
    case Role::RadioButton:
    case Role::ComboBox:
    case Role::MenuItem:
    case Role::RadioMenuItem:
    case Role::ListItem:
    case Role::Label:
    case Role::Heading:
    case Role::Image:
    case Role::Alert:
    case Role::ProgressBar:
    case Role::Slider:
      return true;
    default:
      return false;
  }
}

// The order decides. A pressable becomes a button even inside a content-named element, so it can
// still be acted on there; other undescribed elements in that place get None, which leaves their
// text to the name of the element around them.
Role derivedRole(const Node& n, bool insideNamed) {
  if (n.style.pressable) return Role::PushButton;
  if (insideNamed) return Role::None;
  if (n.kind == Kind::Text && !n.text.empty()) return Role::Label;
  // A picture nobody named is decoration (what "alt" left empty means on the web).
  if (n.kind == Kind::Image && !(n.style.label.empty() && n.style.tooltip.empty()))
    return Role::Image;
  return Role::None;
}

// Each optional yields two bits, so that "can be checked" and "is checked" stay apart: unset gives
// neither, false gives StateCheckable alone, true gives StateCheckable and StateChecked.
unsigned describedStates(const Semantics& d) {
  unsigned states = 0;
  if (d.checked) states |= StateCheckable | (*d.checked ? StateChecked : 0);
  if (d.selected) states |= StateSelectable | (*d.selected ? StateSelected : 0);
  if (d.expanded) states |= StateExpandable | (*d.expanded ? StateExpanded : 0);
  if (d.busy) states |= StateBusy;
  return states;
}

}  // namespace

const char* RoleName(Role role) {
  switch (role) {
    case Role::None:
      return "none";
    case Role::Presentation:
      return "presentation";
    case Role::Window:
      return "window";
    case Role::Group:
      return "group";
    case Role::PushButton:
      return "push button";
    case Role::ToggleButton:
      return "toggle button";
    case Role::RadioButton:
      return "radio button";
    case Role::ComboBox:
      return "combo box";
    case Role::Menu:
      return "menu";
    case Role::MenuItem:
      return "menu item";
    case Role::RadioMenuItem:
      return "radio menu item";
    case Role::Slider:
      return "slider";
    case Role::List:
      return "list";
    case Role::ListItem:
      return "list item";
    case Role::Label:
      return "label";
    case Role::Heading:
      return "heading";
    case Role::Image:
      return "image";
    case Role::ProgressBar:
      return "progress bar";
    case Role::Alert:
      return "alert";
    case Role::Dialog:
      return "dialog";
  }
  return "none";
}

// The key is required because Perform queues actions by key. StepSlider makes its element
// pressable too, so sliders are kept from Press by their role and not by the flag.
bool Offers(const SemanticNode& node, SemanticAction action) {
  if (node.key.empty() || !node.Has(StateEnabled)) return false;
  if (action == SemanticAction::SetValue) return node.role == Role::Slider && node.value;
  return node.pressable && node.role != Role::Slider && node.role != Role::Dialog;
}

// Hands over what Perform queued: presses join the clicked keys, and the swap followed by the
// clear replaces the previous requests, so a requested value lasts from one call to the next.
// Clearing described_ lets the resize in describeFrame start from default entries.
void Runtime::takeActions() {
  for (std::string& key : queuedPresses_) clicked_.insert(std::move(key));
  queuedPresses_.clear();
  requestedValues_.swap(queuedValues_);
  queuedValues_.clear();
  described_.clear();
}

// Finds the node by id in the tree describeFrame last built. True means only that the action was
// queued; takeActions passes it on later.
bool Runtime::Perform(std::string_view id, SemanticAction action, double value) {
  auto it = std::find_if(semantics_.nodes.begin(), semantics_.nodes.end(),
                         [&](const SemanticNode& n) { return n.id == id; });
  if (it == semantics_.nodes.end() || !Offers(*it, action)) return false;
  // Behind a modal layer nothing reacts, to an assistive technology either.
  int modal = -1;
  // The scan runs to the end, so with several modal elements the one built last counts.
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].style.modal) modal = static_cast<int>(i);
  if (modal >= 0) {
    int e = it->element;
    while (e >= 0 && e != modal) e = nodes_[e].parent;
    if (e != modal) return false;
  }
  if (action == SemanticAction::Press)
    queuedPresses_.push_back(it->key);
  else
    queuedValues_.emplace_back(it->key, value);
  RequestFrame();
  return true;
}

void Runtime::describeFrame() {
  // Cleared before the test, so that switching semantics off leaves an empty tree in which Perform
  // finds nothing.
  semantics_.nodes.clear();
  if (!semanticsOn_ || nodes_.empty()) return;
  const size_t count = nodes_.size();
  described_.resize(count);
  // By element: the tree node its exposed descendants hang from, the node collecting its
  // texts into a name (-1: none), and whether the subtree is hidden or inside a content-named
  // node.
  std::vector<int> owner(count, -1), collector(count, -1);
  std::vector<char> hidden(count, 0), insideNamed(count, 0);
  const Rect window{0, 0, window_.w, window_.h};

  SemanticNode& root = semantics_.nodes.emplace_back();
  root.id = "window";
  root.element = 0;
  root.states = StateEnabled | StateShowing;
  root.rect = window;
  owner[0] = 0;

  // One forward pass is enough because a parent comes before its children, so its owner, collector
  // and flags are already settled. Element 0 is the window and has no parent to read.
  for (size_t i = 1; i < count; ++i) {
    const Node& n = nodes_[i];
    const int parent = n.parent;
    hidden[i] = hidden[parent] || n.style.opacity <= 0;
    if (hidden[i]) continue;
    owner[i] = owner[parent];
    collector[i] = collector[parent];
    insideNamed[i] = insideNamed[parent];
    const Semantics& d = described_[i];
    Role role = d.role != Role::None ? d.role : derivedRole(n, insideNamed[parent]);
    if (role == Role::None || role == Role::Presentation) continue;

    const int index = static_cast<int>(semantics_.nodes.size());
    SemanticNode& s = semantics_.nodes.emplace_back();
    // Taken after emplace_back, which may move the nodes and would leave an earlier reference
    // dangling.
    SemanticNode& up = semantics_.nodes[owner[parent]];
    // The number is the count of children the parent has so far, whatever their roles: a label
    // without a key after one button in the window becomes "window/label-1".
    s.id = !n.style.key.empty()
               ? n.style.key
               : up.id + "/" + RoleName(role) + "-" + std::to_string(up.children.size());
    up.children.push_back(index);
    s.key = n.style.key;
    s.parent = owner[parent];
    s.element = static_cast<int>(i);
    s.role = role;
    s.name = !d.name.empty() ? d.name : n.style.label;
    s.description = d.description;
    s.value = d.value;
    s.setSize = d.setSize;
    s.position = d.position;
    s.rect = places_[i].screen;
    s.states = describedStates(d);
    const bool enabled = places_[i].enabled;
    if (enabled) s.states |= StateEnabled;
    s.pressable = n.style.pressable;
    if (enabled && n.style.focusable && places_[i].hittable) s.states |= StateFocusable;
    if (focus_.live && !n.style.key.empty() && n.style.key == focus_.key) s.states |= StateFocused;
    if (role == Role::Dialog) s.states |= StateModal;
    if (Overlaps(Intersect(s.rect, places_[i].clip), window)) s.states |= StateShowing;
    owner[i] = index;
    // Overwritten, not combined with the outer value: a described Group inside a list item starts
    // afresh, and its texts become labels again.
    insideNamed[i] = namedByContent(role);
    collector[i] = namedByContent(role) && s.name.empty() ? index : -1;
    if (collector[i] >= 0 && n.kind == Kind::Text) s.name = n.text;
  }
  // Texts name the content-named element around them, in reading (build) order.
  for (size_t i = 1; i < count; ++i) {
    const Node& n = nodes_[i];
    if (hidden[i] || n.kind != Kind::Text || n.text.empty()) continue;
    // The parent's collector is read, so a text exposed in its own right still adds to the name of
    // the element around it. Texts "Save" and "as" in one unnamed button give "Save as".
    const int into = collector[n.parent];
    if (into < 0 || semantics_.nodes[into].element == static_cast<int>(i)) continue;
    std::string& name = semantics_.nodes[into].name;
    if (!name.empty()) name += ' ';
    name += n.text;
  }
  // Comes after the texts, so a tooltip fills only a name they left empty.
  for (SemanticNode& s : semantics_.nodes) {
    const std::string& tooltip = nodes_[s.element].style.tooltip;
    if (s.name.empty()) s.name = tooltip;
    if (s.description.empty() && tooltip != s.name) s.description = tooltip;
  }
}

}  // namespace tavrin::ui
