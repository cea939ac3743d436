/*
 * Hosts the organisation list and the stock pool as two sub-pages of one tab and drives them from
 * three options. OnSelectChanged turns the name of the selected option into a sub-page type; the
 * first and third options share type 0 and differ only in the followed-only flag, which is set
 * through ForeignFollowedSwitch. SelectForeignOption merely selects an option, so a call from
 * another window takes the same path as a click.
 */
#include "panels/market/longhubang/foreign/foreign_panel.h"

#include <utility>

#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/foreign/branch_list_panel.h"
#include "panels/market/longhubang/foreign/stock_pool_panel.h"
#include "panels/market/longhubang/foreign/followed_switch.h"

namespace longhubang_foreign {

namespace {

constexpr const wchar_t* kBranchOption = L"option_waizi_jigoubang";
constexpr const wchar_t* kPoolOption = L"option_waizi_stock_pool";
constexpr const wchar_t* kLikeOption = L"option_waizi_like";

// The option of each view number.
constexpr const wchar_t* kViewOptions[] = {kBranchOption, kPoolOption, kLikeOption};

}  // namespace

// Stands in when the container is built without creators of its own. Null means that the type has
// no sub-page.
MarketPageCreator BuiltInForeignSubPage(uint16_t type) {
  if (type == MarketHushenToolForeignPanel::kBranchListType) return page_kit::KitPageCreator<MarketForeignBranchListPanel>();
  if (type == MarketHushenToolForeignPanel::kStockPoolType)
    return page_kit::KitPageCreator<MarketHuShenToolForeignStockPoolPanel>();
  return nullptr;
}

DUI_BEGIN_MESSAGE_MAP(MarketHushenToolForeignPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHushenToolForeignPanel::OnSelectChanged)
DUI_END_MESSAGE_MAP()

MarketHushenToolForeignPanel::MarketHushenToolForeignPanel(const PageCreateContext& context,
                                                           ForeignSubPageCreators creators)
    : MarketPageOf(context, kLayout,
                   market_overview::MarketPageSpec{"MarketHushenToolForeignPanel",
                                                   L"[MarketHushenPanel] 创建“沪深”窗格失败！！！",
                                                   L"IMarketHushenForeignPanelHandler", L"", 2}),
      creators_(creators ? std::move(creators) : ForeignSubPageCreators(BuiltInForeignSubPage)) {}

MarketHushenToolForeignPanel::~MarketHushenToolForeignPanel() = default;

// The tab is bound as optional, so tab_ can stay null; SwitchToType tests it for that reason.
std::vector<page_kit::RoleBinding> MarketHushenToolForeignPanel::Roles() {
  return {page_kit::OptionalRole("tab", L"tab_main", &tab_)};
}

// Only the organisation list is made at start; the pool waits until its option is first chosen. A
// layout without the tab still counts as a success.
bool MarketHushenToolForeignPanel::InitControls() {
  SwitchToType(kBranchListType);
  return true;
}

// The type is checked before creators_ is asked, so a creator function passed in by the caller is
// not called with a number other than 0 or 1.
MarketPageCreator MarketHushenToolForeignPanel::SubPageCreator(uint16_t type) {
  if (type != kBranchListType && type != kStockPoolType) return nullptr;
  return creators_(type);
}

void MarketHushenToolForeignPanel::SelectForeignOption(int32_t option) {
  if (option < 0 || option >= static_cast<int32_t>(sizeof(kViewOptions) / sizeof(kViewOptions[0]))) return;
  // The cast gives null both for a name that the layout lacks and for a control that is not an
  // option. For example, view 2 looks up option_waizi_like, while -1 and 3 have already returned
  // above.
  auto* control = dynamic_cast<DuiLib::COptionUI*>(GetManager()->FindSubControlByName(this, kViewOptions[option]));
  if (control) control->Selected(true);
}

void MarketHushenToolForeignPanel::SwitchToType(uint16_t type) {
  // Without the tab no sub-page is ever shown, and nothing is logged.
  if (tab_) SwitchToPanelCreatePanel(tab_, type);
}

DuiLib::CControlUI* MarketHushenToolForeignPanel::GetPanelByType(uint16_t type) const {
  return SubPageOfType(tab_, type);
}

// Casts across from the control to the interface; null when the sub-page does not exist yet or
// does not implement ForeignFollowedSwitch.
ForeignFollowedSwitch* MarketHushenToolForeignPanel::branch_page() const {
  return dynamic_cast<ForeignFollowedSwitch*>(GetPanelByType(kBranchListType));
}

// The switch has to come first: the list page is made on first use, and branch_page finds it only
// after that.
void MarketHushenToolForeignPanel::ShowBranchList(bool only_liked) {
  SwitchToType(kBranchListType);
  ForeignFollowedSwitch* branches = branch_page();
  // The same view chosen again keeps the list as it is.
  if (!branches || branches->only_liked() == only_liked) return;
  // The flag goes before the rebuild, because SetOnlyLiked does not touch the shown rows itself.
  branches->SetOnlyLiked(only_liked);
  branches->ShowHolderList();
}

void MarketHushenToolForeignPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == kBranchOption) {
    ShowBranchList(false);
  } else if (name == kPoolOption) {
    SwitchToType(kStockPoolType);
  } else if (name == kLikeOption) {
    ShowBranchList(true);
  }
}

int RegisterForeignPages() {
  return page_kit::RegisterPageCreator(MarketHushenToolForeignPanel::kType,
                                       page_kit::KitPageCreator<MarketHushenToolForeignPanel>())
             ? 1
             : 0;
}

}  // namespace longhubang_foreign
