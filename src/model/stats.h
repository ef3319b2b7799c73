#pragma once
// Lifetime totals of the space that compressions saved, kept in stats.json.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/error.h"
#include "model/rfc3339.h"

namespace tavrin {

class Translator;

struct RecentHistoryItem {
  std::string FileName;  // without its folder
  std::int64_t SavedBytes = 0;
  std::int64_t OriginalBytes = 0;
  Timestamp CompressedTime;  // written back exactly as read

  bool operator==(const RecentHistoryItem&) const = default;
};

struct StatsData {
  // What the results take less than their sources, whether or not the sources are still there.
  std::int64_t SavedBytes = 0;
  // The part of SavedBytes whose sources were moved to the trash or deleted: space really given
  // back. Files of earlier versions, which did not tell, count all their savings as freed.
  std::int64_t FreedBytes = 0;
  // Sources that stayed beside their results: what removing them would give back.
  std::int64_t KeptOriginalBytes = 0;
  std::int64_t TotalOriginalBytes = 0;
  std::int64_t ProcessedCount = 0;
  std::vector<RecentHistoryItem> RecentList;  // newest first, at most kRecentListCap

  // The freed total as a number and its unit, by the program's one rule for sizes.
  std::pair<std::string, std::string> FormattedFreedSpace(const Translator& tr) const;
  // What the photos take now: every result, and the originals kept beside theirs.
  std::int64_t OccupiedBytes() const;
  std::string AverageSavingsPercent() const;
  std::string AverageSavedPerPhoto(const Translator& tr) const;
  // The share of occupied and freed bytes that is occupied, kept within 0.08–0.92.
  float CompressedRatio() const;
  // How many 5 MB photos the freed space would hold.
  std::int64_t EquivalentPhotosCount() const;

  bool operator==(const StatsData&) const = default;
};

inline constexpr std::size_t kRecentListCap = 50;

std::string StatsFilePath();
// Never fails: a missing or malformed file gives empty statistics.
StatsData LoadStats();
Status SaveStats(const StatsData& stats);
// Adds one successful compression to the totals and the recent list, without saving.
// sourceRemoved: the source went to the trash or was deleted once its result was proven.
void AddCompression(StatsData& stats, const std::string& fileName, std::int64_t sourceSize,
                    std::int64_t compressedSize, bool sourceRemoved);
// AddCompression and a save at once; a failed save leaves the totals in memory.
void RecordCompression(StatsData& stats, const std::string& fileName, std::int64_t sourceSize,
                       std::int64_t compressedSize, bool sourceRemoved = false);

}  // namespace tavrin
