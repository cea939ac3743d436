// Opening a security's detail page from a tool page by its code-table type: an index opens the
// index page, a sector the sector page, a stock the stock page, each with a paging command
// (code-table order, or over the page's own list) handed to the window's page-tag handler first.
// Which types open which page and the lines logged differ a little between pages: each page
// passes its rules.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/grid/grid_data_model.h"

namespace global {
class IPageTagHandler;
}

namespace market_tools {

enum class ShowCall { kNone, kIndex, kBlock, kSingle };

struct TypeRange {
  int16_t first;
  int16_t last;  // inclusive
};

struct OpenerRules {
  std::vector<TypeRange> index_types;
  std::vector<TypeRange> block_types;
  std::vector<TypeRange> single_types;
  // Info lines, each with the paging command's id: after the command, after an index or sector
  // page, after a stock page.
  const char* command_log;
  const char* index_log;
  const char* single_log;
  // The warning for a type that opens nothing (type, market, code, name); null: the keyboard
  // search's line.
  const wchar_t* refused_log = nullptr;
};

// The rules of the sector pages: 1 and 6 indexes, 22 to 31 sectors, 2 to 4, 7 to 10 and 70 to 75
// stocks; every other type is refused with a warning.
const OpenerRules& SectorPageOpenerRules();

ShowCall ShowCallFor(const OpenerRules& rules, int16_t type);

// Opens (market, code) (code in the code table's narrow text) through |handler|; |list|: the
// page's own rows for a list paging command, null or empty for code-table order. False when
// the code table lacks the security, its type opens nothing, or there is no handler.
bool OpenToolStock(global::IPageTagHandler* handler, const OpenerRules& rules, int16_t market, const std::string& code,
                   const std::vector<StockCodeItem>* list = nullptr);

}  // namespace market_tools
