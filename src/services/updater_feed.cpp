// The two feed schemas: a GitLab release object and the product's own feed file.

#include <algorithm>
#include <cctype>

#include "model/json_repair.h"
#include "services/updater.h"
#include "services/updater_limits.h"
#include "services/updater_text.h"

namespace tavrin {
namespace {

using nlohmann::json;

// ParseUpdateFeed drops these three bytes before the text is repaired and parsed, so a feed saved
// with them reads the same as one without.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string lowerCopy(std::string_view s) {
  std::string out(s);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // plain char gives for bytes above 127 where it is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// Keys are listed in order of preference: the exact architecture first, the bare system name after
// it. An arm64 Windows falls back to the x64 build. Any Linux architecture other than "arm64" gets
// the x86 keys, and an unknown system gets no keys, which makes pickPlatformURL return an empty
// string.
std::vector<std::string_view> platformKeys(std::string_view os, std::string_view arch) {
  if (os == "linux") {
    if (arch == "arm64") return {"linux-aarch64", "linux-arm64", "linux"};
    return {"linux-x86_64", "linux-amd64", "linux"};
  }
  if (os == "darwin") {
    if (arch == "amd64") return {"darwin-x64", "darwin-amd64", "darwin", "macos"};
    return {"darwin-arm64", "darwin", "macos"};
  }
  if (os == "windows") {
    if (arch == "arm64") return {"windows-arm64", "windows-x64", "windows"};
    return {"windows-x64", "windows-amd64", "windows"};
  }
  return {};
}

// `lowered` must already be in lower case, since the endings are compared exactly. Only Linux
// looks at the architecture: a name without "arm64" or "aarch64" counts as an x86 build, so
// "tavrin-aarch64.appimage" suits arm64 alone and "tavrin.appimage" suits the rest.
bool assetSuitsPlatform(std::string_view lowered, std::string_view os, std::string_view arch) {
  if (os == "darwin") return endsWith(lowered, ".dmg");
  if (os == "windows") return endsWith(lowered, ".exe") || endsWith(lowered, ".msix");
  if (os == "linux") {
    if (!endsWith(lowered, ".appimage")) return false;
    const bool armBuild = contains(lowered, "arm64") || contains(lowered, "aarch64");
    return arch == "arm64" ? armBuild : !armBuild;
  }
  return false;
}

// Fields both schemas fill the same way once the version and the title are known.
void finishRecord(UpdateInfo& info) {
  // This runs before the defaults, so a title made up on the next line uses the version as
  // BoundFeedStrings left it. A version "1.4.0" without a title becomes "Tavrin v1.4.0".
  BoundFeedStrings(info);
  if (info.Title.empty()) info.Title = "Tavrin v" + info.Version;
  if (info.HTMLURL.empty()) info.HTMLURL = std::string(ProductHomePage());
}

// `doc` must be an object, which ParseUpdateFeed has checked. A missing member or one of the wrong
// type leaves its field empty instead of failing the feed; finishRecord then fills the title and
// the page address, while the download address may stay empty.
UpdateInfo fromGitLabRelease(const json& doc, std::string_view tag, std::string_view os,
                             std::string_view arch) {
  UpdateInfo info;
  info.Version = std::string(stripVersionPrefix(tag));
  info.Title = firstNonEmptyString(doc, {"name"});
  info.ReleaseNotes = firstNonEmptyString(doc, {"description"});
  info.PublishedAt = firstNonEmptyString(doc, {"released_at"});
  if (const auto links = doc.find("_links"); links != doc.end() && links->is_object()) {
    info.HTMLURL = firstNonEmptyString(*links, {"self"});
  }
  if (const auto assets = doc.find("assets"); assets != doc.end() && assets->is_object()) {
    if (const auto links = assets->find("links"); links != assets->end() && links->is_array()) {
      info.DownloadURL = pickGitLabAssetURL(*links, os, arch);
    }
  }
  finishRecord(info);
  return info;
}

UpdateInfo fromProductFeed(const json& doc, std::string_view version, std::string_view os,
                           std::string_view arch) {
  UpdateInfo info;
  info.Version = std::string(stripVersionPrefix(version));
  info.Title = firstNonEmptyString(doc, {"title"});
  // The order of the names matters: when a feed carries several of them, the earliest with real
  // text wins.
  info.ReleaseNotes = firstNonEmptyString(doc, {"releaseNotes", "notes", "changelog"});
  info.HTMLURL = firstNonEmptyString(doc, {"html_url", "htmlUrl"});
  info.PublishedAt = firstNonEmptyString(doc, {"published_at"});
  if (const auto platforms = doc.find("platforms");
      platforms != doc.end() && platforms->is_object()) {
    info.DownloadURL = pickPlatformURL(*platforms, os, arch);
  }
  // A single download address is a Windows installer by convention of the feed.
  if (info.DownloadURL.empty() && os == "windows") {
    info.DownloadURL = firstNonEmptyString(doc, {"download_url", "downloadUrl"});
  }
  finishRecord(info);
  return info;
}

}  // namespace

// Values of another type are passed over, not converted: {"version": 2, "latest_version": "2.1"}
// yields "2.1" when both keys are asked for in that order. Blank strings are skipped the same way.
// The result is a copy, so it may outlive the JSON document.
std::string firstNonEmptyString(const nlohmann::json& object,
                                std::initializer_list<std::string_view> keys) {
  if (!object.is_object()) return {};
  for (std::string_view key : keys) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) continue;
    const std::string_view text = TrimSpace(it->get_ref<const std::string&>());
    if (!text.empty()) return std::string(text);
  }
  return {};
}

