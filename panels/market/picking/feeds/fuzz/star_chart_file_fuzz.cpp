// Feeds arbitrary bytes to the star-chart file reader, which gets them straight from a download,
// so that no file can make it crash, read outside its bytes, keep a line it must skip or break
// the heat order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "panels/market/picking/feeds/star_chart_file.h"

namespace {

// A code table that knows every sector whose code ends in an even digit.
bool EvenSectors(int16_t, const std::string& code, std::wstring* name) {
  if (code.empty() || (code.back() - '0') % 2 != 0) return false;
  *name = L"S";
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  // The first byte picks the cap, so both sides of it are reached.
  const uint64_t cap = 1u + data[0] * 256u;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  const auto items = starchart::ParseStarChartFile(text, length, cap, EvenSectors);
  if (length > cap && !items.empty()) std::abort();
  for (size_t i = 0; i < items.size(); ++i) {
    const SectorStarItem& item = items[i];
    if (item.sectorName != L"S" || item.sectorCode.size() < 6) std::abort();
    if (i > 0 && items[i - 1].heat > item.heat) std::abort();
  }
  return 0;
}
