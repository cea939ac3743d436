// The daily sector star-chart file, as the CDN serves it: a header line, then one tab-separated
// line per hot concept (field 2 the block's security id, 4 its rank, 5 a second number, 7 a
// 64-bit figure). It comes from outside: a file over kMostStarChartBytes is refused, every line
// and field is read with bounds, and a line that does not read is skipped with the rest kept.
//
// Thread safety: any thread; the block lookup decides what it touches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace longhubang {

struct SectorStarChartItem {
  std::wstring code;
  std::wstring name;
  int32_t rank = 0;
  int32_t second = 0;
  int64_t figure = 0;
  uint32_t color = 0xFF000000;
};

inline constexpr size_t kMostStarChartBytes = 4u * 1024u * 1024u;
// A longer line is no line of the file.
inline constexpr size_t kMostStarChartLineBytes = 4096;

// The name of the block |code| (narrow) of the block market; false when the market lacks it.
using StarChartBlockLookup = std::function<bool(const std::string& code, std::wstring* name)>;

// The file's concepts by ascending rank; none for an empty header or an oversized text.
std::vector<SectorStarChartItem> ParseSectorStarChart(const std::string& text, const StarChartBlockLookup& lookup);
// Reads |path| and parses it; a missing file gives none, an oversized one is refused with one line.
std::vector<SectorStarChartItem> LoadSectorStarChartFile(const std::wstring& path, const StarChartBlockLookup& lookup);

}  // namespace longhubang
