/*
 * Opens and switches what a secondary window shows: market pages, stock details and web pages,
 * with a tag in the strip for what is shown. Requests usually arrive through the Async methods,
 * which post to the UI thread; the posted method then finds or builds the panel, selects it, shows
 * its tag through m_pageTabMgr and sets the view mode. Panels are kept by page type or detail kind
 * and used again. SetControls and SetPageTagBar have to run first, since showing a page or a
 * detail fails without the controls. Detach must run before those controls are destroyed, because
 * they are held as raw pointers.
 */
#include "app/windows/secondary/sub_main_panel_controller.h"

#include <algorithm>

#include "app/login/login_frame.h"
#include "shell/market_page_faces.h"
#include "app/shell/page_controller/store_lookups.h"
#include "app/shell/page_controller/tag_limit.h"
#include "shell/ui_signals.h"
#include "app/windows/secondary/sub_page_types.h"
#include "base/task/app_loops.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "panels/stock/single/single_stock_handler.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/msg_box.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace {

// Item positions in the page area, used by SetViewMode only. They are not view modes: web is item
// 1 but mode 4.
constexpr int kSubMarketItem = 0;
constexpr int kSubWebItem = 1;
constexpr int kSubDetailItem = 2;
// View modes share one number space with the detail kinds, which ShowDetail passes to SetViewMode
// unchanged. SetViewMode compares with these two first, so a detail kind of 0 or 4 would never
// reach its detail branch.
constexpr int32_t kSubViewMarket = 0;
constexpr int32_t kSubViewWeb = 4;
constexpr int16_t kSubWebOwnTitle = 7;     // keeps the caller's title, not the page's
constexpr int16_t kSubWebAlwaysReload = 5;
constexpr uint16_t kSubOptionKeep = global::PanelOptionKeepCurrent;

// GetInterface returns an untyped pointer, so the cast is unchecked: Face must be exactly the type
// the control hands out under that name. A null control gives null, which lets callers chain a
// lookup straight into this.
template <class Face>
Face* SubFaceOf(DuiLib::CControlUI* control, const wchar_t* name) {
  return control ? static_cast<Face*>(control->GetInterface(name)) : nullptr;
}

// What the controller calls of a detail panel's handler, the same for the three kinds. A kind
// whose handler lacks an entry action skips it.
struct SubDetailFaces {
  ISingleStockHanlder* single = nullptr;
  IBlockStockHandle* block = nullptr;
  IIndexStockHandle* index = nullptr;

  // Looks up the face for the given kind and leaves the others null, so the methods below can test
  // each pointer without knowing the kind. With a null panel they do nothing, and Current returns
  // 0.
  SubDetailFaces(int32_t kind, SingleDetailPanelBase* panel) {
    DuiLib::CControlUI* control = panel ? panel->GetPanelControl() : nullptr;
    if (kind == kDetailSingleStock) single = SubFaceOf<ISingleStockHanlder>(control, kSingleStockHandlerInterface);
    if (kind == kDetailBlock) block = SubFaceOf<IBlockStockHandle>(control, kBlockStockHandlerInterface);
    if (kind == kDetailIndex) index = SubFaceOf<IIndexStockHandle>(control, kIndexStockHandlerInterface);
  }
  void Refresh() {
    if (single) single->SyncPeriodOption();
    if (block) block->SyncPeriodOption();
    if (index) index->SyncPeriodOption();
  }
  void Apply(uint16_t option) {
    if (single) single->SelectPeriodOption(option);
    if (block) block->SelectPeriodOption(option);
    if (index) index->SelectPeriodOption(option);
  }
  // 0 stands for no reachable handler, for example before a detail was ever shown.
  uint16_t Current() {
    if (single) return single->GetPeriod();
    if (block) return block->GetPeriod();
    if (index) return index->GetPeriodCode();
    return 0;
  }
  void First() {
    if (single) single->SelectStockInfoOption();
    if (index) index->SelectStockInfoOption();
  }
  void Second() {
    if (single) single->SelectTradeDetailsOption();
  }
  void Third() {
    if (single) single->ResetPeriodOption();
    if (block) block->ResetPeriodOption();
    if (index) index->ResetPeriodOption();
  }
};

}  // namespace

SubMainPanelController::SubMainPanelController(DuiLib::CControlUI* rootPanel)
    : SubMainPanelController(rootPanel, Services()) {}

