/*
 * Turns web replies into plain values for the pool pages, touching no controls and keeping no
 * state. A bidding item becomes the common record, records yield the industry names, and dates and
 * form fields become display or criterion text. Follow changes are matched back to record indexes,
 * which holds only while the records keep their reply order.
 */
#include "panels/market/private_equity/pool/pool_records.h"

#include <algorithm>
#include <cwchar>

namespace private_equity {

data_web_signal::CirHolderPeriodStatsItem PoolRecordOf(const data_web_signal::CirHolderRobberyItem& item) {
  data_web_signal::CirHolderPeriodStatsItem record;
  record.stockId = item.stockId;
  record.holdChangeCount = item.holdChangeCount;
  record.blockName = item.blockName;
  record.holderId = item.holderId;
  record.holdingQuantityChange = item.changeVolume;
  record.bullHoldVolume = item.holdVolume;
  record.maxBullHolderName = item.maxHolderName;
  return record;
}

std::vector<std::wstring> PoolIndustries(const PeRows& records) {
  std::vector<std::wstring> names;
  for (const auto& record : records)
    if (!record.blockName.empty()) names.push_back(record.blockName);
  std::sort(names.begin(), names.end());
  // std::unique drops only adjacent duplicates, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::wstring PoolDateText(int32_t yyyymmdd) {
  wchar_t text[24];
  // 20260930 splits into 2026, 202609 % 100 = 9 and 30, giving "2026-09-30"; 0 gives "0000-00-00".
  std::swprintf(text, sizeof text / sizeof text[0], L"%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100,
                yyyymmdd % 100);
  return text;
}

std::wstring PoolPeriodLabel(const std::wstring& period_text) { return L"当前持有私募分析(" + period_text + L")"; }

std::wstring PoolFormPattern(const std::vector<std::pair<std::wstring, std::wstring>>& fields) {
  std::wstring pattern;
  for (const auto& [key, text] : fields) {
    if (text.empty()) continue;
    if (!pattern.empty()) pattern += L'&';
    pattern += key + L'=' + text;
  }
  return pattern;
}

std::vector<PoolRowChange> PoolRowChanges(const PeRows& records, const std::vector<FollowChange>& changes) {
  std::vector<PoolRowChange> out;
  for (const FollowChange& change : changes) {
    if (change.stock_id <= 0) continue;
    for (size_t row = 0; row < records.size(); ++row) {
      if (records[row].holderId != change.holder_id || records[row].stockId != change.stock_id) continue;
      out.push_back(PoolRowChange{row, change.attention_id});
      // One change yields at most one entry, even if a later record repeats the fund and stock.
      break;
    }
  }
  return out;
}

}  // namespace private_equity
