// GTK host (gtk_host.h): a drawing area fed to the runtime. Frames run on the frame clock (a
// tick callback, at the clock's frame time) after input, on requests and while something
// animates, and never otherwise; only what a frame repainted is handed to GTK to show.
#include "shell/gtk_host.h"

#include "shell/gdk_input.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace tavrin::shell {
namespace {

constexpr double kSpinnerInterval = 1.0 / 30;  // frames in which only spinners turn
constexpr double kDefaultDpi = 96;

gboolean queueDrawOnce(gpointer widget) {
  gtk_widget_queue_draw(GTK_WIDGET(widget));
  return G_SOURCE_REMOVE;
}

const char* cursorName(ui::Cursor c) {
  static constexpr const char* names[] = {"default",  "pointer",   "text",     "move",
                                          "n-resize", "ne-resize", "e-resize", "se-resize",
                                          "s-resize", "sw-resize", "w-resize", "nw-resize"};
  auto i = static_cast<size_t>(c);
  return i < std::size(names) ? names[i] : "default";
}

GdkWindowEdge gdkEdge(ui::WindowEdge edge) {  // in the order of ui::WindowEdge
  static constexpr GdkWindowEdge edges[] = {GDK_WINDOW_EDGE_NORTH, GDK_WINDOW_EDGE_NORTH_EAST,
                                            GDK_WINDOW_EDGE_EAST,  GDK_WINDOW_EDGE_SOUTH_EAST,
                                            GDK_WINDOW_EDGE_SOUTH, GDK_WINDOW_EDGE_SOUTH_WEST,
                                            GDK_WINDOW_EDGE_WEST,  GDK_WINDOW_EDGE_NORTH_WEST};
  return edges[static_cast<size_t>(edge)];
}

}  // namespace

GtkHost::GtkHost(GtkWindow* window, ui::Runtime::View view)
    : window_(window), area_(NewAccessibleCanvas()), runtime_(std::move(view)) {
  g_object_ref(window_);  // the window may be destroyed before us; we still disconnect from it
  g_object_ref_sink(area_);
  gtk_widget_set_can_focus(area_, TRUE);
  gtk_widget_add_events(area_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                   GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK |
                                   GDK_SMOOTH_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK |
                                   GDK_LEAVE_NOTIFY_MASK);
  g_signal_connect(area_, "draw", G_CALLBACK(onDraw), this);
  g_signal_connect(area_, "motion-notify-event", G_CALLBACK(onMotion), this);
  g_signal_connect(area_, "button-press-event", G_CALLBACK(onButton), this);
  g_signal_connect(area_, "button-release-event", G_CALLBACK(onButton), this);
  g_signal_connect(area_, "scroll-event", G_CALLBACK(onScroll), this);
  g_signal_connect(area_, "enter-notify-event", G_CALLBACK(onCrossing), this);
  g_signal_connect(area_, "leave-notify-event", G_CALLBACK(onCrossing), this);
  g_signal_connect(area_, "grab-broken-event", G_CALLBACK(onGrabBroken), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(onFocusOut), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(onKey), this);
  g_signal_connect(window_, "notify::is-active", G_CALLBACK(onActive), this);

  // Motion and drop only: GTK's highlight would stroke a frame over the whole window; the
  // views show drag-over themselves.
  GtkTargetEntry uriList{const_cast<char*>("text/uri-list"), 0, 0};
  gtk_drag_dest_set(area_,
                    static_cast<GtkDestDefaults>(GTK_DEST_DEFAULT_MOTION | GTK_DEST_DEFAULT_DROP),
                    &uriList, 1, GDK_ACTION_COPY);
  g_signal_connect(area_, "drag-motion", G_CALLBACK(onDragMotion), this);
  g_signal_connect(area_, "drag-leave", G_CALLBACK(onDragLeave), this);
  g_signal_connect(area_, "drag-data-received", G_CALLBACK(onDragData), this);

  theme_ = std::make_unique<DesktopTheme>([this] { Redraw(); });
  input_.env.windowActive = gtk_window_is_active(window_);
  settings_ = gtk_settings_get_default();
  for (const char* name : {"notify::gtk-xft-dpi", "notify::gtk-double-click-time",
                           "notify::gtk-double-click-distance"})
    g_signal_connect(settings_, name, G_CALLBACK(onSettings), this);
  readSettings();

  // Wakes may come from any thread: hop to the main loop holding a reference to the area.
  GtkWidget* area = area_;
  runtime_.SetWake([area] {
    g_idle_add_full(G_PRIORITY_DEFAULT, queueDrawOnce, g_object_ref(area), g_object_unref);
  });
  gtk_container_add(GTK_CONTAINER(window_), area_);
  accessible_ = std::make_unique<AccessibleTree>(area_, runtime_, [this] {
    runtime_.SetSemantics(true);
    if (!gtk_widget_get_mapped(area_))
      Redraw();
    else if (runFrame(frameTime()))  // the reader gets the elements with its first answer
      schedule();
  });
}

