// The tiles of the sector heat map, built from stored quotes: one tile per traded sector of a
// block kind (the level-1 industries holding their level-2 sub-sectors), or one per member
// stock of a sector. Only the change-ratio indicator gives a tile its size and colour; any other
// indicator draws every tile white and flat.
//
// The quotes come through a reader so that a bench or a test can feed them without a store;
// StoreQuotes() reads the market data store.
//
// Thread safety: pure functions over their arguments; the store reader may be called from any
// thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data_center/blocks/block_records.h"
#include "data_center/store/market_code_info.h"
#include "data_center/structs/records.h"
#include "ui/controls/chart_records.h"

namespace heat_map {

// The entry of the indicator combo whose values the tiles take: the change ratio.
constexpr int kChangeIndicator = 1;
// The market of sector quotes.
constexpr int16_t kSectorMarket = 8;

// Fills |out| with the stored quote of (market, code); false when none is stored.
using QuoteReader = std::function<bool(int16_t market, const std::string& code, data_center::structs::HStockHq& out)>;
QuoteReader StoreQuotes();

// "+2.00%" above 0 for the change indicators (1 to 7 and 15), "-0.50%" or "0.00%" otherwise.
std::wstring FormatChange(int indicator, double value);

// One tile of |quote| (its name is the title): weight, colour, texts and security id.
charts::TreeMapNode FillNode(int indicator, const data_center::structs::HStockHq& quote);

// Whether a sector's quote can make a tile: a price, a change and some volume traded.
bool SectorTraded(const data_center::structs::HStockHq& quote);

// The tiles of |sectors|, largest weight first. With |sub_sectors| (the level-1 industries'
// level-2 lists, keyed by the industry's code) each tile holds its sub-sectors' tiles, largest
// first; a sub-sector without a quote is a tile of no area.
std::vector<charts::TreeMapNode> BuildSectorNodes(const QuoteReader& quotes, int indicator,
                                                  const std::vector<data_center::BlockInfo>& sectors,
                                                  const std::map<std::string, std::vector<data_center::BlockInfo>>* sub_sectors);

// The tiles of a sector's |members| with a price and a change, largest weight first.
std::vector<charts::TreeMapNode> BuildMemberNodes(const QuoteReader& quotes, int indicator,
                                                  const std::vector<data_center::StkNameInfo>& members);

}  // namespace heat_map
