#include "shell/application.h"

#include <glib.h>

// GApplication with one addition: a launch that hands over passes its launcher's token along
// with its arguments, under the keys GTK's own applications use.
struct TavrinApplication {
  GApplication parent;
};
struct TavrinApplicationClass {
  GApplicationClass parent;
};
G_DEFINE_TYPE(TavrinApplication, tavrin_application, G_TYPE_APPLICATION)

namespace {

constexpr const char* kShield = "--";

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
    if (value && *value && g_utf8_validate(value, -1, nullptr))
      g_variant_builder_add(builder, "{sv}", key.platformKey, g_variant_new_string(value));
  }
}

tavrin::shell::LaunchToken launchToken(GVariant* platformData) {
  tavrin::shell::LaunchToken token;
  if (!platformData) return token;
  for (const TokenKey& key : kTokenKeys) {
    const char* value = nullptr;
    if (g_variant_lookup(platformData, key.platformKey, "&s", &value)) token.*key.field = value;
  }
  return token;
}

}  // namespace

static void tavrin_application_class_init(TavrinApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->add_platform_data = addLaunchToken;
}

static void tavrin_application_init(TavrinApplication*) {}

namespace tavrin::shell {

std::vector<char*> ShieldedArguments(int argc, char** argv) {
  std::vector<char*> out;
  out.push_back(argc > 0 ? argv[0] : const_cast<char*>("tavrin"));
  out.push_back(const_cast<char*>(kShield));
  for (int i = 1; i < argc; ++i) out.push_back(argv[i]);
  out.push_back(nullptr);
  return out;
}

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
}

Application::~Application() {
  g_signal_handlers_disconnect_by_data(app_, this);
  g_object_unref(app_);
}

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
  const Launch launch{UnshieldedArguments(delivered), cwd ? cwd : "",
                      first ? LaunchToken{} : launchToken(platformData)};
  if (platformData) g_variant_unref(platformData);
  self->firstSeen_ = self->firstSeen_ || first;
  auto& handler = first ? self->first_ : self->second_;
  if (handler) handler(launch);
  return 0;
}

// Activation over the bus (a launcher that activates instead of running us with arguments)
// counts as a launch without arguments.
void Application::onActivate(GApplication*, gpointer data) {
  auto* self = static_cast<Application*>(data);
  const bool first = !self->firstSeen_;
  self->firstSeen_ = true;
  auto& handler = first ? self->first_ : self->second_;
  gchar* cwd = g_get_current_dir();
  const Launch launch{{}, cwd, {}};
  g_free(cwd);
  if (handler) handler(launch);
}

}  // namespace tavrin::shell
