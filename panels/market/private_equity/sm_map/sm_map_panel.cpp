/*
 * Turns the choice of an option into a sub-page of the tab and, for the trends options, a stock
 * pool. A select-change notice is looked up by option name in kOptions, and ShowSubPage then makes
 * or switches to the page before telling it the pool. The trends page's creator sits in one slot
 * shared by every container, so it must be registered before a container first needs that page.
 * SelectPanelOption takes the same path, since it only selects an option.
 */
#include "panels/market/private_equity/sm_map/sm_map_panel.h"

#include <strings.h>

#include <iterator>
#include <utility>

#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/sm_map/sm_hook_stock_panel.h"

namespace private_equity {

namespace {

// The options and what each shows; the hook option tells no pool.
struct OptionRow {
  const wchar_t* name;
  uint16_t type;
  int pool;
};
constexpr OptionRow kOptions[] = {
    {L"option_sm_cg_pool", MarketHushenToolSmMapPanel::kTrendsType, kSmHoldPool},
    {L"option_sm_jc_pool", MarketHushenToolSmMapPanel::kTrendsType, kSmAddPool},
    {L"option_sm_rc_pool", MarketHushenToolSmMapPanel::kTrendsType, kSmNewPool},
    {L"option_sm_hook_pool", MarketHushenToolSmMapPanel::kHookType, -1},
};
// What SelectPanelOption's indexes choose.
constexpr const wchar_t* kPanelOptions[] = {L"option_sm_cg_pool", L"option_sm_hook_pool"};

// A function-local static, so the slot is built on first use and a registration made during static
// initialisation finds it ready.
MarketPageCreator& TrendsCreator() {
  static MarketPageCreator creator;
  return creator;
}

}  // namespace

MarketPageCreator SmMapSubPage(uint16_t type) {
  switch (type) {
    case MarketHushenToolSmMapPanel::kTrendsType:
      return TrendsCreator();
    case MarketHushenToolSmMapPanel::kHookType:
      return page_kit::KitPageCreator<MarketSmHookStockPanel>();
    default:
      return nullptr;
  }
}

bool RegisterSmTrendsPage(MarketPageCreator creator) {
  // The first registration stands: replacing it takes an UnregisterSmTrendsPage first.
  if (!creator || TrendsCreator()) return false;
  TrendsCreator() = std::move(creator);
  return true;
}

void UnregisterSmTrendsPage() { TrendsCreator() = nullptr; }

DUI_BEGIN_MESSAGE_MAP(MarketHushenToolSmMapPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHushenToolSmMapPanel::OnSelectChanged)
DUI_END_MESSAGE_MAP()

MarketHushenToolSmMapPanel::MarketHushenToolSmMapPanel(const PageCreateContext& context, SmMapSubPages sub_pages)
    : MarketPageOf(context, kLayout,
                   market_overview::MarketPageSpec{"MarketHushenToolSmMapPanel", L"[MarketHushenPanel] 创建“沪深”窗格失败！！！",
                                                   kSmMapHandlerName, L"", 2}),
      sub_pages_(sub_pages ? std::move(sub_pages) : SmMapSubPages(SmMapSubPage)) {}

MarketHushenToolSmMapPanel::~MarketHushenToolSmMapPanel() = default;

std::vector<page_kit::RoleBinding> MarketHushenToolSmMapPanel::Roles() {
  return {page_kit::OptionalRole("tab", L"tab_main", &tab_)};
}

bool MarketHushenToolSmMapPanel::InitControls() {
  SetName(L"market_tool_block_container");
  ShowSubPage(kTrendsType, kSmHoldPool);
  return true;
}

MarketPageCreator MarketHushenToolSmMapPanel::SubPageCreator(uint16_t type) { return sub_pages_(type); }

void MarketHushenToolSmMapPanel::ShowSubPage(uint16_t type, int pool) {
  // Without the tab no sub-page is ever shown, and nothing is logged.
  if (!tab_) return;
  // Read before the switch, since afterwards the page is there whether or not it was just made.
  const bool made = GetPanelByType(type) != nullptr;
  DuiLib::CControlUI* page = SwitchToPanelCreatePanel(tab_, type);
  if (!page) return;
  // The face is looked up once, when the page is made. A page without it leaves pool_ null, and
  // later pools are then simply not told.
  if (type == kTrendsType && !made) pool_ = FaceOf<IMarketHushenSmPoolHandler>(dynamic_cast<IMarketPage*>(page));
  // The second option, for example, arrives as type 0 with pool 1 and ends in SelectPool(1); the
  // hook option arrives as type 1 with -1 and stops before this.
  if (type == kTrendsType && pool >= 0 && pool_) pool_->SelectPool(pool);
}

void MarketHushenToolSmMapPanel::SelectPanelOption(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kPanelOptions)) || !GetManager()) return;
  if (auto* option = dynamic_cast<DuiLib::COptionUI*>(GetManager()->FindSubControlByName(this, kPanelOptions[index])))
    option->Selected(true);
}

void MarketHushenToolSmMapPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  // A notice from an option that is not selected is dropped, so leaving an option cannot bring its
  // page back.
  if (!option || !option->IsSelected()) return;
  const DuiLib::CDuiString& name = option->GetName();
  for (const OptionRow& row : kOptions) {
    if (wcscasecmp(name.GetData(), row.name) == 0) {
      ShowSubPage(row.type, row.pool);
      return;
    }
  }
}

bool RegisterSmMapPages() {
  return page_kit::RegisterKitPage<MarketHushenToolSmMapPanel>(MarketHushenToolSmMapPanel::kType);
}

}  // namespace private_equity
