#pragma once
// The limit-up monitor's files: one narrow text file per list kind and trading day (and a live
// one for the current day), downloaded from the file hosts. Line 1 is a header (not read, but
// an empty one means no rows); every later line, with its spaces removed, is split at each tab.
// A line with fewer fields than its kind needs, code "000000" or an empty name is skipped; the
// numbers are integers scaled by 100 or 10000, times are HHMMSSmmm. The rows keep the file's
// order. The bytes come from outside: every read stays within them.
//
// Fields by kind (0 limit-up board, 1 consecutive limit-up, 2 limit-up opened):
//   0 security id   1 name   2 change % x0.01   3 price x0.0001, then
//   kind 0: 4 board days, 5 sealing volume, 6 sealing amount x0.01, 7 volume, 8 amount x0.01,
//           9 first limit time, 10 last limit time, 11 change x0.0001, 12 turnover x0.01
//   kind 1: as kind 0 up to 8, then 9 last limit time, 10 change x0.0001, 11 turnover x0.01
//   kind 2: 4 volume, 5 amount x0.01, 6 first limit time, 7 last opening time,
//           8 change x0.0001, 9 turnover x0.01
//
// Thread safety: pure functions, except that the reader logs a refused file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/grid_models/ceiling_stock_item.h"

namespace market_overview {

constexpr int kLimitUpKinds = 3;

// Default cap on one limit-up file: some fifty times a busy day's file (about 80 KB).
constexpr uint64_t kDefaultLimitUpMaxBytes = 4ull * 1024 * 1024;

// "up_lmt_moni_normal", "up_lmt_moni_continue", "up_lmt_moni_break"; "" outside 0..2.
const wchar_t* LimitUpFileWord(int kind);
// The kind whose file word |path| holds; -1 for none.
int LimitUpKindOfPath(const std::wstring& path);
// The fields a line of |kind| needs at least (13, 12, 10).
size_t LimitUpMinFields(int kind);

struct LimitUpFile {
  // False for a file without its header line or one refused for its size: its rows do not
  // replace what a page shows.
  bool has_header = false;
  std::vector<CeilingStockItem> rows;
};

// Reads a whole file's bytes as |kind|'s list of |date| (0 for the live file), each row dated
// |date|. A file above |max_bytes| is refused with one error line.
LimitUpFile ReadLimitUpFile(int kind, const char* data, size_t size, int32_t date, uint64_t max_bytes);

// The same from the file at |path|: a file that cannot be opened gives no header; one above
// the cap is refused on its size, without its bytes being read.
LimitUpFile ReadLimitUpFileAt(int kind, const std::wstring& path, int32_t date, uint64_t max_bytes);

}  // namespace market_overview
