/*
 * Ranks listed stocks by a chain of rules, each working on the rows the one before it kept. For
 * each rule the filter reads one value per row in a single pass, sorts the rows that have a value,
 * puts those without one behind them, and keeps the leading part by number or percentage. Seat
 * money comes from the row itself, while the quote columns come from the market data store. The
 * one-row and whole-list readers must give the same values for the same column.
 */
#include "panels/market/longhubang/compound/zxsb_compound_sort.h"

#include <algorithm>

#include "data_center/store/ptdb_engine.h"
#include "panels/market/longhubang/compound/zxsb_store_pass.h"

namespace longhubang {
namespace {

using data_web_signal::LhbOnListStock;
using data_web_signal::kMissingValue;

// Pairs a value with the row's index in the working list, so the sort swaps these small keys and
// not whole rows.
struct SortKey {
  size_t position;
  double value;
};

bool Ascending(int32_t kind) { return kind == 1 || kind == 3; }
bool Percentage(int32_t kind) { return kind == 2 || kind == 3; }

}  // namespace

double SortRuleValue(int32_t column, const LhbOnListStock& row) {
  switch (column) {
    // Without sales there is no ratio, so the row counts as missing and ranks after every real
    // ratio. Purchases of 20 against sales of 10 give 2.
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

std::vector<double> SortRuleValues(int32_t column, const ZxsbRows& rows) {
  // Starts with every value missing, so an unknown column needs no work and a row the pass does
  // not report stays missing.
  std::vector<double> values(rows.size(), kMissingValue);
  switch (column) {
    case 2:
    case 4:
      for (size_t i = 0; i < rows.size(); ++i) values[i] = SortRuleValue(column, rows[i]);
      return values;
    case 0:
    case 1:
    case 3: {
      using data_center::QuoteField;
      const QuoteField field =
          column == 0 ? QuoteField::kChangePercent : column == 1 ? QuoteField::kTurnoverRate : QuoteField::kMoneyFlow;
      // A stock the store does not quote reads as the empty quote, as a whole copy leaves it.
      static const data_center::structs::HStockHq kNoQuote;
      ReadStoreRecords(rows, data_center::QuoteFieldSet{field}, false,
                       [&](size_t i, const data_center::StockFilterRecord& record) {
                         const data_center::structs::HStockHq& q = record.quote ? *record.quote : kNoQuote;
                         values[i] = column == 0 ? q.dChangePercent : column == 1 ? q.depth.dTurnoverRate
                                                                                  : q.mfFlow.dFlowTotal;
                       });
      return values;
    }
    default: return values;
  }
}

ZxsbRows LhbZxsbCriteriaCompoundFilter::Filter(ZxsbRows& rows) {
  if (rules_.empty()) return {};
  ZxsbRows& working = rows;
  bool first = true;
  for (const ZxsbSortRule& rule : rules_) {
    if (rule.count <= 0) {
      // A count of 0 or less in the first rule means an empty result. In a later rule it ends the
      // chain, and the rows kept so far are returned in their order.
      if (first) return {};
      break;
    }
    first = false;
    if (!working.empty()) {
      const std::vector<double> values = SortRuleValues(rule.column, working);
      std::vector<SortKey> present;
      std::vector<size_t> missing;
      present.reserve(working.size());
      for (size_t i = 0; i < working.size(); ++i) {
        const double v = values[i];
        // Rows without a value stay out of the sort, in their input order, so they come last
        // whether the rule is ascending or descending.
        if (v == kMissingValue) missing.push_back(i);
        else present.push_back({i, v});
      }
      const bool ascending = Ascending(rule.kind);
      std::sort(present.begin(), present.end(), [ascending](const SortKey& a, const SortKey& b) {
        return ascending ? a.value < b.value : a.value > b.value;
      });
      size_t n = static_cast<size_t>(rule.count);
      // The percentage is of the rows still in the chain, not of the original list, and the
      // division rounds down: 5 percent of 10 rows is 50 / 100, so none.
      if (Percentage(rule.kind)) n = working.size() * static_cast<size_t>(rule.count) / 100u;
      n = std::min(n, working.size());
      // Only the first n rows of the ranking go on: the others are not moved.
      ZxsbRows ranked;
      ranked.reserve(n);
      for (size_t k = 0; k < n; ++k) {
        // Positions past the sorted keys continue into the missing rows. With four values and n =
        // 5, k = 4 takes missing[0].
        const size_t from = k < present.size() ? present[k].position : missing[k - present.size()];
        ranked.push_back(std::move(working[from]));
      }
      working = std::move(ranked);
    }
  }
  // The name is a reference to the caller's vector, so a plain return would copy it. The move
  // hands the rows over, and the caller must not count on its list afterwards.
  return std::move(working);
}

}  // namespace longhubang