GtkHost::~GtkHost() {
  accessible_.reset();
  runtime_.SetWake(nullptr);
  if (wakeTimer_) g_source_remove(wakeTimer_);
  if (rehearsal_) g_source_remove(rehearsal_);
  if (tick_) gtk_widget_remove_tick_callback(area_, tick_);
  if (settings_) g_signal_handlers_disconnect_by_data(settings_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(area_, this);
  if (GtkWidget* parent = gtk_widget_get_parent(area_))
    gtk_container_remove(GTK_CONTAINER(parent), area_);
  g_object_unref(area_);
  g_object_unref(window_);
  if (surface_) cairo_surface_destroy(surface_);
  if (lastMenuPress_) gdk_event_free(lastMenuPress_);
}

void GtkHost::SetCaption(ui::CaptionMetrics caption) {
  input_.env.caption = caption;
  Redraw();
}

void GtkHost::SetVibrant(bool vibrant) {
  input_.env.vibrant = vibrant;
  Redraw();
}

void GtkHost::Redraw() {
  dirty_ = true;
  schedule();
}

void GtkHost::schedule() {
  if (!tick_) tick_ = gtk_widget_add_tick_callback(area_, onTick, this, nullptr);
}

// The desktop's text scaling (GDK's screen resolution follows Xft/DPI and gtk-xft-dpi, as
// for every GTK label) and its double-click time and distance.
void GtkHost::readSettings() {
  double dpi = gdk_screen_get_resolution(gtk_widget_get_screen(area_));
  input_.env.textScale = dpi > 0 ? static_cast<float>(dpi / kDefaultDpi) : 1;
  int time = 400, distance = 4;
  g_object_get(settings_, "gtk-double-click-time", &time, "gtk-double-click-distance", &distance,
               nullptr);
  input_.env.doubleClickSeconds = time / 1000.0;
  input_.env.doubleClickDistance = static_cast<float>(distance);
}

void GtkHost::onSettings(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<GtkHost*>(data);
  self->readSettings();
  self->Redraw();
}

double GtkHost::frameTime() const {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(area_);
  gint64 us = clock ? gdk_frame_clock_get_frame_time(clock) : g_get_monotonic_time();
  return static_cast<double>(us) / G_USEC_PER_SEC;
}

bool GtkHost::surfaceFits() const {
  int scale = gtk_widget_get_scale_factor(area_);
  return surface_ &&
         cairo_image_surface_get_width(surface_) == gtk_widget_get_allocated_width(area_) * scale &&
         cairo_image_surface_get_height(surface_) == gtk_widget_get_allocated_height(area_) * scale;
}

// Runs one frame into our surface and asks GTK to show what it repainted.
bool GtkHost::runFrame(double now) {
  int w = gtk_widget_get_allocated_width(area_), h = gtk_widget_get_allocated_height(area_);
  int scale = gtk_widget_get_scale_factor(area_);
  if (w <= 0 || h <= 0) return false;
  if (!surfaceFits()) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
  }
  input_.env.dark = theme_->Dark();
  runtime_.TakeRequest();
  dirty_ = false;
  ui::FrameResult result =
      runtime_.Frame(input_, now, {static_cast<float>(w), static_cast<float>(h)}, scale, surface_);
  input_.events.clear();
  if (++frames_ == 1) {
    if (rehearseWithFirstFrame_) {
      while (runtime_.RehearseNext()) {
      }
    } else {
      // Below frames and posted work, so that it never delays either.
      rehearsal_ = g_idle_add_full(G_PRIORITY_LOW, onRehearse, this, nullptr);
    }
  }
  lastFrame_ = now;
  onlySpinners_ = result.onlySpinners;
  if (runtime_.SemanticsOn()) accessible_->Update(runtime_.Tree());

  if (result.repaintedAll) {
    gtk_widget_queue_draw(area_);
  } else if (result.damage.w > 0 && result.damage.h > 0) {
    int x0 = static_cast<int>(std::floor(result.damage.x));
    int y0 = static_cast<int>(std::floor(result.damage.y));
    gtk_widget_queue_draw_area(area_, x0, y0,
                               static_cast<int>(std::ceil(result.damage.x + result.damage.w)) - x0,
                               static_cast<int>(std::ceil(result.damage.y + result.damage.h)) - y0);
  }
  applyCursor(result.cursor);
  if (result.clipboard)
    gtk_clipboard_set_text(gtk_widget_get_clipboard(area_, GDK_SELECTION_CLIPBOARD),
                           result.clipboard->c_str(), static_cast<int>(result.clipboard->size()));
  applyWindowAction(result.window, result.edge);
  wakeIn(result.wantsFrame ? -1 : result.wakeIn);
  return result.wantsFrame;
}

