// BlockStockPanel: the detail view of one block (sector) index in the detail tab layout: a
// header with the block's kind, its quote, the rising, falling and unchanged member counts and
// its market values; the K-line chart with its periods, full-screen switch and chip tab (the
// shared part, aggregate_detail_panel.h); the tick list and the trade-detail page; the money
// flow by order size; and the block's member list.
//
// Frame: built from panel_layout/block_stock_panel.xml; bound to a block by the detail tab
// layout; fed by its own CBlockStockController through IBlockStockHandle. Binding blanks the
// quote labels, so a block never shows the previous block's values while its own quote has not
// come. The panel hands no remembered chart view on and takes none over.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/stock/block/block_stock_handle.h"
#include "panels/stock/detail_host/aggregate_detail_panel.h"
#include "panels/stock/detail_host/constituent_list.h"
#include "panels/stock/detail_host/detail_panel_creator.h"
#include "panels/stock/trade_lists/trade_detail_columns.h"

class BlockStockAnalysis;
class CBlockStockController;

class BlockStockPanel : public AggregateDetailPanel, public IBlockStockHandle {
 public:
  static constexpr const wchar_t* kLayoutFile = L"panel_layout\\block_stock_panel.xml";
  // Rows of the trade-detail columns: the list's height over this; three columns at first.
  static constexpr int kTradeRowHeight = 25;
  static constexpr int kTradeColumns = 3;

  explicit BlockStockPanel(DuiLib::CPaintManagerUI* manager);
  ~BlockStockPanel() override;

  LPVOID GetInterface(const wchar_t* name) override;

  // Builds the layout inside |parent|, finds its controls, prepares the chart, the member list
  // and the full-screen switch. False (with an error line) when the layout does not build.
  using AggregateDetailPanel::Create;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  // ---- SingleDetailPanelBase
  void RebindStock() override;
  // Folds the analysis area (the page controller's fold of a panel shown for a new tag).
  void FoldAnalysisArea() override;
  bool IsPanelVisible() const override { return IsVisible(); }
  uint16_t GetPeriod() override { return period_; }

  // ---- IBlockStockHandle
  void UpdateStock(int16_t setcode, const std::wstring& code, const std::wstring& name) override;
  void PushHQInfo(const data_center::structs::HStockHq& quote) override;
  void PushTickData(const std::vector<data_center::structs::TickItem>& ticks) override;
  void PushTodayMoneyFlow(const data_center::structs::GetStockMFlow_ans& flow) override { moneyFlow_.PushToday(flow); }
  void PushMoneyFlowDays(const data_center::structs::GetStockMFlowByDay_ans& days) override {
    moneyFlow_.PushDays(days);
  }
  void EnableQuoteRequests(bool enable) override;
  void SyncPeriodOption() override { SelectPeriodCode(period_); }
  void PushCPTMin(const data_center::structs::RegCPTMin_ans& clock) override { ShowMarketClock(clock); }
  void UpdateStockName(const std::wstring& name) override;
  void UpdateTradeStatus(int32_t status) override;
  void OnNetStatusChangedCallback(int32_t status) override;
  void ResetPeriodOption() override { SelectPeriodCode(0); }
  void SelectPeriodOption(uint16_t period) override { SelectPeriodCode(period); }

  // "未知" for a code no block file lists.
  static std::wstring BlockKindText(int32_t kind);

  // ---- read by tests
  CBlockStockController* GetController() const { return controller_.get(); }
  BlockStockAnalysis* GetAnalysis() const { return analysis_.get(); }
  const ConstituentList& Constituents() const { return constituents_; }
  const std::vector<data_center::structs::TickItem>& StoredTicks() const { return ticks_; }
  // The trade-detail columns the page's width holds (three before it is laid out), their rows
  // (the list's height over 25) and the first tick they show.
  int GetTradeColumns() const;
  int GetTradeRowsPerColumn() const;
  int GetTradeFirstRow() const { return tradeFirstRow_; }
  const trade_lists::TradeDetailColumns* TradeColumns() const { return tradeColumns_.get(); }

 protected:
  bool OnOwnPeriodOption(const std::wstring& name) override;
  const wchar_t* OwnOptionOfCode(uint16_t code) const override;
  bool OnOwnClick(DuiLib::TNotifyUI& msg) override;
  bool OnPanelNotify(DuiLib::TNotifyUI& msg) override;
  void GiveControllerTheStock() override;
  void BlankQuoteLabels() override;
  void ClearOwnLists() override { ClearTradeLists(); }

 private:
  // The member list, prepared as the analysis area's first step; false when it is missing.
  bool PrepareConstituentList();
  void ShowTradeDetails();
  // The newest ticks that fit the tick list, oldest first.
  void FillTickList();
  void AttachTradeColumns();
  // The trade-detail columns from |first| (-1: the last page).
  void FillTradeDetails(int first);
  // A page of the columns back or forward (the page buttons).
  void PageTradeDetails(bool forward);
  void ClearTradeLists();
  DuiLib::CControlUI* Label(const wchar_t* name) const { return FindPanelControl(name); }

  std::unique_ptr<CBlockStockController> controller_;
  std::unique_ptr<BlockStockAnalysis> analysis_;
  ConstituentList constituents_{ConstituentList::PanelKind::kBlock};
  std::vector<data_center::structs::TickItem> ticks_;
  std::unique_ptr<trade_lists::TradeDetailColumns> tradeColumns_;
  int tradeFirstRow_ = 0;
  bool tradeFollowsEnd_ = true;
};

// The detail tab layout's creator for the block kind: the panel, its holder set, created inside
// owners.layout with |pump|; null (and nothing left in the layout) when it does not build.
SingleDetailPanelBase* CreateBlockStockPanel(const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump);
