// MarketPrivateEquityDebatePanel: the private-fund tools page (type 65), a tab of eight
// sub-pages chosen by a row of options (sub_page_registry.h for the types). A sub-page is built
// the first time its option is chosen, tagged with its type and kept for the page's life; the
// hero list is built at once. The page shows the market's quote date and relays the sub-pages'
// notices (sub_page_notices.h): a follow changed on a list page marks a my-concerns list stale,
// one changed on the my-concerns page queues on every other list page already built, and a
// fund name searched brings the hero list forward.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/market/overview/market_page_base.h"
#include "shell/market_page_faces.h"

namespace private_equity {

// "yyyy-mm-dd" of a yyyymmdd date; 0 gives "0000-00-00".
std::wstring QuoteDateText(uint32_t yyyymmdd);

class MarketPrivateEquityDebatePanel : public market_overview::MarketPageOf<IMarketPrivateEquityDebatePanel> {
 public:
  static constexpr uint16_t kType = 65;

  explicit MarketPrivateEquityDebatePanel(const PageCreateContext& context, const wchar_t* layout = nullptr);

  IMarketPage* GetPanelByType(int32_t type) override;
  DuiLib::CContainerUI* GetSubPageContainer() override { return tab_; }
  IMarketPage* CreateMyConcernPanel() override;

  // Built but neither tagged nor selected; null for a missing tab, a type outside 0-7, a type
  // without a creator, or a sub-page that does not build.
  IMarketPage* CreatePanelByType(int32_t type);
  // The sub-page of |type|, built and tagged on first use, then selected.
  void SwitchToPanelCreatePanel(int32_t type);

  DuiLib::CTabLayoutUI* tab() const { return tab_; }
  DuiLib::CLabelUI* date_label() const { return date_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;
  MarketPageCreator SubPageCreator(uint16_t type) override;
  void ShowQuoteDate();

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnUpdateMyConcernPage(DuiLib::TNotifyUI& msg);
  void OnUpdateOtherPage(DuiLib::TNotifyUI& msg);
  void OnSearchSmName(DuiLib::TNotifyUI& msg);

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CLabelUI* date_ = nullptr;
};

// Registers the page as type 65's (false when the type has one) and the sub-pages built here.
bool RegisterPrivateEquityPages();

}  // namespace private_equity
