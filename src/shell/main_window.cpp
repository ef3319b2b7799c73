/*
 * Runs one GTK toplevel whose content, caption buttons and, without a compositor, resize edges are
 * built by a single GtkHost view. InitDisplay has to succeed before a MainWindow is made. The
 * constructor connects the signals and then restores the stored entry; from there window-state
 * events keep state_ current, and the view, the caption metrics and the saved entry read it.
 * Closing passes through delete-event, which may refuse and otherwise saves, and then destroy,
 * which tells the closed listeners.
 */
#include "shell/main_window.h"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

#include "shell/gdk_input.h"
#include "shell/resize_edges.h"
#include "shell/window_placement.h"

namespace tavrin::shell {
namespace {

constexpr float kResizeEdge = 4;

// Returns a reference the caller must drop, or null for empty or undecodable bytes. The loader
// owns its pixbuf, so a reference of our own is taken before the loader goes.
GdkPixbuf* decodeIcon(std::string_view bytes) {
  if (bytes.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                              nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    // GdkPixbuf warns about a loader finalised without a close; closing one that a failed write
    // already closed does no harm.
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

// Work areas leave out panels and docks, so a window placed by them is not put underneath one.
std::vector<WindowBounds> monitorWorkareas(GdkDisplay* display) {
  std::vector<WindowBounds> areas;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkRectangle r;
    gdk_monitor_get_workarea(gdk_display_get_monitor(display, i), &r);
    areas.push_back({r.x, r.y, r.width, r.height});
  }
  return areas;
}

// g_object_get hands over a copy, freed once it is in the string; a null setting gives the fixed
// order.
std::string decorationLayout(GtkSettings* settings) {
  gchar* value = nullptr;
  g_object_get(settings, "gtk-decoration-layout", &value, nullptr);
  std::string layout = value ? value : "menu:minimize,maximize,close";
  g_free(value);
  return layout;
}

}  // namespace

bool InitDisplay() {
  // The mask GTK would read from the keyboard's keymap, given before it asks: a Wayland
  // compositor without a seat (a headless one) has no keyboard to ask, and GTK then complains.
  gtk_accelerator_set_default_mod_mask(
      static_cast<GdkModifierType>(GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK |
                                   GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK));
  // GDK takes an X11 startup id from the environment itself; a Wayland token it leaves there.
  const char* variable = g_getenv("XDG_ACTIVATION_TOKEN");
  // Copied, as the text behind g_getenv's pointer may be overwritten when the environment changes.
  const std::string activation = variable ? variable : "";
  if (!gtk_init_check(nullptr, nullptr)) return false;
  GdkDisplay* display = gdk_display_get_default();
  if (GDK_IS_WAYLAND_DISPLAY(display) && !activation.empty()) {
    gdk_wayland_display_set_startup_notification_id(display, activation.c_str());
  }
  // The programs we start are not what the launcher waits for.
  g_unsetenv("XDG_ACTIVATION_TOKEN");
  g_unsetenv("DESKTOP_STARTUP_ID");
  // GDK would capitalise the program name for the X11 class; desktops match it against the
  // desktop file's StartupWMClass, which is the program name itself.
  gdk_set_program_class(g_get_prgname());
  return true;
}

MainWindow::MainWindow(const MainWindowOptions& options, ui::Runtime::View view)
    : options_(options), window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))) {
  // GTK drops its own reference when the window is destroyed; this one keeps window_ valid until
  // the destructor's last line.
  g_object_ref(window_);
  // The view points at the caller's bytes, which may be gone after construction, so the kept copy
  // forgets it. Decoding below reads the parameter instead.
  options_.icon = {};
  gtk_window_set_title(window_, options.title.c_str());
  // An empty title bar of no height: GTK keeps drawing the shadow and resize borders of a
  // client-decorated window while the views draw the visible title bar.
  GtkWidget* titlebar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  GtkCssProvider* flat = gtk_css_provider_new();
  gtk_css_provider_load_from_data(flat,
                                  "* { min-height: 0; padding: 0; margin: 0; border: none;"
                                  " background: none; box-shadow: none; }",
                                  -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(titlebar), GTK_STYLE_PROVIDER(flat),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(flat);
  gtk_window_set_titlebar(window_, titlebar);
  gtk_widget_show(titlebar);
  // GTK marks a client-decorated window "solid-csd" where nothing composites it; its border
  // there would stand as an opaque band outside the window, so only the outline stays.
  GtkCssProvider* solid = gtk_css_provider_new();
  gtk_css_provider_load_from_data(
      solid, ".solid-csd decoration { margin: 0; padding: 0; box-shadow: none; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)),
                                 GTK_STYLE_PROVIDER(solid),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(solid);

  if (GdkPixbuf* icon = decodeIcon(options.icon)) {
    gtk_window_set_icon(window_, icon);
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
  }

  // The caller's view is built first, then the buttons and the edges. Each run reads layout_,
  // state_ and composited_ afresh, so a handler that changes one of them needs only to ask for a
  // new frame.
  host_ = std::make_unique<GtkHost>(window_, [this, view = std::move(view)](ui::Ui& ui) {
    view(ui);
    if (!FullScreen())
      BuildCaptionButtons(ui, layout_, options_.captionHeight, Maximized(), captionNames_);
    if (!composited_ && !FullScreen() && !Maximized()) BuildResizeEdges(ui, kResizeEdge);
  });
  // The minimum is asked of the content widget, so shadow and borders come on top of it.
  gtk_widget_set_size_request(host_->widget(), options.minWidth, options.minHeight);
  gtk_window_set_default_size(window_, options.width, options.height);

  settings_ = gtk_widget_get_settings(GTK_WIDGET(window_));
  g_signal_connect(settings_, "notify::gtk-decoration-layout", G_CALLBACK(onLayoutChanged), this);
  // Needs settings_ and host_, both set by now.
  applyLayout();

  g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(onWindowState), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(onConfigure), this);
  screen_ = gtk_widget_get_screen(GTK_WIDGET(window_));
  composited_ = gdk_screen_is_composited(screen_);
  g_signal_connect(screen_, "composited-changed", G_CALLBACK(onCompositedChanged), this);

  open_ = true;
  placeable_ = GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window_)));
  restoreState();
}

