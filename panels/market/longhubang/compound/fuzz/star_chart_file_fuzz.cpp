// Arbitrary sector star-chart texts: the reader keeps within the text, hands on no more concepts
// than the text has lines, only blocks the lookup knows, and those by ascending rank.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "panels/market/longhubang/compound/sector_star_chart_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto items = longhubang::ParseSectorStarChart(text, [](const std::string& code, std::wstring* name) {
    if (code.size() != 6 || code[0] != '8') return false;
    *name = L"概念" + std::wstring(code.begin(), code.end());
    return true;
  });
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (items.size() >= lines) std::abort();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name.empty() || items[i].code.size() != 6) std::abort();
    if (i && items[i - 1].rank > items[i].rank) std::abort();
  }
  return 0;
}
