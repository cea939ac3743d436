/*
 * Hosts the private equity sub pages in one tab and carries messages between them. A sub page's
 * type number ties everything together: it indexes the option names, finds the registered maker
 * and looks up the built page in the tab. Picking an option switches the tab to its page, while
 * the notices about follows and fund searches are passed on to pages that are already built.
 * RegisterPrivateEquityPages has to run before the panel opens, since sub pages can only be made
 * from registered makers.
 */
#include "panels/market/private_equity/container/debate_panel.h"

#include <cwchar>
#include <memory>

#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/common/sub_page_notices.h"
#include "panels/market/private_equity/concern/my_concern_panel.h"
#include "panels/market/private_equity/container/overlook_panel.h"
#include "panels/market/private_equity/container/sub_page_registry.h"
#include "panels/market/private_equity/nsm/nsm_panel.h"
#include "panels/market/private_equity/pool/pool_panel.h"
#include "panels/market/private_equity/series/series_panel.h"
#include "panels/market/private_equity/smlj/smlj_panel.h"
#include "src/logmgr/fw_log.h"

namespace private_equity {

namespace {

// Options of other groups also send selectchanged; OnSelectChanged acts on this group alone.
constexpr const wchar_t kOptionGroup[] = L"group_pe_smlj";
// The position is the sub page type, so the order must match the type constants: index 4 is
// my-concerns. Each of the kSubPageCount places needs a name, because TypeOfOption compares them
// all without a null check.
constexpr const wchar_t* kOptions[kSubPageCount] = {
    L"option_pe_overlook", L"option_pe_herolist", L"option_pe_outstanding", L"option_pe_series",
    L"option_pe_myconcerns", L"option_pe_building", L"option_pe_locked", L"option_pe_bidding"};
// The list pages that keep follow changes made on the my-concerns page, in the order told.
constexpr int32_t kFollowingPages[] = {1, 2, 3, 5, 6, 7};
constexpr const wchar_t kLayout[] =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/"
    L"market_hushen_tool_pe_panel.xml";

// Ignores case and returns -1 for a null or unknown name.
int32_t TypeOfOption(const wchar_t* name) {
  for (int32_t type = 0; name && type < kSubPageCount; ++type) {
    if (wcscasecmp(name, kOptions[type]) == 0) return type;
  }
  return -1;
}

}  // namespace

// 20260930 gives 2026-09-30: 20260930 / 10000 = 2026, 202609 % 100 = 9 and 20260930 % 100 = 30.
// The remainders hold each part to its width, so the text is always 10 characters and fits the
// buffer; 0 gives 0000-00-00.
std::wstring QuoteDateText(uint32_t yyyymmdd) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%04u-%02u-%02u", yyyymmdd / 10000 % 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
  return text;
}

