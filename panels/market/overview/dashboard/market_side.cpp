/*
 * Turns market quotes and ranking answers into the page's breadth chart and tiles, and opens a
 * security from a double-clicked tile. Each breadth quote replaces its half of the stored data and
 * redraws the chart from both halves. Each ranking answer goes through OnRank, which restarts the
 * flash timer and passes the answer to RankTiles; OnTimer later puts the tiles back to rest.
 * OpenRankStock depends on the market and code that RankTiles stored on the tile.
 */
#include "panels/market/overview/dashboard/market_side.h"

#include <cwchar>

#include "base/text/encoding.h"
#include "panels/market/tools/tool_stock_opener.h"
#include "shell/ui_signals.h"
#include "ui/controls/bar_chart_ui.h"
#include "data_center/store/ptdb_engine.h"
#include "ui/controls/container_option_ui.h"

namespace dashboard {

const market_tools::OpenerRules& DashboardOpenerRules() {
  static const market_tools::OpenerRules kRules = {
      {{1, 1}, {6, 6}},
      {{22, 31}},
      {{2, 4}, {7, 10}, {70, 75}},
      "[MarketZongHeKanPanPanel] OpenRankStock UpdateShowSingleDetailEnterInfo[%d]...",
      "[MarketZongHeKanPanPanel] OpenRankStock ShowIndexStock[%d]...",
      "[MarketZongHeKanPanPanel] OpenRankStock ShowSingleStock[%d]...",
  };
  return kRules;
}

DashboardMarketSide::DashboardMarketSide(DuiLib::CControlUI* page) : page_(page), tiles_(page) {}

void DashboardMarketSide::OnUpDownStatQuote(const data_center::structs::HStockHq& quote) {
  // The counts and the distribution come in separate quotes, so the latest of each is kept and
  // either one can redraw the whole chart.
  counts_ = quote.hqExt;
  DrawBreadthChart();
}

void DashboardMarketSide::OnUpDownDistQuote(const data_center::structs::HStockHq& quote) {
  distribution_ = quote.hqExt;
  DrawBreadthChart();
}

void DashboardMarketSide::OnHotBlockRank(const data_center::structs::GetZhRank_ans& answer) {
  OnRank(RankList::kHotBlocks, answer);
}
void DashboardMarketSide::OnShAgRank(const data_center::structs::GetZhRank_ans& answer) {
  OnRank(RankList::kShanghaiA, answer);
}
void DashboardMarketSide::OnSzAgRank(const data_center::structs::GetZhRank_ans& answer) {
  OnRank(RankList::kShenzhenA, answer);
}

void DashboardMarketSide::OnRank(RankList list, const data_center::structs::GetZhRank_ans& answer) {
  // Restarted by every answer, even one that fills nothing, so a flash lasts a second past the
  // last answer.
  if (DuiLib::CPaintManagerUI* pm = page_->GetManager()) {
    // The page and this id name the one timer that the three lists share, so an answer for one
    // list also prolongs the flash of the others.
    pm->KillTimer(page_, kRankFlashTimer);
    pm->SetTimer(page_, kRankFlashTimer, kRankFlashMs);
  }
  tiles_.Apply(list, answer);
}

bool DashboardMarketSide::OnTimer(UINT id) {
  // False leaves the page free to handle its other timers.
  if (id != kRankFlashTimer) return false;
  tiles_.RestFlash();
  // The timer would otherwise fire again every second; the next ranking answer sets it anew.
  if (DuiLib::CPaintManagerUI* pm = page_->GetManager()) pm->KillTimer(page_, kRankFlashTimer);
  return true;
}

void DashboardMarketSide::ResetRankLists() { tiles_.Clear(); }

bool DashboardMarketSide::OpenRankStock(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || wcscasecmp(msg.sType, DUI_MSGTYPE_DBCLICK) != 0) return true;
  // The tag holds the market as an unsigned 16-bit number; the cast brings back the sign, so 65535
  // becomes -1 again.
  const auto market = static_cast<int16_t>(msg.pSender->GetTag());
  const std::string code = WideToAnsi(static_cast<const wchar_t*>(msg.pSender->GetUserData()));
  // The window the page is in; the main window's handler for a page in none.
  DuiLib::CPaintManagerUI* pm = page_->GetManager();
  HWND window = pm ? ::GetAncestor(pm->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = window ? FindPageTagHandler(window) : nullptr;
  if (!handler) handler = GetDefaultPageTagHandler();
  // Returning here skips the deselection below, so the tile keeps the state the click gave it.
  if (!data_center::CPTDBEngine::GetInstance()->IsStockCodeExist(market, code)) return false;
  market_tools::OpenToolStock(handler, DashboardOpenerRules(), market, code);
  if (auto* tile = static_cast<CContainerOptionUI*>(msg.pSender->GetInterface(L"ContainerOption"))) {
    tile->Selected(false);
  }
  return true;
}

void DashboardMarketSide::DrawBreadthChart() {
  DuiLib::CPaintManagerUI* pm = page_->GetManager();
  DuiLib::CControlUI* found = pm ? pm->FindSubControlByName(page_, L"barchart") : nullptr;
  // The chart is looked up on every draw; when it is missing or of another type, the data are
  // still built but nothing is shown.
  auto* chart = dynamic_cast<CBarChartUI*>(found);
  const charts::BarChartData data = breadth_.Build(counts_, distribution_);
  if (chart) chart->SetData(data);
}

}  // namespace dashboard