// The initialisers of m_jsCommands and m_loginFrame read m_services, not the moved-from parameter.
// Members are initialised in declaration order, so m_services must stay declared ahead of both in
// the class.
SubMainPanelController::SubMainPanelController(DuiLib::CControlUI* rootPanel, Services services)
    : m_rootPanel(rootPanel),
      m_services(std::move(services)),
      m_jsCommands(this, PageJsCommands::Options{L"SubMainPanelController", false, true},
                   m_services.sqlOperator ? m_services.sqlOperator : &SqliteOperator::Default()),
      m_loginFrame(m_services.makeLoginFrame),
      m_webPanels(WebTagPanels::Listeners{this, this, this}, &m_pageTabMgr, kSubWebOwnTitle, kSubWebAlwaysReload) {
  // Services the caller left empty get the program's own functions here, so the methods below call
  // them without testing for null.
  if (m_services.pageTypes.empty()) m_services.pageTypes = SubPageTypeTable();
  if (!m_services.msgBox) m_services.msgBox = ShowMsgBox;
  if (!m_services.detailPanelCreator) m_services.detailPanelCreator = CreateDetailPanel;
  if (!m_services.webPanelCreator) m_services.webPanelCreator = CreateWebLayoutPanel;
  // m_loginFrame was already built from the empty factory in the initialiser list, so it is
  // replaced as a whole; filling in m_services.makeLoginFrame now would not reach it.
  if (!m_services.makeLoginFrame) {
    m_loginFrame = LoginFrameOpener([]() -> std::unique_ptr<duilib_base::FrameBase> {
      return MakeOwnedLoginFrame(LoginFrame::kPasswordPage);
    });
  }
  if (!m_services.isShSzSingleStock) m_services.isShSzSingleStock = StoreIsShSzSingleStock;
  if (!m_services.codeTableEntry) m_services.codeTableEntry = StoreCodeTableEntry;
  // Has to follow the default for pageTypes above, or a caller that gave no table would have its
  // titles filled from an empty one.
  FillSubPageTitles(m_services.pageTypes);
}

// Posted calls that have not run yet are revoked, since they would otherwise reach a destroyed
// object.
SubMainPanelController::~SubMainPanelController() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_taskFactory.RevokeAll();
  m_pageTabMgr.SetTagBar(nullptr);
}

// Replaces the whole set. The controls are borrowed from the panel's layout, and the methods test
// the ones they need, so a call made before this fails quietly.
void SubMainPanelController::SetControls(const Controls& controls) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_controls = controls;
}

// The bar is kept twice: the tag manager shows tags on it, while m_pageTagBar serves the tag limit
// check and the hidden item lookup. Both must be changed together.
void SubMainPanelController::SetPageTagBar(CTagTabLayoutUI* bar) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_pageTagBar = bar;
  m_pageTabMgr.SetTagBar(bar);
}

// Cuts the ties to the panel while the controller itself may live on, for it is reference counted
// and ShowLoginFrame can still hold it. Afterwards RootWindow, GetPage and DetailArea give null,
// so a late call ends early instead of touching a destroyed control. Clearing the page and detail
// maps deletes no panel, as they hold plain pointers.
void SubMainPanelController::Detach() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_taskFactory.RevokeAll();
  m_pageTabMgr.SetTagBar(nullptr);
  m_pageTagBar = nullptr;
  m_controls = Controls();
  m_rootPanel = nullptr;
  m_pagePanels.clear();
  m_detailPanels.clear();
  m_webPanels.Clear();
}

// ---------------------------------------------------------------------------------------------
// Market pages.

pagetag::INavigateTabActiveHandler* SubMainPanelController::NavigateHandler() const {
  return SubFaceOf<pagetag::INavigateTabActiveHandler>(m_rootPanel, L"INavigateTabActiveHandler");
}

bool SubMainPanelController::GetPageTitle(uint16_t type, std::wstring& title) { return GetSubPageTitle(type, title); }

bool SubMainPanelController::GetPageNavFlag(uint16_t type) { return GetSubPageNavFlag(type); }

