#include "panels/market/overview/dashboard/dashboard_controller.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "base/text/encoding.h"
#include "data_center/hq_request.h"
#include "panels/market/overview/dashboard/dashboard_requests.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;
namespace answers = data_center::answers;

namespace {

constexpr int16_t kStatMarket = 9;
constexpr const char* kUpDownStatCode = "888002";
constexpr const char* kUpDownDistCode = "888201";
// The breadth codes' request kinds: no quote kind, the market-statistics set.
constexpr int32_t kBreadthQuoteKind = 0;
constexpr int32_t kBreadthRequestKind = 9;
constexpr int16_t kCompositeMarket = 1;
constexpr const char* kCompositeCode = "000001";

// A tick's key: its serial pair, the first in the high half so keys sort as the serials do.
int64_t TickKey(const structs::TickItem& tick) {
  return (static_cast<int64_t>(static_cast<uint32_t>(tick.iSerial)) << 32) | static_cast<uint32_t>(tick.iSerial2);
}

// Merges |added| into |ticks| (ascending by key). Pushes come in serial order after the stored
// ones and are appended; anything else is sorted in, a later tick of a key replacing the
// earlier one.
void MergeTicks(std::vector<structs::TickItem>& ticks, const std::vector<structs::TickItem>& added) {
  if (added.empty()) return;
  const size_t old = ticks.size();
  ticks.insert(ticks.end(), added.begin(), added.end());
  auto later_or_same = [](const structs::TickItem& a, const structs::TickItem& b) { return TickKey(a) >= TickKey(b); };
  const auto from = ticks.begin() + static_cast<std::ptrdiff_t>(old == 0 ? 0 : old - 1);
  if (std::adjacent_find(from, ticks.end(), later_or_same) == ticks.end()) return;
  // Stable: of equal keys the stored tick stays first and the answer's last one last.
  std::stable_sort(ticks.begin(), ticks.end(),
                   [](const structs::TickItem& a, const structs::TickItem& b) { return TickKey(a) < TickKey(b); });
  size_t kept = 0;
  for (size_t i = 0; i < ticks.size(); ++i) {
    if (i + 1 < ticks.size() && TickKey(ticks[i]) == TickKey(ticks[i + 1])) continue;
    if (kept != i) ticks[kept] = std::move(ticks[i]);
    ++kept;
  }
  ticks.resize(kept);
}

}  // namespace

MarketZonghekanpanController::MarketZonghekanpanController()
    : stock_([this](const structs::RegStockHq_ans& a, const structs::RegStockHq_req& r, const structs::ResultMsg& m) {
        OnStockQuote(a, r, m);
      }),
      stat_([this](const structs::RegStockHq_ans& a, const structs::RegStockHq_req& r, const structs::ResultMsg& m) {
        OnBreadthQuote(a, r, m);
      }),
      dist_([this](const structs::RegStockHq_ans& a, const structs::RegStockHq_req& r, const structs::ResultMsg& m) {
        OnBreadthQuote(a, r, m);
      }),
      index_(ui_data::DeliverTo<answers::StockHq>(this, &MarketZonghekanpanController::OnIndexQuote), nullptr),
      ranks_(ui_data::DeliverTo<answers::ZhRank>(this, &MarketZonghekanpanController::OnZhRank), nullptr),
      tick_answers_(ui_data::DeliverTo<answers::TickData>(this, &MarketZonghekanpanController::OnTickData),
                    ui_data::LinkRule::Owner{nullptr, nullptr, nullptr, nullptr, [this] { ticks_.clear(); }}) {
  // The composite's quotes come from whoever registered them (the left index chart).
  index_.Watch({structs::StkInfo{kCompositeMarket, kCompositeCode}});
  index_.TakeEveryAnswer();
  // Every dashboard fills its lists from any dashboard's ranking answers: one set serves all.
  ranks_.TakeEveryAnswer();
  // Ticks of the current stock, pushed or asked by any page.
  tick_answers_.TakeEveryAnswer();
}

MarketZonghekanpanController::~MarketZonghekanpanController() = default;

void MarketZonghekanpanController::SetHandlers(dashboard::IZxgPanelHanlder* stock, dashboard::IHqZhkpHanlder* market) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  stock_handler_ = stock;
  market_handler_ = market;
}

