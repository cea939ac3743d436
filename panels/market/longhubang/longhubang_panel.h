// MarketLongHuBangPanel: the daily top-trader list (page 50), a row of options over a tab of
// sub-pages, one shown at a time: the latest list (1), the compound-filter list (2), branch
// statistics (3), famous seats (4) and the general statistics (5). A sub-page is made on its
// first choice, tagged with its type (how the container finds it again) and kept in lhb_tab,
// with its state, until the container goes. The latest list is made with the container.
//
// The sub-pages come from a table of creators (type → creator); a type without one is no
// sub-page: its switch logs the failure line and leaves the tab as it was.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "panels/market/overview/market_page_base.h"

namespace DuiLib {
class CTabLayoutUI;
}

namespace longhubang {

// The creator of a sub-page type, or null.
using SubPageCreators = std::function<MarketPageCreator(uint16_t type)>;
// The sub-pages the program has: the latest list (1), the branch statistics (3), the famous seats
// (4) and the general statistics (5).
MarketPageCreator BuiltInSubPage(uint16_t type);

class MarketLongHuBangPanel : public market_overview::MarketPageOf<> {
 public:
  static constexpr uint16_t kType = 50;
  static constexpr uint16_t kLatestType = 1;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/market_longhubang_panel.xml";

  // |creators| null: the program's own (BuiltInSubPage).
  explicit MarketLongHuBangPanel(const PageCreateContext& context, SubPageCreators creators = nullptr);
  ~MarketLongHuBangPanel() override;

  // Shows the sub-page of |type|, made on first use.
  void SwitchToType(uint16_t type);
  // The child of lhb_tab tagged |type|, or null.
  DuiLib::CControlUI* GetPanelByType(uint16_t type) const;
  DuiLib::CTabLayoutUI* tab() const { return tab_; }

 protected:
  MarketPageCreator SubPageCreator(uint16_t type) override;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);

  SubPageCreators creators_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CControlUI* yztp_option_ = nullptr;
};

// Registers the container as page 50; the count registered.
int RegisterLongHuBangPages();

}  // namespace longhubang