// Builds a page on its first request and selects the same control on later ones. The tag and the
// view mode come last, so a page that cannot be built leaves the current tag and view in place.
bool SubMainPanelController::SwitchToPage(uint16_t type, DuiLib::CNotifyPump* pump) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const bool navigate = GetPageNavFlag(type);
  if (m_controls.navigateArea) m_controls.navigateArea->SetVisible(navigate);
  if (!navigate && m_controls.navigate) {
    // Page type 0 has no items: the column is emptied.
    m_controls.navigate->SetGroupId(0);
    m_controls.navigate->InitItems(m_navTable.Count(0), 0);
  }
  if (!m_controls.marketTab) return false;
  DuiLib::CControlUI* page = GetPage(type);
  if (!page) {
    // CreatePage records the new control in m_pagePanels, from where the second GetPage call reads
    // it.
    if (!CreatePage(type, m_controls.marketTab, pump)) return false;
    page = GetPage(type);
  }
  m_controls.marketTab->SelectItem(page);
  ShowMarketPageTag(type);
  SetViewMode(kSubViewMarket);
  return true;
}

// Fails for a type without a row in the table or a row without a creator. It does not look for an
// existing page, so a second call for a type would build another one and replace the map entry;
// SwitchToPage checks GetPage first.
bool SubMainPanelController::CreatePage(uint16_t type, DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const PageTypeRow* row = FindPageTypeRow(m_services.pageTypes, type);
  if (!parent || !row || !row->creator) return false;
  PageCreateContext context;
  context.type = type;
  context.manager = parent->GetManager();
  context.pageClass = row->pageClass;
  GetPageTitle(type, context.title);
  std::unique_ptr<IMarketPage> page = row->creator(context);
  // Until this succeeds the unique_ptr still owns the page, so a failed build is deleted on
  // return.
  if (!page || !page->CreatePage(parent, pump)) return false;
  // The parent's tree owns the page from here on.
  IMarketPage* created = page.release();
  // The wiring is a set of bits. Only rows with the kWireJs bit have their script calls sent to
  // this controller.
  if (row->wiring & kWireJs) created->SetJsListener(this);
  // The map keeps the page's control, not the page, because that is what SelectItem takes and what
  // GetPage's callers ask for a handler face.
  m_pagePanels[type] = created->GetPageControl();
  return true;
}

// The tag carries the panel as its handler, so bringing the tag to front later calls the panel's
// OnTagActive with this page type and index 0.
void SubMainPanelController::ShowMarketPageTag(uint16_t type) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  pagetag::tagPageTagData data;
  data.kind = pagetag::kTagMarket;
  data.market.pageType = type;
  data.market.index = 0;
  data.market.handler = NavigateHandler();
  navigatetab::NavigateItemInfo item;
  // The title joins the page's title and that of its first navigate item with nothing between: "A"
  // and "B" give "AB". Without such an item no title is set here.
  if (GetItemInfo(type, 0, item)) {
    std::wstring title;
    GetPageTitle(type, title);
    data.title = title + item.title.GetData();
  }
  m_pageTabMgr.ShowPageTag(data);
}

// Picks the item of the page area and hides the areas that do not belong to the mode. Detail kinds
// are passed in directly, so the values from kDetailSingleStock to kDetailIndex all lead to the
// detail item. Any other unknown mode changes nothing.
void SubMainPanelController::SetViewMode(int32_t mode) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!m_controls.pageArea || !m_controls.marketTab) return;
  DuiLib::CTabLayoutUI* web = WebArea();
  CSingleDetailTabLayoutUI* detail = DetailArea();
  auto hideWhenShown = [](DuiLib::CControlUI* control) {
    if (control && control->IsVisible()) control->SetVisible(false);
  };
  if (mode == kSubViewMarket) {
    m_controls.pageArea->SelectItem(kSubMarketItem);
    m_controls.marketTab->SetVisible(true);
    hideWhenShown(web);
    hideWhenShown(detail);
  } else if (mode == kSubViewWeb) {
    m_controls.pageArea->SelectItem(kSubWebItem);
    m_controls.marketTab->SetVisible(false);
    if (web) web->SetVisible(true);
    hideWhenShown(detail);
  } else if (mode >= kDetailSingleStock && mode <= kDetailIndex) {
    m_controls.pageArea->SelectItem(kSubDetailItem);
    m_controls.marketTab->SetVisible(false);
    hideWhenShown(web);
  }
}

DuiLib::CControlUI* SubMainPanelController::GetPage(uint16_t type) const {
  if (!m_controls.marketTab) return nullptr;
  auto it = m_pagePanels.find(type);
  return it == m_pagePanels.end() ? nullptr : it->second;
}

void SubMainPanelController::ShowZixuanPanel(DuiLib::CNotifyPump* pump) { SwitchToPage(2, pump); }

