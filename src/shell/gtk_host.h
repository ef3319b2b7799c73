#pragma once
// Shows toolkit content in a GTK 3 window through a drawing area.
//   GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
//   GtkHost host(GTK_WINDOW(win), [&](ui::Ui& ui) { View(ui); });
//   host.SetCaption({.height = 36});         // what the toolkit reports as caption metrics
//   gtk_widget_show_all(win);
// The host translates pointer, wheel, key and focus events into frame input (a lost grab or
// focus releases every held button; keys of non-Latin layouts match their Latin key), paints at
// the window's scale factor (HiDPI), sets the cursor the frame asks for, turns text/uri-list
// drops into paths and reports drag-over, and follows the desktop's dark preference, text
// scaling and double-click settings. Frames run on the frame clock, at its frame time, only
// when needed: after input, after Runtime::RequestFrame (from any thread), while something
// animates (at most 30 per second while only spinners turn, repainting just them), and when a
// frame asks to be woken later (tooltip delays); an idle window draws nothing. Window requests of a
// frame (move, resize from an edge, maximise, minimise, close, the window manager's menu) go to the
// window manager, and text a frame copies goes to the CLIPBOARD selection. Create and destroy on
// the GTK main thread; the host keeps a reference to the window. Once an assistive technology
// reads the window, frames also build their accessibility tree (accessible_tree.h).

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>

#include "shell/accessible_tree.h"
#include "shell/desktop_theme.h"
#include "toolkit/runtime.h"

namespace tavrin::shell {

class GtkHost {
 public:
  GtkHost(GtkWindow* window, ui::Runtime::View view);
  ~GtkHost();
  GtkHost(const GtkHost&) = delete;
  GtkHost& operator=(const GtkHost&) = delete;

  ui::Runtime& runtime() { return runtime_; }
  GtkWidget* widget() { return area_; }
  void SetCaption(ui::CaptionMetrics caption);
  void SetVibrant(bool vibrant);
  void Redraw();
  uint64_t FramesDrawn() const { return frames_; }
  // For a launch that names files: their rows are posted from the start, so the window is never
  // idle before it draws them; the runtime's rehearsals then run in full after the first frame.
  void RehearseWithFirstFrame() { rehearseWithFirstFrame_ = true; }

 private:
  static gboolean onDraw(GtkWidget*, cairo_t*, gpointer);
  static gboolean onTick(GtkWidget*, GdkFrameClock*, gpointer);
  static gboolean onRehearse(gpointer);
  static gboolean onGrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer);
  static gboolean onFocusOut(GtkWidget*, GdkEventFocus*, gpointer);
  static void onSettings(GObject*, GParamSpec*, gpointer);
  static gboolean onMotion(GtkWidget*, GdkEventMotion*, gpointer);
  static gboolean onButton(GtkWidget*, GdkEventButton*, gpointer);
  static gboolean onScroll(GtkWidget*, GdkEventScroll*, gpointer);
  static gboolean onCrossing(GtkWidget*, GdkEventCrossing*, gpointer);
  static gboolean onKey(GtkWidget*, GdkEventKey*, gpointer);
  static void onActive(GObject*, GParamSpec*, gpointer);
  static gboolean onDragMotion(GtkWidget*, GdkDragContext*, int, int, unsigned, gpointer);
  static void onDragLeave(GtkWidget*, GdkDragContext*, unsigned, gpointer);
  static void onDragData(GtkWidget*, GdkDragContext*, int, int, GtkSelectionData*, unsigned,
                         unsigned, gpointer);
  void push(ui::InputEvent ev);
  void schedule();
  bool runFrame(double now);  // true while frames are due
  bool surfaceFits() const;
  double frameTime() const;
  void readSettings();
  void applyCursor(ui::Cursor cursor);
  void applyWindowAction(ui::WindowAction action, ui::WindowEdge edge);
  void releaseAway();
  void wakeIn(double seconds);

  GtkWindow* window_;
  GtkWidget* area_;
  ui::Runtime runtime_;
  ui::FrameInput input_;
  std::unique_ptr<DesktopTheme> theme_;
  std::unique_ptr<AccessibleTree> accessible_;
  cairo_surface_t* surface_ = nullptr;
  ui::Cursor cursor_ = ui::Cursor::Default;
  uint64_t frames_ = 0;
  guint rehearsal_ = 0;  // the runtime's rehearsals, run while idle after the first frame
  struct {
    unsigned button;
    double rootX, rootY;
    uint32_t time;
  } lastPress_{};                      // where a window move or resize starts from
  GdkEvent* lastMenuPress_ = nullptr;  // the secondary press a window menu opens at
  unsigned wakeTimer_ = 0;
  unsigned tick_ = 0;  // frame-clock callback while frames are due
  bool dirty_ = true, onlySpinners_ = false, rehearseWithFirstFrame_ = false;
  double lastFrame_ = 0;
  GtkSettings* settings_ = nullptr;
};

}  // namespace tavrin::shell
