/*
 * Switches a tab layout between two strategy pages, building each one on first demand. A selection
 * change of one of the page's two options arrives in Notify, which maps the option's name to a
 * type; SelectTab goes the long way round, selecting the option and leaving the switch to the
 * notification that follows. SwitchToPanelCreatePanel is where both ways meet: it looks for a
 * child with the type's tag, creates one if there is none, and selects it. OnCreated has to find
 * the tab layout first, since without it the later switches do nothing.
 */
#include "panels/market/picking/pioneer/pioneer_platform_panel.h"

#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/pioneer/pioneer_strategy_panel.h"
#include "panels/market/tools/pick/mass_selection_strategy_panel.h"
#include "src/logmgr/fw_log.h"

namespace {

constexpr const wchar_t* kPioneerOption = L"option_wanward_stratefy";
constexpr const wchar_t* kMassSelectionOption = L"option_mass_selection_strategy";

}  // namespace

MarketHushenToolPioneerPlatformPanel::MarketHushenToolPioneerPlatformPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout) {}

MarketHushenToolPioneerPlatformPanel::~MarketHushenToolPioneerPlatformPanel() {
  // The manager holds a raw pointer to this page, so it is taken back before the page goes;
  // notifying_ limits that to a registration that succeeded.
  if (notifying_ && GetManager()) GetManager()->RemoveNotifier(this);
}

bool MarketHushenToolPioneerPlatformPanel::OnCreated() {
  tab_main_ = GetManager() ? dynamic_cast<DuiLib::CTabLayoutUI*>(GetManager()->FindSubControlByName(this, L"tab_main"))
                           : nullptr;
  // The window's notifications reach the page here; it takes those of its two options.
  if (GetManager()) notifying_ = GetManager()->AddNotifier(this);
  SwitchToPanelCreatePanel(kMassSelectionPage);
  return true;
}

void MarketHushenToolPioneerPlatformPanel::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType != DUI_MSGTYPE_SELECTCHANGED || !msg.pSender) return;
  bool ours = false;
  // Walks from the sender up through its parents until it meets this page, because the notifier
  // hears the whole window and a control elsewhere may bear the same name.
  for (DuiLib::CControlUI* c = msg.pSender; c && !ours; c = c->GetParent()) ours = c == this;
  if (!ours) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == kPioneerOption) {
    SwitchToPanelCreatePanel(kPioneerPage);
  } else if (name == kMassSelectionOption) {
    SwitchToPanelCreatePanel(kMassSelectionPage);
  }
}

void MarketHushenToolPioneerPlatformPanel::SelectTab(int type) {
  // A type other than 0 or 1 yields no name and leaves the tab as it is.
  const wchar_t* name = type == kPioneerPage ? kPioneerOption : type == kMassSelectionPage ? kMassSelectionOption : nullptr;
  if (!name || !GetManager()) return;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(GetManager()->FindSubControlByName(this, name));
  // Selecting raises "selectchanged" unless it was selected already, and that switches the tab.
  if (option) option->Selected(true);
}

DuiLib::CControlUI* MarketHushenToolPioneerPlatformPanel::GetPanelByType(uint16_t type) const {
  if (!tab_main_) return nullptr;
  for (int i = 0; i < tab_main_->GetCount(); ++i) {
    DuiLib::CControlUI* page = tab_main_->GetItemAt(i);
    if (page && page->GetTag() == type) return page;
  }
  return nullptr;
}

void MarketHushenToolPioneerPlatformPanel::SwitchToPanelCreatePanel(uint16_t type) {
  if (!tab_main_) return;
  DuiLib::CControlUI* page = GetPanelByType(type);
  // Lookup comes before creation, so a second switch to type 1 finds the page tagged 1 and does
  // not build another.
  if (!page) page = CreatePanel(type);
  if (!page) {
    fw::log::LogError(L"MarketHushenToolPioneerPlatformPanel::SwitchToPanelCreatePanel Failed, type:%d", type);
    return;
  }
  tab_main_->SelectItem(page);
}

DuiLib::CControlUI* MarketHushenToolPioneerPlatformPanel::CreatePanel(uint16_t type) {
  if (!tab_main_) return nullptr;
  DuiLib::CControlUI* page = nullptr;
  // No pump of their own: each joins the one the platform registered on, as a nested page does.
  if (type == kPioneerPage) {
    auto* pioneer_page = new MarketHuShenToolPioneerStrategyPanel(GetManager());
    pioneer_page->Create(tab_main_, nullptr);
    page = pioneer_page;
  } else if (type == kMassSelectionPage) {
    auto* mass_page = new MarketHuShenToolMassSelectionStrategyPanel(GetManager());
    mass_page->Create(tab_main_, nullptr);
    page = mass_page;
  } else {
    return nullptr;
  }
  // A page whose create failed is still tagged and selected: it shows nothing.
  page->SetTag(type);
  return page;
}

namespace pioneer {

bool RegisterPioneerPlatformPage() {
  return page_kit::RegisterKitPage<MarketHushenToolPioneerPlatformPanel>(MarketHushenToolPioneerPlatformPanel::kType);
}

}  // namespace pioneer
