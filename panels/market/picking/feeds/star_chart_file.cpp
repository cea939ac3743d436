/*
 * Turns the bytes of a star-chart file into a list of stars sorted by heat. The settings give a
 * size cap, the reader returns the bytes within that cap, and the parser cuts them into lines and
 * fields, names each sector through the lookup and converts the numbers. The steps share no state;
 * the parser checks the cap again for bytes that came another way.
 */
#include "panels/market/picking/feeds/star_chart_file.h"

#include <algorithm>
#include <cstdio>

#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/ranking/leading_decimal.h"
#include "win32/profile.h"

namespace starchart {

namespace {

constexpr size_t kFields = 7;

// The tab-separated fields of [begin, end); only the first kFields are kept.
size_t SplitFields(const char* begin, const char* end, const char* (&starts)[kFields], const char* (&ends)[kFields]) {
  // The fields are pointers into the caller's buffer, so they last only as long as it does. Two
  // tabs in a row give an empty field, and so does a tab at the end: "a", tab counts as 2.
  size_t count = 0;
  const char* p = begin;
  while (count < kFields) {
    const char* tab = std::find(p, end, '\t');
    starts[count] = p;
    ends[count] = tab;
    ++count;
    // Stops before the step past the tab, which would put p beyond the end of the line.
    if (tab == end) break;
    p = tab + 1;
  }
  return count;
}

}  // namespace

// 555 is 09:15 in minutes, and 645 adds the 90 minutes of the break: 1045 gives 645 - 555 = 90,
// 1401 gives 841 - 645 = 196. Times before 09:15 come out negative.
int StarTimePosition(int hhmm) {
  const int h = hhmm / 100;
  const int m = hhmm % 100;
  if (hhmm <= 1130) return h * 60 + m - 555;
  if (hhmm < 1300) return 135;
  return h * 60 + m - 645;
}

bool CodeTableSectorName(int16_t market, const std::string& code, std::wstring* name) {
  data_center::MarketCodeInfo info;
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, info)) return false;
  *name = AnsiToWide(info.sName);
  return true;
}

std::vector<SectorStarItem> ParseStarChartFile(const char* data, size_t size, uint64_t max_bytes,
                                               const SectorNameLookup& lookup) {
  std::vector<SectorStarItem> items;
  if (!data || size == 0 || size > max_bytes) return items;
  const char* const end = data + size;
  const char* line = data;
  bool header = true;
  while (line < end) {
    const char* line_end = std::find(line, end, '\n');
    const char* next = line_end == end ? end : line_end + 1;
    if (line_end > line && line_end[-1] == '\r') --line_end;
    if (header) {
      if (line_end == line) return items;
      header = false;
      line = next;
      continue;
    }
    const char* starts[kFields];
    const char* ends[kFields];
    // With fewer than seven fields the last pointers are unset, so such a line must be dropped
    // before they are read.
    if (line_end == line || SplitFields(line, line_end, starts, ends) < kFields) {
      line = next;
      continue;
    }
    // Moves on before the lookup, so that skipping an unknown sector cannot loop on the same line.
    line = next;
    using market_overview::LeadingDecimal;
    using market_overview::LeadingDecimal32;
    const data_center::structs::StkInfo stock =
        data_center::SecurityIDToStock(LeadingDecimal32(starts[1], ends[1]));
    SectorStarItem item;
    const bool known = lookup ? lookup(stock.market, stock.code, &item.sectorName)
                              : CodeTableSectorName(stock.market, stock.code, &item.sectorName);
    if (!known) continue;
    item.sectorCode = AnsiToWide(stock.code);
    item.timePos = StarTimePosition(LeadingDecimal32(starts[0], ends[0]));
    item.heat = LeadingDecimal32(starts[3], ends[3]);
    item.limitUpCount = LeadingDecimal32(starts[4], ends[4]);
    item.changeRatio = LeadingDecimal32(starts[5], ends[5]);
    item.mainNetBuy = LeadingDecimal(starts[6], ends[6]);
    items.push_back(std::move(item));
  }
  // Stars of equal heat keep their order in the file.
  std::stable_sort(items.begin(), items.end(),
                   [](const SectorStarItem& a, const SectorStarItem& b) { return a.heat < b.heat; });
  return items;
}

std::vector<char> ReadStarChartFileBytes(const std::wstring& path, uint64_t max_bytes, bool* too_large) {
  std::vector<char> bytes;
  *too_large = false;
  FILE* f = std::fopen(ToNativePath(path).c_str(), "rb");
  if (!f) return bytes;
  char chunk[16384];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    // Checked before the chunk is added, so the buffer never grows past the cap; a file of exactly
    // max_bytes is still accepted.
    if (bytes.size() + n > max_bytes) {
      *too_large = true;
      bytes.clear();
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  std::fclose(f);
  return bytes;
}

uint64_t ReadStarChartMaxBytes(const std::wstring& ini_path) {
  const int mb = static_cast<int>(GetPrivateProfileIntW(L"starchart", L"maxmb", 0, ini_path.c_str()));
  if (mb <= 0) return kDefaultStarChartMaxBytes;
  // Widened before multiplying: 4096 MB is 4294967296 bytes, too many for a 32-bit int.
  return static_cast<uint64_t>(mb) * 1024 * 1024;
}

}  // namespace starchart
