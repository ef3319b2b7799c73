// The window's elements as ATK objects: built once an assistive technology reads the canvas,
// the same objects from frame to frame, changes announced, actions carried out by a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "main_loop.h"
#include "shell/gtk_host.h"
#include "test_display.h"
#include "toolkit/ui.h"

namespace tavrin::shell {
namespace {

using namespace ui;

// ATK gives null for an object without a name, and a std::string cannot be built from null.
std::string nameOf(AtkObject* object) {
  const char* name = atk_object_get_name(object);
  return name ? name : "";
}

bool hasState(AtkObject* object, AtkStateType state) {
  // The call returns a new reference, which has to be released after the lookup.
  AtkStateSet* set = atk_object_ref_state_set(object);
  bool has = atk_state_set_contains_state(set, state);
  g_object_unref(set);
  return has;
}

// The state the frame is built from. A test changes a field and asks for a redraw, and the
// elements follow in the next frame.
struct Page {
  std::string status = "Waiting";
  bool extra = false;
  int starts = 0;

  void Build(Ui& ui) {
    Column(ui, {.width = Fill, .height = Fill}, [&] {
      El start = Pressable(ui, {.key = "start", .width = Fill, .height = 30, .label = "Start"});
      // Build runs for every frame, so the count goes up in the frame that handles the click, not
      // at the moment of the click.
      if (start.clicked()) ++starts;
      Text(ui, status, {.key = "status"});
      if (extra) Pressable(ui, {.key = "extra", .height = 30, .label = "Extra"});
    });
  }
};

TEST(AccessibleTree, MirrorsTheFrameOnceReadAndAnnouncesChanges) {
  ASSERT_TRUE(openTestDisplay()) << "DISPLAY=" << g_getenv("DISPLAY");
  Page page;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
  {
    // The inner scope ends the host before the window it was given is destroyed.
    GtkHost host(GTK_WINDOW(window), [&](Ui& ui) { page.Build(ui); });
    gtk_widget_show_all(window);
    ASSERT_TRUE(pumpUntil([&] { return host.FramesDrawn() > 0; }));
    // A frame has been drawn and the semantics are still off, so it is the reading below that
    // turns them on, not the drawing.
    EXPECT_FALSE(host.runtime().SemanticsOn());

    AtkObject* canvas = gtk_widget_get_accessible(host.widget());
    EXPECT_TRUE(hasState(canvas, ATK_STATE_MANAGES_DESCENDANTS));
    // The button and the text are counted; the column around them adds no object of its own.
    ASSERT_EQ(atk_object_get_n_accessible_children(canvas), 2);  // read: built at once
    EXPECT_TRUE(host.runtime().SemanticsOn());
    // Each of these calls returns a reference the test owns, released at the end of the block
    // while the host still exists.
    AtkObject* start = atk_object_ref_accessible_child(canvas, 0);
    AtkObject* status = atk_object_ref_accessible_child(canvas, 1);
    EXPECT_EQ(atk_object_get_role(start), ATK_ROLE_PUSH_BUTTON);
    EXPECT_EQ(nameOf(start), "Start");
    EXPECT_TRUE(hasState(start, ATK_STATE_FOCUSABLE));
    EXPECT_EQ(atk_object_get_parent(start), canvas);
    EXPECT_EQ(atk_object_get_index_in_parent(status), 1);
    EXPECT_EQ(atk_object_get_role(status), ATK_ROLE_LABEL);
    EXPECT_EQ(nameOf(status), "Waiting");
    int x = 0, y = 0, w = 0, h = 0;
    atk_component_get_extents(ATK_COMPONENT(start), &x, &y, &w, &h, ATK_XY_WINDOW);
    // The button fills the 300 pixel window and has a fixed height of 30.
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 30);

    int renamed = 0, added = 0;
    // The plus sign turns the lambda into a plain function pointer, as the C callback needs. It
    // can capture nothing, so the counter travels as user data.
    g_signal_connect(status, "property-change::accessible-name",
                     G_CALLBACK(+[](AtkObject*, gpointer, int* n) { ++*n; }), &renamed);
    g_signal_connect(canvas, "children-changed::add",
                     G_CALLBACK(+[](AtkObject*, guint, gpointer, int* n) { ++*n; }), &added);
    // Both changes go into one redraw, which must announce exactly one new name and one added
    // child.
    page.status = "Done";
    page.extra = true;
    host.Redraw();
    ASSERT_TRUE(pumpUntil([&] { return atk_object_get_n_accessible_children(canvas) == 3; }));
    AtkObject* statusNow = atk_object_ref_accessible_child(canvas, 1);
    EXPECT_EQ(statusNow, status);  // the same element keeps its object
    EXPECT_EQ(nameOf(status), "Done");
    EXPECT_EQ(renamed, 1);
    EXPECT_EQ(added, 1);

    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(start)), 1);
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(start), 0), "click");
    EXPECT_TRUE(atk_action_do_action(ATK_ACTION(start), 0));
    // The action reports success before the page has seen the click, so the count changes only
    // when a later frame is built.
    EXPECT_EQ(page.starts, 0);  // queued into the next frame
    EXPECT_TRUE(pumpUntil([&] { return page.starts == 1; }));

    g_object_unref(statusNow);
    g_object_unref(status);
    g_object_unref(start);
  }
  gtk_widget_destroy(window);
}

