// MarketHushenToolPioneerPlatformPanel: the page of the pioneer platform, a tab container of
// two strategy pages: the mass-selection page (type 1, shown first) and the pioneer strategy
// page (type 0). Each is created the first time its tab is chosen, tagged with its type, kept
// in the tab layout for good and selected on later switches. Each starts and stops its own
// data with its own visibility; the container has no data of its own.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/picking/pioneer/strategy_platform_handler.h"

class MarketHushenToolPioneerPlatformPanel
    : public page_kit::KitPageWith<IMarketHushenWanwardStrategyPlatformPanelHandler>,
      public DuiLib::INotifyUI {
 public:
  static constexpr uint16_t kType = 76;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_pioneer_paltform_panel.xml";
  // The strategy pages' types: the tags of the created pages.
  static constexpr uint16_t kPioneerPage = 0;
  static constexpr uint16_t kMassSelectionPage = 1;

  explicit MarketHushenToolPioneerPlatformPanel(const PageCreateContext& context);
  ~MarketHushenToolPioneerPlatformPanel() override;

  // IMarketHushenWanwardStrategyPlatformPanelHandler.
  void SelectTab(int type) override;

  DuiLib::CTabLayoutUI* tab_layout() const { return tab_main_; }
  // The created page of |type| in the tab layout, or null.
  DuiLib::CControlUI* GetPanelByType(uint16_t type) const;

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {}; }
  bool OnCreated() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

  void SwitchToPanelCreatePanel(uint16_t type);
  DuiLib::CControlUI* CreatePanel(uint16_t type);

  DuiLib::CTabLayoutUI* tab_main_ = nullptr;
  bool notifying_ = false;
};

namespace pioneer {
// Registers the platform page with the page kit; false when its type already had a page.
bool RegisterPioneerPlatformPage();
}  // namespace pioneer
