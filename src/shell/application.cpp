/*
 * Runs a single primary instance on top of GApplication and delivers launches to one of two
 * handlers. Claim registers the id and tells whether this process is the primary, which goes on to
 * Run, or a later launch, which calls HandOver. Both end in g_application_run, and the arguments
 * arrive at onCommandLine in the primary. Activation and a click on a notification reach the same
 * handlers through onActivate. Both paths set firstSeen_, by which an activation tells whether a
 * launch came before it.
 */
#include "shell/application.h"

#include <glib.h>

// GApplication with one addition: a launch that hands over passes its launcher's token along
// with its arguments, under the keys GTK's own applications use, and a call from the desktop
// (activation, a notification's action) is served knowing the token that came with it.
struct TavrinApplication {
  GApplication parent;
  GVariant* serving;  // the platform data of the call from the bus being served, or null
};
struct TavrinApplicationClass {
  GApplicationClass parent;
};
G_DEFINE_TYPE(TavrinApplication, tavrin_application, G_TYPE_APPLICATION)

namespace {

constexpr const char* kShield = "--";
constexpr const char* kPresentAction = "present";

struct TokenKey {
  const char* platformKey;
  const char* variable;
  std::string tavrin::shell::LaunchToken::*field;
};
constexpr TokenKey kTokenKeys[] = {
    {"activation-token", "XDG_ACTIVATION_TOKEN", &tavrin::shell::LaunchToken::activation},
    {"desktop-startup-id", "DESKTOP_STARTUP_ID", &tavrin::shell::LaunchToken::startupId},
};

void addLaunchToken(GApplication* app, GVariantBuilder* builder) {
  G_APPLICATION_CLASS(tavrin_application_parent_class)->add_platform_data(app, builder);
  for (const TokenKey& key : kTokenKeys) {
    const char* value = g_getenv(key.variable);
    // An environment variable may hold any bytes, but a GVariant string must be valid UTF-8, so
    // other values are left out, as are empty ones.
    if (value && *value && g_utf8_validate(value, -1, nullptr))
      g_variant_builder_add(builder, "{sv}", key.platformKey, g_variant_new_string(value));
  }
}

tavrin::shell::LaunchToken launchToken(GVariant* platformData) {
  tavrin::shell::LaunchToken token;
  if (!platformData) return token;
  for (const TokenKey& key : kTokenKeys) {
    const char* value = nullptr;
    // "&s" borrows the string from platformData, and the assignment copies it, so the token
    // outlives the variant. A missing key or a value of another type leaves the field empty.
    if (g_variant_lookup(platformData, key.platformKey, "&s", &value)) token.*key.field = value;
  }
  return token;
}

// Either service GLib sends notifications to, running or started on demand.
bool notificationServiceOn(GDBusConnection* bus) {
  constexpr const char* kServices[] = {"org.gtk.Notifications", "org.freedesktop.Notifications"};
  // Each call blocks for up to 1000 ms and consumes the floating args. Errors and timeouts come
  // back as null, which the code below counts as not found.
  auto ask = [bus](const char* method, GVariant* args, const char* type) {
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", method, args, G_VARIANT_TYPE(type),
                                       G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  };
  bool found = false;
  for (const char* service : kServices) {
    if (GVariant* owned = ask("NameHasOwner", g_variant_new("(s)", service), "(b)")) {
      gboolean has = FALSE;
      g_variant_get(owned, "(b)", &has);
      g_variant_unref(owned);
      found = found || has;
    }
  }
  if (found) return true;
  if (GVariant* names = ask("ListActivatableNames", nullptr, "(as)")) {
    const gchar** list = nullptr;
    // "^a&s" allocates only the array, while the strings stay inside names. So g_free suffices for
    // the list, and names must live until the search is done.
    g_variant_get(names, "(^a&s)", &list);
    for (const char* service : kServices) found = found || g_strv_contains(list, service);
    g_free(list);
    g_variant_unref(names);
  }
  return found;
}

}  // namespace

