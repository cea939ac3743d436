// MarketZiXunPanel: the Shanghai-Shenzhen news page. Five news pages sit on the tabs of
// "hszx_tab"; the page owns one web control and moves it to whichever tab is selected, loading
// that tab's address there (a tab that still holds the control is not loaded again); the
// options of "hszx_tab_bar" select the tabs in their order. The
// page's own pop-ups open as web page tags of its window; the control is reloaded when the
// quote link is back; its loads are logged.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "panels/market/overview/webpages/web_page_base.h"
#include "ui/controls/control_holder.h"

namespace webpages {

// A tab page's address by the tab's name; false for a name the page does not know.
bool NewsTabAddress(const std::wstring& tab_name, std::wstring* address);

class MarketZiXunPanel : public WebPageOf<>, public duilib_base::CtrlHolderHandler {
 public:
  explicit MarketZiXunPanel(const PageCreateContext& context);
  ~MarketZiXunPanel() override;

  DuiLib::CControlUI* CreateHeldControl() override;
  bool OnBeforePopup(std::wstring url, CCefWebUI* web) override;
  CCefWebUI* held() const;

 private:
  std::vector<page_kit::RoleBinding> PageRoles() override;
  bool InitPage() override;
  bool OnTabSelect(void* param);
  void InitTabWeb(DuiLib::CControlUI* tab_page);
  void LoadTabWeb(DuiLib::CContainerUI* tab_page, const std::wstring& address);

  DuiLib::CTabLayoutUI* tabs_ = nullptr;
  DuiLib::CContainerUI* tab_bar_ = nullptr;  // its n-th option selects the n-th tab
  duilib_base::ControlHolder holder_{this};
};

}  // namespace webpages
