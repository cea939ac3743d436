// MarketHushenToolForeignPanel: the foreign-capital tools (page 80), three options over one tab
// of two sub-pages: the organisation list (0), shown whole or narrowed to the followed
// organisations, and the stock pool (1). A sub-page is made on first use, tagged with its type
// and kept with its state; the followed-only flag lives in the organisation list, so it
// survives a visit to the pool. Other windows choose a view through
// IMarketHushenForeignPanelHandler: 0 the organisations, 1 the pool, 2 the followed list.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "panels/market/overview/market_page_base.h"
#include "shell/market_page_faces.h"

namespace DuiLib {
class CTabLayoutUI;
}

namespace longhubang_foreign {

class ForeignFollowedSwitch;

// The creator of a sub-page type, or null.
using ForeignSubPageCreators = std::function<MarketPageCreator(uint16_t type)>;
// The sub-pages the program has today.
MarketPageCreator BuiltInForeignSubPage(uint16_t type);

class MarketHushenToolForeignPanel : public market_overview::MarketPageOf<IMarketHushenForeignPanelHandler> {
 public:
  static constexpr uint16_t kType = 80;
  static constexpr uint16_t kBranchListType = 0;
  static constexpr uint16_t kStockPoolType = 1;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_foreign_panel.xml";

  // |creators| null: the program's own (BuiltInForeignSubPage).
  explicit MarketHushenToolForeignPanel(const PageCreateContext& context, ForeignSubPageCreators creators = nullptr);
  ~MarketHushenToolForeignPanel() override;

  // Selects the option of view |option| (0, 1, 2); its "selectchanged" then switches the view.
  // Any other number, or an option the layout lacks, does nothing.
  void SelectForeignOption(int32_t option) override;

  // Shows the sub-page of |type|, made on first use; a type without a sub-page is logged and
  // the tab stays as it was.
  void SwitchToType(uint16_t type);
  // The child of tab_main tagged |type|, or null.
  DuiLib::CControlUI* GetPanelByType(uint16_t type) const;
  DuiLib::CTabLayoutUI* tab() const { return tab_; }

 protected:
  MarketPageCreator SubPageCreator(uint16_t type) override;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;
  void* HandlerInterface() override { return static_cast<IMarketHushenForeignPanelHandler*>(this); }
  // The organisation list shown, with its followed-only flag brought to |only_liked|; the list
  // is rebuilt only when the flag changed.
  void ShowBranchList(bool only_liked);
  ForeignFollowedSwitch* branch_page() const;

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);

  ForeignSubPageCreators creators_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
};

// Registers the container as page 80; the count registered.
int RegisterForeignPages();

}  // namespace longhubang_foreign