static void tavrin_application_class_init(TavrinApplicationClass* klass) {
  GApplicationClass* base = G_APPLICATION_CLASS(klass);
  base->add_platform_data = addLaunchToken;
  base->before_emit = [](GApplication* app, GVariant* platformData) {
    // The reference keeps the platform data alive while the call is served; after_emit drops it
    // and sets the field back to null. Outside such a call, onActivate therefore finds no token.
    reinterpret_cast<TavrinApplication*>(app)->serving = g_variant_ref(platformData);
    G_APPLICATION_CLASS(tavrin_application_parent_class)->before_emit(app, platformData);
  };
  base->after_emit = [](GApplication* app, GVariant* platformData) {
    G_APPLICATION_CLASS(tavrin_application_parent_class)->after_emit(app, platformData);
    g_clear_pointer(&reinterpret_cast<TavrinApplication*>(app)->serving, g_variant_unref);
  };
}

// GObject zero-fills new instances, so serving starts out null without any code here.
static void tavrin_application_init(TavrinApplication*) {}

namespace tavrin::shell {

// Puts "--" after the program name so that GLib's option parser leaves our arguments alone:
// {"tavrin", "--help"} becomes {"tavrin", "--", "--help", null}. The vector borrows the pointers
// in argv, which must outlive it.
std::vector<char*> ShieldedArguments(int argc, char** argv) {
  std::vector<char*> out;
  out.push_back(argc > 0 ? argv[0] : const_cast<char*>("tavrin"));
  out.push_back(const_cast<char*>(kShield));
  for (int i = 1; i < argc; ++i) out.push_back(argv[i]);
  out.push_back(nullptr);
  return out;
}

// Drops the program name and at most one "--" right after it, if it is still there. {"tavrin",
// "--", "--", "x"} gives {"--", "x"}, so a "--" typed by the user survives.
std::vector<std::string> UnshieldedArguments(const std::vector<std::string>& delivered) {
  size_t from = delivered.empty() ? 0 : 1;
  if (from < delivered.size() && delivered[from] == kShield) ++from;
  return {delivered.begin() + static_cast<std::ptrdiff_t>(from), delivered.end()};
}

Application::Application(const char* id, const char* displayName) {
  g_set_prgname(id);
  g_set_application_name(displayName);
  app_ = G_APPLICATION(g_object_new(tavrin_application_get_type(), "application-id", id, "flags",
                                    G_APPLICATION_HANDLES_COMMAND_LINE, nullptr));
  g_signal_connect(app_, "command-line", G_CALLBACK(onCommandLine), this);
  g_signal_connect(app_, "activate", G_CALLBACK(onActivate), this);
  // What clicking our notification runs.
  GSimpleAction* present = g_simple_action_new(kPresentAction, nullptr);
  g_signal_connect(present, "activate", G_CALLBACK(onPresent), this);
  g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(present));
  g_object_unref(present);
}

Application::~Application() {
  g_signal_handlers_disconnect_by_data(app_, this);
  g_object_unref(app_);
}

// True means that this process is the primary, false that another one holds the id. If
// registration fails with an error, a second try with NON_UNIQUE skips the search for another
// instance, so success there also makes this process the primary.
bool Application::Claim() {
  GError* error = nullptr;
  if (g_application_register(app_, nullptr, &error)) return !g_application_get_is_remote(app_);
  // The bus answered but would not give us the name: run on our own rather than not at all.
  g_clear_error(&error);
  g_application_set_flags(app_, static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE |
                                                               G_APPLICATION_NON_UNIQUE));
  return g_application_register(app_, nullptr, nullptr);
}

int Application::HandOver(int argc, char** argv) {
  return forward(argc, argv);
}

