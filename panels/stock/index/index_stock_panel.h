// IndexStockPanel: the detail view of one market index in the detail tab layout: a header with
// the index's quote and its rising, falling and unchanged stock counts; the K-line chart with
// its periods, full-screen switch and chip tab (the shared part, aggregate_detail_panel.h); the
// eight main indexes; the money flow by order size; and the index's component list.
//
// Frame: built from panel_layout/index_stock_panel.xml; bound to an index by the detail tab
// layout; fed by its own CIndexStockController through IIndexStockHandle. Binding blanks the
// quote labels, so an index never shows the previous one's values while its own quote has not
// come. Paging from a stock to the index carries the stock's chart view over.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/stock/detail_host/aggregate_detail_panel.h"
#include "panels/stock/detail_host/constituent_list.h"
#include "panels/stock/detail_host/detail_panel_creator.h"
#include "panels/stock/index/index_stock_handle.h"
#include "panels/stock/index/main_index_list.h"

class CIndexStockController;
class IndexStockAnalysis;

class IndexStockPanel : public AggregateDetailPanel, public IIndexStockHandle {
 public:
  static constexpr const wchar_t* kLayoutFile = L"panel_layout\\index_stock_panel.xml";

  explicit IndexStockPanel(DuiLib::CPaintManagerUI* manager);
  ~IndexStockPanel() override;

  LPVOID GetInterface(const wchar_t* name) override;

  // Builds the layout inside |parent|, finds its controls, prepares the chart, the member list,
  // the main-index list and the full-screen switch. False (with an error line) when the layout
  // does not build.
  using AggregateDetailPanel::Create;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  // ---- SingleDetailPanelBase
  void RebindStock() override;
  // Folds the analysis area (the page controller's fold of a panel shown for a new tag).
  void FoldAnalysisArea() override;
  void UpdateRemeberState(ISingleDetailPanelRememberStateInfoGetter* getter) override;
  bool IsPanelVisible() const override { return IsVisible(); }

  // ---- IIndexStockHandle
  void EnableQuoteRequests(bool enable) override;
  void SyncPeriodOption() override { SelectPeriodCode(period_); }
  void PushHQInfo(const data_center::structs::HStockHq& quote) override;
  void PushMainIndexHQ(const std::vector<data_center::structs::HStockHq>& quotes) override {
    mainIndexes_.PushMainIndexHQ(quotes);
  }
  // The panel has no stock-information page.
  void SelectStockInfoOption() override {}
  void PushTodayMoneyFlow(const data_center::structs::GetStockMFlow_ans& flow) override { moneyFlow_.PushToday(flow); }
  void PushMoneyFlowDays(const data_center::structs::GetStockMFlowByDay_ans& days) override {
    moneyFlow_.PushDays(days);
  }
  void PushCPTMin(const data_center::structs::RegCPTMin_ans& clock) override { ShowMarketClock(clock); }
  void NetStatusChanged(bool connected) override;
  void ResetPeriodOption() override { SelectPeriodCode(0); }
  void SelectPeriodOption(uint16_t code) override { SelectPeriodCode(code); }
  void UpdateStockName(const std::wstring& name) override;
  void UpdateTradeStatus(int32_t status) override;
  uint16_t GetPeriodCode() override { return period_; }

  // The chart's indicator names saved as the user's index list (on destruction too).
  void SaveIndexZbNames();
  // "addSelfBtn" and the Insert key: the index joins plate 0 unless it is in a plate already.
  void AddIndexToWatchList() { AggregateDetailPanel::AddToWatchList(); }
  void AddToWatchList() override { AddIndexToWatchList(); }
  // Shortcut 9: the chart's next period (AggregateDetailPanel::NextPeriod).
  void CycleChartPeriod() { AggregateDetailPanel::NextPeriod(); }
  void NextPeriod() override { CycleChartPeriod(); }
  // The index's shortcuts: the period, watch-list and full-screen keys of the detail panels.
  bool OnIndexShortcut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) {
    return AggregateDetailPanel::OnShortCut(id, released, combination);
  }
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override {
    return OnIndexShortcut(id, released, combination);
  }

  // ---- read by tests
  CIndexStockController* GetController() const { return controller_.get(); }
  IndexStockAnalysis* GetAnalysis() const { return analysis_.get(); }
  const MainIndexList& MainIndexes() const { return mainIndexes_; }

 protected:
  void OnPanelListEvent(DuiLib::TNotifyUI& msg) override;
  bool OnPanelNotify(DuiLib::TNotifyUI& msg) override { return OnIndexPanelNotify(msg); }
  void GiveControllerTheStock() override;
  void BlankQuoteLabels() override;

 private:
  // The index's notifications: the member list's menu and its watch-list refusals first.
  bool OnIndexPanelNotify(DuiLib::TNotifyUI& msg);
  // The twelve labels of the quote (not the previous close).
  void BlankQuote();
  DuiLib::CControlUI* Label(const wchar_t* name) const { return FindPanelControl(name); }

  std::unique_ptr<CIndexStockController> controller_;
  MainIndexList mainIndexes_;
  ConstituentList constituents_{ConstituentList::PanelKind::kIndex};
  std::unique_ptr<IndexStockAnalysis> analysis_;
};

// The detail tab layout's creator for the index kind: the panel, its holder set, created inside
// owners.layout with |pump|; null (and nothing left in the layout) when it does not build.
SingleDetailPanelBase* CreateIndexStockPanel(const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump);
