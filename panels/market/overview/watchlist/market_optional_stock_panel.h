// MarketOptionalStockPanel: the watch-list page (page type 2). A thin container: the tab
// "optional_stock_tab" holds the watch-list board (sub-page 1, made at create) and the
// multi-chart view (sub-page 2, made on its first selection), each kept for the page's life;
// "op_switch_zx" and "op_switch_dgtl" switch between them. The page's outer listener of page
// calls goes to every board it makes.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "panels/market/overview/market_page_base.h"
#include "web/js_dialog_handler_base.h"

class MarketOptionalStockPanel : public market_overview::MarketPageOf<>, public CJsDialogHandlerBase {
 public:
  static constexpr uint16_t kPageType = 2;
  static constexpr uint16_t kBoardTab = 1;
  static constexpr uint16_t kMultiChartTab = 2;

  explicit MarketOptionalStockPanel(const PageCreateContext& context);
  ~MarketOptionalStockPanel() override;

  void SetJsListener(cefrel::IOnjsDialogHandler* listener) override;
  // The sub-page of |type| made so far (the first tab item tagged with it), or null.
  DuiLib::CControlUI* GetPanelByType(uint16_t type) const;
  // Selects the sub-page of |type|, made on first use.
  void SwitchToPanelCreatePanel(uint16_t type);
  DuiLib::CTabLayoutUI* tabs() const { return tabs_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;
  MarketPageCreator SubPageCreator(uint16_t type) override;

  DUI_DECLARE_MESSAGE_MAP()
  void OnSwitchBoard(DuiLib::TNotifyUI& msg);
  void OnSwitchMultiChart(DuiLib::TNotifyUI& msg);

  DuiLib::CTabLayoutUI* tabs_ = nullptr;
  cefrel::IOnjsDialogHandler* js_listener_ = nullptr;
};
