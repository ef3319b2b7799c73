// Pointer, keyboard and drop input through the test host: hover, press, click, overlays,
// z-order, clipping, modal layers, exact shortcuts, drops, cursors, cross-thread requests.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/toolkit/test_host.h"
#include "toolkit/ui.h"

namespace tavrin::ui {
namespace {

// Three distinct fills, so FillOf tells which state the last build saw.
constexpr Color kRest = Hex("#FFFFFF"), kHover = Hex("#EEEEEE"), kDown = Hex("#CCCCCC");

// A window with one 100 x 40 button at (10, 10), styled by its own state.
struct ButtonWindow {
  // Read on every build, so a change made by a test shows from the next Frame().
  bool disabled = false, overlay = false, overlayPasses = false;
  int clicks = 0;
  // Overwritten by each build: it describes the last frame, not the history, while clicks adds up
  // over all frames.
  Interaction seen;
  TestHost host{200, 100, [this](Ui& ui) { build(ui); }};

  void build(Ui& ui) {
    Box(ui, {.width = Fill, .height = Fill, .padding = 10}, [&] {
      El b = Pressable(ui, {.key = "btn", .width = 100, .height = 40, .disabled = disabled});
      seen = b.interaction();
      // Pressed is tested before hovered, so the down colour wins when both hold.
      b.style().fill = b.pressed() ? kDown : b.hovered() ? kHover : kRest;
      if (b.clicked()) ++clicks;
      // Built after the button and taken out of the layout flow, so it lies over the button
      // without moving it.
      if (overlay)
        Box(ui, {.width = Fill,
                 .height = Fill,
                 .fill = Hex("#00000010"),
                 .absolute = true,
                 .passThrough = overlayPasses});
    });
  }
};

TEST(Interaction, HoverPressAndClickFollowThePointer) {
  ButtonWindow w;
  w.host.Frame();
  EXPECT_EQ(w.host.FillOf("btn"), kRest);

  // Inside the button, which spans x 10 to 110 and y 10 to 50.
  w.host.Move(50, 30);
  w.host.Frame();
  EXPECT_TRUE(w.seen.hovered);
  EXPECT_EQ(w.host.FillOf("btn"), kHover);

  w.host.Press();
  w.host.Frame();
  EXPECT_TRUE(w.seen.pressed);
  EXPECT_EQ(w.host.FillOf("btn"), kDown);
  // A press alone is no click; it takes the release as well.
  EXPECT_EQ(w.clicks, 0);

  w.host.Release();
  w.host.Frame();
  EXPECT_EQ(w.clicks, 1);  // in the frame of the release
  EXPECT_FALSE(w.seen.pressed);

  w.host.Frame();
  EXPECT_EQ(w.clicks, 1);  // clicked is true for one frame only

  w.host.Move(190, 90);
  w.host.Frame();
  EXPECT_FALSE(w.seen.hovered);
}

TEST(Interaction, PressAndReleaseWithinOneFrameClickAndAskForOneMoreFrame) {
  ButtonWindow w;
  w.host.Frame();
  w.host.Move(20, 20);
  EXPECT_FALSE(w.host.Frame().wantsFrame);  // hovering alone redraws nothing more
  w.host.Press();
  w.host.Release();
  EXPECT_TRUE(w.host.Frame().wantsFrame);  // elements built before the click may be stale
  EXPECT_EQ(w.clicks, 1);
  EXPECT_FALSE(w.host.Frame().wantsFrame);
}

TEST(Interaction, ReleasingAwayFromTheButtonIsNoClick) {
  ButtonWindow w;
  w.host.Frame();
  w.host.Move(20, 20);
  w.host.Press();
  w.host.Frame();
  // Outside the button in both directions, with the primary button still held.
  w.host.Move(180, 80);
  w.host.Frame();
  EXPECT_FALSE(w.seen.pressed);  // held but no longer over it
  w.host.Release();
  w.host.Frame();
  EXPECT_EQ(w.clicks, 0);
}

TEST(Interaction, DisabledButtonNeitherHoversNorClicks) {
  ButtonWindow w;
  w.disabled = true;
  w.host.Frame();
  w.host.Move(20, 20);
  // Press and release both land in the next frame, which is enough for a click on an enabled
  // button.
  w.host.Press();
  w.host.Release();
  w.host.Frame();
  EXPECT_FALSE(w.seen.hovered);
  EXPECT_EQ(w.clicks, 0);
  EXPECT_TRUE(w.host.DisabledOf("btn"));
}

// One switch on a column mutes everything inside it, for the pointer as for the keyboard, and
// fades the column once.
TEST(Interaction, PressableInsideADisabledColumnTakesNoInput) {
  // Only the column is disabled. The pressable inside does not set the flag itself, so what it
  // ignores it ignores through its parent.
  int clicks = 0;
  Interaction seen;
  TestHost host(200, 100, [&](Ui& ui) {
    Column(ui, {.key = "group", .padding = 10, .disabled = true}, [&] {
      El b = Pressable(ui, {.key = "inner", .width = 100, .height = 40});
      seen = b.interaction();
      if (b.clicked()) ++clicks;
    });
  });
  host.Frame();
  // The column's padding puts the inner button at (10, 10), so this point is over it. The default
  // cursor shows that it is not offered as clickable.
  host.Move(50, 30);
  EXPECT_EQ(host.Frame().cursor, Cursor::Default);
  EXPECT_FALSE(seen.hovered);
  host.Press();
  host.Release();
  host.Frame();
  // If the button were a Tab stop, Tab would focus it and Space would then click it.
  host.KeyDown(Key::Tab);
  host.KeyDown(Key::Space);
  host.Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(host.runtime().FocusedKey(), "");
  EXPECT_TRUE(host.DisabledOf("inner"));
  // The fade sits on the group alone. If the inner element carried it too, the two opacities would
  // multiply and the button would look fainter than its group.
  EXPECT_FLOAT_EQ(host.OpacityOf("group"), kDisabledOpacity);
  EXPECT_FLOAT_EQ(host.OpacityOf("inner"), 1);
}

TEST(Interaction, OverlayBlocksUnlessItLetsThePointerThrough) {
  for (bool passes : {false, true}) {
    // A new window for each case, so clicks starts from 0 both times.
    ButtonWindow w;
    w.overlay = true;
    w.overlayPasses = passes;
    w.host.Frame();
    w.host.Move(20, 20);
    w.host.Press();
    w.host.Release();
    w.host.Frame();
    EXPECT_EQ(w.clicks, passes ? 1 : 0) << "overlay passes: " << passes;
  }
}

TEST(Interaction, InnerPressableTakesTheClickAndOuterStillHovers) {
  int outerClicks = 0, innerClicks = 0;
  bool outerHovered = false;
  TestHost host(200, 100, [&](Ui& ui) {
    El row = Pressable(ui, {.key = "row", .width = Fill, .height = 44, .padding = {0, 10}});
    // The row reads its hover and click before its child is built in this frame, so the click must
    // already belong to the inner button by then.
    outerHovered = row.hovered();
    if (row.clicked()) ++outerClicks;
    row.Add([&] {
      El b = Pressable(ui, {.key = "reveal", .width = 28, .height = 28});
      if (b.clicked()) ++innerClicks;
    });
  });
  host.Frame();
  // Uses the rectangle from the last frame, so a frame has to be drawn first.
  host.MoveTo("reveal");
  host.Press();
  host.Release();
  host.Frame();
  EXPECT_EQ(innerClicks, 1);
  EXPECT_EQ(outerClicks, 0);
  // Hover, unlike the click, is shared with the enclosing row.
  EXPECT_TRUE(outerHovered);
}

TEST(Interaction, SecondaryClickIsReportedApart) {
  Interaction seen;
  TestHost host(100, 100, [&](Ui& ui) {
    seen = Pressable(ui, {.key = "row", .width = Fill, .height = Fill}).interaction();
  });
  host.Frame();
  host.Move(10, 10);
  host.Press(Button::Secondary);
  host.Release(Button::Secondary);
  host.Frame();
  // A secondary click sets its own flag and leaves clicked false, so a row can open a menu without
  // also being activated.
  EXPECT_TRUE(seen.secondaryClicked);
  EXPECT_FALSE(seen.clicked);
}

TEST(Interaction, ModalTakesThePointerAndSuspendsShortcuts) {
  bool modal = true, shortcut = false, escape = false;
  int clicks = 0;
  TestHost host(200, 100, [&](Ui& ui) {
    // Asked before the scrim is built in this frame, so the modal that suspends it must be known
    // from the frame before. That is why the test draws one frame before sending input.
    shortcut = ui.Shortcut(Ctrl, Key::O);
    escape = ui.KeyPressed(Key::Escape);
    if (Pressable(ui, {.key = "under", .width = Fill, .height = Fill}).clicked()) ++clicks;
    if (modal)
      Box(ui, {.key = "scrim", .width = Fill, .height = Fill, .absolute = true, .modal = true},
          [&] { Box(ui, {.key = "card", .width = 50, .height = 50, .fill = kRest}); });
  });
  host.Frame();
  // Over the scrim but away from the 50 x 50 card: the modal layer blocks what is below it even
  // where its card does not reach.
  host.Move(150, 80);
  host.Press();
  host.Release();
  host.KeyDown(Key::O, Ctrl);
  host.KeyDown(Key::Escape);
  host.Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(shortcut);
  EXPECT_TRUE(escape);  // the modal layer itself still hears its keys

  modal = false;
  host.Frame();  // the frame that drops the modal
  // The pointer is still at (150, 80), so the press now reaches the button underneath.
  host.Press();
  host.Release();
  host.KeyDown(Key::O, Ctrl);
  host.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(shortcut);
}

TEST(Interaction, ShortcutsMatchExactModifiersOncePerPress) {
  // key and mods are what is pressed; testKey and testMods are what the view asks for. Extra and
  // missing modifiers both have to fail.
  struct Case {
    Key key;
    unsigned mods;
    Key testKey;
    unsigned testMods;
    bool want;
  } cases[] = {
      {Key::O, Ctrl, Key::O, Ctrl, true},
      {Key::O, Ctrl | Shift, Key::O, Ctrl, false},
      {Key::O, Ctrl, Key::O, Ctrl | Shift, false},
      {Key::O, Ctrl | Shift, Key::O, Ctrl | Shift, true},
      {Key::Left, Alt, Key::Left, Alt, true},
      {Key::Left, Alt | Ctrl, Key::Left, Alt, false},
      {Key::Delete, NoMods, Key::Delete, NoMods, true},
      {Key::Delete, Shift, Key::Delete, NoMods, false},
      {Key::Comma, Ctrl, Key::Period, Ctrl, false},
  };
  for (const Case& c : cases) {
    // second starts as true, so the check for false below also proves that the view ran and wrote
    // it.
    bool first = false, second = true;
    TestHost host(10, 10, [&](Ui& ui) {
      // The first matching query uses up the press, and the same query right after it finds
      // nothing.
      first = ui.Shortcut(c.testMods, c.testKey);
      second = ui.Shortcut(c.testMods, c.testKey);
    });
    host.KeyDown(c.key, c.mods);
    host.Frame();
    EXPECT_EQ(first, c.want) << static_cast<int>(c.key) << " mods " << c.mods;
    EXPECT_FALSE(second) << "a press answers once";
    host.Frame();
    EXPECT_FALSE(first) << "no press in the next frame";
  }
}

TEST(Interaction, DroppedFilesArriveInTheirFrameOnly) {
  std::vector<std::string> seen;
  bool dragOver = false;
  TestHost host(10, 10, [&](Ui& ui) {
    seen = ui.DroppedFiles();
    dragOver = ui.FileDragOver();
  });
  // Drag-over is a state in the environment rather than a queued event, so the test sets and
  // clears it by hand.
  host.Env().dragOver = true;
  host.Frame();
  EXPECT_TRUE(dragOver);
  host.Env().dragOver = false;
  // The order of the paths and the space in a name must come through unchanged.
  host.Drop({"/photos/a.jpg", "/photos/b b.png"});
  host.Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"/photos/a.jpg", "/photos/b b.png"}));
  EXPECT_FALSE(dragOver);
  host.Frame();
  EXPECT_TRUE(seen.empty());
}

