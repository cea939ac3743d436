#include "panels/market/longhubang/compound/zxsb_criteria.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "base/tables/shared_constants.h"
#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/longhubang/compound/zxsb_store_pass.h"
#include "ui/grid/controls/grid_services.h"

namespace longhubang {
namespace {

using data_web_signal::LhbOnListStock;
using data_web_signal::kMissingValue;

// "普通席位": the ordinary seat, the last of the ranked types.
const std::string& OrdinarySeat() {
  static const std::string name = LhbSeatTypeNames[5];
  return name;
}

// The rows for which |pass|(i, row) holds, taken out of |rows| in order: a row is a few hundred
// bytes of texts and lists, and the criteria run one after another over a whole day.
template <class Pass>
ZxsbRows Keep(ZxsbRows& rows, Pass pass) {
  size_t kept = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!pass(i, rows[i])) continue;
    if (kept != i) rows[kept] = std::move(rows[i]);
    ++kept;
  }
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
  return std::move(rows);
}

// Whether each row has an entry in the code table, the entry's security type beside it.
struct CodeEntry {
  bool found = false;
  int16_t type = 0;
};
std::vector<CodeEntry> CodeEntries(const ZxsbRows& rows) {
  std::vector<CodeEntry> entries(rows.size());
  ReadStoreRecords(rows, data_center::QuoteFieldSet{}, true,
                   [&entries](size_t i, const data_center::StockFilterRecord& record) {
                     entries[i] = {record.has_code_entry, record.security_type};
                   });
  return entries;
}

// The block files' key of a Shanghai or Shenzhen stock, as they list their members.
const char* BlockIdPrefix(int16_t market) {
  switch (market) {
    case 0: return "200";
    case 1: return "100";
    default: return nullptr;
  }
}

}  // namespace

ZxsbRows LhbZxsbCriteriaBuySeat::Filter(ZxsbRows& rows) {
  return Keep(rows, [](size_t, const LhbOnListStock& r) {
    return std::any_of(r.seatTypeList.begin(), r.seatTypeList.end(),
                       [](const std::string& type) { return type != OrdinarySeat(); });
  });
}

ZxsbRows LhbZxsbCriteriaBuyAttentionSeat::Filter(ZxsbRows& rows) {
  return Keep(rows, [](size_t, const LhbOnListStock& r) { return !r.seatNameList.empty(); });
}

ZxsbRows LhbZxsbCriteriaStarType::Filter(ZxsbRows& rows) {
  const int32_t selection = selection_;
  return Keep(rows, [selection](size_t, const LhbOnListStock& r) {
    return r.starType == selection || (selection == 3 && r.starType > 3);
  });
}

ZxsbRows LhbZxsbCriteriaZxg::Filter(ZxsbRows& rows) {
  IGridWatchList* watch = GetGridWatchList();
  if (!watch) return {};
  const std::vector<CodeEntry> entries = CodeEntries(rows);
  return Keep(rows, [&](size_t i, const LhbOnListStock& r) {
    // The watch list holds only securities of the code table.
    return entries[i].found && watch->IsInZxg(static_cast<int16_t>(r.market), AnsiToWide(r.code), -1);
  });
}

ZxsbRows LhbZxsbCriteriaBlock::Filter(ZxsbRows& rows) {
  if (blocks_.empty()) return {};
  // The members of the wanted blocks, once a pass, keyed as the block files key a stock: a
  // stock's own block list is a copy per row.
  data_center::BlockFileData& files = data_center::CPTDBEngine::GetInstance()->Blocks();
  std::unordered_set<std::string> members;
  std::vector<data_center::structs::StkInfo> stocks;
  for (const std::string& wanted : blocks_) {
    if (wanted.empty()) continue;
    files.GetStks(wanted, stocks);
    for (const data_center::structs::StkInfo& stock : stocks)
      if (const char* prefix = BlockIdPrefix(stock.market)) members.insert(prefix + stock.code);
  }
  std::string key;
  return Keep(rows, [&](size_t, const LhbOnListStock& r) {
    const char* prefix = BlockIdPrefix(static_cast<int16_t>(r.market));
    if (!prefix || members.empty()) return false;
    key.assign(prefix);
    key += r.code;
    return members.count(key) > 0;
  });
}

ZxsbRows LhbZxsbCriteriaZj::Filter(ZxsbRows& rows) {
  return Keep(rows, [](size_t, const LhbOnListStock& r) { return r.mainNetTurnover > 0 && r.allNetDealAmt > 0; });
}

ZxsbRows LhbZxsbCriteriaNextDayMainZj::Filter(ZxsbRows& rows) {
  if (!handler_) return {};
  IZxsbCriteriaHandler* handler = handler_;
  const bool live = handler->IsSecondLatestDate();
  return Keep(rows, [&](size_t, const LhbOnListStock& r) {
    const double v = live ? handler->GetQuoteValue(static_cast<int16_t>(r.market), r.code) : r.nextDayMainNetTurnover;
    return v > 0 && v != kMissingValue;
  });
}

ZxsbRows LhbZxsbCriteriaRemoveType::Filter(ZxsbRows& rows) {
  const std::vector<CodeEntry> entries = CodeEntries(rows);
  const int16_t removed = type_;
  return Keep(rows, [&](size_t i, const LhbOnListStock&) { return entries[i].found && entries[i].type != removed; });
}

ZxsbRows LhbZxsbCriteriaLimitUpType::Filter(ZxsbRows& rows) {
  const int32_t selection = selection_;
  return Keep(rows, [selection](size_t, const LhbOnListStock& r) {
    switch (selection) {
      case 1: return r.continueLimitDays == 1;
      case 2: return r.continueLimitDays == 2;
      case 3: return r.continueLimitDays >= 3;
      case 4: return true;
      default: return false;
    }
  });
}

ZxsbRows LhbZxsbCriteriaHighLowType::Filter(ZxsbRows& rows) {
  const int32_t selection = selection_;
  return Keep(rows, [selection](size_t, const LhbOnListStock& r) {
    switch (selection) {
      case 1: return r.highAndLow == 2;
      case 2: return r.highAndLow == 1;
      case 3: return r.highAndLow == 0;
      case 4: return true;
      default: return false;
    }
  });
}

}  // namespace longhubang
