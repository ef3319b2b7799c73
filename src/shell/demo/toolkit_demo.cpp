// toolkit-demo: a window showing what the toolkit draws: boxes, English and Chinese text,
// tinted icons, shadows, a glass panel, animations and hover/press states.
//   toolkit-demo [--dark]        Ctrl+D switches the theme, Ctrl+Q quits
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include "shell/gtk_host.h"
#include "toolkit/ui.h"

namespace {

using namespace tavrin::ui;

// Wraps path markup in a 24 by 24 SVG. Both paints use currentColor, which lets the colour given
// when the icon is drawn tint it.
std::string svg(const char* body, bool filled = false) {
  std::string paint =
      filled
          ? R"(fill="currentColor" stroke="none")"
          : R"(fill="none" stroke="currentColor" stroke-width="1.65" stroke-linecap="round" stroke-linejoin="round")";
  return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" )" + paint + ">" + body +
         "</svg>";
}

// Markup that fails to parse becomes an empty icon, so a bad path costs one picture and not the
// program.
SvgIcon parse(const std::string& text) {
  auto icon = SvgIcon::Parse(text);
  return icon.ok() ? *icon : SvgIcon{};
}

// Parsed once, when Demo is constructed, and then reused by every frame.
struct Icons {
  SvgIcon plus = parse(svg(R"(<path d="M5 12h14"/><path d="M12 5v14"/>)"));
  SvgIcon check = parse(svg(R"(<path d="M20 6 9 17l-5-5"/>)"));
  SvgIcon globe = parse(svg(
      R"(<circle cx="12" cy="12" r="9.5"/><path d="M12 2.5a14 14 0 0 0 0 19 14 14 0 0 0 0-19"/><path d="M2.5 12h19"/>)"));
  SvgIcon photo = parse(svg(
      R"(<rect x="3" y="4" width="18" height="16" rx="2.2"/><circle cx="15.5" cy="9" r="1.4"/><path d="m4 17 4.8-5.2a1.4 1.4 0 0 1 2.05 0L14.2 15l2.2-2.2a1.3 1.3 0 0 1 1.85 0L20.5 15.5"/>)"));
  // Passes true for the filled paint; the other icons here are outlines.
  SvgIcon play = parse(svg(R"(<polygon points="7,5 19,12 7,19"/>)", true));
  SvgIcon moon = parse(svg(R"(<path d="M20 14.5A8.5 8.5 0 1 1 9.5 4a7 7 0 0 0 10.5 10.5Z"/>)"));
};

struct Colors {
  Color window, card, border, text, muted, tertiary, accent, accentHover, accentPressed, accentText,
      accentSoft, button, buttonHover, buttonPressed, glassTint, shadow;
};

// The values are matched to the fields of Colors by position, so a new field needs a value at the
// same place in both lists. Eight-digit colours end in their alpha: accentSoft is the dark accent
// #60CDFF followed by 26, about 15 percent opaque.
Colors colorsFor(bool dark) {
  if (dark)
    return {Hex("#202020"),   Hex("#2D2D30"),   Hex("#FFFFFF14"), Hex("#FFFFFF"),
            Hex("#FFFFFFB8"), Hex("#FFFFFF7A"), Hex("#60CDFF"),   Hex("#4CC2FF"),
            Hex("#38B4F2"),   Hex("#000000"),   Hex("#60CDFF26"), Hex("#FFFFFF11"),
            Hex("#FFFFFF1A"), Hex("#FFFFFF0B"), Hex("#262626B8"), Hex("#00000080")};
  return {Hex("#F3F3F3"),   Hex("#FFFFFF"),   Hex("#0000000F"), Hex("#1A1A1A"),
          Hex("#5E5E5E"),   Hex("#888888"),   Hex("#0067C0"),   Hex("#005A9E"),
          Hex("#004C87"),   Hex("#FFFFFF"),   Hex("#0078D41A"), Hex("#FFFFFFD6"),
          Hex("#FFFFFFF5"), Hex("#F3F3F3E0"), Hex("#FFFFFFD1"), Hex("#00000024")};
}

// Holds what must outlast a frame. View rebuilds the whole element tree each time it runs, so
// switches, counters and the last dropped path live here and not in the elements.
struct Demo {
  Icons icons;
  GtkWidget* window = nullptr;

  // Not from inside a frame: the window's drawing area is painting.
  void quit() {
    // The idle callback runs later from the main loop, and G_SOURCE_REMOVE makes it run once. The
    // window travels as the data pointer because a lambda with captures can't be turned into the
    // plain function pointer GLib takes.
    g_idle_add(
        [](gpointer w) {
          gtk_widget_destroy(GTK_WIDGET(w));
          return G_SOURCE_REMOVE;
        },
        window);
  }