TEST(Interaction, RequestFrameIsSafeFromAnotherThreadAndWakesTheHost) {
  int wakes = 0;
  TestHost host(10, 10, [](Ui&) {});
  host.runtime().SetWake([&] { ++wakes; });
  // The join comes before wakes is read, so the plain int needs no lock here.
  std::thread([&] { host.runtime().RequestFrame(); }).join();
  EXPECT_EQ(wakes, 1);
  // Taking the request clears it, so one request is answered once.
  EXPECT_TRUE(host.runtime().TakeRequest());
  EXPECT_FALSE(host.runtime().TakeRequest());
}

TEST(Interaction, HigherZAndClippingDecideWhoTakesThePointer) {
  int lowClicks = 0, highClicks = 0, clippedClicks = 0;
  TestHost host(200, 100, [&](Ui& ui) {
    Box(ui, {.width = Fill, .height = Fill}, [&] {
      // The later sibling would be on top, but the earlier one has the higher z.
      if (Pressable(ui, {.key = "high", .width = 50, .height = 50, .z = 1}).clicked()) ++highClicks;
      if (Pressable(ui, {.key = "low", .width = 50, .height = 50}).clicked()) ++lowClicks;
      // The clip shows x 100 to 140 and y 0 to 40, while the button inside it is 80 x 80 and
      // reaches to x 180 and y 80.
      Box(ui, {.width = 40, .height = 40, .clip = true, .absolute = true, .top = 0, .left = 100},
          [&] {
            if (Pressable(ui, {.key = "clipped", .width = 80, .height = 80}).clicked())
              ++clippedClicks;
          });
    });
  });
  host.Frame();
  // The first point is over both "high" and "low", the second inside the clip. The third, (160,
  // 60), is within the clipped button's own rectangle but outside the clip.
  for (auto [x, y] : {std::pair{25.0f, 25.0f}, {120.0f, 20.0f}, {160.0f, 60.0f}}) {
    host.Move(x, y);
    host.Press();
    host.Release();
    host.Frame();
  }
  EXPECT_EQ(highClicks, 1);
  EXPECT_EQ(lowClicks, 0);
  EXPECT_EQ(clippedClicks, 1);  // inside the clip; the part outside it takes nothing
}