void SubMainPanelController::ShowHushenBaojia(const global::HushenHangqingBaojiaType& kind,
                                              DuiLib::CNotifyPump* pump) {
  // The page must exist before its handler can be asked for. If the switch fails and there is no
  // such page, GetPage gives null, the face is null too, and the category is dropped.
  SwitchToPage(3, pump);
  if (auto* h = SubFaceOf<IMarketHushenPanelHandler>(GetPage(3), L"IMarketHushenPanelHandler"))
    h->SelectQuoteCategory(kind);
}

void SubMainPanelController::ShowGlobalJijin(const global::GlobalJijinType& kind, DuiLib::CNotifyPump* pump) {
  SwitchToPage(14, pump);
  if (auto* h = SubFaceOf<IMarketGlobalPanelHandler>(GetPage(14), L"IMarketGlobalPanelHandler")) h->ShowFundTab(kind);
}

bool SubMainPanelController::GetItemInfo(uint16_t type, int index, navigatetab::NavigateItemInfo& info) {
  return m_navTable.GetItem(type, index, info);
}

// The selection is only logged here; no page is switched.
void SubMainPanelController::OnItemSelected(uint16_t type, int, int index) {
  fw::log::LogInfo(L"[navigatetab_pagetag] 二级导航切换，type[%u], index[%d].", type, index);
}

// ---------------------------------------------------------------------------------------------
// Stock details.

HWND SubMainPanelController::RootWindow() const {
  return m_rootPanel && m_rootPanel->GetManager() ? m_rootPanel->GetManager()->GetPaintWindow() : nullptr;
}

// True means the caller must stop. ShowDetail asks only when it has to build a panel, so a kind
// that already has one can still be shown with the strip full.
bool SubMainPanelController::RefuseNewTag() {
  return RefuseTagOverLimit(m_pageTagBar, m_services.msgBox, RootWindow());
}

// Sends index 0 and page type 0 to the panel through the same call a market tag uses; type 0 is
// the one without navigate items.
void SubMainPanelController::ClearNavigateSelection() {
  if (pagetag::INavigateTabActiveHandler* navigate = NavigateHandler()) navigate->OnTagActive(0, 0);
}

// Searched by name on each call and not stored, so no pointer to it can go stale after Detach.
// Null when the layout has no such control.
DuiLib::CTabLayoutUI* SubMainPanelController::WebArea() const {
  DuiLib::CTabLayoutUI* area = m_controls.pageArea;
  if (!area || !area->GetManager()) return nullptr;
  return SubFaceOf<DuiLib::CTabLayoutUI>(area->GetManager()->FindSubControlByName(area, L"yunying_tablayout"),
                                         L"TabLayout");
}

CSingleDetailTabLayoutUI* SubMainPanelController::DetailArea() const {
  DuiLib::CTabLayoutUI* area = m_controls.pageArea;
  if (!area || !area->GetManager()) return nullptr;
  return SubFaceOf<CSingleDetailTabLayoutUI>(
      area->GetManager()->FindSubControlByName(area, L"singledetail_tablayout"), L"SingleDetailTabLayout");
}

// Null until ShowDetail has built a panel of this kind, and again after Detach.
SingleDetailPanelBase* SubMainPanelController::GetDetailPanel(int32_t kind) const {
  auto it = m_detailPanels.find(kind);
  return it == m_detailPanels.end() ? nullptr : it->second;
}

bool SubMainPanelController::ShowSingleStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                             int32_t entryId, bool applyOption, uint16_t option,
                                             DuiLib::CNotifyPump* pump) {
  return ShowDetail(kDetailSingleStock, setcode, code, name, entryId, applyOption, option, pump);
}

bool SubMainPanelController::ShowBlockStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                            int32_t entryId, bool applyOption, uint16_t option,
                                            DuiLib::CNotifyPump* pump) {
  return ShowDetail(kDetailBlock, setcode, code, name, entryId, applyOption, option, pump);
}

bool SubMainPanelController::ShowIndexStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                            int32_t entryId, bool applyOption, uint16_t option,
                                            DuiLib::CNotifyPump* pump) {
  return ShowDetail(kDetailIndex, setcode, code, name, entryId, applyOption, option, pump);
}