void MarketZonghekanpanController::SetStock(int market, const std::wstring& code, const std::wstring& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const std::string narrow = WideToAnsi(code);
  if (market == market_ && narrow == code_) return;
  ticks_.clear();
  stock_.Stop();
  market_ = market;
  code_ = narrow;
  name_ = name;
  tick_answers_.Bind(structs::StkInfo{static_cast<int16_t>(market_), code_});
  if (running_) RegisterStock();
}

void MarketZonghekanpanController::Start(bool stock_only) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!stock_only) {
    running_ = true;
    stat_.Start({structs::StkInfo{kStatMarket, kUpDownStatCode}}, kBreadthQuoteKind, kBreadthRequestKind);
    dist_.Start({structs::StkInfo{kStatMarket, kUpDownDistCode}}, kBreadthQuoteKind, kBreadthRequestKind);
  }
  if (running_) RegisterStock();
}

void MarketZonghekanpanController::RegisterStock() {
  if (!HasStock()) return;
  const auto kinds = dashboard::StockKindFields(static_cast<int16_t>(market_), code_);
  // A feed that holds this stock already asks for nothing.
  stock_.Start({structs::StkInfo{static_cast<int16_t>(market_), code_}}, kinds.first, kinds.second);
}

void MarketZonghekanpanController::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  running_ = false;
  ticks_.clear();
  stock_.Stop();
  stat_.Stop();
  dist_.Stop();
}

void MarketZonghekanpanController::OnStockQuote(const structs::RegStockHq_ans& answer, const structs::RegStockHq_req&,
                                                const structs::ResultMsg& result) {
  if (result.code != 0 || !stock_.registered() || !stock_handler_) return;
  for (const structs::HStockHq& quote : answer) {
    if (quote.shtMarket == market_ && quote.sCode == code_) stock_handler_->OnStockQuote(quote);
  }
}

void MarketZonghekanpanController::OnBreadthQuote(const structs::RegStockHq_ans& answer, const structs::RegStockHq_req&,
                                                  const structs::ResultMsg& result) {
  if (result.code != 0 || !market_handler_) return;
  for (const structs::HStockHq& quote : answer) {
    if (quote.shtMarket != kStatMarket) continue;
    if (quote.sCode == kUpDownStatCode) market_handler_->OnUpDownStatQuote(quote);
    else if (quote.sCode == kUpDownDistCode) market_handler_->OnUpDownDistQuote(quote);
  }
}

void MarketZonghekanpanController::OnIndexQuote(const structs::RegStockHq_ans& answer, const structs::RegStockHq_req&,
                                                const structs::ResultMsg& result) {
  // Rankings follow the dashboard's own registration: a stopped or refused one asks for none.
  if (result.code != 0 || !stock_.registered()) return;
  for (const structs::HStockHq& quote : answer) {
    if (quote.shtMarket == kCompositeMarket && quote.sCode == kCompositeCode) RequestRankings(quote);
  }
}

void MarketZonghekanpanController::RequestRankings(const structs::HStockHq& index) {
  if (!dashboard::TakeRankingTurn(index.depth.iMinute)) return;
  for (const dashboard::RankRequest& rank : dashboard::DashboardRankRequests()) {
    const bool sent = ranks_.Ask([&rank](int32_t* id) { return data_center::net::HQ_GetZhRank(rank.request, id); });
    if (!sent) fw::log::LogError(L"[MarketZonghekanpanController] 请求排名数据失败");
  }
}

void MarketZonghekanpanController::OnZhRank(const structs::GetZhRank_ans& answer, const structs::GetZhRank_req& request,
                                            const structs::ResultMsg&) {
  if (!market_handler_) return;
  const auto list = dashboard::RankListForAnswer(request);
  if (!list) return;
  switch (*list) {
    case dashboard::RankList::kHotBlocks:
      market_handler_->OnHotBlockRank(answer);
      break;
    case dashboard::RankList::kShanghaiA:
      market_handler_->OnShAgRank(answer);
      break;
    case dashboard::RankList::kShenzhenA:
      market_handler_->OnSzAgRank(answer);
      break;
  }
}

void MarketZonghekanpanController::OnTickData(const structs::GetTickData_ans& answer,
                                              const structs::GetTickData_req& request,
                                              const structs::ResultMsg& result) {
  if (request.market != market_ || request.code != code_) return;
  // Pushed ticks carry -1 as their start; an answer to a query (start 0) is someone else's
  // page of the day and is not merged.
  if (result.code == 0 && request.shtFlag != 0) MergeTicks(ticks_, answer.vTicks);
  if (stock_handler_) stock_handler_->OnTicksLent(ticks_);
}