TEST(Interaction, CursorFollowsWhatIsUnderThePointer) {
  TestHost host(200, 100, [&](Ui& ui) {
    Row(ui, {}, [&] {
      Pressable(ui, {.key = "on", .width = 50, .height = 50});
      Pressable(ui, {.key = "off", .width = 50, .height = 50, .disabled = true});
      // A plain box, not pressable, can still set the cursor.
      Box(ui, {.key = "text", .width = 50, .height = 50, .cursor = Cursor::Text});
    });
  });
  host.Frame();
  // The three elements take 50 pixels each from the left, so 25, 75 and 125 are their centres and
  // 180 is past the last one.
  struct {
    float x;
    Cursor want;
  } cases[] = {
      {25, Cursor::Pointer}, {75, Cursor::Default}, {125, Cursor::Text}, {180, Cursor::Default}};
  for (auto c : cases) {
    host.Move(c.x, 25);
    // The cursor answers for the move in the same frame, without a second one.
    EXPECT_EQ(host.Frame().cursor, c.want) << c.x;
  }
}

TEST(Interaction, ElementsBuiltAtRootEscapeTheirParentsClip) {
  int clicks = 0;
  TestHost host(200, 200, [&](Ui& ui) {
    // The popup starts at (60, 50), wholly outside this 40 x 40 clip. Clipped by it, the popup
    // would take no click.
    Box(ui, {.width = 40, .height = 40, .clip = true}, [&] {
      ui.AtRoot([&] {
        El popup = Pressable(ui, {.key = "popup",
                                  .width = 100,
                                  .height = 30,
                                  .absolute = true,
                                  .top = 50,
                                  .left = 60,
                                  .z = 10});
        if (popup.clicked()) ++clicks;
      });
    });
  });
  host.Frame();
  host.MoveTo("popup");
  host.Press();
  host.Release();
  host.Frame();
  EXPECT_EQ(host.RectOf("popup").x, 60);
  EXPECT_EQ(clicks, 1);
}