// Frames follow the frame clock while anything is due; frames in which only spinners turn
// come at a lower rate.
gboolean GtkHost::onTick(GtkWidget*, GdkFrameClock* clock, gpointer data) {
  auto* self = static_cast<GtkHost*>(data);
  double now = static_cast<double>(gdk_frame_clock_get_frame_time(clock)) / G_USEC_PER_SEC;
  bool pending = self->dirty_ || !self->input_.events.empty() || self->runtime_.TakeRequest();
  if (!pending && self->onlySpinners_ && now - self->lastFrame_ < kSpinnerInterval - 0.002)
    return G_SOURCE_CONTINUE;
  if (self->runFrame(now)) return G_SOURCE_CONTINUE;
  self->tick_ = 0;
  return G_SOURCE_REMOVE;
}

gboolean GtkHost::onRehearse(gpointer data) {
  auto* self = static_cast<GtkHost*>(data);
  if (self->runtime_.RehearseNext()) return G_SOURCE_CONTINUE;
  self->rehearsal_ = 0;
  return G_SOURCE_REMOVE;
}

void GtkHost::push(ui::InputEvent ev) {
  input_.events.push_back(std::move(ev));
  Redraw();
}

void GtkHost::applyCursor(ui::Cursor cursor) {
  GdkWindow* window = gtk_widget_get_window(area_);
  if (cursor == cursor_ || !window) return;
  cursor_ = cursor;
  GdkCursor* c = gdk_cursor_new_from_name(gdk_window_get_display(window), cursorName(cursor));
  gdk_window_set_cursor(window, c);
  if (c) g_object_unref(c);
}

// The window manager moves or resizes the window from the press that started the drag; it then
// owns the pointer, so the toolkit is told the button is up (away from everything, so nothing
// clicks).
void GtkHost::applyWindowAction(ui::WindowAction action, ui::WindowEdge edge) {
  auto button = static_cast<int>(lastPress_.button);
  auto rootX = static_cast<int>(lastPress_.rootX), rootY = static_cast<int>(lastPress_.rootY);
  switch (action) {
    case ui::WindowAction::Move:
      gtk_window_begin_move_drag(window_, button, rootX, rootY, lastPress_.time);
      releaseAway();
      break;
    case ui::WindowAction::Resize:
      gtk_window_begin_resize_drag(window_, gdkEdge(edge), button, rootX, rootY, lastPress_.time);
      releaseAway();
      break;
    case ui::WindowAction::ToggleMaximize:
      if (gtk_window_is_maximized(window_))
        gtk_window_unmaximize(window_);
      else
        gtk_window_maximize(window_);
      break;
    case ui::WindowAction::Minimize:
      gtk_window_iconify(window_);
      break;
    case ui::WindowAction::Close:
      gtk_window_close(window_);
      break;
    case ui::WindowAction::ShowMenu:
      if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_)); gdk && lastMenuPress_)
        gdk_window_show_window_menu(gdk, lastMenuPress_);
      break;
    case ui::WindowAction::None:
      break;
  }
}

