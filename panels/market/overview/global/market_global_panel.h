// MarketGlobalPanel: the global board (page 14), a tab of market sub-panels that shows one at a
// time: gold (1), Hong Kong (2), US (3), funds (4), futures (5), foreign exchange (6) and the
// index page (7). A sub-panel is made on its market's first choice, tagged with its market
// number (how the board finds it again) and lives in global_tab until the board goes. The page
// controllers open the fund tab on a fund type through IMarketGlobalPanelHandler.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

#include "panels/market/overview/market_page_base.h"
#include "shell/market_page_faces.h"

class MarketJijinPanel;

class MarketGlobalPanel : public market_overview::MarketPageOf<IMarketGlobalPanelHandler> {
 public:
  static constexpr uint16_t kType = 14;
  static constexpr unsigned kFundMarket = 4;
  static constexpr unsigned kIndexMarket = 7;

  explicit MarketGlobalPanel(const PageCreateContext& context, const wchar_t* layout = nullptr);

  // Shows the sub-panel of market |type|, made on first use; an unknown number, a missing tab
  // or a sub-panel that does not build leave the tab as it was (logged).
  void SwitchToMarket(unsigned type);
  // The child of global_tab tagged |type|, or null.
  DuiLib::CControlUI* GetPanelByType(int type) const;
  DuiLib::CTabLayoutUI* tab() const { return tab_; }

  // Selects the fund market (made on first use) and steers it to |fundType|.
  void ShowFundTab(int32_t fundType) override;

 protected:
  // The creator of market |type|'s sub-panel, or null for a number the board does not know.
  virtual MarketPageCreator SubPanelCreator(unsigned type) const;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;
  void* HandlerInterface() override { return static_cast<IMarketGlobalPanelHandler*>(this); }

  DuiLib::CTabLayoutUI* tab_ = nullptr;

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
};

namespace global_board {
// Registers the board and its sub-panels as the pages of types 4 to 10 and 14; the count
// registered.
int RegisterGlobalPages();
}  // namespace global_board