  bool dark = false, running = false, modeRestore = false;
  int clicks = 0;

  // Returns the element so that the caller can add its content and then ask whether it was
  // clicked. The key must differ between buttons, as it also names the button's animation.
  El button(Ui& ui, const std::string& key, const Colors& c, bool primary) {
    El b = Pressable(ui, {.key = key,
                          .padding = {7, 16},
                          .gap = 6,
                          .justify = Center,
                          .align = Center,
                          .radius = 5});
    Style& s = b.style();
    // The colour is chosen from this frame's state, with pressed ahead of hovered because both can
    // hold at once.
    s.fill = primary ? (b.pressed()   ? c.accentPressed
                        : b.hovered() ? c.accentHover
                                      : c.accent)
                     : (b.pressed()   ? c.buttonPressed
                        : b.hovered() ? c.buttonHover
                                      : c.button);
    if (!primary) s.border = {1, c.border};
    s.color = primary ? c.accentText : c.text;
    // The suffix keeps this animation's key apart from the element's own key.
    float scale = ui.Animate(key + "-scale", b.pressed() ? 0.96f : 1, 120);
    // A button at rest gets no scale at all; the limit of 0.999 stands in for an exact comparison
    // with 1, which an animated float may miss slightly.
    if (scale < 0.999f) s.scale = scale;
    return b;
  }

  // Each card has grow 1, so cards placed side by side share the free width of their row. The
  // title is cut with an ellipsis while the body wraps.
  void card(Ui& ui, const Colors& c, const SvgIcon& icon, const std::string& title,
            const std::string& body) {
    Column(
        ui,
        {.grow = 1,
         .padding = {13, 16},
         .gap = 8,
         .fill = c.card,
         .border = {1, c.border},
         .radius = 10,
         .shadows = {{0, 2, 8, 0, c.shadow}}},
        [&] {
          Row(ui, {.gap = 10, .align = Center}, [&] {
            // The badge must not shrink, or a long title would squeeze the square behind the icon.
            Box(ui,
                {.width = 36,
                 .height = 36,
                 .shrink = false,
                 .justify = Center,
                 .align = Center,
                 .fill = c.accentSoft,
                 .radius = 8},
                [&] { Icon(ui, icon, {.width = 16, .height = 16, .color = c.accent}); });
            Text(ui, title,
                 {.minWidth = 0,
                  .color = c.text,
                  .fontSize = 13.5f,
                  .weight = 600,
                  .ellipsis = true});
          });
          Text(ui, body,
               {.width = Fill, .color = c.muted, .fontSize = 12, .wrap = true, .lineHeight = 1.4f});
        });
  }

  // Two 36-wide segments fill the 72-wide box. Three layers are stacked: the track at the bottom,
  // the sliding thumb at z 1, and the clickable icons at z 2 so that the thumb doesn't cover them.
  void modeSwitcher(Ui& ui, const Colors& c) {
    // The target is 0 for the first segment and 36, one segment's width, for the second.
    float x = ui.Animate("demo-thumb-x", modeRestore ? 36 : 0, 200);
    Box(ui, {.key = "demo-switcher", .width = 72, .height = 32}, [&] {
      Box(ui, {.width = Fill,
               .height = Fill,
               .fill = c.button,
               .border = {1, c.border},
               .radius = 6,
               .absolute = true});
      Box(ui,
          {.width = 36,
           .height = 32,
           .fill = c.card,
           .border = {1, c.border},
           .radius = 5,
           .dx = x,
           .absolute = true,
           .top = 0,
           .left = 0,
           .z = 1},
          [&] {
            // The accent bar is centred under the segment: (36 - 16) / 2 = 10 from the left. It is
            // a child of the thumb and so moves with it.
            Box(ui, {.width = 16,
                     .height = 3,
                     .fill = c.accent,
                     .radius = 1.5f,
                     .absolute = true,
                     .bottom = 1,
                     .left = 10});
          });
      Row(ui, {.width = Fill, .height = Fill, .z = 2}, [&] {
        for (bool restore : {false, true}) {
          El seg = Pressable(ui, {.key = restore ? "demo-seg-b" : "demo-seg-a",
                                  .width = 36,
                                  .height = 32,
                                  .justify = Center,
                                  .align = Center,
                                  .radius = 5});
          bool current = restore == modeRestore;
          // The current segment shows no hover colour, as pressing it would change nothing.
          seg.style().fill = !current && seg.hovered() ? c.accentSoft : kTransparent;
          seg.style().color = current ? c.text : c.muted;
          seg.Add([&] {
            Icon(ui, restore ? icons.globe : icons.photo, {.width = 15, .height = 15, .dy = -1});
          });
          // The thumb's position was worked out above, so it starts to move in the next frame.
          if (seg.clicked()) modeRestore = restore;
        }
      });
    });
  }

