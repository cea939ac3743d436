// The single-stock panel's click dispatcher: every click no more specific handler takes, by the
// sender's name (compared without regard to case), from one table; the first row that names the
// control acts. Also the view-option operations other parts of the program call.
#include <cwchar>

#include "shell/page_tag_handler.h"
#include "shell/auth_object_web.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/stock/level2/super_handicap_stock_frame.h"
#include "panels/stock/single/single_stock_panel.h"
#include "ui/controls/control_holder.h"

namespace qs = quote_slot;

namespace {

// The market's stock-watching page.
constexpr uint32_t kStockWatchingPageType = 45;

}  // namespace

// Brings the panel's stock into the level-2 window and shows it. Each missing requirement ends the
// attempt with false before anything is changed: a bound stock, a non-zero level-2 state, a
// handler, and a frame that has both its panel and its window.
bool SingleStockPanel::OpenLevel2Window() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!IsBound() || CAuthObjectWeb::Level2State() == 0) return false;
  global::IPageTagHandler* handler = duilib_base::GetControlHolder(this);
  SuperHandicapStockFrame* frame = handler ? handler->GetSuperHandicapStockFrame(false) : nullptr;
  if (!frame || !frame->GetPanel() || !frame->GetHWND()) return false;
  // The stock is bound before the window is shown, so it does not appear with the previous one.
  // SW_SHOWNOACTIVATE then leaves the activation where it was, and the user can go on typing in
  // the current window.
  frame->GetPanel()->BindStock(static_cast<int16_t>(GetStockSetcode()), GetStockCode(), GetStockName());
  ::ShowWindow(frame->GetHWND(), SW_SHOWNOACTIVATE);
  return true;
}

// Finds the sender in the table by a linear search and runs that row's action on this panel.
// Controls that exist in both layouts have a row for each prefix with the same action, so the code
// does not need to ask which layout is shown.
void SingleStockPanel::OnStockPanelClick(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!msg.pSender) return;
  struct Row {
    const wchar_t* name;
    void (*act)(SingleStockPanel& panel);
  };
  // The lambdas capture nothing, which lets them convert to plain function pointers in a table
  // built once for all panels; the panel comes in as the argument. FoldSingleInfo is told the
  // direction, while the fold and spread buttons of the other sections both call Toggle, so either
  // one flips the present state. The fund flow rows pass their number of days, and the details_tab
  // rows pass the values of SideTabs::Tab.
  static const Row kRows[] = {
      {L"level1_addSelfBtn", [](SingleStockPanel& p) { p.AddToWatchList(); }},
      {L"level2_addSelfBtn", [](SingleStockPanel& p) { p.AddToWatchList(); }},
      {L"level1_delSelfBtn", [](SingleStockPanel& p) { p.RemoveFromWatchList(); }},
      {L"level2_handicapBtn", [](SingleStockPanel& p) { p.OpenLevel2Window(); }},
      {L"level2_delSelfBtn", [](SingleStockPanel& p) { p.RemoveFromWatchList(); }},
      {L"level1_foldBtn", [](SingleStockPanel& p) { p.FoldSingleInfo(false); }},
      {L"level2_foldBtn", [](SingleStockPanel& p) { p.FoldSingleInfo(false); }},
      {L"level1_spreadBtn", [](SingleStockPanel& p) { p.FoldSingleInfo(true); }},
      {L"level2_spreadBtn", [](SingleStockPanel& p) { p.FoldSingleInfo(true); }},
      {L"level1_handicap_foldBtn", [](SingleStockPanel& p) { p.folds_.Toggle(single_stock::Folds::kHandicap); }},
      {L"level1_handicap_spreadBtn", [](SingleStockPanel& p) { p.folds_.Toggle(single_stock::Folds::kHandicap); }},
      {L"level1_simple_analysis_foldBtn",
       [](SingleStockPanel& p) { p.folds_.Toggle(single_stock::Folds::kSimpleAnalysis); }},
      {L"level1_simple_analysis_spreadBtn",
       [](SingleStockPanel& p) { p.folds_.Toggle(single_stock::Folds::kSimpleAnalysis); }},
      {L"level1_allDetails_foldBtn", [](SingleStockPanel& p) { p.folds_.Toggle(single_stock::Folds::kAllDetails); }},
      {L"level1_allDetails_spreadBtn", [](SingleStockPanel& p) { p.folds_.Toggle(single_stock::Folds::kAllDetails); }},
      {L"level1_allDetailsBtn", [](SingleStockPanel& p) { p.SelectTradeDetailsOption(); }},
      {L"level2_allDetailsBtn", [](SingleStockPanel& p) { p.SelectTradeDetailsOption(); }},
      {L"level1_allWatchingBtn",
       [](SingleStockPanel& p) {
         // Without a holder there is no handler and the click has no effect.
         if (global::IPageTagHandler* handler = duilib_base::GetControlHolder(&p))
           handler->ShowPageTypeTag(kStockWatchingPageType);
       }},
      {L"fundflowonedayBtn", [](SingleStockPanel& p) { p.MoneyFlow().SelectWindow(1); }},
      {L"fundflowthreedayBtn", [](SingleStockPanel& p) { p.MoneyFlow().SelectWindow(3); }},
      {L"fundflowfivedayBtn", [](SingleStockPanel& p) { p.MoneyFlow().SelectWindow(5); }},
      {L"fundflowtendayBtn", [](SingleStockPanel& p) { p.MoneyFlow().SelectWindow(10); }},
      {L"fundflowtwentydayBtn", [](SingleStockPanel& p) { p.MoneyFlow().SelectWindow(20); }},
      {L"op_watching_hs", [](SingleStockPanel& p) { p.SetWatchingScope(kWatchAll); }},
      {L"op_watching_single_stock", [](SingleStockPanel& p) { p.SetWatchingScope(kWatchBound); }},
      {L"op_watching_zx", [](SingleStockPanel& p) { p.SetWatchingScope(kWatchListed); }},
      {L"details_tab_info", [](SingleStockPanel& p) { p.SwitchDetailTab(0); }},
      {L"details_tab_chip", [](SingleStockPanel& p) { p.SwitchDetailTab(1); }},
      {L"details_tab_holder", [](SingleStockPanel& p) { p.SwitchDetailTab(2); }},
      {L"reset_zb_btn",
       [](SingleStockPanel& p) {
         CKLineChartPanelUI* chart = p.GetChart();
         if (!chart) return;
         // Clearing comes first; done after the two additions, it would take MA and VOL out again.
         chart->DelAllZB();
         chart->AddZB(L"MA");
         chart->AddZB(L"VOL");
       }},
  };
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  // Unnamed controls leave before the search, as no row has an empty name.
  if (name.IsEmpty()) return;
  for (const Row& row : kRows) {
    // Returning straight after the action means neither the message nor the panel is touched once
    // it has run.
    if (wcscasecmp(name.GetData(), row.name) != 0) continue;
    row.act(*this);
    return;
  }
}

// Selects the option that belongs to the stored period; period_ is read here, not changed.
void SingleStockPanel::SyncPeriodOption() { SelectPeriodOption(period_.Code()); }

void SingleStockPanel::OnTickListDblClick(DuiLib::TNotifyUI& msg) {
  // Compares with the slot instead of a name, so one test serves whichever layout's list is bound.
  // The null test matters because an unbound slot is null too and would match a message without a
  // sender.
  if (msg.pSender && msg.pSender == Slot(qs::kTickList)) SelectTradeDetailsOption();
}