MainWindow::~MainWindow() {
  if (open_) gtk_widget_destroy(GTK_WIDGET(window_));  // listeners hear of it first
  // The settings and the screen belong to GTK and outlive this object; a handler left on them
  // would be called with a dangling pointer.
  g_signal_handlers_disconnect_by_data(settings_, this);
  g_signal_handlers_disconnect_by_data(screen_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(host_->widget(), this);
  // Goes after the last use of its widget and before the members its view reads through `this`.
  host_.reset();
  g_object_unref(window_);
}

void MainWindow::restoreState() {
  if (options_.stateKey.empty()) return;
  const WindowStates states = LoadWindowStates(options_.stateFile);
  const auto found = states.find(options_.stateKey);
  if (found == states.end()) return;
  const WindowStateEntry& e = found->second;
  // Kept as read: where positions are hidden, Bounds gives this x and y back, and so the next save
  // does not lose them.
  stored_ = {e.x, e.y, e.width, e.height};
  // An entry without a size has its position ignored too, but its flags below still count.
  if (e.width > 0 && e.height > 0) {
    // With minimums of 720 and 548, a stored 600 by 700 becomes 720 by 700.
    WindowBounds want{e.x, e.y, std::max(e.width, options_.minWidth),
                      std::max(e.height, options_.minHeight)};
    if (placeable_) {
      want = PlaceOnMonitors(want, monitorWorkareas(gtk_widget_get_display(GTK_WIDGET(window_))));
      gtk_window_move(window_, want.x, want.y);
    }
    // Whatever size the placing returned, the minimum holds.
    gtk_window_set_default_size(window_, std::max(want.width, options_.minWidth),
                                std::max(want.height, options_.minHeight));
  }
  // Asked before the window is shown; GTK then applies both as it maps it.
  if (e.maximized) gtk_window_maximize(window_);
  if (e.fullScreen) gtk_window_fullscreen(window_);
}

// Called from delete-event, while the window still exists and GTK can tell its size.
void MainWindow::saveState() {
  if (options_.stateKey.empty()) return;
  (void)persistWindowState(options_.stateFile, options_.stateKey, Maximized(), FullScreen(),
                           Bounds(), {});
}

// Starts from stored_ so that x and y have a value where GTK cannot tell them; the size is read
// live on either kind of display.
WindowBounds MainWindow::Bounds() const {
  WindowBounds b = stored_;
  gtk_window_get_size(window_, &b.width, &b.height);
  if (placeable_) gtk_window_get_position(window_, &b.x, &b.y);
  return b;
}

void MainWindow::Show() {
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_widget_grab_focus(host_->widget());
  // Asking for the focus is what hands a Wayland compositor the launch's token.
  gtk_window_present(window_);
}

void MainWindow::Close() {
  // GTK only queues the delete-event here, so the question, the saving and the closed listeners
  // come later, from the main loop.
  if (open_) gtk_window_close(window_);
}

void MainWindow::CloseNow() {
  // Stays set, because onDelete reads it after this call has returned.
  closingNow_ = true;
  Close();
}

void MainWindow::SetTitle(const std::string& title) {
  gtk_window_set_title(window_, title.c_str());
}

void MainWindow::SetCaptionNames(CaptionNames names) {
  // The view reads the names as it builds the buttons, so they show with the next frame.
  captionNames_ = std::move(names);
  host_->runtime().RequestFrame();
}

void MainWindow::Present(const LaunchToken& token) {
  // After closing, only our own reference holds the window, and it must not be shown again.
  if (!open_) return;
  gtk_window_deiconify(window_);
  gtk_widget_show(GTK_WIDGET(window_));
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  // The id has to be in place before gtk_window_present below, whose focus request uses it. On
  // Wayland the activation token wins over the startup id; on X11 only the startup id counts.
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    // Launchers that speak only the older protocol pass the token as a startup id.
    const std::string& id = token.activation.empty() ? token.startupId : token.activation;
    if (!id.empty()) gdk_wayland_display_set_startup_notification_id(display, id.c_str());
  } else if (!token.startupId.empty()) {
    // Takes the launch's time for the focus request and ends the launcher's notification.
    gtk_window_set_startup_id(window_, token.startupId.c_str());
  }
  gtk_window_present(window_);
}