  // Draws coloured discs first and the glass panels over them. The stage clips its content,
  // because a disc of 150 placed at 40 or -40 reaches past the 150-high box.
  void glassStage(Ui& ui, const Colors& c) {
    Box(ui, {.width = Fill, .height = 150, .radius = 12, .clip = true}, [&] {
      // Something colourful behind the glass, so the blur is visible.
      const Color blobs[] = {Hex("#FF9900"), Hex("#10B981"), Hex("#0067C0"), Hex("#D13438")};
      // Starting and stopping only changes the target, so the discs glide back from wherever they
      // are when running is switched off.
      float drift = ui.Animate("demo-drift", running ? 60 : 0, 900);
      // Even discs sit low and move right, odd ones sit high and move left. Their left edges are
      // 40, 210, 380 and 550; at full drift the first two are at 100 and 150, so they overlap
      // more.
      for (int i = 0; i < 4; ++i)
        Box(ui, {.width = 150,
                 .height = 150,
                 .fill = blobs[i],
                 .radius = 999,
                 .dx = (i % 2 ? -drift : drift),
                 .absolute = true,
                 .top = i % 2 ? -40.0f : 40.0f,
                 .left = 40.0f + i * 170});
      Row(ui,
          {.width = Fill,
           .height = Fill,
           .padding = {0, 18},
           .justify = Spread,
           .align = Center,
           .absolute = true},
          [&] {
            Row(ui,
                {.height = 36,
                 .padding = {0, 14},
                 .gap = 10,
                 .align = Center,
                 .border = {1, c.border},
                 .radius = 18,
                 .glass = Glass{c.glassTint}},
                [&] {
                  // The spinner exists only while running. The pill has a fixed height but no
                  // fixed width, so it follows its content.
                  if (running) Spinner(ui, {.width = 13, .height = 13, .color = c.accent});
                  Text(ui, running ? "正在处理 3 / 12 · Processing" : "12 项 · 24.6 MB",
                       {.color = c.text, .fontSize = 12, .weight = 600, .tabular = true});
                });
            Box(ui,
                {.width = 36,
                 .height = 36,
                 .justify = Center,
                 .align = Center,
                 .border = {1, c.border},
                 .radius = 18,
                 .glass = Glass{c.glassTint}},
                [&] {
                  // The button is 34 wide inside a 36-wide ring with a border of 1 on each side,
                  // so its hover fill stays within the border.
                  El go = Pressable(ui, {.key = "demo-go",
                                         .width = 34,
                                         .height = 34,
                                         .justify = Center,
                                         .align = Center,
                                         .radius = 17,
                                         .tooltip = "Start"});
                  go.style().fill = go.hovered() ? c.accentSoft : kTransparent;
                  float s = ui.Animate("demo-go-scale", go.pressed() ? 0.94f : 1, 110);
                  if (s < 0.999f) go.style().scale = s;
                  go.Add([&] {
                    Icon(ui, icons.play, {.width = 14, .height = 14, .color = c.accent});
                  });
                  // The pill to the left was already built with the old value and changes its text
                  // in the next frame.
                  if (go.clicked()) running = !running;
                });
          });
    });
  }

