#include "panels/market/longhubang/compound/zxsb_compound_sort.h"

#include <algorithm>

#include "data_center/store/ptdb_engine.h"

namespace longhubang {
namespace {

using data_web_signal::LhbOnListStock;
using data_web_signal::kMissingValue;

struct SortKey {
  size_t position;
  double value;
};

bool Ascending(int32_t kind) { return kind == 1 || kind == 3; }
bool Percentage(int32_t kind) { return kind == 2 || kind == 3; }

}  // namespace

double SortRuleValue(int32_t column, const LhbOnListStock& row) {
  switch (column) {
    case 2: return row.sellAllMoney > 0 ? row.buyAllMoney / row.sellAllMoney : kMissingValue;
    case 4: return row.buyAllMoney - row.sellAllMoney;
    case 0:
    case 1:
    case 3: {
      data_center::structs::HStockHq quote;
      data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(row.market), row.code, quote);
      return column == 0 ? quote.dChangePercent : column == 1 ? quote.depth.dTurnoverRate : quote.mfFlow.dFlowTotal;
    }
    default: return kMissingValue;
  }
}

ZxsbRows LhbZxsbCriteriaCompoundFilter::Filter(ZxsbRows& rows) {
  ZxsbRows result;
  if (rules_.empty()) return result;
  ZxsbRows& working = rows;
  for (const ZxsbSortRule& rule : rules_) {
    if (rule.count <= 0) return result;
    if (!working.empty()) {
      std::vector<SortKey> present;
      std::vector<size_t> missing;
      present.reserve(working.size());
      for (size_t i = 0; i < working.size(); ++i) {
        const double v = SortRuleValue(rule.column, working[i]);
        if (v == kMissingValue) missing.push_back(i);
        else present.push_back({i, v});
      }
      const bool ascending = Ascending(rule.kind);
      std::sort(present.begin(), present.end(), [ascending](const SortKey& a, const SortKey& b) {
        return ascending ? a.value < b.value : a.value > b.value;
      });
      ZxsbRows ranked;
      ranked.reserve(working.size());
      for (const SortKey& key : present) ranked.push_back(std::move(working[key.position]));
      for (size_t i : missing) ranked.push_back(std::move(working[i]));
      working = std::move(ranked);
    }
    size_t n = static_cast<size_t>(rule.count);
    if (Percentage(rule.kind)) n = working.size() * static_cast<size_t>(rule.count) / 100u;
    n = std::min(n, working.size());
    result.assign(working.begin(), working.begin() + static_cast<std::ptrdiff_t>(n));
    working = result;
  }
  return result;
}

}  // namespace longhubang
