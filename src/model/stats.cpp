/*
 * Keeps the lifetime totals of compressions: loads them, adds to them, saves them and derives the
 * figures shown to the user. RecordCompression changes the totals in memory through AddCompression
 * and then saves the whole document. The derived figures are computed from the totals at each call
 * and stored nowhere. As the totals may come from an edited file, sums saturate and the derived
 * figures check for zero and negative values.
 */
#include "model/stats.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "model/fixed_point.h"
#include "model/json_file.h"
#include "model/quantities.h"
#include "model/settings.h"

namespace tavrin {

namespace {
constexpr std::int64_t kHighResPhotoBytes = 5'000'000;

// Totals come from a file anyone can edit; they must not wrap around.
void addSaturating(std::int64_t& total, std::int64_t amount) {
  // The builtin stores the wrapped sum even when it overflows, so the branch must replace it.
  // Overflow needs two operands of the same sign, so the sign of amount tells which end was
  // passed.
  if (__builtin_add_overflow(total, amount, &total)) {
    total = amount > 0 ? std::numeric_limits<std::int64_t>::max()
                       : std::numeric_limits<std::int64_t>::min();
  }
}
}  // namespace

bool ReadJsonValue(const JsonValue& v, std::vector<RecentHistoryItem>& out) {
  if (!v.is_array()) return false;
  // The entries are decoded aside and moved out only when all succeed; one malformed entry fails
  // the list and leaves out as it was.
  std::vector<RecentHistoryItem> items(v.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    RecentHistoryItem& item = items[i];
    if (!DecodeObject(v[i], {Field("fileName", item.FileName), Field("savedBytes", item.SavedBytes),
                             Field("originalBytes", item.OriginalBytes),
                             Field("compressedTime", item.CompressedTime)})) {
      return false;
    }
  }
  out = std::move(items);
  return true;
}

namespace {
bool decodeStats(const JsonValue& doc, StatsData& s) {
  return DecodeObject(
      doc, {Field("savedBytes", s.SavedBytes), Field("freedBytes", s.FreedBytes),
            Field("keptOriginalBytes", s.KeptOriginalBytes),
            Field("totalOriginalBytes", s.TotalOriginalBytes),
            Field("processedCount", s.ProcessedCount), Field("recentList", s.RecentList)});
}
}  // namespace

std::string StatsFilePath() {
  return SettingsDir() + "/stats.json";
}

StatsData LoadStats() {
  const std::optional<JsonValue> doc = ReadJsonFile(StatsFilePath());
  if (!doc) return {};
  StatsData s;
  // Returns fresh statistics, since s may already be partly filled.
  if (!decodeStats(*doc, s)) return {};
  // Totals of files written by earlier versions, taken where the current keys gave nothing.
  std::int64_t legacySaved = 0, legacyOriginal = 0, legacyCount = 0;
  if (DecodeObject(
          *doc, {Field("TotalSavedBytes", legacySaved), Field("TotalOriginalBytes", legacyOriginal),
                 Field("ProcessedCount", legacyCount)})) {
    // A legacy total fills in only for a zero and only when positive, so a nonzero current total
    // wins.
    if (s.SavedBytes == 0 && legacySaved > 0) s.SavedBytes = legacySaved;
    if (s.TotalOriginalBytes == 0 && legacyOriginal > 0) s.TotalOriginalBytes = legacyOriginal;
    if (s.ProcessedCount == 0 && legacyCount > 0) s.ProcessedCount = legacyCount;
  }
  // This must come after the legacy totals: a file with only TotalSavedBytes 900 gets 900 as freed
  // too. The key's presence is tested, not its value, because 0 is a real figure when every source
  // was kept.
  if (!doc->contains("freedBytes")) s.FreedBytes = s.SavedBytes;
  return s;
}

Status SaveStats(const StatsData& stats) {
  JsonValue recent = JsonValue::array();
  for (const RecentHistoryItem& item : stats.RecentList) {
    JsonValue entry = JsonValue::object();
    entry["fileName"] = item.FileName;
    entry["savedBytes"] = item.SavedBytes;
    entry["originalBytes"] = item.OriginalBytes;
    entry["compressedTime"] = item.CompressedTime.Text();
    recent.push_back(std::move(entry));
  }
  JsonValue doc = JsonValue::object();
  doc["savedBytes"] = stats.SavedBytes;
  doc["freedBytes"] = stats.FreedBytes;
  doc["keptOriginalBytes"] = stats.KeptOriginalBytes;
  doc["totalOriginalBytes"] = stats.TotalOriginalBytes;
  doc["processedCount"] = stats.ProcessedCount;
  doc["recentList"] = std::move(recent);
  return WriteJsonFile(SettingsDir(), StatsFilePath(), doc, [](const JsonValue& old) {
    StatsData ignored;
    return decodeStats(old, ignored);
  });
}

void AddCompression(StatsData& stats, const std::string& fileName, std::int64_t sourceSize,
                    std::int64_t compressedSize, bool sourceRemoved) {
  // A result that is no smaller than its source, or has no size, saves 0; the original bytes and
  // the count still grow.
  const std::int64_t saved =
      compressedSize > 0 && compressedSize < sourceSize ? sourceSize - compressedSize : 0;
  addSaturating(stats.SavedBytes, saved);
  // Each call feeds one of the two totals. For 1000 bytes compressed to 400, a removed source adds
  // the 600 saved to FreedBytes; a kept one adds its full 1000 to KeptOriginalBytes.
  addSaturating(sourceRemoved ? stats.FreedBytes : stats.KeptOriginalBytes,
                sourceRemoved ? saved : sourceSize);
  addSaturating(stats.TotalOriginalBytes, sourceSize);
  addSaturating(stats.ProcessedCount, 1);
  stats.RecentList.insert(stats.RecentList.begin(),
                          {fileName, saved, sourceSize, std::chrono::system_clock::now()});
  // New entries go in at the front, so the cut drops the oldest.
  if (stats.RecentList.size() > kRecentListCap) stats.RecentList.resize(kRecentListCap);
}

void RecordCompression(StatsData& stats, const std::string& fileName, std::int64_t sourceSize,
                       std::int64_t compressedSize, bool sourceRemoved) {
  AddCompression(stats, fileName, sourceSize, compressedSize, sourceRemoved);
  (void)SaveStats(stats);  // the totals in memory stay right; the next save catches up
}

std::pair<std::string, std::string> StatsData::FormattedFreedSpace(const Translator& tr) const {
  SizeParts size = SizeOf(FreedBytes, tr);
  return {std::move(size.figure), std::move(size.unit)};
}

// Originals less savings are the results; the kept sources come on top. A 1000-byte source kept
// beside its 400-byte result gives 1000 - 600 + 1000 = 1400.
std::int64_t StatsData::OccupiedBytes() const {
  std::int64_t occupied = TotalOriginalBytes;
  // Raising a negative total to 0 first also means the lowest 64-bit value, which has no positive
  // counterpart, is never negated.
  addSaturating(occupied, -std::max<std::int64_t>(SavedBytes, 0));
  addSaturating(occupied, std::max<std::int64_t>(KeptOriginalBytes, 0));
  return std::max<std::int64_t>(occupied, 0);
}

std::string StatsData::AverageSavingsPercent() const {
  if (TotalOriginalBytes <= 0 || SavedBytes <= 0) return "0.0%";
  // The conversion to double comes before the multiplication, which could overflow in 64-bit
  // integers.
  return FormatFixed(
             static_cast<double>(SavedBytes) * 100.0 / static_cast<double>(TotalOriginalBytes), 1) +
         "%";
}

std::string StatsData::AverageSavedPerPhoto(const Translator& tr) const {
  if (ProcessedCount <= 0 || SavedBytes <= 0) return FormatBytes(0, tr);
  return FormatBytes(SavedBytes / ProcessedCount, tr);
}

float StatsData::CompressedRatio() const {
  const double occupied = static_cast<double>(OccupiedBytes());
  const double total = occupied + static_cast<double>(std::max<std::int64_t>(FreedBytes, 0));
  // With nothing occupied or freed there is no share to compute, so the result is an even half.
  // Otherwise 400 occupied and 600 freed give 0.4, while 0 occupied is raised to 0.08.
  if (total <= 0) return 0.5f;
  const float r = static_cast<float>(occupied / total);
  return std::clamp(r, 0.08f, 0.92f);
}

std::int64_t StatsData::EquivalentPhotosCount() const {
  // Whole photos only, rounded down: 12,400,000 freed bytes give 2.
  return FreedBytes > 0 ? FreedBytes / kHighResPhotoBytes : 0;
}

}  // namespace tavrin
