// The reader of the executives' statistics data files: the XML text of one file to its rows.
// The root is "list"; its first "TopManagerTradeStockStat" element and every element after it,
// whatever its name, is a row, whose fields are its child elements in any order (names exact,
// a repeated one overwriting the earlier, unknown ones ignored). Outside input: the text is
// capped, its nesting bounded before it is parsed, numbers read without overflow, rows capped.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace exec_pages {

constexpr size_t kExecStatMaxBytes = 64u << 20;
constexpr size_t kExecStatMaxRows = 200000;

// Whether the code table holds the stock; a row of an unknown stock is dropped.
using ExecStockKnown = std::function<bool(int16_t market, const std::string& code)>;
// The process's code table.
ExecStockKnown CodeTableKnows();

struct ExecStatReadResult {
  bool ok = false;         // the text parsed and has its "list" root
  bool too_large = false;  // refused for its size; nothing read
  size_t dropped = 0;      // rows of unknown stocks or past the row cap
};

// Which fields the page reads: the decrease pool leaves the increase statistics out.
enum class ExecStatFields { kAll, kWithoutIncrease };

// Rows of known stocks in file order, duplicates included; |rows| is replaced.
ExecStatReadResult ReadExecStatRows(std::string xml, const ExecStockKnown& known, ExecStatFields fields,
                                    std::vector<TopManagerTradeStockStat>& rows, size_t max_bytes = kExecStatMaxBytes);

// By security id, the first row of a stock kept.
std::map<int32_t, TopManagerTradeStockStat> ExecStatByStock(const std::vector<TopManagerTradeStockStat>& rows);

}  // namespace exec_pages
