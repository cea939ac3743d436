// The single-stock panel's smaller operations: the stock's identity line with its market
// badges, the market clock, money flow fed by the controller, the watch-list buttons, the
// fold and spread pairs of the handicap sections, the go-back check, the reaction to its
// window being minimised, and the K-line chart's user settings.
#include <string>
#include <vector>

#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/detail_host/detail_period_options.h"
#include "panels/stock/single/single_stock_market_controller.h"
#include "panels/stock/detail_host/kline_chart_settings.h"
#include "panels/stock/detail_host/detail_chart_view.h"
#include "panels/stock/single/single_stock_panel.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "watchlist/zxg_mgr_center.h"
#include "win32/format.h"

namespace structs = data_center::structs;
namespace qs = quote_slot;
namespace dp = detail_period;

namespace {

// Code-table security types with a board badge.
constexpr int16_t kStarMarketType = 4;
// Compared with shtType of the stock's code-table record in UpdateStockName; any other type leaves
// both board badges hidden.
constexpr int16_t kGrowthBoardType = 10;

// Skips a control the layout lacks, so callers can pass a slot's result without testing it.
void SetShown(DuiLib::CControlUI* control, bool shown) {
  if (control) control->SetVisible(shown);
}

}  // namespace

// The panel's controls must exist before this runs, as they are looked up by name. The two signals
// arrive whatever stock or window they concern, so OnWatchListChanged and OnMainWindowStateChanged
// filter them themselves.
void SingleStockPanel::LookupPanelHooks() {
  frame_.HookLists([this](const std::wstring& name) { return FindPanelControl(name); },
                   [this](void* param) { return OnBlockGridNotify(param); },
                   [this](void* param) { return OnConstituentGridNotify(param); },
                   [this](void* param) { return OnWatchingListNotify(param); });
  // Binding comes first, so that the display update after it has controls to write to.
  moneyFlow_.BindControls(m_pManager, this);
  moneyFlow_.UpdateMoneyFlowDisplay();
  GetZxgStockChangedSignal().connect(this, &SingleStockPanel::OnWatchListChanged);
  GetMainWndStateSignal().connect(this, &SingleStockPanel::OnMainWindowStateChanged);
}

// ---- identity and clock ---------------------------------------------------------------------

void SingleStockPanel::UpdateStockName(const std::wstring& name) {
  // Only the label comes from the name passed in. The badges are looked up with the panel's
  // current set code and code, so those must already be the new stock's when this is called.
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  SetStockName(name);
  const auto market = static_cast<int16_t>(GetStockSetcode());
  const std::string code = WideToAnsi(GetStockCode());
  auto* store = data_center::CPTDBEngine::GetInstance();
  data_center::MarketCodeInfo info;
  // A stock without a code-table record gets -1, which matches neither board type and so hides
  // both badges.
  const int16_t type = store->GetMarketCodeInfo(market, code, info) ? info.shtType : -1;
  SetShown(Slot(qs::kImgKeChuang), type == kStarMarketType);
  SetShown(Slot(qs::kImgChuangYe), type == kGrowthBoardType);
  // Block membership is read apart from the code table, so these two badges can show even when
  // type is -1. The second one stands for either of two blocks.
  const data_center::StockTag tag = store->Blocks().GetStockTag(market, code);
  SetShown(Slot(qs::kImgRong), tag.in_880308 != 0);
  SetShown(Slot(qs::kImgTong), tag.in_880319 != 0 || tag.in_880311 != 0);
  SetRole(qs::kStockName, name);
  SetRole(qs::kStockID, GetStockCode());
}

void SingleStockPanel::PushCPTMin(const structs::RegCPTMin_ans& clock) {
  // A clock push redraws the labels in any case, while ShowQuoteTime redraws only when time_
  // accepts the quote's time. Both go through time_, which holds the one date and minute shown.
  time_.TakeClock(static_cast<int32_t>(clock.dwTradeDate), static_cast<int32_t>(clock.dwTradeTime));
  ShowLaterTime();
}

void SingleStockPanel::ShowQuoteTime(int32_t date, int32_t minute) {
  if (time_.TakeQuote(date, minute)) ShowLaterTime();
}

void SingleStockPanel::ShowLaterTime() {
  const int32_t date = time_.date();
  // The minute counts from midnight: 895 gives 895 / 60 = 14 and 895 % 60 = 55, shown as 14:55.
  const uint32_t minutes = static_cast<uint32_t>(time_.minute());
  SetRole(qs::kTime, platform::FormatW(L"%02d:%02d", minutes / 60, minutes % 60));
  // The time label is already written at this point, so a missing date holds back only the date
  // label.
  if (date == 0) return;
  // The month and day are cut out of the date's eight digits; a date of another length comes
  // from a faulty clock record and leaves the label as it is.
  const std::wstring text = std::to_wstring(date);
  if (text.size() != 8) return;
  // 20240315 becomes 03-15: two characters from position 4, then two from position 6.
  SetRole(qs::kDate, platform::FormatW(L"%s-%s", text.substr(4, 2), text.substr(6, 2)));
}

