#include "panels/market/longhubang/compound/zxsb_criteria.h"

#include <algorithm>

#include "base/tables/shared_constants.h"
#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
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

template <class Pass>
ZxsbRows Keep(const ZxsbRows& rows, Pass pass) {
  ZxsbRows kept;
  for (const LhbOnListStock& row : rows)
    if (pass(row)) kept.push_back(row);
  return kept;
}

}  // namespace

ZxsbRows LhbZxsbCriteriaBuySeat::Filter(ZxsbRows& rows) {
  return Keep(rows, [](const LhbOnListStock& r) {
    return std::any_of(r.seatTypeList.begin(), r.seatTypeList.end(),
                       [](const std::string& type) { return type != OrdinarySeat(); });
  });
}

ZxsbRows LhbZxsbCriteriaBuyAttentionSeat::Filter(ZxsbRows& rows) {
  return Keep(rows, [](const LhbOnListStock& r) { return !r.seatNameList.empty(); });
}

ZxsbRows LhbZxsbCriteriaStarType::Filter(ZxsbRows& rows) {
  const int32_t selection = selection_;
  return Keep(rows, [selection](const LhbOnListStock& r) {
    return r.starType == selection || (selection == 3 && r.starType > 3);
  });
}

ZxsbRows LhbZxsbCriteriaZxg::Filter(ZxsbRows& rows) {
  IGridWatchList* watch = GetGridWatchList();
  if (!watch) return {};
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  return Keep(rows, [&](const LhbOnListStock& r) {
    const int16_t market = static_cast<int16_t>(r.market);
    data_center::MarketCodeInfo info;
    // The watch list holds only securities of the code table.
    return store->GetMarketCodeInfo(market, r.code, info) && watch->IsInZxg(market, AnsiToWide(r.code), -1);
  });
}

ZxsbRows LhbZxsbCriteriaBlock::Filter(ZxsbRows& rows) {
  if (blocks_.empty()) return {};
  data_center::BlockFileData& files = data_center::CPTDBEngine::GetInstance()->Blocks();
  std::vector<data_center::BlockInfo> of_stock;
  return Keep(rows, [&](const LhbOnListStock& r) {
    if (!files.GetBlocksByCode(static_cast<int16_t>(r.market), r.code, of_stock)) return false;
    for (const std::string& wanted : blocks_) {
      for (const data_center::BlockInfo& block : of_stock)
        if (block.code == wanted) return true;
    }
    return false;
  });
}

ZxsbRows LhbZxsbCriteriaZj::Filter(ZxsbRows& rows) {
  return Keep(rows, [](const LhbOnListStock& r) { return r.mainNetTurnover > 0 && r.allNetDealAmt > 0; });
}

ZxsbRows LhbZxsbCriteriaNextDayMainZj::Filter(ZxsbRows& rows) {
  if (!handler_) return {};
  IZxsbCriteriaHandler* handler = handler_;
  const bool live = handler->IsSecondLatestDate();
  return Keep(rows, [&](const LhbOnListStock& r) {
    const double v = live ? handler->GetQuoteValue(static_cast<int16_t>(r.market), r.code) : r.nextDayMainNetTurnover;
    return v > 0 && v != kMissingValue;
  });
}

ZxsbRows LhbZxsbCriteriaRemoveType::Filter(ZxsbRows& rows) {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  const int16_t removed = type_;
  return Keep(rows, [&](const LhbOnListStock& r) {
    data_center::MarketCodeInfo info;
    return store->GetMarketCodeInfo(static_cast<int16_t>(r.market), r.code, info) && info.shtType != removed;
  });
}

ZxsbRows LhbZxsbCriteriaLimitUpType::Filter(ZxsbRows& rows) {
  const int32_t selection = selection_;
  return Keep(rows, [selection](const LhbOnListStock& r) {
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
  return Keep(rows, [selection](const LhbOnListStock& r) {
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
