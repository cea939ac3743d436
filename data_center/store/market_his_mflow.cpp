// The money-flow history: per date, per code text, three columns of values. 0 and the
// "not delivered" value never count as a value.

#include <exception>

#include "data_center/store/market.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

namespace {

// Keeps money-flow values by date and then by code, with one record holding a value for each
// column. MergeHisMFlow files one value at a time and drops codes that the code table does not
// know or whose type has no such history, so the code table and its index have to be loaded first.
// The queries read the same his_mflow_ map: one copies a whole record, while the two list builders
// append a name entry for each record whose chosen column passes the test below.
bool ValueCounts(double value) { return value != 0 && value != kNoHisMFlowValue; }

}  // namespace

int CMarket::HisMFlowSlot(int32_t column) {
  switch (column) {
    case kHisMFlowColumn1: return 0;
    case kHisMFlowColumn2: return 1;
    case kHisMFlowColumn3: return 2;
    default: return -1;
  }
}

void CMarket::MergeHisMFlow(int32_t column, int16_t market, const std::string& code, int32_t date,
                            double value) {
  // A file holds thousands of these: the code-table entry is read in place and the code's row
  // found or made with one lookup.
  const MarketCodeInfo* entry = FindCodeEntry(code);
  if (!entry || !IsHisMFlowType(entry->shtType)) return;
  std::map<std::string, HisMFlowInfo>& day = his_mflow_[date];
  const int slot = HisMFlowSlot(column);
  if (slot < 0) return;
  // Separate calls, one per column, build up a single record. Only the call that creates it sets
  // date, market and code; later ones touch just their own column.
  auto [it, added] = day.try_emplace(code);
  if (added) {
    it->second.iDate = date;
    it->second.iMarket = market;
    it->second.sCode = code;
  }
  // A repeated date, code and column overwrites, so the value merged last stays.
  it->second.dValue[slot] = value;
}

bool CMarket::GetCurrStockHisMFlowDataByDate(const std::string& code, int32_t date,
                                             HisMFlowInfo& out) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetCurrStockHisMFlowDataByDate] fail,code is NULL");
    return false;
  }
  try {
    auto day = his_mflow_.find(date);
    if (day == his_mflow_.end()) {
      fw::log::LogWarning("[CMarket::GetCurrStockHisMFlowDataByDate] no HisMFLow,code:%s,market:%d,date:%d",
                          code.c_str(), market_, date);
      return false;
    }
    auto it = day->second.find(code);
    if (it == day->second.end()) {
      fw::log::LogWarning("[CMarket::GetCurrStockHisMFlowDataByDate] no HisMFlow,code:%s,market:%d,date:%d",
                          code.c_str(), market_, date);
      return false;
    }
    out = it->second;
    return true;
  } catch (const std::exception&) {
    fw::log::LogError("[CMarket::GetCurrStockHisMFlowDataByDate] fail,code:%s,market:%d,errorCode:%ld",
                      code.c_str(), market_, 0L);
    return false;
  }
}

// False means the date has no day in the map; an unknown column or a day without counting values
// still gives true. Entries are appended, so out keeps what it already held.
bool CMarket::GetHisMFlowStocksByDate(int32_t date, int32_t column, std::vector<StkNameInfo>& out) const {
  auto day = his_mflow_.find(date);
  if (day == his_mflow_.end()) return false;
  const int slot = HisMFlowSlot(column);
  if (slot < 0) return true;
  for (const auto& [code, record] : day->second) {
    if (!ValueCounts(record.dValue[slot])) continue;
    MarketCodeInfo entry;
    // The name comes from the code table, so a record whose code is not found there is left out.
    if (!GetStockUpInfo(code, entry)) continue;
    out.push_back({static_cast<int16_t>(record.iMarket), code, entry.sName, record.iDate});
  }
  return true;
}

bool CMarket::GetStockHisMFlowByColumn(const std::string& code, int32_t column,
                                       std::vector<StkNameInfo>& out) const {
  MarketCodeInfo entry;
  if (code.empty() || !GetStockUpInfo(code, entry)) return false;
  const int slot = HisMFlowSlot(column);
  if (slot < 0 || !IsHisMFlowType(entry.shtType)) return true;
  for (const auto& [date, day] : his_mflow_) {
    auto it = day.find(code);
    if (it == day.end() || !ValueCounts(it->second.dValue[slot])) continue;
    out.push_back({static_cast<int16_t>(it->second.iMarket), code, entry.sName, it->second.iDate});
  }
  return true;
}

}  // namespace data_center