DUI_BEGIN_MESSAGE_MAP(MarketPrivateEquityDebatePanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(L"selectchanged", MarketPrivateEquityDebatePanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"UpdateMyConcernPage", MarketPrivateEquityDebatePanel::OnUpdateMyConcernPage)
DUI_ON_MSGTYPE(L"UpdateOtherPage", MarketPrivateEquityDebatePanel::OnUpdateOtherPage)
DUI_ON_MSGTYPE(L"SearchSmName", MarketPrivateEquityDebatePanel::OnSearchSmName)
DUI_END_MESSAGE_MAP()

MarketPrivateEquityDebatePanel::MarketPrivateEquityDebatePanel(const PageCreateContext& context, const wchar_t* layout)
    : MarketPageOf(context, layout ? layout : kLayout,
                   market_overview::MarketPageSpec{"MarketPrivateEquityDebatePanel",
                                                   L"MarketPrivateEquityDebatePanel::Create| 创建“私募论剑”窗格失败！！！",
                                                   L"", L"", 2}) {}

// Both controls are optional, so a layout may lack them; that is why the methods test tab_ and
// date_ before use.
std::vector<page_kit::RoleBinding> MarketPrivateEquityDebatePanel::Roles() {
  return {page_kit::OptionalRole("tab", L"privatequity_tab", &tab_),
          page_kit::OptionalRole("date", L"label_pe_newst_date", &date_)};
}

bool MarketPrivateEquityDebatePanel::InitControls() {
  ShowQuoteDate();
  // The page builds whether or not the hero list does.
  if (tab_) SwitchToPanelCreatePanel(kHeroListType);
  return true;
}

void MarketPrivateEquityDebatePanel::ShowQuoteDate() {
  if (!date_) return;
  data_center::CPTMinInfo previous;
  data_center::CPTMinInfo current;
  if (data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance()) store->GetCPTMin(1, previous, current);
  date_->SetText(QuoteDateText(current.dwTradeDate).c_str());
}

// Binds this panel as the container handed to the sub page. The returned creator holds a plain
// pointer to the panel and must not outlive it. An unregistered type gives an empty creator.
MarketPageCreator MarketPrivateEquityDebatePanel::SubPageCreator(uint16_t type) {
  SubPageMaker creator = SubPageMakerOf(type);
  if (!creator) return nullptr;
  return [creator, this](const PageCreateContext& context) { return creator(context, this); };
}

// Only looks up and never builds, so callers must expect null. The negative check comes before the
// cast, which would turn -1 into 65535.
IMarketPage* MarketPrivateEquityDebatePanel::GetPanelByType(int32_t type) {
  if (type < 0) return nullptr;
  return dynamic_cast<IMarketPage*>(SubPageOfType(tab_, static_cast<uint16_t>(type)));
}

// Makes a new page on each call without looking for one of the same type in the tab; ask
// GetPanelByType first to reuse a page. Returns null for a type out of range, a type without a
// maker or a failed build.
IMarketPage* MarketPrivateEquityDebatePanel::CreatePanelByType(int32_t type) {
  if (!tab_ || type < 0 || type >= kSubPageCount) return nullptr;
  MarketPageCreator creator = SubPageCreator(static_cast<uint16_t>(type));
  std::unique_ptr<IMarketPage> page =
      creator ? creator(PageCreateContext{static_cast<uint16_t>(type), GetManager(), std::wstring(), ""}) : nullptr;
  if (!page) return nullptr;
  page->SetPageType(static_cast<uint16_t>(type));
  // A page that does not build leaves nothing in the tab, so it is deleted here.
  if (!page->CreatePage(tab_, m_pNotifyPump)) {
    fw::log::LogError(L"MarketPrivateEquityDebatePanel::CreatePanelByType Failed, type:%d", static_cast<int>(type));
    return nullptr;
  }
  return page.release();  // the tab owns it now
}

IMarketPage* MarketPrivateEquityDebatePanel::CreateMyConcernPanel() { return CreatePanelByType(kMyConcernType); }

void MarketPrivateEquityDebatePanel::SwitchToPanelCreatePanel(int32_t type) {
  if (!tab_ || type < 0 || type >= kSubPageCount) return;
  // The class name is needed: this method hides the base class's method of the same name.
  MarketPageBase::SwitchToPanelCreatePanel(tab_, static_cast<uint16_t>(type));
}

// The option losing its selection is ignored, so one click leads to one switch.
void MarketPrivateEquityDebatePanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!option || !option->IsSelected() || !option->GetGroup() || wcscmp(option->GetGroup(), kOptionGroup) != 0) return;
  const int32_t type = TypeOfOption(option->GetName().GetData());
  if (type >= 0) SwitchToPanelCreatePanel(type);
}