Status Application::Run(int argc, char** argv) {
  const int status = forward(argc, argv);
  if (status != 0) return Fail("the main loop ended with status " + std::to_string(status));
  return {};
}

// In the primary, g_application_run delivers the arguments locally and runs the main loop; in a
// later launch it sends them to the primary and returns the exit status from there. The count
// passed excludes the closing null.
int Application::forward(int argc, char** argv) {
  std::vector<char*> args = ShieldedArguments(argc, argv);
  return g_application_run(app_, static_cast<int>(args.size()) - 1, args.data());
}

void Application::OnFirstLaunch(std::function<void(const Launch&)> handler) {
  first_ = std::move(handler);
}

void Application::OnSecondLaunch(std::function<void(const Launch&)> handler) {
  second_ = std::move(handler);
}

void Application::Notify(const char* id, const std::string& title, const std::string& body) {
  // GLib would warn on standard error when nothing answers.
  GDBusConnection* bus = g_application_get_dbus_connection(app_);
  if (!bus || !notificationServiceOn(bus)) return;
  GNotification* notification = g_notification_new(title.c_str());
  g_notification_set_body(notification, body.c_str());
  const std::string action = std::string("app.") + kPresentAction;
  g_notification_set_default_action(notification, action.c_str());
  g_application_send_notification(app_, id, notification);
  g_object_unref(notification);
}

// The main loop ends once no holds are left, so a handler that wants the process to stay must hold
// it, and each Hold needs one matching Release.
void Application::Hold() {
  g_application_hold(app_);
}

void Application::Release() {
  g_application_release(app_);
}

void Application::Quit() {
  g_application_quit(app_);
}

int Application::onCommandLine(GApplication*, GApplicationCommandLine* cl, gpointer data) {
  auto* self = static_cast<Application*>(data);
  int argc = 0;
  gchar** argv = g_application_command_line_get_arguments(cl, &argc);
  std::vector<std::string> delivered(argv, argv + argc);
  g_strfreev(argv);
  const char* cwd = g_application_command_line_get_cwd(cl);
  // Our own launch arrives here too; every other one was handed over.
  const bool first = !g_application_command_line_get_is_remote(cl);
  GVariant* platformData = g_application_command_line_get_platform_data(cl);
  // The arguments, directory and token are all copied into launch, so platformData can be released
  // before the handler runs. Our own launch gets an empty token here.
  const Launch launch{UnshieldedArguments(delivered), cwd ? cwd : "",
                      first ? LaunchToken{} : launchToken(platformData)};
  if (platformData) g_variant_unref(platformData);
  // Only our own launch sets this. A launch handed over leaves it as it was, so a process first
  // reached that way still treats its next activation as the first.
  self->firstSeen_ = self->firstSeen_ || first;
  auto& handler = first ? self->first_ : self->second_;
  if (handler) handler(launch);
  return 0;
}

// Activation over the bus (a launcher that activates instead of running us with arguments, a
// click on our notification) counts as a launch without arguments.
void Application::onActivate(GApplication*, gpointer data) {
  auto* self = static_cast<Application*>(data);
  const bool first = !self->firstSeen_;
  self->firstSeen_ = true;
  auto& handler = first ? self->first_ : self->second_;
  gchar* cwd = g_get_current_dir();
  // Null when the activation did not come over the bus; launchToken then returns an empty token.
  // The directory is this process's own, since an activation does not bring one.
  GVariant* serving = reinterpret_cast<TavrinApplication*>(self->app_)->serving;
  const Launch launch{{}, cwd, first ? LaunchToken{} : launchToken(serving)};
  g_free(cwd);
  if (handler) handler(launch);
}

void Application::onPresent(GSimpleAction*, GVariant*, gpointer data) {
  auto* self = static_cast<Application*>(data);
  // Going through onActivate makes a click the first launch if none was seen before, and lets it
  // use the token of the bus call being served.
  onActivate(self->app_, data);
}

}  // namespace tavrin::shell