// ---- money flow -----------------------------------------------------------------------------

void SingleStockPanel::PushTodayMoneyFlow(const structs::GetStockMFlow_ans& flow) { moneyFlow_.PushToday(flow); }

void SingleStockPanel::PushMoneyFlowDays(const structs::GetStockMFlowByDay_ans& days) { moneyFlow_.PushDays(days); }

void SingleStockPanel::ResetMoneyFlow() { moneyFlow_.Reset(); }

// ---- watch-list buttons ---------------------------------------------------------------------

void SingleStockPanel::RefreshWatchListButtons() {
  DuiLib::CControlUI* add = Slot(qs::kAddSelfBtn);
  DuiLib::CControlUI* del = Slot(qs::kDelSelfBtn);
  // With either button missing nothing is updated, inWatchList_ included.
  if (!add || !del) return;
  inWatchList_ = ZxgMgrCenter::GetInstance()->IsInZxg(static_cast<short>(GetStockSetcode()), GetStockCode(), -1);
  del->SetVisible(inWatchList_);
  add->SetVisible(!inWatchList_);
}

void SingleStockPanel::OnWatchListChanged(int kind, int, int) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Only changes of kind 0 matter here, and a hidden panel does no lookup.
  if (kind != 0 || !IsVisible()) return;
  RefreshWatchListButtons();
  // Asked again because RefreshWatchListButtons leaves inWatchList_ untouched when a button is
  // missing.
  inWatchList_ = ZxgMgrCenter::GetInstance()->IsInZxg(static_cast<short>(GetStockSetcode()), GetStockCode(), -1);
  // The event list has to be refilled only when its scope is the watch list, since its content
  // then depends on membership.
  if (watchingScope_ == kWatchListed) FillWatchingList(-1);
}

// ---- folds ----------------------------------------------------------------------------------

void SingleStockPanel::FoldSingleInfo(bool show) { folds_.Show(single_stock::Folds::kSingleInfo, show); }

// ---- hooks ----------------------------------------------------------------------------------

bool SingleStockPanel::HandleGoBack() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Going back means leaving the trade-details or stock-information page for the chart. False
  // tells the caller that nothing was done here, which is also the answer when there is no chart
  // to return to.
  const bool onPage = periodViews_.IsShown(single_stock::PeriodViews::kTradeDetails) ||
                      periodViews_.IsShown(single_stock::PeriodViews::kStockInfo);
  if (!onPage || !frame_.Chart()) return false;
  // The chart still holds the period it showed before the page was opened, so the period is taken
  // from its bars.
  SyncPeriodFromChart(frame_.Chart()->Bars().Period());
  return true;
}

void SingleStockPanel::OnMainWindowStateChanged(int state, HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // The signal carries the window it is about; a state change of another window must not stop this
  // panel's quotes.
  if (!m_pManager || window != m_pManager->GetPaintWindow() || !IsVisible()) return;
  const bool active = detail_chart::IsWindowStateShown(state);
  // Minimising ends the subscription, and restoring asks again only if a security is bound.
  EnableQuoteRequests(active && IsBound());
  detail_chart::FollowVisibility(frame_.Chart(), active, true);
}

void SingleStockPanel::SaveIndicatorNames() {
  ZBRegionList* regions = frame_.Chart() ? frame_.Chart()->RegionList() : nullptr;
  // Without a region list the stored names stay as they are, whereas a list with no indicators
  // stores an empty text.
  if (!regions) return;
  std::vector<std::wstring> names;
  regions->GetAllZBNames(names);
  std::wstring joined;
  // The comma goes in front of each name but the first: A, B and C are stored as A,B,C.
  for (const std::wstring& name : names) joined += (joined.empty() ? L"" : L",") + name;
  UserDataMgr::GetInstance().SetStockZbName(joined);
}

void SingleStockPanel::SaveKLineMarks() {
  if (!frame_.Chart()) return;
  // The marks are read by position, so the array must hold at least seven entries in the order
  // SetKLineMarks takes them.
  const bool* m = frame_.Chart()->EventMarks();
  UserDataMgr::GetInstance().SetKLineMarks(m[0], m[1], m[2], m[3], m[4], m[5], m[6]);
}

void SingleStockPanel::ApplyKLineSettings(int32_t first, int32_t second, bool flag) {
  ApplyKLineChartSettings(frame_.Chart(), first, second, flag);
}