void GtkHost::releaseAway() {
  push({.kind = ui::InputEvent::Cancel});
}

// One timer for a frame due later (a tooltip's delay); input draws sooner anyway.
void GtkHost::wakeIn(double seconds) {
  if (wakeTimer_) g_source_remove(wakeTimer_);
  wakeTimer_ = 0;
  if (seconds < 0) return;
  wakeTimer_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<unsigned>(seconds * 1000) + 1,
      [](gpointer data) {
        auto* self = static_cast<GtkHost*>(data);
        self->wakeTimer_ = 0;
        self->Redraw();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

// GTK draws when it wants (mapping, exposure, our queued areas): a frame runs first only when
// the surface does not fit the window or something is pending.
gboolean GtkHost::onDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* self = static_cast<GtkHost*>(data);
  bool pending = self->dirty_ || !self->input_.events.empty() || self->runtime_.TakeRequest();
  if ((pending || !self->surfaceFits()) && self->runFrame(self->frameTime())) self->schedule();
  if (!self->surface_) return TRUE;
  int scale = gtk_widget_get_scale_factor(widget);
  cairo_surface_set_device_scale(self->surface_, scale, scale);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, self->surface_, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_set_device_scale(self->surface_, 1, 1);
  return TRUE;
}

gboolean GtkHost::onMotion(GtkWidget*, GdkEventMotion* ev, gpointer data) {
  static_cast<GtkHost*>(data)->push({.kind = ui::InputEvent::Move,
                                     .x = static_cast<float>(ev->x),
                                     .y = static_cast<float>(ev->y)});
  return TRUE;
}

gboolean GtkHost::onButton(GtkWidget* widget, GdkEventButton* ev, gpointer data) {
  auto* self = static_cast<GtkHost*>(data);
  if (ev->type != GDK_BUTTON_PRESS && ev->type != GDK_BUTTON_RELEASE) return TRUE;
  bool press = ev->type == GDK_BUTTON_PRESS;
  if (press) gtk_widget_grab_focus(widget);
  if (ev->button == 8) {  // the mouse's back button navigates back like the Back key
    if (press) self->push({.kind = ui::InputEvent::KeyDown, .key = ui::Key::Back});
    return TRUE;
  }
  ui::Button button = ev->button == 3   ? ui::Button::Secondary
                      : ev->button == 2 ? ui::Button::Middle
                                        : ui::Button::Primary;
  if (ev->button > 3) return TRUE;
  if (press && button == ui::Button::Primary)
    self->lastPress_ = {ev->button, ev->x_root, ev->y_root, ev->time};
  if (press && button == ui::Button::Secondary) {
    if (self->lastMenuPress_) gdk_event_free(self->lastMenuPress_);
    self->lastMenuPress_ = gdk_event_copy(reinterpret_cast<GdkEvent*>(ev));
  }
  self->push({.kind = press ? ui::InputEvent::Press : ui::InputEvent::Release,
              .x = static_cast<float>(ev->x),
              .y = static_cast<float>(ev->y),
              .button = button,
              .mods = ModsFromState(ev->state)});
  return TRUE;
}

gboolean GtkHost::onScroll(GtkWidget*, GdkEventScroll* ev, gpointer data) {
  double dx = 0, dy = 0;
  switch (ev->direction) {
    case GDK_SCROLL_UP:
      dy = -1;
      break;
    case GDK_SCROLL_DOWN:
      dy = 1;
      break;
    case GDK_SCROLL_LEFT:
      dx = -1;
      break;
    case GDK_SCROLL_RIGHT:
      dx = 1;
      break;
    case GDK_SCROLL_SMOOTH:
      gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(ev), &dx, &dy);
      break;
  }
  static_cast<GtkHost*>(data)->push({.kind = ui::InputEvent::Wheel,
                                     .x = static_cast<float>(ev->x),
                                     .y = static_cast<float>(ev->y),
                                     .dx = static_cast<float>(dx),
                                     .dy = static_cast<float>(dy),
                                     .steps = true});
  return TRUE;
}