TEST(Interaction, WhileHeldOnlyThePressedElementLooksHovered) {
  Interaction a, b, row;
  TestHost host(300, 100, [&](Ui& ui) {
    El r = Pressable(ui, {.key = "row", .width = Fill, .height = 50});
    row = r.interaction();
    r.Add([&] {
      a = Pressable(ui, {.key = "a", .width = 50, .height = 50}).interaction();
      b = Pressable(ui, {.key = "b", .width = 50, .height = 50}).interaction();
    });
  });
  host.Frame();
  // Over "a", which spans x 0 to 50; "b" follows it from 50 to 100.
  host.Move(25, 25);
  host.Press();
  host.Frame();
  EXPECT_TRUE(a.pressed);
  // The row contains the pressed element, so it keeps its hover while the button is held.
  EXPECT_TRUE(row.hovered);
  host.Move(75, 25);
  host.Frame();
  // The press still belongs to "a", so "b" stays plain though the pointer is on it; "a" loses its
  // hover because the pointer has left it.
  EXPECT_FALSE(b.hovered);
  EXPECT_FALSE(a.hovered);
  host.Release();
  host.Frame();
  // The release frees the hover in its own frame, with no further move needed.
  EXPECT_TRUE(b.hovered);
}

}  // namespace
}  // namespace tavrin::ui
