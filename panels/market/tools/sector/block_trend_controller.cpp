/*
 * Runs two quote streams together while the page is shown. The full-market flow only tells the
 * handler that the store has news, whereas the style index feed hands over the quotes themselves,
 * after filtering. Start and Stop switch both, and without a handler both kinds of news are
 * dropped.
 */
#include "panels/market/tools/sector/block_trend_controller.h"

#include "data_center/net/hq_connection.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;

MarketBlockTrendController::MarketBlockTrendController()
    : flow_("MarketBlockTrendController",
            [this] {
              if (handler_) handler_->OnAllMarketQuote();
            }),
      styles_([this](const grid_models::StockHqFeed::Answer& answer, const grid_models::StockHqFeed::Request&,
                     const structs::ResultMsg& result) { OnStyleAnswer(answer, result); }) {}

// Built once at the first call, so the returned reference stays valid. An index added here also
// needs a row in the trend page's kStyleRows, or the page skips its quotes.
const std::vector<structs::StkInfo>& MarketBlockTrendController::StyleIndexes() {
  static const std::vector<structs::StkInfo> kStyles = [] {
    std::vector<structs::StkInfo> out;
    for (const auto& [market, code] : {std::pair<int16_t, const char*>{1, "000016"}, {1, "000905"}, {0, "399006"},
                                       {1, "000300"}, {0, "399678"}}) {
      structs::StkInfo s;
      s.market = market;
      s.code = code;
      out.push_back(s);
    }
    return out;
  }();
  return kStyles;
}

bool MarketBlockTrendController::IsStyleIndex(int32_t market, const std::string& code) {
  for (const structs::StkInfo& s : StyleIndexes()) {
    if (s.market == market && s.code == code) return true;
  }
  return false;
}

void MarketBlockTrendController::Start() {
  flow_.Start();
  styles_.Start(StyleIndexes(), kStyleQuoteKind, kStyleRequestKind);
  // Down, the feed asks when the link is back; up and refused, the page shows stale indexes.
  if (!styles_.registered() && data_center::net::HqConnection::GetInstance()->connected()) {
    fw::log::LogError(L"[MarketBlockTrendController] 请求行情失败");
  }
}

void MarketBlockTrendController::Stop() {
  flow_.Stop();
  styles_.Stop();
}

// Failed and empty answers end here. Quotes of other instruments are filtered out, and the handler
// is not called when none remain.
void MarketBlockTrendController::OnStyleAnswer(const grid_models::StockHqFeed::Answer& answer,
                                               const structs::ResultMsg& result) {
  if (result.code != 0 || !handler_ || answer.empty()) return;
  std::vector<structs::HStockHq> own;
  for (const structs::HStockHq& q : answer) {
    if (IsStyleIndex(q.shtMarket, q.sCode)) own.push_back(q);
  }
  if (!own.empty()) handler_->OnStyleIndexQuotes(own);
}