// Entering counts as a move to where the pointer is, so that a wheel or click before any
// motion hits what is under it.
gboolean GtkHost::onCrossing(GtkWidget*, GdkEventCrossing* ev, gpointer data) {
  auto* self = static_cast<GtkHost*>(data);
  if (ev->type == GDK_ENTER_NOTIFY)
    self->push({.kind = ui::InputEvent::Move,
                .x = static_cast<float>(ev->x),
                .y = static_cast<float>(ev->y)});
  else
    self->push({.kind = ui::InputEvent::Leave});
  return FALSE;
}

// A button release that will never come (another grab took the pointer, the window lost the
// focus) must not leave anything held.
gboolean GtkHost::onGrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer data) {
  static_cast<GtkHost*>(data)->push({.kind = ui::InputEvent::Cancel});
  return FALSE;
}

gboolean GtkHost::onFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
  static_cast<GtkHost*>(data)->push({.kind = ui::InputEvent::Cancel});
  return FALSE;
}

// Keys of a non-Latin layout (Ctrl+O on a Russian keyboard) match by the key's keyval in the
// other layouts, first layout first, as GTK's own accelerators do.
gboolean GtkHost::onKey(GtkWidget* widget, GdkEventKey* ev, gpointer data) {
  std::vector<unsigned> others;
  GdkKeymapKey* keys = nullptr;
  guint* keyvals = nullptr;
  int count = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(widget));
  if (gdk_keymap_get_entries_for_keycode(keymap, ev->hardware_keycode, &keys, &keyvals, &count)) {
    for (int level = 0; level < 2 && others.empty(); ++level)
      for (int group = 0; group < 4; ++group)
        for (int i = 0; i < count; ++i)
          if (keys[i].group == group && keys[i].level == level) others.push_back(keyvals[i]);
    g_free(keys);
    g_free(keyvals);
  }
  ui::Key key = KeyFromKeyvals(ev->keyval, others);
  if (key == ui::Key::None) return FALSE;
  static_cast<GtkHost*>(data)->push(
      {.kind = ui::InputEvent::KeyDown, .key = key, .mods = ModsFromState(ev->state)});
  return TRUE;
}

void GtkHost::onActive(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<GtkHost*>(data);
  self->input_.env.windowActive = gtk_window_is_active(self->window_);
  self->Redraw();
}

gboolean GtkHost::onDragMotion(GtkWidget*, GdkDragContext*, int x, int y, unsigned, gpointer data) {
  auto* self = static_cast<GtkHost*>(data);
  if (!self->input_.env.dragOver) {
    self->input_.env.dragOver = true;
    self->Redraw();
  }
  self->input_.events.push_back(
      {.kind = ui::InputEvent::Move, .x = static_cast<float>(x), .y = static_cast<float>(y)});
  return FALSE;  // GTK_DEST_DEFAULT_ALL answers the drag
}

void GtkHost::onDragLeave(GtkWidget*, GdkDragContext*, unsigned, gpointer data) {
  auto* self = static_cast<GtkHost*>(data);
  self->input_.env.dragOver = false;
  self->Redraw();
}

void GtkHost::onDragData(GtkWidget*, GdkDragContext*, int, int, GtkSelectionData* selection,
                         unsigned, unsigned, gpointer data) {
  auto* self = static_cast<GtkHost*>(data);
  self->input_.env.dragOver = false;
  const guchar* bytes = gtk_selection_data_get_data(selection);
  int length = gtk_selection_data_get_length(selection);
  if (!bytes || length <= 0) return;
  auto paths =
      PathsFromUriList({reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)});
  if (!paths.empty()) self->push({.kind = ui::InputEvent::Drop, .paths = std::move(paths)});
}

}  // namespace tavrin::shell
