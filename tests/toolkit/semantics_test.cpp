// The accessibility tree of a frame: roles, names and states derived from the elements, actions
// taken through the click path, and a long list exposing only its visible rows.
#include <gtest/gtest.h>

#include "support/toolkit/test_host.h"
#include "toolkit/list.h"
#include "toolkit/modal.h"
#include "toolkit/slider.h"

namespace tavrin::ui {
namespace {

// One page holding a case for each rule of the tree. The tests change its fields between frames,
// and the next build picks them up.
struct Page {
  // Must stay declared above the bitmap: members are initialised in declaration order, and the
  // bitmap's initialiser reads these bytes. One pixel of four bytes makes a row of 4.
  const uint8_t pixel[4] = {0, 0, 0, 255};
  Bitmap picture = Bitmap::FromRgba(1, 1, pixel, 4);
  int starts = 0;
  bool busy = false, dialogOpen = false;
  double effort = 3;

  void Build(Ui& ui) {
    Column(ui, {.width = Fill, .height = Fill, .gap = 4}, [&] {
      Text(ui, "Photos");
      Image(ui, picture, ImageFit::Cover, {.width = 8, .height = 8, .label = "Logo"});
      Image(ui, picture, ImageFit::Cover, {.width = 8, .height = 8});  // decoration
      // The button has no label, so its name comes from the text inside it, and the tooltip
      // becomes its description.
      El start = Pressable(ui, {.key = "start", .height = 20, .tooltip = "Starts the batch"},
                           [&] { Text(ui, "Start"); });
      if (start.clicked()) ++starts;
      // Has both a label and a text: the tests expect the label "Add" as its name, not "+".
      Pressable(ui, {.key = "icon-only", .width = 20, .height = 20, .label = "Add"},
                [&] { Text(ui, "+"); });
      Pressable(ui, {.key = "off", .height = 20, .disabled = busy}, [&] { Text(ui, "Clear"); });
      Column(ui, {.opacity = 0}, [&] { Pressable(ui, {.key = "faded"}, [&] { Text(ui, "x"); }); });
      StepSlider(ui, {.key = "effort", .width = 100, .label = "Effort"}, effort, {1, 9, 1});
    });
    Modal(ui, "dialog", dialogOpen, {.label = "Delete?"},
          [&] { Pressable(ui, {.key = "dialog-ok", .height = 20}, [&] { Text(ui, "OK"); }); });
  }
};

// The view captures this and builds the page, so the page is declared before the host: it is
// constructed first and destroyed last.
class SemanticsTest : public ::testing::Test {
 protected:
  Page page;
  TestHost host{300, 200, [this](Ui& ui) { page.Build(ui); }};
};

TEST_F(SemanticsTest, NothingIsBuiltUntilAnAssistantListens) {
  host.Frame();
  EXPECT_TRUE(host.Tree().nodes.empty());
  host.Assist();
  host.Frame();
  ASSERT_FALSE(host.Tree().nodes.empty());
  EXPECT_EQ(host.Tree().nodes[0].role, Role::Window);
}

// The busy flag is set before the first frame so that "Clear" is built disabled. It then loses the
// focusable state along with the enabled one, and keeps only showing.
TEST_F(SemanticsTest, RolesNamesAndStatesComeFromTheElements) {
  page.busy = true;
  host.Assist();
  host.Frame();
  struct Case {
    Role role;
    const char* name;
    const char* description;
    unsigned states;
  } cases[] = {
      {Role::Label, "Photos", "", StateEnabled | StateShowing},
      {Role::Image, "Logo", "", StateEnabled | StateShowing},
      {Role::PushButton, "Start", "Starts the batch", StateEnabled | StateFocusable | StateShowing},
      {Role::PushButton, "Add", "", StateEnabled | StateFocusable | StateShowing},
      {Role::PushButton, "Clear", "", StateShowing},
      {Role::Slider, "Effort", "", StateEnabled | StateShowing | StateFocusable},
  };
  // States are compared as a whole, so an extra bit fails as much as a missing one. Parent 0 is
  // the index of the window node: the column around these elements does not come between.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SemanticNode* n = host.Find(c.role, c.name);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->description, c.description);
    EXPECT_EQ(n->states, c.states);
    EXPECT_EQ(n->parent, 0);
  }
  // Texts inside a button name it and are not exposed apart; faded elements are not exposed.
  EXPECT_EQ(host.Find(Role::Label, "Start"), nullptr);
  EXPECT_EQ(host.Find(Role::PushButton, "x"), nullptr);
  EXPECT_EQ(host.FindAll(Role::Image).size(), 1u);  // a picture without a name is decoration
  const SemanticNode* slider = host.Find(Role::Slider, "Effort");
  EXPECT_EQ(slider->value, (ValueRange{3, 1, 9, 1}));
}

TEST_F(SemanticsTest, IdsStayTheSameAcrossFrames) {
  host.Assist();
  host.Frame();
  std::vector<std::string> ids;
  // The ids are copied as strings, so the comparison does not depend on nodes of the earlier tree.
  // Comparing the vectors checks the order of the nodes too.
  for (const SemanticNode& n : host.Tree().nodes) ids.push_back(n.id);
  host.Move(10, 10);
  host.Frame();
  std::vector<std::string> again;
  for (const SemanticNode& n : host.Tree().nodes) again.push_back(n.id);
  EXPECT_EQ(ids, again);
  // An element with a key uses it as its id; the text has no key, yet its id must still differ
  // from the window's.
  EXPECT_EQ(host.Find(Role::PushButton, "Start")->id, "start");
  EXPECT_NE(host.Find(Role::Label, "Photos")->id, host.Tree().nodes[0].id);
}

// An accepted action returns true at once, but the view sees it only when the next frame is built.
// That frame asks for another, and the one after it must not count the click again.
TEST_F(SemanticsTest, ActionsActInTheNextFrameAsTheirPointerEquivalents) {
  host.Assist();
  host.Frame();
  ASSERT_TRUE(host.Activate(*host.Find(Role::PushButton, "Start")));
  EXPECT_EQ(page.starts, 0);  // queued, not called
  EXPECT_TRUE(host.Frame().wantsFrame);
  EXPECT_EQ(page.starts, 1);
  host.Frame();
  EXPECT_EQ(page.starts, 1);

  // The range 1 to 9 in steps of 1 turns 7.4 into 7, and the node reports the snapped value, not
  // the requested one.
  ASSERT_TRUE(host.SetValue(*host.Find(Role::Slider, "Effort"), 7.4));
  host.Frame();
  EXPECT_EQ(page.effort, 7);
  EXPECT_EQ(host.Find(Role::Slider, "Effort")->value->value, 7);

  page.busy = true;
  host.Frame();
  const SemanticNode* clear = host.Find(Role::PushButton, "Clear");
  // Three refusals: a disabled button takes no click, a button has no value to set, and a slider
  // has no click action.
  EXPECT_FALSE(host.Activate(*clear));
  EXPECT_FALSE(host.SetValue(*host.Find(Role::PushButton, "Start"), 1));
  EXPECT_FALSE(host.Activate(*host.Find(Role::Slider, "Effort")));
}

TEST_F(SemanticsTest, BehindADialogNothingActs) {
  page.dialogOpen = true;
  host.Assist();
  host.Frame();
  const SemanticNode* dialog = host.Find(Role::Dialog, "Delete?");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->Has(StateModal));
  const SemanticNode* ok = host.Find(Role::PushButton, "OK");
  ASSERT_NE(ok, nullptr);
  // Parents are indexes into the node vector, so the dialog's pointer is turned into its index by
  // subtraction. This holds only while no frame runs between the lookup and this line.
  EXPECT_EQ(ok->parent, dialog - host.Tree().nodes.data());
  // The button under the dialog can still be found in the tree, but its action is refused, while
  // the dialog's own button accepts one.
  EXPECT_FALSE(host.Activate(*host.Find(Role::PushButton, "Start")));
  EXPECT_TRUE(host.Activate(*ok));
}

