/*
 * Turns the choice of a market button into a page inside one tab. OnSelectChanged maps the
 * button's name to a market number, and SwitchToMarket selects the child tagged with that number
 * or builds, tags and selects a new one from the SubPanels table. The tag is the only link between
 * number and child, so creation and lookup must agree on it. InitControls takes the same path for
 * the index page, and RegisterGlobalPages offers the same classes as pages of their own.
 */
#include "panels/market/overview/global/market_global_panel.h"

#include <memory>

#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/global/market_sub_panels.h"
#include "panels/market/overview/global/market_zhishu_panel.h"
#include "src/logmgr/fw_log.h"

namespace {

// The position is the market number minus one: global_jijin at index 3 gives market 4, which is
// kFundMarket. A new order here would open the wrong pages unless the numbers in SubPanels move
// along.
constexpr const wchar_t* kMarketButtons[] = {L"global_huangjin", L"global_ganggu", L"global_meigu", L"global_jijin",
                                             L"global_qihuo",    L"global_waihui", L"global_zhishu"};

// The sub-panel classes by market number, with their page types.
struct SubPanelRow {
  unsigned market;
  // Has to equal the type under which RegisterGlobalPages registers the same class, since it is
  // stamped on the embedded page too.
  uint16_t page_type;
  const char* name;
  MarketPageCreator creator;
};

// Built on the first call and unchanged afterwards, so the row pointers handed out by RowOf stay
// valid.
const std::vector<SubPanelRow>& SubPanels() {
  static const std::vector<SubPanelRow> rows = {
      {1, 4, "MarketHuangjinPanel", page_kit::KitPageCreator<MarketHuangjinPanel>()},
      {2, 5, "MarketGangguPanel", page_kit::KitPageCreator<MarketGangguPanel>()},
      {3, 6, "MarketMeiguPanel", page_kit::KitPageCreator<MarketMeiguPanel>()},
      {4, 7, "MarketJijinPanel", page_kit::KitPageCreator<MarketJijinPanel>()},
      {5, 8, "MarketQihuoPanel", page_kit::KitPageCreator<MarketQihuoPanel>()},
      {6, 9, "MarketWaihuiPanel", page_kit::KitPageCreator<MarketWaihuiPanel>()},
      {7, MarketZhishuPanel::kType, "MarketZhishuPanel", page_kit::KitPageCreator<MarketZhishuPanel>()},
  };
  return rows;
}

const SubPanelRow* RowOf(unsigned type) {
  for (const SubPanelRow& row : SubPanels())
    if (row.market == type) return &row;
  return nullptr;
}

// Gives an empty string, not null, for an unknown number, because the failure log prints the
// result with %s.
const char* ClassOf(unsigned type) {
  const SubPanelRow* row = RowOf(type);
  return row ? row->name : "";
}

uint16_t PageTypeOf(unsigned type) {
  const SubPanelRow* row = RowOf(type);
  return row ? row->page_type : 0;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketGlobalPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(L"selectchanged", MarketGlobalPanel::OnSelectChanged)
DUI_END_MESSAGE_MAP()

MarketGlobalPanel::MarketGlobalPanel(const PageCreateContext& context, const wchar_t* layout)
    : MarketPageOf(context, layout ? layout : L"panel_layout/market_global/market_global_panel.xml",
                   market_overview::MarketPageSpec{"MarketGlobalPanel", L"[MarketGlobalPanel]创建“全球”窗格失败！！！",
                                                   L"IMarketGlobalPanelHandler", L"", 2}) {}

std::vector<page_kit::RoleBinding> MarketGlobalPanel::Roles() {
  return {page_kit::OptionalRole("tab", L"global_tab", &tab_)};
}

// Succeeds even when the index page could not be built: that failure is logged, and the board
// stays up with its other markets.
bool MarketGlobalPanel::InitControls() {
  SwitchToMarket(kIndexMarket);
  return true;
}

// An override replaces only the creator; SwitchToMarket still takes the page type and the class
// name from the table.
MarketPageCreator MarketGlobalPanel::SubPanelCreator(unsigned type) const {
  const SubPanelRow* row = RowOf(type);
  return row ? row->creator : nullptr;
}

void MarketGlobalPanel::SwitchToMarket(unsigned type) {
  if (!tab_) {
    fw::log::LogError(L"[MarketGlobalPanel][SwitchToMarket]tab_global_ == NULL");
    return;
  }
  // The lookup comes first, so a market that was opened before is just selected again and keeps
  // its state.
  if (DuiLib::CControlUI* found = GetPanelByType(static_cast<int>(type))) {
    tab_->SelectItem(found);
    return;
  }
  if (type < 1 || type > kIndexMarket) {
    fw::log::LogError(L"[MarketGlobalPanel][SwitchToMarket]Unknown market, type:%d", static_cast<int>(type));
    return;
  }
  MarketPageCreator creator = SubPanelCreator(type);
  std::unique_ptr<IMarketPage> page;
  // An unknown creator leaves the page null, which ends in the same failure branch as a page that
  // does not build.
  if (creator) page = creator(PageCreateContext{PageTypeOf(type), GetManager(), std::wstring(), ClassOf(type)});
  // The type is set ahead of CreatePage, so the page has it while it builds.
  if (page) page->SetPageType(PageTypeOf(type));
  // A page that does not build has left nothing in the tab (the kit takes its layout out
  // again), so deleting it here leaves the tab no freed child.
  if (!page || !page->CreatePage(tab_, m_pNotifyPump)) {
    fw::log::LogError("[MarketGlobalPanel][SwitchToMarket]%s create failed", ClassOf(type));
    return;
  }
  DuiLib::CControlUI* control = page.release()->GetPageControl();  // the tab owns it now
  // Without this tag GetPanelByType would miss the page, and each later choice of the market would
  // build another one.
  control->SetTag(type);
  tab_->SelectItem(control);
}

DuiLib::CControlUI* MarketGlobalPanel::GetPanelByType(int type) const {
  if (!tab_) return nullptr;
  for (int i = 0; i < tab_->GetCount(); ++i) {
    if (tab_->GetItemAt(i)->GetTag() == static_cast<UINT_PTR>(type)) return tab_->GetItemAt(i);
  }
  return nullptr;
}

// The button comes first because its selectchanged notice is what leads to SwitchToMarket(4) and
// so to the fund page. The steering then acts on the child tagged 4 and is skipped when there is
// none or it is of another class.
void MarketGlobalPanel::ShowFundTab(int32_t fundType) {
  if (GetManager()) {
    if (auto* button = dynamic_cast<DuiLib::COptionUI*>(GetManager()->FindSubControlByName(this, L"global_jijin")))
      button->Selected(true);
  }
  if (auto* funds = dynamic_cast<MarketJijinPanel*>(GetPanelByType(kFundMarket))) funds->SelectJijinType(fundType);
}

void MarketGlobalPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  // Notices from other controls, or from an option that is not selected, must not switch the
  // market.
  if (!option || !option->IsSelected()) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  for (unsigned i = 0; i < sizeof(kMarketButtons) / sizeof(kMarketButtons[0]); ++i) {
    if (name == kMarketButtons[i]) {
      SwitchToMarket(i + 1);
      return;
    }
  }
}

namespace global_board {

// Adds up what the registrations return, so a caller can compare the sum with the number of pages
// it expects.
int RegisterGlobalPages() {
  int n = page_kit::RegisterKitPage<MarketGlobalPanel>(MarketGlobalPanel::kType);
  n += page_kit::RegisterKitPage<MarketHuangjinPanel>(4);
  n += page_kit::RegisterKitPage<MarketGangguPanel>(5);
  n += page_kit::RegisterKitPage<MarketMeiguPanel>(6);
  n += page_kit::RegisterKitPage<MarketJijinPanel>(7);
  n += page_kit::RegisterKitPage<MarketQihuoPanel>(8);
  n += page_kit::RegisterKitPage<MarketWaihuiPanel>(9);
  n += page_kit::RegisterKitPage<MarketZhishuPanel>(MarketZhishuPanel::kType);
  return n;
}

}  // namespace global_board