// Runs at the start, when the desktop's button layout changes and when full screen is entered or
// left. Full screen passes the height alone, since the view draws no buttons there that would need
// room.
void MainWindow::applyLayout() {
  layout_ = ParseDecorationLayout(decorationLayout(settings_));
  host_->SetCaption(FullScreen() ? ui::CaptionMetrics{.height = options_.captionHeight}
                                 : CaptionMetricsFor(layout_, options_.captionHeight));
}

// TRUE keeps the window; FALSE lets GTK destroy it, which leads to onDestroy. Without a mayClose_
// listener the answer is yes, and closingNow_ skips the question altogether.
gboolean MainWindow::onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (!self->closingNow_ && self->mayClose_ && !self->mayClose_()) return TRUE;
  self->saveState();
  return FALSE;
}

void MainWindow::onDestroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Keeps the listeners to one call. The flag falls before they run, so they already see Open() as
  // false.
  if (!self->open_) return;
  self->open_ = false;
  for (auto& closed : self->closed_) closed();
}

gboolean MainWindow::onWindowState(GtkWidget*, GdkEventWindowState* ev, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  constexpr unsigned kFlags = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN;
  const unsigned before = self->state_;
  // Stored before anything else, since applyLayout and the listeners ask FullScreen() and
  // Maximized(). The XOR leaves the bits that flipped: going from maximised to maximised and full
  // screen leaves the full-screen bit, so the caption is laid out again and listeners run. Gaining
  // the focus flips a bit outside kFlags and calls no one.
  self->state_ = ev->new_window_state;
  if ((before ^ self->state_) & GDK_WINDOW_STATE_FULLSCREEN) self->applyLayout();
  if ((before ^ self->state_) & kFlags) {
    self->host_->Redraw();
    for (auto& changed : self->stateChanged_) changed();
    for (auto& changed : self->geometry_) changed();
  }
  return FALSE;
}

gboolean MainWindow::onConfigure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  for (auto& changed : self->geometry_) changed();
  // FALSE passes the event on to GtkWindow's own handler, which needs it to lay out the new size.
  return FALSE;
}

void MainWindow::onLayoutChanged(GObject*, GParamSpec*, gpointer data) {
  static_cast<MainWindow*>(data)->applyLayout();
}

void MainWindow::onCompositedChanged(GdkScreen* screen, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  self->composited_ = gdk_screen_is_composited(screen);
  // The next build of the view adds or drops the resize edges.
  self->host_->Redraw();
}

}  // namespace tavrin::shell
