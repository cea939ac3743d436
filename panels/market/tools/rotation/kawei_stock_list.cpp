/*
 * Turns the ids of rotating, checked subgroups into the rows of a stock grid. A refresh reduces
 * the two maps to an ascending id list and stops there if neither that list nor the filter has
 * changed. Otherwise it asks the given sources for the members of each subgroup's sectors, drops
 * those the filter rejects and merges the rest by security identifier. The rows and the plain
 * stock list are rebuilt together from that merge, so one index means the same stock in both.
 */
#include "panels/market/tools/rotation/kawei_stock_list.h"

#include <set>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"

namespace kawei {

namespace structs = data_center::structs;

namespace {

// A stock whose code-table lookup fails passes no type filter; info is read only after a
// successful lookup.
bool HasType(const structs::StkInfo& stock, int16_t type) {
  structs::MarketCodeInfo info;
  return data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, info) &&
         info.shtType == type;
}

}  // namespace

bool PassesMarketFilter(int filter, const structs::StkInfo& stock) {
  const std::wstring code = AnsiToWide(stock.code);
  switch (filter) {
    case kFilterHuShenA:
      return stockcategory::IsShangHai_A_stock(stock.market, code) ||
             stockcategory::IsShenZhen_A_stock(stock.market, code);
    case kFilterShangHaiA:
      return stockcategory::IsShangHai_A_stock(stock.market, code);
    case kFilterShenZhenA:
      return stockcategory::IsShenZhen_A_stock(stock.market, code);
    case kFilterKcb:
      return HasType(stock, 4);
    case kFilterZxb:
      return HasType(stock, 9);
    case kFilterCyb:
      return HasType(stock, 10);
    default:
      return false;
  }
}

StockListSources StoreStockListSources() {
  StockListSources sources;
  sources.members = [](const std::string& sector, std::vector<structs::StkInfo>& out) {
    data_center::BlockFileData::GetInstance().GetStks(sector, out);
  };
  sources.passes = PassesMarketFilter;
  return sources;
}

StockList::Change StockList::Refresh(const std::map<int, bool>& rotating, const std::map<int, bool>& checked,
                                     int filter, const std::map<int, std::string>& names,
                                     const std::map<int, std::vector<structs::StkInfo>>& sectors,
                                     const StockListSources& sources) {
  std::vector<int> ids;
  // With rotating {8: true, 9: true, 10: false} and checked {8: true, 9: false}, ids becomes {8};
  // an id absent from checked counts as unchecked.
  for (const auto& [id, rotates] : rotating) {
    const auto check = checked.find(id);
    if (rotates && check != checked.end() && check->second) ids.push_back(id);
  }
  // Names, sectors and their members are not compared, so a change in them alone does not rebuild
  // the rows.
  if (filter == last_filter_ && ids == last_ids_) return Change::kUnchanged;
  // Recorded before the empty return, so repeating an empty refresh answers kUnchanged instead of
  // kEmpty again.
  last_filter_ = filter;
  last_ids_ = ids;
  if (ids.empty()) return Change::kEmpty;

  std::map<int32_t, std::set<std::string>> by_security;
  std::vector<structs::StkInfo> members;
  for (int id : ids) {
    const auto name = names.find(id);
    const auto list = sectors.find(id);
    if (list == sectors.end()) continue;
    const std::string subgroup = name == names.end() ? std::string() : name->second;
    for (const structs::StkInfo& sector : list->second) {
      members.clear();
      if (sources.members) sources.members(sector.code, members);
      for (const structs::StkInfo& stock : members) {
        if (sources.passes && !sources.passes(filter, stock)) continue;
        // A stock found through subgroups 8 and 9 keeps one entry holding both names; a second
        // sector of the same subgroup adds nothing.
        by_security[data_center::ToSecurityID(stock.code, stock.market)].insert(subgroup);
      }
    }
  }

  rows_.clear();
  shown_.clear();
  rows_.reserve(by_security.size());
  shown_.reserve(by_security.size());
  for (auto& [security, subgroups] : by_security) {
    const structs::StkInfo stock = data_center::SecurityIDToStock(security);
    rows_.push_back(KaWeiStockItem{stock.market, stock.code, std::move(subgroups)});
    shown_.push_back(stock);
  }
  return Change::kRows;
}

}  // namespace kawei