// There is one panel per kind, so a second stock of the same kind is bound to the existing panel.
// The Show methods for single stocks, blocks and indexes differ only in the kind they pass.
bool SubMainPanelController::ShowDetail(int32_t kind, int32_t setcode, const std::wstring& code, std::wstring name,
                                        int32_t entryId, bool applyOption, uint16_t option,
                                        DuiLib::CNotifyPump* pump) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Only the single stock kind is tested against the market; blocks and indexes go on with
  // whatever code they were given.
  if (kind == kDetailSingleStock && !m_services.isShSzSingleStock(setcode, code)) return false;
  CSingleDetailTabLayoutUI* layout = DetailArea();
  if (!layout) return false;
  // A code the store does not know leaves the name empty.
  if (name.empty()) m_services.codeTableEntry(setcode, code, &name, nullptr);

  SingleDetailPanelBase* panel = GetDetailPanel(kind);
  if (!panel) {
    // Asked before anything is built, so a refusal leaves neither a panel nor a map entry behind.
    if (RefuseNewTag()) return false;
    DetailPanelOwners owners;
    owners.layout = layout;
    owners.mainPanel = m_rootPanel;
    owners.singleHandler = this;
    owners.blockHandler = this;
    owners.indexHandler = this;
    panel = m_services.detailPanelCreator(kind, owners, pump);
    if (!panel) return false;
    panel->SetHolder(layout);
    ClearNavigateSelection();
  }

  m_detailPanels[kind] = panel;
  // Needs the old m_curDetailKind, which is why that is updated at the very end. Going from a
  // single stock to a block gives the single stock panel here; block after block gives null, so a
  // panel is never passed as its own predecessor.
  SingleDetailPanelBase* previous = m_curDetailKind != kind ? GetDetailPanel(m_curDetailKind) : nullptr;
  BindAndShowDetailPanel(panel, previous, setcode, code, entryId, L"SubMainPanelController");

  SubDetailFaces faces(kind, panel);
  // An explicit option wins and the entry command is not run, so its one-time flags stay set for a
  // later opening.
  if (applyOption) faces.Apply(option);
  else RunEntryCommand(kind, panel, layout, entryId);
  layout->SelectItem(panel->GetPanelControl());

  pagetag::tagPageTagData tag = m_detailTags.Tag(kind, setcode, code);
  tag.title = name;
  // Uses the code from the tag just built, not the argument, so that it matches what ShowPageTag
  // gets next.
  if (m_pageTagBar) m_pageTagBar->ShowHiddenItem(name.c_str(), tag.stock.code.c_str());
  m_pageTabMgr.ShowPageTag(tag);
  SetViewMode(kind);
  m_curDetailKind = kind;
  return true;
}

// Runs at most one action per opening, the first flag set in order. With flags {1, 0, 1} this call
// runs First and clears that flag; once it is cleared, the next opening with the same entryId runs
// Third. The third flag is not cleared here, so Third can repeat. An id unknown to the layout does
// nothing.
void SubMainPanelController::RunEntryCommand(int32_t kind, SingleDetailPanelBase* panel,
                                             CSingleDetailTabLayoutUI* layout, int32_t entryId) {
  uint8_t flags[3] = {0, 0, 0};
  if (!layout->GetSingleDetailEnterCommandByID(entryId, flags)) return;
  SubDetailFaces faces(kind, panel);
  if (flags[0]) {
    layout->ClearEnterCommandFirstFlag(entryId);
    faces.First();
  } else if (flags[1]) {
    layout->ClearEnterCommandSecondFlag(entryId);
    faces.Second();
  } else if (flags[2]) {
    faces.Third();
  }
}

// Brings back the panel with what it already shows: no stock is bound here, only the period option
// is synchronised, since it may have changed while another tag was in front.
void SubMainPanelController::OnDetailTagActive(int32_t kind, int32_t market, const std::wstring& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  CSingleDetailTabLayoutUI* layout = DetailArea();
  if (!layout) return;
  if (SingleDetailPanelBase* panel = GetDetailPanel(kind)) {
    layout->SelectItem(panel->GetPanelControl());
    SubDetailFaces(kind, panel).Refresh();
  }
  SetViewMode(kind);
  ClearNavigateSelection();
  m_pageTabMgr.ShowPageTag(m_detailTags.Tag(kind, market, code));
}

// The panel is hidden, not removed from m_detailPanels, so the next ShowDetail of this kind uses
// it again instead of building one.
void SubMainPanelController::OnDetailTagClose(int32_t kind) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (SingleDetailPanelBase* panel = GetDetailPanel(kind)) panel->HidePanel();
}

