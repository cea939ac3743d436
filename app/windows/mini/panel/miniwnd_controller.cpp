/*
 * Keeps one stock subscribed and passes its quotes and market status to the panel. SetStock stores
 * the market and code, Start registers them with the feed and opens the quote receiver, and the
 * two answer methods filter what the hub delivers against that stored pair. Stop closes the quote
 * side, while market statuses keep arriving for the controller's whole life.
 */
#include "app/windows/mini/panel/miniwnd_controller.h"

#include "data_center/net/hq_connection.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/store/ptdb_engine.h"
#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"

using data_center::structs::HStockHq;
using data_center::structs::RegMarketStatus_ans;
using data_center::structs::RegMarketStatus_req;
using data_center::structs::RegStockHq_ans;
using data_center::structs::RegStockHq_req;
using data_center::structs::ResultMsg;

namespace {
// The full quote, by quote kind.
constexpr int32_t kMiniQuoteKind = 15;
// The id the feed sends its registration with; pushes come with the pushed-answer id.
constexpr int32_t kMiniRequestId = 0;
}  // namespace

MiniwndController::MiniwndController()
    : feed_([](const RegStockHq_ans&, const RegStockHq_req&, const ResultMsg&) {}),
      quotes_(data_center::answers::StockHq{},
              [this](const RegStockHq_ans& a, const RegStockHq_req& r, const ResultMsg& m) { OnStockHq(a, r, m); }),
      statuses_(data_center::answers::RegStatus{},
                [this](const RegMarketStatus_ans& a, const RegMarketStatus_req& r, const ResultMsg& m) {
                  OnMarketStatus(a, r, m);
                }) {
  // Market statuses are pushed to every listener, asked for or not.
  statuses_.Expect(kMiniRequestId);
}

MiniwndController::~MiniwndController() {
  // The slots go first, so no signal reaches the controller while its feed is being stopped.
  disconnect_all();
  Stop();
}

void MiniwndController::OnNetStatusChanged(const data_center::structs::NetStatus& status) {
  const int code = status.eNetStatusCode;
  fw::log::LogInfo(L"[CSingleStockMarketController] OnNetStatusChangedCallback 网络状态改变[%d]，%s", code,
                   code != 0 ? L"网络断了？？？" : L"长连接正常");
  if (code == 0 && handler_ && feed_.started()) {
    fw::log::LogInfo(L"[CBlockStockController] HQ_RegStockHq setcode[%u], code[%s]. 网络连接上后继续发起请求...",
                     static_cast<unsigned>(market_), AnsiToWide(code_).c_str());
  }
}

// This changes the stored pair and leaves the feed alone, so Start has to follow. Until then
// OnStockHq already filters by the new pair and drops quotes of the old stock.
void MiniwndController::SetStock(int16_t market, const std::string& code) {
  market_ = market;
  code_ = code;
}

void MiniwndController::Start() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!data_center::net::HqConnection::GetInstance()->connected())
    fw::log::LogError(L"[MiniwndController] DoHqDataRequest, 网络连接失败");
  // Started while the link is down, the feed registers when it comes up.
  feed_.Start({{market_, code_}}, kMiniQuoteKind, 0);
  // Opened whether or not the link is up, so that the answer to a later registration is let in.
  quotes_.Expect(kMiniRequestId);
  // Missing registration is an error just while the link is up; with the link down the feed is
  // simply waiting.
  if (feed_.started() && !feed_.registered() && data_center::net::HqConnection::GetInstance()->connected())
    fw::log::LogError(L"[MiniwndController] HQ_RegStockHq 请求失败");
}

void MiniwndController::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  feed_.Stop();
  quotes_.ForgetAll();
}

void MiniwndController::OnStockHq(const RegStockHq_ans& answer, const RegStockHq_req&, const ResultMsg& result) {
  // The started() test drops an answer that arrives after Stop.
  if (result.code != 0 || !feed_.started() || !handler_) return;
  for (const HStockHq& record : answer) {
    // Both parts must match, because the same code can exist in two markets.
    if (record.sCode != code_ || record.shtMarket != market_) continue;
    const HStockHq copy = record;
    handler_->OnCurrStockHq(copy);
    return;
  }
}

void MiniwndController::OnMarketStatus(const RegMarketStatus_ans& answer, const RegMarketStatus_req&,
                                       const ResultMsg& result) {
  if (result.code != 0) return;
  // The type stays 0 when there is no engine. It is looked up for each answer, since SetStock may
  // have changed the stock in between.
  int32_t type = 0;
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  if (engine) engine->GetMarketStatusType(market_, code_, type);
  for (const auto& [kind, status] : answer.vTypeStatus) {
    if (kind != type) continue;
    // Statuses 2 and 3 reach the panel; another value of the stock's type ends the search without
    // a call.
    if ((status == 2 || status == 3) && handler_) handler_->OnMarketStatusChanged(status);
    return;
  }
}
