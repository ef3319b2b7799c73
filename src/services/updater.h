#pragma once
// Looks for a newer release in a small JSON feed served by up to three endpoints.

#include <array>
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/error.h"

namespace tavrin {

// The program's version, shared with the settings page and the program entry.
std::string_view AppVersion();
// Where the user is sent when a feed names no release page or download.
std::string_view ProductHomePage();
// The three feed addresses, in the order they are tried.
std::vector<std::string> UpdateFeedURLs();

struct UpdateInfo {
  std::string Version;
  std::string Title;
  std::string ReleaseNotes;
  std::string DownloadURL;
  std::string HTMLURL;
  std::string PublishedAt;

  std::string PreferredOpenURL() const;
};

// The address to open for an update; the home page when there is no record.
std::string PreferredOpenURL(const UpdateInfo* info);

inline constexpr std::chrono::milliseconds kUpdateRequestTimeout{12000};
inline constexpr std::size_t kUpdateBodyLimit = 1048576;

// Settings of the requests of one check. TLS verification is always on.
struct UpdateHttpClient {
  std::chrono::milliseconds Timeout = kUpdateRequestTimeout;  // whole request, connect to last byte
};

Result<UpdateInfo> CheckForUpdates(std::stop_token token);

// Why a check failed, as much as a user can act on: no answer at all (no network, a server out
// of reach, a check that ran out of time), an answer that is an HTTP error, or one that is no
// feed.
enum class UpdateProblem { NoConnection, ServerError, BadAnswer };
UpdateProblem UpdateProblemOf(const Error& error);
// `client` may be null; a client with the default limit is used then.
Result<UpdateInfo> CheckForUpdatesFromURLs(std::stop_token token, const UpdateHttpClient* client,
                                           const std::vector<std::string>& urls);
Result<UpdateInfo> fetchUpdateFeed(std::stop_token token, const UpdateHttpClient& client,
                                   const std::string& url, std::string_view os,
                                   std::string_view arch);

Result<UpdateInfo> ParseUpdateFeed(std::string_view document, std::string_view os,
                                   std::string_view arch);
std::string pickPlatformURL(const nlohmann::json& platforms, std::string_view os,
                            std::string_view arch);
std::string pickGitLabAssetURL(const nlohmann::json& links, std::string_view os,
                               std::string_view arch);
// The first value under `keys` that is a string with text other than white space, trimmed.
std::string firstNonEmptyString(const nlohmann::json& object,
                                std::initializer_list<std::string_view> keys);

using VersionNumbers = std::array<std::int64_t, 4>;
VersionNumbers parseVersion(std::string_view text);
bool IsRemoteVersionNewer(std::string_view remote, std::string_view running);

}  // namespace tavrin