// With a detail tag in front, the detail panels get the key first and may use it for a step back
// of their own. Only if none takes it does the tag manager go back. Kinds not built yet are passed
// as null.
void SubMainPanelController::OnEscape() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (m_pageTabMgr.IsCurrentTagDetail() &&
      DetailPanelTookGoBack({GetDetailPanel(kDetailSingleStock), GetDetailPanel(kDetailBlock),
                             GetDetailPanel(kDetailIndex)})) {
    return;
  }
  m_pageTabMgr.GoBack();
}

uint16_t SubMainPanelController::GetCurrentDetailOption() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  return SubDetailFaces(m_curDetailKind, GetDetailPanel(m_curDetailKind)).Current();
}

void SubMainPanelController::OnSingleStockPanelOptionChanged(uint16_t) {
  m_pageTabMgr.FindPageTag(m_detailTags.Tag(kDetailSingleStock, 0, std::wstring()));
}

void SubMainPanelController::OnBlockStockPanelOptionChanged(uint16_t) {
  m_pageTabMgr.FindPageTag(m_detailTags.Tag(kDetailBlock, 0, std::wstring()));
}

void SubMainPanelController::OnIndexStockPanelOptionChanged(uint16_t) {
  m_pageTabMgr.FindPageTag(m_detailTags.Tag(kDetailIndex, 0, std::wstring()));
}

// Only the security type is wanted, so no name is asked for. A code missing from the table opens
// nothing, and an index is ignored unless indexesToo is set.
void SubMainPanelController::OpenStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                       int32_t entryId, bool indexesToo) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  int16_t type = 0;
  if (!m_services.codeTableEntry(setcode, code, nullptr, &type)) return;
  // This window's own handler, so the stock opens here and not in the main window.
  global::IPageTagHandler* handler = FindPageTagHandler(RootWindow());
  if (!handler) return;
  // The 0 is the request's reserved integer, read as "do not apply the option", so the entry
  // command for entryId can run instead. The handler takes a 16-bit setcode, hence the cast.
  if (IsShSzSingleStockSecurityType(type)) {
    handler->ShowSingleStock(static_cast<int16_t>(setcode), code, name, entryId, 0, kSubOptionKeep,
                             global::ZBConfigs());
  } else if (indexesToo && IsIndexSecurityType(type)) {
    handler->ShowIndexStock(static_cast<int16_t>(setcode), code, name, entryId, 0, kSubOptionKeep,
                            global::ZBConfigs());
  }
}

void SubMainPanelController::ShowStockOnly(int32_t setcode, std::wstring code, std::wstring name, int32_t entryId) {
  OpenStock(setcode, code, name, entryId, false);
}

void SubMainPanelController::ShowStockOrIndex(int32_t setcode, std::wstring code, std::wstring name,
                                              int32_t entryId) {
  // Without a root panel, as after Detach, there is no window under which to find the handler.
  if (!m_rootPanel) return;
  OpenStock(setcode, code, name, entryId, true);
}

// ---------------------------------------------------------------------------------------------
// Web pages.

IWebLayoutPage* SubMainPanelController::GetWebPanel(int16_t webType) const { return m_webPanels.Get(webType); }

// The steps capture this without holding a reference, so they are made afresh for each call and
// must not be kept beyond the controller's life.
WebTagPanels::Steps SubMainPanelController::WebSteps() {
  WebTagPanels::Steps steps;
  steps.refuseNewTag = [this] { return RefuseNewTag(); };
  steps.clearNavigate = [this] { ClearNavigateSelection(); };
  steps.showWebView = [this] { SetViewMode(kSubViewWeb); };
  return steps;
}

bool SubMainPanelController::ShowWebTagPanel(uint16_t, int16_t webType, const std::wstring& title,
                                             const std::wstring& url, DuiLib::CNotifyPump* pump, bool show) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  fw::log::LogInfo(L"SubMainPanelController::ShowWebTagPanel|title:%s, url:%s", title, url);
  // A request with show false ends here after being logged: no panel is built or hidden.
  if (!show) return false;
  return m_webPanels.Show(WebArea(), webType, title, url, pump, m_services.webPanelCreator, WebSteps());
}

void SubMainPanelController::OnTagActive(int16_t webType, const std::wstring& url, uint16_t flag) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_webPanels.Activate(WebArea(), webType, url, flag, WebSteps());
}

