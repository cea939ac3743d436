// The single-stock panel's share of its analysis area: the notifications of the area's
// controls, the reconnection and the steps the main panel and the chart call, all handed to
// the area (analysis/single_stock_analysis.h).
#include <cwchar>

#include "panels/stock/analysis/single_stock_analysis.h"
#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/single/trade_lists.h"

// Maps the sender's name to a member function of the analysis area and calls it through the
// pointer. The comparison is case-sensitive, unlike the one in OnStockPanelClick, and an unlisted
// name does nothing. analysis_ is used without a test, so it has to exist before these controls
// send clicks.
void SingleStockPanel::OnAnalysisClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  static const struct {
    const wchar_t* name;
    void (SingleStockAnalysis::*step)();
  } kClicks[] = {
      {L"analysis_panel_switch", &SingleStockAnalysis::OnAnalysisPanelSwitchClicked},
      {L"simple_analysis_tab_cost_fund", &SingleStockAnalysis::OnCostFundTabClick},
      {L"simple_analysis_tab_news", &SingleStockAnalysis::OnNewsTabClick},
      {L"simple_analysis_tab_notice", &SingleStockAnalysis::OnNoticeTabClick},
      {L"simple_analysis_tab_research_report", &SingleStockAnalysis::OnReportTabClick},
      {L"simple_analysis_tab_owner_block", &SingleStockAnalysis::OnOwnerBlockTabClick},
      {L"simple_analysis_tab_block_trade", &SingleStockAnalysis::OnBlockTradeTabClick},
  };
  // The loop runs on after a match, but the names differ from each other, so one click leads to at
  // most one step.
  for (const auto& click : kClicks) {
    if (name == click.name) (analysis_.get()->*click.step)();
  }
}

void SingleStockPanel::OnAnalysisVisibleSet(DuiLib::TNotifyUI& msg) {
  analysis_->OnSimpleAnalysisLayoutVisibleChanged(msg.wParam != 0);
}

void SingleStockPanel::OnHolderDateSelect(DuiLib::TNotifyUI&) { analysis_->OnHolderDateSelected(); }

void SingleStockPanel::OnNewsDateChanged(DuiLib::TNotifyUI& msg) { analysis_->OnNewsDateChanged(msg); }

void SingleStockPanel::CollapseAnalysisPanel() { analysis_->CollapseAnalysisPanel(); }

// The three arguments are ignored; the zeros SwitchDetailTab passes carry no meaning.
void SingleStockPanel::ShowBlockTradeTab(int, int, int) { analysis_->ShowBlockTradeTab(); }

void SingleStockPanel::OnNetStatusChanged(bool connected) {
  // A lost connection changes nothing here; the area, the lists and watchingFirst_ are touched
  // when the link is reported back.
  if (!connected) return;
  analysis_->OnNetStatusChanged(connected);
  lists_->OnReconnected();
  watchingFirst_ = -1;
}
