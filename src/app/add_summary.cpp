/*
 * Turns the outcome of an add into its toast's text and kind. AddSummary collects a reason for
 * each cause of skipping, joins them with a translated separator and sets them behind the counts.
 * AddToastKind judges the same record on its own, so a new cause must reach both.
 */
#include "app/add_summary.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace tavrin::app {

namespace {

// How people call a type by its extension; any other keeps its extension in capitals.
std::string typeName(const Translator& tr, const std::string& ext) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"webp", "WebP"}, {"heic", "HEIC"}, {"heif", "HEIF"}, {"avif", "AVIF"},
      {"tif", "TIFF"},  {"tiff", "TIFF"}, {"gif", "GIF"},   {"bmp", "BMP"},
  };
  if (ext.empty()) return tr.T("Skip_NoExtension");
  for (const auto& [key, name] : kNames)
    if (ext == key) return name;
  std::string upper = ext;
  // toupper is undefined for negative values, which a plain char may hold for non-ASCII bytes;
  // hence the unsigned char parameter.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

// The unsupported types, most frequent first, at most three named.
std::string unsupportedReason(const Translator& tr, const SkipTally& skipped) {
  std::vector<std::pair<std::string, int>> types(skipped.types.begin(), skipped.types.end());
  // Being stable, the sort leaves equal counts in the tally's order: bmp 2, gif 5, tif 2 becomes
  // gif, bmp, tif.
  std::stable_sort(types.begin(), types.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  constexpr std::size_t kNamed = 3;
  std::string names;
  for (std::size_t i = 0; i < std::min(types.size(), kNamed); ++i) {
    if (i > 0) names += tr.T("Skip_ListSeparator");
    names += typeName(tr, types[i].first);
  }
  // Files without an extension take the plural wording even when they are the only type.
  const bool one = types.size() == 1 && !types.front().first.empty();
  return tr.Tf(one ? "Skip_TypeUnsupportedFmt" : "Skip_TypesUnsupportedFmt", names);
}

}  // namespace

std::string AddSummary(const Translator& tr, const AddOutcome& outcome) {
  const std::string added = GroupedCount(outcome.added);
  // A stopped add reports just the count added; its skips go unmentioned.
  if (outcome.stopped) return tr.Tf("Toast_AddStoppedFmt", added);
  std::vector<std::string> reasons;
  if (!outcome.skipped.types.empty()) reasons.push_back(unsupportedReason(tr, outcome.skipped));
  if (outcome.skipped.otherMode > 0)
    reasons.push_back(
        tr.T(outcome.mode == ModeCompress ? "Skip_JxlOnCompress" : "Skip_PhotoOnRestore"));
  if (outcome.alreadyListed > 0) reasons.push_back(tr.T("Skip_AlreadyListed"));
  // A path typed wrong on a command line would otherwise vanish without a word.
  if (const std::vector<std::string>& missing = outcome.skipped.missing; missing.size() == 1)
    reasons.push_back(tr.Tf("Skip_MissingOneFmt", missing.front()));
  else if (missing.size() > 1)
    reasons.push_back(tr.Tf("Skip_MissingFmt", GroupedCount(std::ssize(missing))));
  if (reasons.empty())
    return outcome.added == 0 ? tr.T("Toast_NothingFound") : tr.Tf("Toast_AddedFmt", added);
  std::string why;
  for (const std::string& reason : reasons) {
    if (!why.empty()) why += tr.T("Skip_ReasonSeparator");
    why += reason;
  }
  // Files already listed are counted outside the tally: a tally of 2 and 1 already listed read as
  // 3 skipped.
  const int skipped = outcome.skipped.total() + outcome.alreadyListed;
  return tr.Tf("Toast_AddedSkippedFmt", added, GroupedCount(skipped), why);
}

ToastKind AddToastKind(const AddOutcome& outcome) {
  // An add that found nothing is Info too, although it skipped nothing.
  const bool whole = !outcome.stopped && outcome.added > 0 && outcome.alreadyListed == 0 &&
                     outcome.skipped.total() == 0;
  return whole ? ToastKind::Success : ToastKind::Info;
}

}  // namespace tavrin::app
