// The stock list of the sector-rotation page: the member stocks of every subgroup that rotates
// and is checked, passed through the board filter, each once with the names of all the
// subgroups it was reached through, in ascending security-identifier order.
//
// Refresh remembers the ids and filter it last built for, so the quote-driven refreshes that
// change neither leave the grid alone.
//
// Thread safety: UI thread only (the page's).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data_center/structs/records.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace kawei {

// The board filters, by the value of their options.
enum MarketFilter : int {
  kFilterHuShenA = 0,
  kFilterShangHaiA = 1,
  kFilterShenZhenA = 2,
  kFilterKcb = 3,  // security type 4
  kFilterZxb = 4,  // security type 9
  kFilterCyb = 5,  // security type 10
};

// The store's answers a refresh needs: a sector's member stocks, and whether a member passes a
// filter. The page passes the store's; tests and benches their own.
struct StockListSources {
  std::function<void(const std::string& sector, std::vector<data_center::structs::StkInfo>& out)> members;
  std::function<bool(int filter, const data_center::structs::StkInfo& stock)> passes;
};

// The store's filter test: the A-share categories for 0 to 2, the code table's type for 3 to 5;
// any other filter lists nothing.
bool PassesMarketFilter(int filter, const data_center::structs::StkInfo& stock);
// The store's sources: the block files' members and PassesMarketFilter.
StockListSources StoreStockListSources();

class StockList {
 public:
  enum class Change {
    kUnchanged,  // same ids and filter as the last refresh
    kEmpty,      // no id rotates and is checked: the empty page; the rows stay as they were
    kRows,       // rows() and shown() are new
  };

  Change Refresh(const std::map<int, bool>& rotating, const std::map<int, bool>& checked, int filter,
                 const std::map<int, std::string>& names,
                 const std::map<int, std::vector<data_center::structs::StkInfo>>& sectors,
                 const StockListSources& sources);

  const std::vector<KaWeiStockItem>& rows() const { return rows_; }
  // The listed stocks in row order: what the import hands on.
  const std::vector<data_center::structs::StkInfo>& shown() const { return shown_; }
  const std::vector<int>& last_ids() const { return last_ids_; }

 private:
  std::vector<int> last_ids_;
  int last_filter_ = 0;
  std::vector<KaWeiStockItem> rows_;
  std::vector<data_center::structs::StkInfo> shown_;
};

}  // namespace kawei
