// Modal layer: covers and takes the pointer, suspends shortcuts, closes on Escape or scrim.
#include <gtest/gtest.h>

#include "support/toolkit/test_host.h"
#include "toolkit/modal.h"

namespace tavrin::ui {
namespace {

// A 300 x 200 window: a button under the layer, a Ctrl+O shortcut, and a modal holding a
// 100 x 60 card with an OK button.
struct ModalWindow {
  bool open = false;
  int shortcuts = 0, buttonClicks = 0, okClicks = 0;
  bool shown = false;
  TestHost host{300, 200, [this](Ui& ui) { build(ui); }};

  void build(Ui& ui) {
    if (ui.Shortcut(Ctrl, Key::O)) ++shortcuts;
    if (Pressable(ui, {.key = "under", .width = 300, .height = 200}).clicked()) ++buttonClicks;
    shown = Modal(ui, "dialog", open, {.padding = 24, .fill = Hex("#00000080")}, [&] {
      Column(ui, {.key = "card", .width = 100, .height = 60, .fill = Hex("#FFFFFF")}, [&] {
        if (Pressable(ui, {.key = "ok", .width = 40, .height = 20}).clicked()) {
          ++okClicks;
          open = false;
        }
      });
    });
  }
};

TEST(Modal, SuspendsShortcutsAndTakesThePointerWhileOpen) {
  ModalWindow w;
  w.host.Frame();
  w.host.KeyDown(Key::O, Ctrl);
  w.host.Frame();
  EXPECT_EQ(w.shortcuts, 1);

  w.open = true;
  w.host.Frame();
  EXPECT_TRUE(w.shown);
  Rect card = w.host.RectOf("card");
  EXPECT_FLOAT_EQ(card.x, 100);  // centred
  EXPECT_FLOAT_EQ(card.y, 70);
  w.host.KeyDown(Key::O, Ctrl);
  w.host.Frame();
  EXPECT_EQ(w.shortcuts, 1);

  w.host.Click(card.x + 50, card.y + 50);
  w.host.Frame();  // on the card, not on its button
  EXPECT_TRUE(w.open);
  EXPECT_EQ(w.buttonClicks, 0);
  w.host.MoveTo("ok");
  w.host.Press();
  w.host.Release();
  w.host.Frame();
  EXPECT_EQ(w.okClicks, 1);
  EXPECT_FALSE(w.open);
  EXPECT_EQ(w.buttonClicks, 0);
}

TEST(Modal, EscapeAndScrimCloseWithoutAChoice) {
  ModalWindow w;
  w.open = true;
  w.host.Frame();
  w.host.KeyDown(Key::Escape);
  w.host.Frame();
  EXPECT_FALSE(w.open);
  EXPECT_EQ(w.okClicks, 0);

  w.open = true;
  w.host.Advance(500);
  w.host.Frame();
  w.host.Click(10, 10);
  w.host.Frame();
  EXPECT_FALSE(w.open);
  EXPECT_EQ(w.okClicks, 0);
  EXPECT_EQ(w.buttonClicks, 0);
}

TEST(Modal, ScrimFadesInAndOut) {
  ModalWindow w;
  w.host.Frame();
  w.open = true;
  w.host.Frame();
  EXPECT_EQ(w.host.FillOf("dialog").a, 0);
  w.host.Advance(75);
  w.host.Frame();
  uint8_t half = w.host.FillOf("dialog").a;
  EXPECT_GT(half, 0x40);  // ease-out: past half way at half time
  EXPECT_LT(half, 0x80);
  w.host.Advance(100);
  w.host.Frame();
  EXPECT_EQ(w.host.FillOf("dialog").a, 0x80);

  w.open = false;
  w.host.Frame();
  EXPECT_TRUE(w.shown);
  EXPECT_FALSE(w.host.Exists("card"));  // the content goes at once
  w.host.KeyDown(Key::O, Ctrl);
  w.host.Advance(50);
  w.host.Frame();
  EXPECT_EQ(w.shortcuts, 1);  // a fading scrim suspends nothing
  w.host.Click(10, 10);
  w.host.Frame();
  EXPECT_EQ(w.buttonClicks, 1);  // nor holds the pointer
  w.host.Advance(100);
  w.host.Frame();
  EXPECT_FALSE(w.shown);
  EXPECT_FALSE(w.host.Exists("dialog"));
}

}  // namespace
}  // namespace tavrin::ui
