// MarketHushenPanel: the Shanghai-Shenzhen quote board (page type 3). A tab layout whose tabs
// are made on first use and kept: the quote list (tab 1, MarketHushenHangqingBaojiaPanel) and
// the multi-stock view (tab 2, MarketHushenHangqingDuoGuTongLiePanel). The main window's
// navigation shows a quote category through IMarketHushenPanelHandler, which always returns
// to the quote list first. "switch_btn" toggles between the multi-stock view and the tab shown
// before it; "hshq_hqbj" returns to the quote list.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "panels/market/overview/market_page_base.h"
#include "shell/market_page_faces.h"

class MarketHushenHangqingBaojiaPanel;

class MarketHushenPanel : public market_overview::MarketPageOf<IMarketHushenPanelHandler> {
 public:
  static constexpr uint16_t kPageType = 3;
  static constexpr uint16_t kQuoteListTab = 1;
  static constexpr uint16_t kMultiStockTab = 2;

  explicit MarketHushenPanel(const PageCreateContext& context);
  ~MarketHushenPanel() override;

  // IMarketHushenPanelHandler: the quote list, showing |category| (no block code).
  void SelectQuoteCategory(int32_t category) override;

  // Selects the tab of |type|, made on first use; nothing without the tab layout.
  void SwitchToPanelCreatePanel(uint16_t type);
  // The tab of |type| made so far, or null.
  DuiLib::CControlUI* GetPanelByType(uint16_t type) const;
  MarketHushenHangqingBaojiaPanel* quote_list() const;
  uint16_t current_tab() const { return current_sub_type(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;
  void* HandlerInterface() override { return static_cast<IMarketHushenPanelHandler*>(this); }
  MarketPageCreator SubPageCreator(uint16_t type) override;

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectQuoteList(DuiLib::TNotifyUI& msg);
  void OnSwitchButton(DuiLib::TNotifyUI& msg);

  DuiLib::CTabLayoutUI* tabs_ = nullptr;
  DuiLib::COptionUI* switch_ = nullptr;
  DuiLib::COptionUI* quote_tab_ = nullptr;
  uint16_t previous_tab_ = 0;
};
