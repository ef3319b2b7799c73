// Writes the records' fuzz seeds into DIR/records: records as this program writes them, one of
// an older version, and temporary names.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "model/temp_names.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: model_fuzz_seeds DIR\n";
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "records";
  // Made before the loop below, because an ofstream creates a file but not the folders above it.
  std::filesystem::create_directories(dir);
  // The names only label the seeds: the records target writes the same bytes to all three record
  // files and also checks them as a temporary name. That is why the two name seeds hold a name as
  // their content, and why each JSON text reaches the readers of the other records too.
  const std::pair<const char*, std::string> seeds[] = {
      {"settings.json", R"({"DeleteStrategy": "MoveToTrash", "CompressionEffort": 7,
  "AutoCheckForUpdates": true, "Language": "de", "Concurrency": 2})"},
      {"stats.json", R"({"savedBytes": 1024, "totalOriginalBytes": 4096, "processedCount": 2,
  "recentList": [{"fileName": "a.jpg", "savedBytes": 10, "originalBytes": 40,
  "compressedTime": "2026-01-02T03:04:05Z"}]})"},
      {"legacy-stats.json",
       R"({"TotalSavedBytes": 5, "TotalOriginalBytes": 9, "ProcessedCount": 1})"},
      {"window-state.json", R"({"main": {"x": 10, "y": 20, "width": 800, "height": 600,
  "maximized": false, "fullScreen": false, "pixelX": 20, "pixelY": 40}})"},
      {"temp-name", tavrin::OwnTempName("photo", 2, ".jxl")},
      {"old-temp-name", "photo.$temp$123-456.png"},
  };
  // Each stream is a temporary, closed before the next seed is opened.
  for (const auto& [name, text] : seeds) std::ofstream(dir / name, std::ios::binary) << text;
  return 0;
}
