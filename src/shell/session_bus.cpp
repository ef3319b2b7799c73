/*
 * Decides from the environment: a non-empty bus address counts without being tried, otherwise a
 * file named bus must exist in the runtime directory.
 */
#include "shell/session_bus.h"

#include <glib.h>

#include <cstdlib>
#include <string>

namespace tavrin::shell {

bool SessionBusReachable() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
    return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS);
}

}  // namespace tavrin::shell
