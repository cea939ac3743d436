// The single-stock panel's detail tabs beside the day chart (handicap, chip distribution,
// holders), its own notifications (focus requests, the return from the multi-chart view when
// hidden), its visibility handling and the paint step that draws the chip distribution.
#include "shell/screen_focus.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/stock/analysis/single_stock_analysis.h"
#include "panels/stock/detail_host/detail_chart_view.h"
#include "panels/stock/detail_host/detail_chip_view.h"
#include "panels/stock/detail_host/detail_period_options.h"
#include "panels/stock/single/multi_period_panel.h"
#include "panels/stock/single/quote_slot_table.h"
#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/single/trade_lists.h"
#include "src/logmgr/fw_log.h"
#include "watchlist/zxg_mgr_center.h"

namespace dp = detail_period;

// Showing the bar goes through SwitchDetailTab, so the remembered tab's data steps run again as
// well. ShowHandicapOnly does not overwrite that tab: with the holders (2) current, hiding and
// showing the bar returns to the holders.
void SingleStockPanel::ShowDetailTabs(bool show) {
  sideTabs_.ShowBar(show);
  if (show) {
    SwitchDetailTab(sideTabs_.Current());
    return;
  }
  sideTabs_.ShowHandicapOnly();
  LookupLevel1QuoteControls(0);
}

void SingleStockPanel::SwitchDetailTab(int mode) {
  // A mode outside the tabs has no option name, so the selected option stays as it was.
  if (const wchar_t* option = single_stock::SideTabs::OptionName(mode)) SelectOption(option);
  sideTabs_.Show(mode);
  if (mode == single_stock::SideTabs::kChip) {
    CChipPainter& chip = sideTabs_.Chip();
    // The painter gets the chart's price area before the repaint is asked for, so the next paint
    // can use it.
    TakeChipPriceArea(frame_.Chart(), chip);
    if (chip.Control()) chip.Control()->Invalidate();
    if (frame_.Chart()) {
      frame_.Chart()->LoadChipHistory();
      frame_.Chart()->ReqChipData();
    }
    // The chip tab skips the quote controls and the stored quote, which serve the other tabs.
    return;
  }
  LookupLevel1QuoteControls(mode);
  // The quote is pushed again after the lookup so that the controls just looked up get its values.
  // One with neither market nor code counts as not received yet.
  if (storedQuote_.shtMarket != 0 || !storedQuote_.sCode.empty()) PushHQInfo(storedQuote_);
  // The holders open the analysis area on the block trades.
  if (mode == single_stock::SideTabs::kHolders) {
    if (analysis_) analysis_->OnHoldersShown();
    ShowBlockTradeTab(0, 0, 0);
  }
}

// Returns false just for a missing message or sender; an unknown type also gives true.
bool SingleStockPanel::OnStockPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender) return false;
  const DuiLib::CDuiString& type = msg->sType;
  if (type == L"visibleseted" && msg->pSender == this && msg->wParam == 0 && period_.IsMultiChart()) {
    // Stored first because SetChartPeriod is given the code read back from period_.
    period_.Store(0);
    SetChartPeriod(period_.Code());
    ShowKLineChart();
    SelectOption(L"timeline");
    lists_->FillTickList(lists_->Ticks(), -1);
    if (periodViews_.MultiChart()) periodViews_.MultiChart()->EmptyList();
  } else if (type == L"setklinefocus") {
    if (!frame_.Chart() || !frame_.Chart()->IsVisible()) return true;
    // A wParam of 1 sends the focus straight to the chart. Otherwise the screen window is tried
    // first, and the chart takes the focus if that fails.
    if (msg->wParam == 1 || !screen_focus::GiveFocusToScreenWindow()) frame_.Chart()->SetFocus();
  } else if (type == L"block_changed" && msg->pSender == this) {
    LoadBlockConstituents();
  } else if (type == L"setwndfoucus") {
    HWND window = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    // SetFocus is skipped when the window already has the focus.
    if (window && ::GetFocus() != window) ::SetFocus(window);
  }
  return true;
}

// The chart and the quote requests follow both showing and hiding; everything after the early
// return is for showing. Requests also need a bound stock, so a visible but unbound panel asks for
// nothing.
void SingleStockPanel::OnStockPanelVisibleSet(DuiLib::TNotifyUI& msg) {
  if (msg.pSender != this) return;
  const bool visible = msg.wParam != 0;
  detail_chart::FollowVisibility(frame_.Chart(), visible, chartAreaShown_);
  EnableQuoteRequests(visible && IsBound());
  fw::log::LogInfo(L"[SingleStockPanel] 窗格显示状态改变[%d] name [%s]", visible ? 1 : 0, GetName().GetData());
  if (!visible) return;
  if (period_.Code() == dp::kStockInfo) analysis_->LoadF10IfNeeded();
  SendSelf(L"setklinefocus", 0);
  DuiLib::CControlUI* add = FindPanelControl(L"level1_addSelfBtn");
  DuiLib::CControlUI* del = FindPanelControl(L"level1_delSelfBtn");
  if (add && del && IsBound()) {
    const bool inList =
        ZxgMgrCenter::GetInstance()->IsInZxg(static_cast<short>(GetStockSetcode()), GetStockCode(), -1);
    // The two buttons get opposite states, so exactly one of them is set visible.
    del->SetVisible(inList);
    add->SetVisible(!inList);
  }
}

void SingleStockPanel::DoPaint(HDC hDC, const RECT& rcPaint) {
  SingleDetailPanelBase::DoPaint(hDC, rcPaint);
  // Drawn after the base class has painted, since the chip distribution would otherwise be covered
  // by the panel's own painting.
  PaintChipBeside(frame_.Chart(), sideTabs_.ChipArea(), sideTabs_.Chip(), hDC);
}