  // Builds one frame from the current state. Shortcuts are handled before the colours are picked,
  // so Ctrl+D already shows in the frame that receives it, whereas the theme button further down
  // takes effect one frame later.
  void View(Ui& ui) {
    if (ui.Shortcut(Ctrl, Key::D)) dark = !dark;
    if (ui.Shortcut(Ctrl, Key::Q)) quit();
    Colors c = colorsFor(dark || ui.Dark());
    ui.Root().style().fill = c.window;
    Column(
        ui, {.width = Fill, .height = Fill, .padding = {16, 24}, .gap = 14, .color = c.text}, [&] {
          Row(ui, {.width = Fill, .justify = Spread, .align = Center}, [&] {
            Column(ui, {.gap = 2}, [&] {
              Text(ui, "Toolkit demo · 工具包演示", {.fontSize = 22, .weight = 700});
              Text(ui, "Hover and press the buttons; Ctrl+D switches the theme, Ctrl+Q quits.",
                   {.color = c.muted, .fontSize = 12});
            });
            Row(ui, {.gap = 8, .align = Center}, [&] {
              modeSwitcher(ui, c);
              El add = button(ui, "demo-add", c, false);
              add.Add([&] {
                Icon(ui, icons.plus, {.width = 13, .height = 13});
                Text(ui, "添加 Add", {.fontSize = 13});
              });
              // The count is raised before the cards are built below, so the third card shows the
              // new number in this same frame.
              if (add.clicked()) ++clicks;
              El theme = button(ui, "demo-theme", c, true);
              theme.Add([&] {
                Icon(ui, icons.moon, {.width = 13, .height = 13});
                // The label names the theme a click leads to, not the one in use.
                Text(ui, dark ? "Light" : "Dark", {.fontSize = 13, .weight = 500});
              });
              if (theme.clicked()) dark = !dark;
            });
          });
          Row(ui, {.width = Fill, .gap = 12}, [&] {
            card(ui, c, icons.globe, "Language 界面语言",
                 "中文和英文混排：字体回退到 Noto Sans CJK，长段落自动换行。");
            card(ui, c, icons.photo, "A card title that is far too long to fit",
                 "Single lines shorten with three full stops; this paragraph wraps instead.");
            card(ui, c, icons.check, "Tabular figures",
                 "Clicked " + std::to_string(clicks) + " times · 1,111.1 MB vs 8,888.8 MB");
          });
          Row(ui,
              {.width = Fill,
               .height = 30,
               .padding = {0, 14},
               .gap = 8,
               .align = Center,
               .fill = c.card,
               .radius = 4},
              [&] {
                // The name takes the free width and gives way first: minWidth 0 lets it shrink
                // under its text length, and the ellipsis marks the cut. The size column keeps its
                // 96 and is aligned to the end, so figures line up.
                Text(ui, "IMG_20240101_123456_a_very_long_file_name_from_a_phone_camera.jpg",
                     {.grow = 1, .minWidth = 0, .fontSize = 12, .weight = 500, .ellipsis = true});
                Text(ui, "2.4 MB",
                     {.width = 96,
                      .justify = End,
                      .color = c.muted,
                      .fontSize = 11.5f,
                      .tabular = true});
                Row(ui, {.padding = {2, 6}, .align = Center, .fill = Hex("#10B9811C"), .radius = 4},
                    [&] {
                      Text(ui, "-31.2%",
                           {.color = Hex("#10B981"), .fontSize = 10.5f, .weight = 600});
                    });
              });
          glassStage(ui, c);
          bool over = ui.FileDragOver();
          // The fill, border and text all follow the same flag, so the whole zone lights up while
          // files are dragged over the window.
          Column(ui,
                 {.width = Fill,
                  .grow = 1,
                  .padding = 16,
                  .gap = 6,
                  .justify = Center,
                  .align = Center,
                  .fill = over ? c.accentSoft : kTransparent,
                  .border = {1.5f, over ? c.accent : c.border, true},
                  .radius = 12},
                 [&] {
                   Text(ui,
                        over ? "Release to add · 松开以添加" : "Drop photos here · 拖放照片到这里",
                        {.color = over ? c.accent : c.text, .fontSize = 14, .weight = 600});
                   // Only the first path of a drop is shown. It is copied into lastDrop because
                   // the list can be empty in the following frames, and an empty list must not
                   // erase the text.
                   std::string dropped = ui.DroppedFiles().empty() ? "" : ui.DroppedFiles().front();
                   if (!dropped.empty()) lastDrop = dropped;
                   Text(ui, lastDrop.empty() ? "JPEG and PNG files or whole folders" : lastDrop,
                        {.minWidth = 0, .color = c.muted, .fontSize = 12, .ellipsis = true});
                 });
        });
  }
  // Empty until the first drop, which is when the hint about file types is shown in its place.
  std::string lastDrop;
};

}  // namespace

// The order matters: GTK is initialised before any widget is made, and it takes its own options
// out of argv, so the loop below sees what is left.
int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Demo demo;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--dark") == 0) demo.dark = true;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Must be set before the loop starts, since quit passes this pointer on to be destroyed.
  demo.window = window;
  gtk_window_set_title(GTK_WINDOW(window), "Toolkit demo");
  gtk_window_set_default_size(GTK_WINDOW(window), 820, 588);
  // Closing the window and quit both end in "destroy", which stops gtk_main and lets the program
  // finish.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  {
    // The callback refers to demo, so the host lives in an inner block and is gone before demo is.
    // It is created before the window is shown, so the first paint already has content.
    tavrin::shell::GtkHost host(GTK_WINDOW(window), [&](Ui& ui) { demo.View(ui); });
    gtk_widget_show_all(window);
    gtk_main();
  }
  return 0;
}
