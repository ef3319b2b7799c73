// Build-time configuration of the update check: version, home page and feed hosts.

#include "services/updater.h"

namespace tavrin {

std::string_view AppVersion() {
  return TAVRIN_VERSION;
}

std::string_view ProductHomePage() {
  return TAVRIN_HOME_PAGE;
}

std::vector<std::string> UpdateFeedURLs() {
  return {
      "https://" TAVRIN_UPDATE_HOST_DOWNLOADS "/tavrin/version.json",
      "https://" TAVRIN_UPDATE_HOST_GITLAB
      "/api/v4/projects/quillorn%2Ftavrin-releases/releases/permalink/latest",
      "https://" TAVRIN_UPDATE_HOST_PAGES "/tavrin/version.json",
  };
}

}  // namespace tavrin