// An entry that is no object or has a blank url does not end the search; the next, more general
// key is tried. For Windows on arm64, a feed with only "windows-x64" still gives that address.
std::string pickPlatformURL(const nlohmann::json& platforms, std::string_view os,
                            std::string_view arch) {
  for (std::string_view key : platformKeys(os, arch)) {
    const auto entry = platforms.find(key);
    if (entry == platforms.end() || !entry->is_object()) continue;
    std::string url = firstNonEmptyString(*entry, {"url"});
    if (!url.empty()) return url;
  }
  return {};
}

// The first link that suits the platform wins. Without one, the first link that has an address at
// all is returned whatever it is built for, so the result is empty only when no link has an
// address.
std::string pickGitLabAssetURL(const nlohmann::json& links, std::string_view os,
                               std::string_view arch) {
  std::string firstSeen;
  for (const json& link : links) {
    if (!link.is_object()) continue;
    std::string url = firstNonEmptyString(link, {"direct_asset_url", "url"});
    if (url.empty()) continue;
    // Only the comparison uses the lower-case copy. The address is returned as written, because
    // the path of a URL can be case-sensitive.
    if (assetSuitsPlatform(lowerCopy(url), os, arch)) return url;
    if (firstSeen.empty()) firstSeen = std::move(url);
  }
  return firstSeen;
}

// The schema is chosen by content: a non-blank "tag_name" means a GitLab release and is looked for
// first, so a document that also has "version" is still read as a release. The errors made here
// start with none of the prefixes UpdateProblemOf knows, so they count as BadAnswer.
Result<UpdateInfo> ParseUpdateFeed(std::string_view document, std::string_view os,
                                   std::string_view arch) {
  if (document.starts_with(kByteOrderMark)) document.remove_prefix(kByteOrderMark.size());
  json doc;
  // json::parse throws on malformed text; catching it here turns that into an error result, which
  // lets CheckForUpdatesFromURLs go on to the next address.
  try {
    doc = json::parse(RepairJsonText(document));  // one odd string or number spoils nothing
  } catch (const json::exception& e) {
    return Fail(e.what());
  }
  // A bare null is treated as an empty object, so it ends in the schema error below and not in the
  // "not a JSON object" one.
  if (doc.is_null()) doc = json::object();
  if (!doc.is_object()) return Fail("update feed is not a JSON object");

  if (const std::string tag = firstNonEmptyString(doc, {"tag_name"}); !tag.empty()) {
    return fromGitLabRelease(doc, tag, os, arch);
  }
  if (const std::string version = firstNonEmptyString(doc, {"version", "latest_version"});
      !version.empty()) {
    return fromProductFeed(doc, version, os, arch);
  }
  return Fail("unrecognized update feed schema");
}

// The download comes before the release page, and either is used only if it passes
// IsSafeUpdateLink. This check happens when the address is about to be used, so the record itself
// may hold addresses that would be turned down.
std::string UpdateInfo::PreferredOpenURL() const {
  for (const std::string* url : {&DownloadURL, &HTMLURL}) {
    if (IsSafeUpdateLink(*url)) return *url;
  }
  return std::string(ProductHomePage());
}

std::string PreferredOpenURL(const UpdateInfo* info) {
  return info ? info->PreferredOpenURL() : std::string(ProductHomePage());
}

}  // namespace tavrin