// A screen reader speaks an alert when it is shown: when it comes, and when it says something
// new.
TEST(AccessibleTree, AnAlertIsShownWhenItComesAndWhenItsWordsChange) {
  ASSERT_TRUE(openTestDisplay()) << "DISPLAY=" << g_getenv("DISPLAY");
  std::string alert;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
  {
    GtkHost host(GTK_WINDOW(window), [&](Ui& ui) {
      Pressable(ui, {.key = "start", .height = 30, .label = "Start"});
      // Without words the toast is left out of the frame altogether, so setting them makes a new
      // element appear.
      if (alert.empty()) return;
      El toast = Row(ui, {.key = "toast", .label = alert}, [&] { Text(ui, alert); });
      // There may be no semantics to fill in, for instance in frames drawn before anything has
      // read the canvas, so the pointer is checked.
      if (Semantics* s = toast.semantic()) s->role = Role::Alert;
    });
    gtk_widget_show_all(window);
    ASSERT_TRUE(pumpUntil([&] { return host.FramesDrawn() > 0; }));
    AtkObject* canvas = gtk_widget_get_accessible(host.widget());
    // This read also turns the semantics on; the signals awaited below depend on it.
    ASSERT_EQ(atk_object_get_n_accessible_children(canvas), 1);
    std::vector<std::string> shown;
    // The name is read while the signal is being handled, so the new words must already be in
    // place when the object is reported as showing.
    auto listen = [&](AtkObject* object) {
      g_signal_connect(
          object, "state-change::showing",
          G_CALLBACK(+[](AtkObject* o, gchar*, gboolean on, std::vector<std::string>* s) {
            if (on) s->push_back(nameOf(o));
          }),
          &shown);
    };
    // The object is made inside the frame: listen for it as it is added.
    g_signal_connect(
        canvas, "children-changed::add",
        G_CALLBACK(+[](AtkObject*, guint, AtkObject* child, decltype(listen)* l) { (*l)(child); }),
        &listen);
    // The first text makes the toast appear. The second changes it under the same key, where no
    // child need be added, and must still be reported as showing.
    for (const char* words : {"2 added", "3 items removed"}) {
      alert = words;
      host.Redraw();
      ASSERT_TRUE(pumpUntil([&] { return !shown.empty() && shown.back() == words; })) << words;
    }
    // Exact equality also rules out an alert reported twice for the same words.
    EXPECT_EQ(shown, (std::vector<std::string>{"2 added", "3 items removed"}));
  }
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace tavrin::shell
