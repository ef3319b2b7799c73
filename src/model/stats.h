#pragma once
// Lifetime totals of the space that compressions saved, kept in stats.json.

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/error.h"

namespace tavrin {

struct RecentHistoryItem {
  std::string FileName;  // without its folder
  std::int64_t SavedBytes = 0;
  std::int64_t OriginalBytes = 0;
  std::chrono::system_clock::time_point CompressedTime;

  bool operator==(const RecentHistoryItem&) const = default;
};

struct StatsData {
  std::int64_t SavedBytes = 0;
  std::int64_t TotalOriginalBytes = 0;
  std::int64_t ProcessedCount = 0;
  std::vector<RecentHistoryItem> RecentList;  // newest first, at most kRecentListCap

  // The saved total as a number and its unit: "GB" from 1024³ bytes on, else "MB".
  std::pair<std::string, std::string> FormattedSavedSpace() const;
  std::string AverageSavingsPercent() const;
  std::string AverageSavedPerPhoto() const;
  // The share of the source bytes the results still take, kept within 0.08–0.92.
  float CompressedRatio() const;
  // How many 5 MiB photos the saved space would hold.
  std::int64_t EquivalentPhotosCount() const;

  bool operator==(const StatsData&) const = default;
};

inline constexpr std::size_t kRecentListCap = 50;

std::string StatsFilePath();
// Never fails: a missing or malformed file gives empty statistics.
StatsData LoadStats();
Status SaveStats(const StatsData& stats);
// Adds one successful compression to the totals and the recent list, without saving.
void AddCompression(StatsData& stats, const std::string& fileName, std::int64_t sourceSize,
                    std::int64_t compressedSize);
// AddCompression and a save at once; a failed save leaves the totals in memory.
void RecordCompression(StatsData& stats, const std::string& fileName, std::int64_t sourceSize,
                       std::int64_t compressedSize);

}  // namespace tavrin
