// The file chooser asked of the desktop portal, against a stand-in portal on a private bus.
#include "shell/portal_file_dialog.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "main_loop.h"

namespace tavrin::shell {
namespace {

// GDBus checks incoming calls against this description, so the argument types must stay those the
// caller sends: two strings and an options dictionary in, the request's object path out.
constexpr const char* kChooserXml = R"(<node><interface name="org.freedesktop.portal.FileChooser">
<method name="OpenFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method></interface></node>)";

// Owns the portal's name on a connection of its own, records each OpenFile and answers it on
// the request object the caller names with its token.
class FakePortal {
 public:
  // MESSAGE_BUS_CONNECTION makes the connection register with the bus and get a unique name,
  // without which it could not own the portal's name. Calls are dispatched by the main context, so
  // the portal answers only while the test pumps the loop.
  explicit FakePortal(const char* address) {
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kChooserXml, nullptr);
    static const GDBusInterfaceVTable vtable = {onCall, nullptr, nullptr, {}};
    object_ =
        g_dbus_connection_register_object(connection_, "/org/freedesktop/portal/desktop",
                                          node->interfaces[0], &vtable, this, nullptr, nullptr);
    // The registration holds its own reference to the interface description, so the parsed node
    // can go.
    g_dbus_node_info_unref(node);
    // The name is taken last, so whoever finds it also finds the object behind it.
    setOwner(true);
  }
  ~FakePortal() {
    // The registration carries a bare pointer to this object, so it ends before the connection is
    // let go.
    g_dbus_connection_unregister_object(connection_, object_);
    g_object_unref(connection_);
  }
  // Blocks until the bus has replied, so the change of owner is in force when this returns.
  void setOwner(bool own) {
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        own ? "RequestName" : "ReleaseName",
        own ? g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u)
            : g_variant_new("(s)", "org.freedesktop.portal.Desktop"),
        nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
  }

  // The test sets response and uris before it asks; onCall fills in the fields below from the
  // latest request.
  unsigned response = 0;
  std::vector<std::string> uris;
  std::string title, parent, filters;
  bool multiple = false, directory = false;

 private:
  static void onCall(GDBusConnection* connection, const char* sender, const char*, const char*,
                     const char*, GVariant* parameters, GDBusMethodInvocation* invocation,
                     gpointer data) {
    auto* self = static_cast<FakePortal*>(data);
    const char *parent = nullptr, *title = nullptr, *token = nullptr;
    GVariant* options = nullptr;
    // The two strings point into parameters and are not freed, while options is a reference of its
    // own, released at the end.
    g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
    self->parent = parent;
    self->title = title;
    g_variant_lookup(options, "handle_token", "&s", &token);
    gboolean flag = FALSE;
    // The lookup fails for a missing key, so an absent option and one sent as false both read as
    // false.
    self->multiple = g_variant_lookup(options, "multiple", "b", &flag) && flag;
    self->directory = g_variant_lookup(options, "directory", "b", &flag) && flag;
    if (GVariant* f = g_variant_lookup_value(options, "filters", nullptr)) {
      gchar* text = g_variant_print(f, FALSE);
      self->filters = text;
      g_free(text);
      g_variant_unref(f);
    } else {
      // Without this a request that names no filters would still show those of the request before
      // it.
      self->filters.clear();
    }
    // The path follows the portal's rule: sender \":1.42\" with token \"t\" gives
    // \".../request/1_42/t\". The caller can work it out beforehand and listen there before it
    // calls.
    std::string name = sender + 1;
    for (char& c : name)
      if (c == '.') c = '_';
    const std::string path =
        std::string("/org/freedesktop/portal/desktop/request/") + name + "/" + token;
    // The method reply goes out before the signal on the same connection, so the caller receives
    // them in that order.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE_STRING_ARRAY);
    for (const std::string& uri : self->uris) g_variant_builder_add(&uris, "s", uri.c_str());
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&results, "{sv}", "uris", g_variant_builder_end(&uris));
    // Sent to the caller alone, not broadcast. Building the value also ends and consumes the
    // results builder.
    g_dbus_connection_emit_signal(connection, sender, path.c_str(),
                                  "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(ua{sv})", self->response, &results), nullptr);
    g_variant_unref(options);
  }

  GDBusConnection* connection_ = nullptr;
  unsigned object_ = 0;
};

// Turns the callback into a return value by running the main loop until it fires. A timeout leaves
// nullopt too, so the expectation on the wait is what tells silence from a missing portal.
std::optional<std::vector<std::string>> ask(const OpenDialogRequest& request) {
  bool answered = false;
  std::optional<std::vector<std::string>> paths;
  OpenWithPortal(nullptr, request, [&](std::optional<std::vector<std::string>> p) {
    answered = true;
    paths = std::move(p);
  });
  EXPECT_TRUE(pumpUntil([&] { return answered; }));
  return paths;
}

TEST(PortalFileDialog, AsksThePortalAndFallsBackWhenThereIsNone) {
  GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  g_test_dbus_up(bus);  // the session bus of this process from now on
  {
    FakePortal portal(g_test_dbus_get_bus_address(bus));
    const OpenDialogRequest photos{
        .title = "Select Photos", .filters = {{"Images", {"jpg", "png"}}}, .multiple = true};
    const OpenDialogRequest folder{.title = "Select Folder", .filters = {}, .folder = true};
    // The cancelled case still supplies an address, to show that a nonzero response discards it.
    // Its result is an empty list, not nullopt: the portal did answer, so no other dialog is due.
    const struct {
      const char* name;
      const OpenDialogRequest& request;
      unsigned response;
      std::vector<std::string> uris, paths;
    } cases[] = {
        {"photos chosen",
         photos,
         0,
         {"file:///photos/a%20b.jpg", "file:///photos/c.png", "https://example.com/d.jpg"},
         {"/photos/a b.jpg", "/photos/c.png"}},  // only local files
        {"folder chosen", folder, 0, {"file:///photos"}, {"/photos"}},
        {"cancelled", photos, 1, {"file:///photos/a.jpg"}, {}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      portal.response = c.response;
      portal.uris = c.uris;
      EXPECT_EQ(ask(c.request), c.paths);
      EXPECT_EQ(portal.title, c.request.title);
      EXPECT_EQ(portal.parent, "");
      EXPECT_EQ(portal.multiple, c.request.multiple);
      EXPECT_EQ(portal.directory, c.request.folder);
    }
    // These are the filters of the last case, so that case has to ask for photos; the folder
    // request before it leaves the text empty.
    EXPECT_EQ(portal.filters, "[('Images', [(0, '*.[jJ][pP][gG]'), (0, '*.[pP][nN][gG]')])]");
    // The object stays registered and only the name goes, which is what a desktop without a portal
    // looks like to a caller.
    portal.setOwner(false);
    EXPECT_EQ(ask(photos), std::nullopt) << "no portal: the caller shows its own dialog";
  }
  g_test_dbus_down(bus);
  g_object_unref(bus);
}

}  // namespace
}  // namespace tavrin::shell
