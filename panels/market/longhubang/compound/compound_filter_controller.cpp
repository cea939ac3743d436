#include "panels/market/longhubang/compound/compound_filter_controller.h"

#include "src/logmgr/fw_log.h"

namespace longhubang {
namespace {

grid_models::FullMarketFeed::Request QuoteFields() {
  grid_models::FullMarketFeed::Request fields;
  fields.market = 0;
  fields.eStockHqData = MarketLongHuBangZxsbCompoundFilterController::kQuoteKind;
  return fields;
}

}  // namespace

MarketLongHuBangZxsbCompoundFilterController::MarketLongHuBangZxsbCompoundFilterController()
    : feed_(QuoteFields(), {kShanghaiA, kShenzhenA},
            [this](const grid_models::FullMarketFeed::Answer& answer, const grid_models::FullMarketFeed::Request&,
                   const data_center::structs::ResultMsg& result) { OnType2StockSimpleHQInfoCallback(answer, result); }) {}

MarketLongHuBangZxsbCompoundFilterController::~MarketLongHuBangZxsbCompoundFilterController() = default;

void MarketLongHuBangZxsbCompoundFilterController::StartGetData() { feed_.Start(); }

void MarketLongHuBangZxsbCompoundFilterController::StopGetData() { feed_.Stop(); }

void MarketLongHuBangZxsbCompoundFilterController::OnType2StockSimpleHQInfoCallback(
    const grid_models::FullMarketFeed::Answer& answer, const data_center::structs::ResultMsg& result) {
  // The store has merged the answer before it is handed on; any answer of the two types (the
  // page's other feeds ask for them too) is fresh data for the rows.
  if (result.code != 0) {
    fw::log::LogInfo(L"MarketLongHuBangZxsbCompoundFilterController::OnType2StockSimpleHQInfoCallback|Enter, All market data ans size=%d",
                     static_cast<int>(answer.size()));
    return;
  }
  if (handler_) handler_->OnQuotesUpdated();
}

}  // namespace longhubang
