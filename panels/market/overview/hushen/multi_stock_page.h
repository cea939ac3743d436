// MarketHushenHangqingDuoGuTongLiePanel: the multi-stock tab of the Shanghai-Shenzhen board.
// Its charts are not built yet: the tab shows one line that says so.
//
// Thread safety: UI thread only.
#pragma once

#include <vector>

#include "panels/market/overview/market_page_base.h"

class MarketHushenHangqingDuoGuTongLiePanel : public market_overview::MarketPageOf<> {
 public:
  explicit MarketHushenHangqingDuoGuTongLiePanel(const PageCreateContext& context);
  ~MarketHushenHangqingDuoGuTongLiePanel() override;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override { return true; }

  DuiLib::CLabelUI* text_ = nullptr;
};