void SubMainPanelController::OnTagClosed(int16_t webType, const std::wstring&, uint16_t) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_webPanels.Close(WebArea(), webType);
}

void SubMainPanelController::OnWebTitleChanged(int16_t webType, const std::wstring& url, const std::wstring& title) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_webPanels.TitleChanged(webType, url, title);
}

// ---------------------------------------------------------------------------------------------
// Page commands.

void SubMainPanelController::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  // The commands object was built with this controller as its host, so page script calls go
  // through it instead of being decoded here.
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_jsCommands.OnjsCallback(info, control);
}

void SubMainPanelController::ShowLoginFrame(cefrel::JsonInfo, void*) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // The modal loop runs other tasks, this controller's release among them: hold it.
  async_task::scoped_refptr<SubMainPanelController> self(this);
  m_loginFrame.Show(RootWindow());
}

DuiLib::CControlUI* SubMainPanelController::RootPanel() const { return m_rootPanel; }

void SubMainPanelController::PostShowLoginFrame(const cefrel::JsonInfo& info) {
  // Posting lets the page's callback return before the modal login loop starts. ShowLoginFrame
  // uses neither argument; the cast only gives the null the parameter's type.
  PostToUIThread(&m_taskFactory, &SubMainPanelController::ShowLoginFrame, info, static_cast<void*>(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Posted fronts.

void SubMainPanelController::AsyncSwitchToPage(uint16_t type, DuiLib::CNotifyPump* pump) {
  // The result of a posted call reaches nobody, so a page that cannot be built is not reported to
  // the caller. The pump is a raw pointer and must still be valid when the task runs.
  PostToUIThread(&m_taskFactory, &SubMainPanelController::SwitchToPage, type, pump);
}

void SubMainPanelController::AsyncShowSingleStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                                  int32_t entryId, bool applyOption, uint16_t option,
                                                  DuiLib::CNotifyPump* pump) {
  // The market test, the tag limit and the lookup of an empty name take place when the task runs,
  // so they see the window as it is then, not as it was at the call.
  PostToUIThread(&m_taskFactory, &SubMainPanelController::ShowSingleStock, setcode, code, name, entryId, applyOption,
                 option, pump);
}

void SubMainPanelController::AsyncShowBlockStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                                 int32_t entryId, bool applyOption, uint16_t option,
                                                 DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &SubMainPanelController::ShowBlockStock, setcode, code, name, entryId, applyOption,
                 option, pump);
}

void SubMainPanelController::AsyncShowIndexStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                                 int32_t entryId, bool applyOption, uint16_t option,
                                                 DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &SubMainPanelController::ShowIndexStock, setcode, code, name, entryId, applyOption,
                 option, pump);
}

void SubMainPanelController::AsyncShowWebTagPanel(uint16_t mainType, int16_t webType, const std::wstring& title,
                                                  const std::wstring& url, DuiLib::CNotifyPump* pump, bool show) {
  PostToUIThread(&m_taskFactory, &SubMainPanelController::ShowWebTagPanel, mainType, webType, title, url, pump, show);
}

void SubMainPanelController::AsyncShowStockOnly(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                                int32_t entryId) {
  // This leads to OpenStock, which goes back through the window's page handler rather than calling
  // ShowSingleStock itself.
  PostToUIThread(&m_taskFactory, &SubMainPanelController::ShowStockOnly, setcode, code, name, entryId);
}

void SubMainPanelController::AsyncShowStockOrIndex(int32_t setcode, const std::wstring& code,
                                                   const std::wstring& name, int32_t entryId) {
  PostToUIThread(&m_taskFactory, &SubMainPanelController::ShowStockOrIndex, setcode, code, name, entryId);
}

void SubMainPanelController::AsyncShowZixuanPanel(DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &SubMainPanelController::ShowZixuanPanel, pump);
}

void SubMainPanelController::AsyncShowHushenBaojia(const global::HushenHangqingBaojiaType& kind,
                                                   DuiLib::CNotifyPump* pump) {
  // The switch and the choice of category are posted as one task, so no other task can change the
  // page between them.
  PostToUIThread(&m_taskFactory, &SubMainPanelController::ShowHushenBaojia, kind, pump);
}

void SubMainPanelController::AsyncShowGlobalJijin(const global::GlobalJijinType& kind, DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &SubMainPanelController::ShowGlobalJijin, kind, pump);
}
