// MarketHushenToolSmMapPanel: the private-placement map (page 68), four options over a tab of
// two sub-pages made on first use: the trends page (0), which shows one of three stock pools,
// and the hooked-stock page (1). Three options lead to the trends page, each with its pool; the
// fourth to the hooked stocks. A sub-page is tagged with its type, which is how the container
// finds it again, and kept with its state until the container goes.
//
// The trends page is another page's work: its creator is registered (RegisterSmTrendsPage).
// Without one, choosing it logs the failure line and leaves the tab as it was.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "panels/market/overview/market_page_base.h"
#include "panels/market/private_equity/sm_map/sm_map_faces.h"

namespace DuiLib {
class CTabLayoutUI;
}

namespace private_equity {

// The creator of a sub-page type, or null.
using SmMapSubPages = std::function<MarketPageCreator(uint16_t type)>;
// The program's: the registered trends page (0) and the hooked-stock page (1).
MarketPageCreator SmMapSubPage(uint16_t type);

// The trends page's creator, once; false when one is registered or |creator| is null.
bool RegisterSmTrendsPage(MarketPageCreator creator);
void UnregisterSmTrendsPage();

class MarketHushenToolSmMapPanel : public market_overview::MarketPageOf<IMarketHushenToolSmMapPanelHandler> {
 public:
  static constexpr uint16_t kType = 68;
  static constexpr uint16_t kTrendsType = 0;
  static constexpr uint16_t kHookType = 1;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_sm_map_panel.xml";

  // |sub_pages| null: the program's own (SmMapSubPage).
  explicit MarketHushenToolSmMapPanel(const PageCreateContext& context, SmMapSubPages sub_pages = nullptr);
  ~MarketHushenToolSmMapPanel() override;

  void SelectPanelOption(int index) override;

  // Shows the sub-page of |type|, made on first use; then, for the trends page, |pool| (-1:
  // none told).
  void ShowSubPage(uint16_t type, int pool = -1);
  // The child of tab_main tagged |type|, or null.
  DuiLib::CControlUI* GetPanelByType(uint16_t type) const { return SubPageOfType(tab_, type); }
  DuiLib::CTabLayoutUI* tab() const { return tab_; }
  IMarketHushenSmPoolHandler* pool_selector() const { return pool_; }

 protected:
  MarketPageCreator SubPageCreator(uint16_t type) override;
  void* HandlerInterface() override { return static_cast<IMarketHushenToolSmMapPanelHandler*>(this); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);

  SmMapSubPages sub_pages_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  IMarketHushenSmPoolHandler* pool_ = nullptr;  // the trends page's, once it is made
};

// Registers the container as page 68; false when the type has a page.
bool RegisterSmMapPages();

}  // namespace private_equity