TEST(SemanticListTest, OnlyVisibleRowsAreExposedWithTheirPlaceInTheList) {
  ListState state;
  // The selection holds keys, not indexes: "7" is what keyOf gives for row 7.
  Selection selection{"7"};
  TestHost host(300, 200, [&](Ui& ui) {
    VirtualList(
        ui, {.key = "rows", .width = Fill, .height = Fill}, state, selection,
        {.count = 100000, .rowHeight = 20, .keyOf = [](int i) { return std::to_string(i); }},
        [&](ListRow& row) { Text(ui, "Row " + row.key); });
  });
  host.Assist();
  host.Frame();
  host.Frame();
  const SemanticNode* list = host.FindAll(Role::List).at(0);
  EXPECT_EQ(list->setSize, 100000);
  std::vector<const SemanticNode*> rows = host.FindAll(Role::ListItem);
  // A height of 200 over rows of 20 shows 10 rows, and up to two more are allowed. The lower bound
  // is an ASSERT because rows 6 and 7 are indexed below.
  ASSERT_GE(rows.size(), 10u);
  EXPECT_LE(rows.size(), 12u);
  EXPECT_EQ(rows[7]->name, "Row 7");
  // Positions count from 1, so row 7 is number 8, and the set size is the whole list rather than
  // the rows exposed.
  EXPECT_EQ(rows[7]->position, 8);
  EXPECT_EQ(rows[7]->setSize, 100000);
  EXPECT_TRUE(rows[7]->Has(StateSelected));
  EXPECT_FALSE(rows[6]->Has(StateSelected));
  EXPECT_TRUE(rows[6]->Has(StateSelectable));
  // The row's text has become the name of its list item, so it is not exposed as a label as well.
  EXPECT_EQ(host.Find(Role::Label, "Row 7"), nullptr);
}

}  // namespace
}  // namespace tavrin::ui