// wParam tells which of the two lists is stale; other values do nothing. If the my-concerns page
// is not built, there is nothing to mark.
void MarketPrivateEquityDebatePanel::OnUpdateMyConcernPage(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  auto* concerns = FaceOf<IPeConcernLists>(GetPanelByType(kMyConcernType));
  if (!concerns) return;
  if (msg.wParam == static_cast<WPARAM>(ConcernList::kStocks)) concerns->MarkConcernListStale(ConcernList::kStocks);
  if (msg.wParam == static_cast<WPARAM>(ConcernList::kFunds)) concerns->MarkConcernListStale(ConcernList::kFunds);
}

void MarketPrivateEquityDebatePanel::OnUpdateOtherPage(DuiLib::TNotifyUI& msg) {
  const FollowChange* change = FollowChangeOf(msg);
  if (!msg.pSender || !change) return;
  // Types 0 and 4, the overlook and my-concerns pages, are left out. Pages not built yet are
  // skipped, and the change is not kept for them here.
  for (int32_t type : kFollowingPages) {
    if (auto* page = FaceOf<IPeFollowChangesTarget>(GetPanelByType(type))) page->QueueFollowChange(*change);
  }
}

void MarketPrivateEquityDebatePanel::OnSearchSmName(DuiLib::TNotifyUI& msg) {
  const std::wstring* name = SearchNameOf(msg);
  if (!name || name->empty()) return;
  const auto holder_type = static_cast<int32_t>(msg.lParam);
  // The switch comes first because the lookup below finds only a built page. The option is then
  // selected to match the page shown, and the search runs even if the option is not found.
  SwitchToPanelCreatePanel(kHeroListType);
  auto* hero = FaceOf<IPeFundSearch>(GetPanelByType(kHeroListType));
  if (!hero) return;
  if (DuiLib::CPaintManagerUI* manager = GetManager()) {
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(
            manager->FindSubControlByName(this, kOptions[kHeroListType])))
      option->Selected(true);
  }
  hero->SearchFund(*name, holder_type);
}

// The result tells only whether the container page was registered; the sub pages do not affect it.
bool RegisterPrivateEquityPages() {
  const bool page = page_kit::RegisterKitPage<MarketPrivateEquityDebatePanel>(MarketPrivateEquityDebatePanel::kType);
  RegisterSubPage(kOverlookType, [](const PageCreateContext& context, DuiLib::CControlUI*) -> std::unique_ptr<IMarketPage> {
    return std::make_unique<MarketPrivateEquityOverlookPanel>(context);
  });
  RegisterSubPage(kHeroListType, [](const PageCreateContext& context,
                                    DuiLib::CControlUI* container) -> std::unique_ptr<IMarketPage> {
    return std::make_unique<MarketPrivateEquitySmljPanel>(context, container);
  });
  RegisterSubPage(kOutstandingType, [](const PageCreateContext& context,
                                       DuiLib::CControlUI* container) -> std::unique_ptr<IMarketPage> {
    return std::make_unique<MarketPrivateEquityNsmPanel>(context, container);
  });
  RegisterSubPage(kSeriesType, [](const PageCreateContext& context,
                                  DuiLib::CControlUI* container) -> std::unique_ptr<IMarketPage> {
    return std::make_unique<MarketPrivateEquitySeriesPanel>(context, container);
  });
  RegisterSubPage(kMyConcernType, [](const PageCreateContext& context,
                                     DuiLib::CControlUI* container) -> std::unique_ptr<IMarketPage> {
    return std::make_unique<MarketPrivateEquityMyConcernPanel>(context, container);
  });
  // One class serves three sub pages. The kind is captured by value because the maker runs long
  // after the loop variable is gone.
  for (PoolKind kind : {PoolKind::kBuilding, PoolKind::kLocked, PoolKind::kBidding}) {
    RegisterSubPage(PoolNamesOf(kind).sub_page_type, [kind](const PageCreateContext& context,
                                                            DuiLib::CControlUI* container) -> std::unique_ptr<IMarketPage> {
      return std::make_unique<MarketPrivateEquityPoolPanel>(context, container, kind);
    });
  }
  return page;
}

}  // namespace private_equity
