/*
 * Drives the content of the main window: market pages, stock details and web pages, each brought
 * forward by selecting it in its tab layout and showing a page tag for it. Market pages are
 * created on first use and found again by type; details use one panel per kind, rebound to each
 * new security; web pages are left to WebTagPanels. Activating a tag calls back into this class,
 * which selects the matching view again. The Async methods post the same operations to the UI
 * thread through one task factory, and Detach or destruction revokes whatever is still waiting.
 */
#include "app/shell/page_controller/main_panel_controller.h"

#include <algorithm>


#include "app/shell/page_controller/store_lookups.h"
#include "app/shell/page_controller/tag_limit.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "shell/usage_duration_stat.h"
#include "base/task/app_loops.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/indicators/zb_explain_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "panels/stock/single/single_stock_handler.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/msg_box.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace {

constexpr uint16_t kPageTypeMessageCentre = 44;
constexpr uint16_t kPageTypeBlocks = 40;
constexpr uint16_t kPageTypeMine = 2;
constexpr int kMineWatchListSubPage = 1;
// Positions in the outer tab layout: 0 holds the market pages, 1 the web pages and 2 the details.
// They have to follow the order of that layout's children.
constexpr int kGlobalMarketIndex = 0;
// Usage is reported as a type and an id: 2 with the page type, 1 with the detail kind, and 0 with
// 0 while a web page is in front.
constexpr int kUsagePage = 2;
constexpr int kGlobalDetailIndex = 2;
constexpr int kGlobalWebIndex = 1;
constexpr int16_t kWebLayoutOwnTitle = 7;     // keeps the caller's title, not the page's
constexpr int16_t kWebLayoutAlwaysReload = 5;
constexpr int kUsageDetail = 1;
constexpr uint16_t kOptionKeep = global::PanelOptionKeepCurrent;
constexpr int32_t kAllRegions = 0x7fffffff;
const wchar_t kNorthboundInflow[] = L"北向资金流入";

// A negative region means that the chart does not show the indicator. The change notice is sent
// only after a region was really deleted.
void RemoveRegion(IDetailKLineChart* chart, const std::wstring& name) {
  const int32_t region = chart->FindRegionOfZB(name);
  if (region >= 0 && chart->DelRegion(region)) chart->OnZBChanged(kAllRegions);
}

// GetInterface hands back an untyped pointer, so the cast is right only if |name| is the one under
// which the control returns exactly this Face. A missing panel, control or interface gives null.
template <class Face>
Face* FaceOf(SingleDetailPanelBase* panel, const wchar_t* name) {
  DuiLib::CControlUI* control = panel ? panel->GetPanelControl() : nullptr;
  return control ? static_cast<Face*>(control->GetInterface(name)) : nullptr;
}

}  // namespace

MainPanelController::MainPanelController(DuiLib::CControlUI* mainPanel) : MainPanelController(mainPanel, Services()) {}

// Members are initialised in the order of their declaration, so m_services must be declared before
// the JS commands and the login frame, which read it here. Any service the caller leaves empty is
// replaced below by the program's own, which lets a caller supply just one, such as the SQL
// operator.
MainPanelController::MainPanelController(DuiLib::CControlUI* mainPanel, Services services)
    : m_mainPanel(mainPanel),
      m_services(std::move(services)),
      m_jsCommands(this, PageJsCommands::Options{L"MainPanelController", true, false},
                   m_services.sqlOperator ? m_services.sqlOperator : &SqliteOperator::Default()),
      m_loginFrame(m_services.makeLoginFrame),
      m_webPanels(WebTagPanels::Listeners{this, this, this}, &m_pageTabMgr, kWebLayoutOwnTitle, kWebLayoutAlwaysReload) {
  if (m_services.pageTypes.empty()) m_services.pageTypes = PageTypeTable();
  if (!m_services.usage) m_services.usage = [](int type, int id) { UsageDurationStat::GetInstance().SetCurrentItem(type, id); };
  if (!m_services.msgBox) m_services.msgBox = ShowMsgBox;
  if (!m_services.detailPanelCreator) m_services.detailPanelCreator = CreateDetailPanel;
  if (!m_services.webPanelCreator) m_services.webPanelCreator = CreateWebLayoutPanel;
  if (!m_services.isShSzSingleStock) m_services.isShSzSingleStock = StoreIsShSzSingleStock;
  if (!m_services.codeTableEntry) m_services.codeTableEntry = StoreCodeTableEntry;
  if (!m_services.defaultIndicatorList) {
    // Every kind other than block and index falls to the stock list. The save service below
    // branches the same way, so a list is read back from where it was written.
    m_services.defaultIndicatorList = [](int32_t kind) {
      const UserDataMgr& user = UserDataMgr::GetInstance();
      if (kind == kDetailBlock) return user.GetBlockZbName();
      if (kind == kDetailIndex) return user.GetIndexZbName();
      return user.GetStockZbName();
    };
  }
  if (!m_services.saveIndicatorList) {
    m_services.saveIndicatorList = [](int32_t kind, const std::wstring& list) {
      UserDataMgr& user = UserDataMgr::GetInstance();
      if (kind == kDetailBlock) user.SetBlockZbName(list);
      else if (kind == kDetailIndex) user.SetIndexZbName(list);
      else user.SetStockZbName(list);
      user.Save();
    };
  }
  if (!m_services.isExplainedIndicator) {
    m_services.isExplainedIndicator = [](const std::wstring& name) {
      // An indicator counts as explained only if the map lists it and its switch is not zero.
      const std::map<std::wstring, ZBExplainInfo> explained = ZBExplainMgr::GetInstance().GetExplainMap();
      auto it = explained.find(name);
      return it != explained.end() && it->second.on != 0;
    };
  }
  // Comes after the default page table is in place, since it works on whichever table is finally
  // used.
  FillPageTitles(m_services.pageTypes);
}

// Posted tasks would call into a dead object, so they are revoked before anything else goes. The
// tag manager then lets go of the bar, which belongs to the window.
MainPanelController::~MainPanelController() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_taskFactory.RevokeAll();
  m_pageTabMgr.SetTagBar(nullptr);
}

void MainPanelController::SetContainers(DuiLib::CTabLayoutUI* globalTabLayout, DuiLib::CTabLayoutUI* marketTabLayout) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_globalTabLayout = globalTabLayout;
  m_marketTabLayout = marketTabLayout;
}

void MainPanelController::SetPageTagBar(CTagTabLayoutUI* bar) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_pageTagBar = bar;
  m_pageTabMgr.SetTagBar(bar);
}

// Cuts the ties to a window that is going away while references may still hold this object. Later
// calls find null layouts and return early. The detail panels are only forgotten here, not
// deleted.
void MainPanelController::Detach() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_taskFactory.RevokeAll();
  m_pageTabMgr.SetTagBar(nullptr);
  m_pageTagBar = nullptr;
  m_globalTabLayout = nullptr;
  m_marketTabLayout = nullptr;
  m_mainPanel = nullptr;
  m_detailPanels.clear();
  m_webPanels.Clear();
}

// Asked anew on each call, so after Detach the answer is null and callers skip the navigation.
pagetag::INavigateTabActiveHandler* MainPanelController::NavigateHandler() const {
  if (!m_mainPanel) return nullptr;
  return static_cast<pagetag::INavigateTabActiveHandler*>(m_mainPanel->GetInterface(L"INavigateTabActiveHandler"));
}

void MainPanelController::SetUsage(int type, int id) {
  if (m_services.usage) m_services.usage(type, id);
}

// Builds the page of |type| inside |parent| and records its control in the page map. Types out of
// range, without a table row or without a creator give false.
bool MainPanelController::CreatePagePanel(uint16_t type, DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!parent || type < kFirstPageType || type > kLastPageType) return false;
  const PageTypeRow* row = FindPageTypeRow(m_services.pageTypes, type);
  if (!row || !row->creator) return false;
  PageCreateContext context;
  context.type = type;
  context.manager = parent->GetManager();
  context.pageClass = row->pageClass;
  GetPageTitle(type, context.title);
  std::unique_ptr<IMarketPage> page = row->creator(context);
  if (!page) return false;
  // The type is set before CreatePage, so the page can already use it while it builds its
  // controls.
  if (row->wiring & kWireType) page->SetPageType(type);
  // Until this call succeeds the unique_ptr owns the page, and a failure deletes it on return.
  if (!page->CreatePage(parent, pump)) return false;
  // The parent's tree owns the page from here on.
  IMarketPage* created = page.release();
  if (row->wiring & kWireJs) {
    created->SetJsListener(this);
    // This page contains another that runs scripts of its own, so the listener is set on that sub
    // page as well.
    if (type == kPageTypeMine) {
      if (IMarketPage* mine = created->GetSubPage(kMineWatchListSubPage)) mine->SetJsListener(this);
    }
  }
  DuiLib::CControlUI* control = created->GetPageControl();
  if (type == kPageTypeBlocks) control->SetTag(kPageTypeBlocks);
  return m_pagePanelMap.Set(type, control);
}

// Brings the page of |type| forward, creating it if the map does not have it. Only a page that
// already existed takes the focus. |index| goes to the tag and does not select anything inside the
// page, which is why callers such as ShowHushenQuote do that afterwards.
bool MainPanelController::SwitchToPage(uint16_t type, DuiLib::CNotifyPump* pump, void*, int32_t index) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_curPageType = type;
  if (DuiLib::CControlUI* existing = m_pagePanelMap.Get(type)) {
    if (!m_marketTabLayout) return false;
    m_marketTabLayout->SelectItem(existing);
    existing->SetFocus();
  } else {
    if (!m_marketTabLayout) return false;
    if (!CreatePagePanel(type, m_marketTabLayout, pump)) return false;
    m_marketTabLayout->SelectItem(m_pagePanelMap.Get(type));
  }
  ShowPageTag(type, index);
  if (m_globalTabLayout && m_marketTabLayout) {
    m_globalTabLayout->SelectItem(kGlobalMarketIndex);
    SetUsage(kUsagePage, type);
  }
  return true;
}

bool MainPanelController::ShowPageTag(uint16_t type, int32_t index) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  pagetag::tagPageTagData data;
  data.kind = pagetag::kTagMarket;
  data.market.pageType = type;
  data.market.index = static_cast<int16_t>(index);
  data.market.handler = NavigateHandler();
  navigatetab::NavigateItemInfo info;
  // The title of the selected navigation item is preferred. A negative index, or an item the page
  // does not know, falls back to the title of the page itself.
  if (GetItemInfo(type, index, info)) data.title = info.title.GetData();
  else GetPageTitle(type, data.title);
  return m_pageTabMgr.ShowPageTag(data);
}

bool MainPanelController::HasPage(uint16_t type) const { return m_pagePanelMap.Get(type) != nullptr; }

void MainPanelController::DropClosedPage(uint16_t type) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // The message centre stays alive when its tag is closed, so reopening it finds the same page.
  if (type == kPageTypeMessageCentre || !HasPage(type)) return;
  DuiLib::CControlUI* page = m_pagePanelMap.Get(type);
  // The control is read before its map entry goes, and the entry goes before the layout removes
  // the control, so the map never offers a page that has left the layout.
  m_pagePanelMap.Remove(type);
  if (m_marketTabLayout) m_marketTabLayout->Remove(page);
}

bool MainPanelController::GetItemInfo(uint16_t type, int index, navigatetab::NavigateItemInfo& info) {
  if (index < 0) return false;
  return m_pagePanelMap.GetNavItemInfo(type, index, &info);
}

void MainPanelController::OnItemSelected(uint16_t type, int, int index) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  fw::log::LogInfo(L"[navigatetab_pagetag] 二级导航切换，type[%u], index[%d].", type, index);
  // A selection reported while the page is still being created finds no map entry and shows no
  // tag; SwitchToPage shows it once creation is done.
  if (HasPage(type)) ShowPageTag(type, index);
}

void MainPanelController::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_jsCommands.OnjsCallback(info, control);
}

void MainPanelController::ShowLoginFrame(cefrel::JsonInfo, void*) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // The modal loop runs other tasks, this controller's release among them: hold it.
  async_task::scoped_refptr<MainPanelController> self(this);
  m_loginFrame.Show(MainWindow());
}

DuiLib::CControlUI* MainPanelController::RootPanel() const { return m_mainPanel; }

// Posting lets the caller return first; the modal loop then starts from a task of its own. Neither
// argument is used when it runs.
void MainPanelController::PostShowLoginFrame(const cefrel::JsonInfo& info) {
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowLoginFrame, info, static_cast<void*>(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Stock details.

HWND MainPanelController::MainWindow() const {
  // Null once the controller is detached, or while the panel has no paint manager.
  return m_mainPanel && m_mainPanel->GetManager() ? m_mainPanel->GetManager()->GetPaintWindow() : nullptr;
}

void MainPanelController::MessageBox(const std::wstring& body) {
  ShowPageWarning(m_services.msgBox, MainWindow(), body);
}

// True means that the caller must give up. ShowDetail asks before it creates a panel, so a refusal
// leaves nothing to undo.
bool MainPanelController::RefuseNewTag() {
  return RefuseTagOverLimit(m_pageTagBar, m_services.msgBox, MainWindow());
}

void MainPanelController::ClearNavigateSelection() {
  if (pagetag::INavigateTabActiveHandler* navigate = NavigateHandler()) navigate->OnTagActive(0, 0);
}

// Looked up by name at each call and not stored, so there is no pointer to go stale. The result is
// null before SetContainers and after Detach.
DuiLib::CTabLayoutUI* MainPanelController::WebLayout() const {
  if (!m_globalTabLayout || !m_globalTabLayout->GetManager()) return nullptr;
  DuiLib::CControlUI* found =
      m_globalTabLayout->GetManager()->FindSubControlByName(m_globalTabLayout, L"yunying_tablayout");
  return found ? static_cast<DuiLib::CTabLayoutUI*>(found->GetInterface(L"TabLayout")) : nullptr;
}

CSingleDetailTabLayoutUI* MainPanelController::DetailLayout() const {
  if (!m_globalTabLayout || !m_globalTabLayout->GetManager()) return nullptr;
  DuiLib::CControlUI* found =
      m_globalTabLayout->GetManager()->FindSubControlByName(m_globalTabLayout, L"singledetail_tablayout");
  return found ? static_cast<CSingleDetailTabLayoutUI*>(found->GetInterface(L"SingleDetailTabLayout")) : nullptr;
}

// Queues instructions for the next detail to be shown. The returned id has to be passed on as
// |enterCommandId|, by which RunEnterCommand finds the command again; 0 is returned when there is
// no layout.
int32_t MainPanelController::UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  fw::log::LogInfo(L"[MainPanel] MainPanel::UpdateShowSingleDetailEnterInfo");
  CSingleDetailTabLayoutUI* layout = DetailLayout();
  // Without a layout nobody will own the command: it goes with |command| here.
  return layout ? layout->AddSingleDetailEnterCommand(std::move(command)) : 0;
}

// Stores the chart's indicators as one comma-separated string, such as "MA,VOL".
// ApplyDefaultIndicators splits it at the commas, so a name must not contain one. A chart without
// indicators saves an empty list, while a missing panel or chart saves nothing and gives false.
bool MainPanelController::SaveDetailIndicatorList(int32_t kind) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  SingleDetailPanelBase* panel = GetDetailPanel(kind);
  IDetailKLineChart* chart = panel ? panel->GetKLineChart() : nullptr;
  if (!chart) return false;
  std::wstring list;
  for (const std::wstring& name : chart->GetZBNames()) {
    if (!list.empty()) list += L",";
    list += name;
  }
  m_services.saveIndicatorList(kind, list);
  return true;
}

// Null until a detail of this kind has been bound once; ShowDetail takes that as the sign to
// create the panel.
SingleDetailPanelBase* MainPanelController::GetDetailPanel(int32_t kind) const {
  auto it = m_detailPanels.find(kind);
  return it == m_detailPanels.end() ? nullptr : it->second;
}

// Compares whole names and respects case: "MA" is basic, "ma" is not.
bool MainPanelController::IsBasicIndicator(const std::wstring& name) {
  static const std::vector<std::wstring> basic = {L"MA",  L"MA2", L"VOL", L"MACD", L"KDJ", L"BOLL", L"RSI",
                                                  L"WR",  L"DMI", L"QACD", L"WAD", L"AMV", L"HMA",  L"LMA",
                                                  L"VMA", L"OBV", L"DPO", L"JLHB", L"BIAS"};
  return std::find(basic.begin(), basic.end(), name) != basic.end();
}

// Of the three fronts only this one takes a period option. The block and index fronts pass the
// value that leaves the option alone.
bool MainPanelController::ShowSingleStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                          int32_t enterCommandId, DuiLib::CNotifyPump* pump, uint16_t option,
                                          global::ZBConfigs configs) {
  return ShowDetail(kDetailSingleStock, setcode, code, name, enterCommandId, pump, option, configs);
}

bool MainPanelController::ShowBlockStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                         int32_t enterCommandId, DuiLib::CNotifyPump* pump, global::ZBConfigs configs) {
  return ShowDetail(kDetailBlock, setcode, code, name, enterCommandId, pump, kOptionKeep, configs);
}

bool MainPanelController::ShowIndexStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                         int32_t enterCommandId, DuiLib::CNotifyPump* pump, global::ZBConfigs configs) {
  return ShowDetail(kDetailIndex, setcode, code, name, enterCommandId, pump, kOptionKeep, configs);
}

// Shows a security in the panel of its kind. The steps run in a fixed order: indicators, binding,
// period option, enter command, selection, tag. Code and name are taken by value because the
// request may be redirected to the security already on screen.
bool MainPanelController::ShowDetail(int32_t kind, int32_t setcode, std::wstring code, std::wstring name,
                                     int32_t enterCommandId, DuiLib::CNotifyPump* pump, uint16_t option,
                                     const global::ZBConfigs& configs) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (kind == kDetailSingleStock && !m_services.isShSzSingleStock(setcode, code)) {
    MessageBox(StringBundle::GetText(L"系统正在加载行情数据，请稍后再试"));
    return false;
  }
  CSingleDetailTabLayoutUI* layout = DetailLayout();
  if (!layout) return false;
  std::wstring entryName;
  if (m_services.codeTableEntry(setcode, code, &entryName, nullptr)) {
    // For single stocks the name in the code table replaces the caller's. For blocks and indexes
    // it only fills in a name that was left empty.
    if (kind == kDetailSingleStock || name.empty()) name = entryName;
  }

  SingleDetailPanelBase* panel = GetDetailPanel(kind);
  const bool isNew = panel == nullptr;
  if (isNew) {
    if (RefuseNewTag()) return false;
    DetailPanelOwners owners;
    owners.layout = layout;
    owners.mainPanel = m_mainPanel;
    owners.singleHandler = this;
    owners.blockHandler = this;
    owners.indexHandler = this;
    // The panel enters m_detailPanels only in BindDetailPanel. There must be no return between
    // here and that call, or the next request would create a second panel of this kind.
    panel = m_services.detailPanelCreator(kind, owners, pump);
    if (!panel) return false;
    panel->SetHolder(layout);
    ClearNavigateSelection();
  }
  // Read now because BindDetailPanel shows the panel, after which the answer would be lost.
  const bool wasVisible = panel->IsPanelVisible();

  if (isNew) {
    // A new chart starts with these two. The user's saved list is applied afterwards, and
    // ShowIndicatorList removes a region before adding it, so a saved "VOL" does not appear twice.
    if (IDetailKLineChart* chart = panel->GetKLineChart()) {
      chart->AddZB(L"MA");
      chart->AddZB(L"VOL");
    }
    ApplyDefaultIndicators(panel, configs, kind);
  } else {
    // A request that only changes indicators leaves the panel on its security.
    bool keep = !configs.items.empty() && code != panel->GetStockCode() && name != panel->GetStockName();
    if (kind == kDetailSingleStock && configs.switchStock) keep = false;
    // Indexes have their own rule: a panel on 399001 always stays there, while from any other
    // index a request containing the northbound inflow indicator moves to the index it names.
    if (kind == kDetailIndex && !configs.items.empty()) {
      if (panel->GetStockCode() == L"399001" && panel->GetStockName() == L"深证成指") keep = true;
      else if (configs.items.count(kNorthboundInflow)) keep = false;
    }
    // Taking over the shown security here makes the binding, the tag and its title below all agree
    // with what stays on screen.
    if (keep) {
      setcode = panel->GetStockSetcode();
      code = panel->GetStockCode();
      name = panel->GetStockName();
    }
    ApplyIndicatorConfigs(panel, configs, kind);
  }

  BindDetailPanel(kind, panel, setcode, code, enterCommandId);
  // The option is applied after the binding, so that it acts on the panel with its new security.
  if (kind == kDetailSingleStock && option != kOptionKeep) {
    if (auto* single = FaceOf<ISingleStockHanlder>(panel, kSingleStockHandlerInterface)) single->SelectPeriodOption(option);
  }
  RunEnterCommand(kind, panel, layout, enterCommandId, configs);
  layout->SelectItem(panel->GetPanelControl());

  pagetag::tagPageTagData tag = m_detailTags.Tag(kind, setcode, code);
  tag.title = name;
  if (m_pageTagBar) m_pageTagBar->ShowHiddenItem(name.c_str(), tag.stock.code.c_str());
  // Folds the analysis area only when the detail is opened afresh, with no tag yet and the panel
  // hidden. The test has to precede ShowPageTag, after which the tag would be found.
  if (!m_pageTabMgr.FindPageTag(tag) && !wasVisible) panel->FoldAnalysisArea();
  m_pageTabMgr.ShowPageTag(tag);
  if (m_globalTabLayout && m_marketTabLayout) {
    m_globalTabLayout->SelectItem(kGlobalDetailIndex);
    SetUsage(kUsageDetail, kind);
  }
  // Updated last, because BindDetailPanel needs the previous value to find the panel it must hide.
  m_lastDetailKind = kind;
  return true;
}

// Carries out what was queued through UpdateShowSingleDetailEnterInfo. The flags are tried in
// order and one at most is acted on: with the first and third set, only the first takes effect.
// The first two are cleared when used, so showing the detail again under the same id does not
// repeat them; the third is left set.
void MainPanelController::RunEnterCommand(int32_t kind, SingleDetailPanelBase* panel, CSingleDetailTabLayoutUI* layout,
                                          int32_t enterCommandId, const global::ZBConfigs& configs) {
  uint8_t flags[3] = {0, 0, 0};
  if (kind == kDetailSingleStock) {
    auto* single = FaceOf<ISingleStockHanlder>(panel, kSingleStockHandlerInterface);
    // A single stock has nothing to do without a command. The block and index branches go on,
    // since their period step does not depend on one.
    if (!single || !layout->GetSingleDetailEnterCommandByID(enterCommandId, flags)) return;
    if (flags[0]) {
      layout->ClearEnterCommandFirstFlag(enterCommandId);
      single->SelectStockInfoOption();
    } else if (flags[1]) {
      layout->ClearEnterCommandSecondFlag(enterCommandId);
      single->SelectTradeDetailsOption();
    } else if (flags[2]) {
      single->ResetPeriodOption();
    }
  } else if (kind == kDetailBlock) {
    auto* block = FaceOf<IBlockStockHandle>(panel, kBlockStockHandlerInterface);
    if (!block) return;
    // Blocks act on the third flag alone and ignore the first two.
    if (layout->GetSingleDetailEnterCommandByID(enterCommandId, flags) && flags[2]) block->ResetPeriodOption();
    // A request that brings indicators moves a panel in period 0 on to option 2; a panel in any
    // other period keeps it.
    if (!configs.items.empty() && block->GetPeriod() == 0) block->SelectPeriodOption(2);
  } else {
    auto* index = FaceOf<IIndexStockHandle>(panel, kIndexStockHandlerInterface);
    if (!index) return;
    if (layout->GetSingleDetailEnterCommandByID(enterCommandId, flags)) {
      if (flags[0]) {
        layout->ClearEnterCommandFirstFlag(enterCommandId);
        index->SelectStockInfoOption();
      } else if (flags[2]) {
        index->ResetPeriodOption();
      }
    }
    if (!configs.items.empty() && index->GetPeriodCode() == 0) index->SelectPeriodOption(2);
  }
}

// Records the panel for its kind, then binds and shows it. Going from a single stock to a block
// passes the single-stock panel as |previous|, to be hidden; staying within one kind passes null,
// because the same panel is reused.
void MainPanelController::BindDetailPanel(int32_t kind, SingleDetailPanelBase* base, int32_t setcode,
                                          const std::wstring& code, int32_t enterCommandId) {
  if (!base) return;
  m_detailPanels[kind] = base;
  SingleDetailPanelBase* previous = m_lastDetailKind != kind ? GetDetailPanel(m_lastDetailKind) : nullptr;
  BindAndShowDetailPanel(base, previous, setcode, code, enterCommandId, L"MainPanelController");
}

// Turns the user's saved list into chart regions. Names that are neither basic, branded nor
// currently explained are dropped, so an indicator that was switched off does not come back from
// an old list.
void MainPanelController::ApplyDefaultIndicators(SingleDetailPanelBase* panel, const global::ZBConfigs& configs,
                                                 int32_t kind) {
  std::vector<std::wstring> kept;
  bool trevanor = false;
  bool variant[3] = {false, false, false};
  for (const std::wstring& name : SplitCString(m_services.defaultIndicatorList(kind), L",")) {
    const bool branded = name.find(L"Trevanor") != std::wstring::npos;
    if (!IsBasicIndicator(name) && !branded && !m_services.isExplainedIndicator(name)) continue;
    kept.push_back(name);
    if (!branded) continue;
    trevanor = true;
    for (int digit = 0; digit < 3; ++digit) {
      // The digits 1 to 3 count wherever they stand in a branded name: one holding both 1 and 3
      // sets the first and third flags. The flags add up over all such names.
      if (name.find(static_cast<wchar_t>(L'1' + digit)) != std::wstring::npos) variant[digit] = true;
    }
  }
  // The panel gets its flags before the chart receives the indicators they go with.
  if (trevanor) panel->SetTrevanorFlags(variant[0], variant[1], variant[2]);
  ShowIndicatorList(panel, kept);
  // Comes after the defaults so that the request wins: it can remove or replace an indicator the
  // saved list has just added.
  if (!configs.items.empty()) ApplyIndicatorConfigs(panel, configs, kind);
}

void MainPanelController::ShowIndicatorList(SingleDetailPanelBase* panel, const std::vector<std::wstring>& names) {
  IDetailKLineChart* chart = panel->GetKLineChart();
  if (!chart) return;
  // Each name is removed before it is added, so none appears twice and the regions are added in
  // the order of the list.
  for (const std::wstring& name : names) {
    RemoveRegion(chart, name);
    chart->AddZB(name);
  }
}

void MainPanelController::ApplyIndicatorConfigs(SingleDetailPanelBase* panel, const global::ZBConfigs& configs,
                                                int32_t kind) {
  IDetailKLineChart* chart = panel->GetKLineChart();
  if (!chart) return;
  for (const auto& entry : configs.items) {
    std::wstring name = entry.first;
    // This name stands for two indicators, and the index on the panel decides which one is drawn:
    // market 0 with code 399001 takes the first, any other index the second.
    if (kind == kDetailIndex && name == kNorthboundInflow) {
      name = panel->GetStockSetcode() == 0 && panel->GetStockCode() == L"399001" ? L"深股通资金流入" : L"沪股通资金流入";
    }
    const global::ZBConfigItem& flags = entry.second;
    // There are three outcomes. Without show, the indicator is only removed. With show alone, it
    // is removed and added anew. With show and addOnly, it is added and an existing region is left
    // in place.
    if (!flags.show || !flags.addOnly) RemoveRegion(chart, name);
    if (flags.show) chart->AddZB(name);
  }
}

// Brings the detail of an activated tag back to the front. The panel is selected and its period
// brought in line, but nothing is bound here. The tag is shown even if no panel of this kind
// exists.
void MainPanelController::OnDetailTagActive(int32_t kind, int32_t market, const std::wstring& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  CSingleDetailTabLayoutUI* layout = DetailLayout();
  if (!layout) return;
  if (SingleDetailPanelBase* panel = GetDetailPanel(kind)) {
    layout->SelectItem(panel->GetPanelControl());
    if (kind == kDetailSingleStock) {
      if (auto* h = FaceOf<ISingleStockHanlder>(panel, kSingleStockHandlerInterface)) h->SyncPeriodOption();
    } else if (kind == kDetailBlock) {
      if (auto* h = FaceOf<IBlockStockHandle>(panel, kBlockStockHandlerInterface)) h->SyncPeriodOption();
    } else if (auto* h = FaceOf<IIndexStockHandle>(panel, kIndexStockHandlerInterface)) {
      h->SyncPeriodOption();
    }
  }
  if (m_globalTabLayout && m_marketTabLayout) {
    m_globalTabLayout->SelectItem(kGlobalDetailIndex);
    SetUsage(kUsageDetail, kind);
  }
  ClearNavigateSelection();
  // Tag() leaves the title empty, so this call carries only the kind, market and code of the
  // detail.
  m_pageTabMgr.ShowPageTag(m_detailTags.Tag(kind, market, code));
}

void MainPanelController::OnDetailTagHide(int32_t kind) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (SingleDetailPanelBase* panel = GetDetailPanel(kind)) panel->HidePanel();
}

// A visible detail panel may use the command for a step inside itself. The tags go back only if
// the current tag is not a detail or the panel declines.
void MainPanelController::GoBack() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // The panels in kind order: the first visible one may step back inside itself.
  if (m_pageTabMgr.IsCurrentTagDetail() &&
      DetailPanelTookGoBack({GetDetailPanel(kDetailSingleStock), GetDetailPanel(kDetailBlock),
                             GetDetailPanel(kDetailIndex)})) {
    return;
  }
  m_pageTabMgr.GoBack();
}

// The detail panels report option changes to their owner through these three. The controller keeps
// nothing that depends on the option, so the notices end here.
void MainPanelController::OnSingleStockPanelOptionChanged(uint16_t) {}
void MainPanelController::OnBlockStockPanelOptionChanged(uint16_t) {}
void MainPanelController::OnIndexStockPanelOptionChanged(uint16_t) {}

// ---------------------------------------------------------------------------------------------
// Web pages.

IWebLayoutPage* MainPanelController::GetWebPanel(int16_t layoutType) const { return m_webPanels.Get(layoutType); }

// The callbacks by which WebTagPanels reaches the rest of the window. They capture this controller
// and must not be called once it is gone. They read the layouts when they run, so a detached
// window is noticed even then.
WebTagPanels::Steps MainPanelController::WebSteps() {
  WebTagPanels::Steps steps;
  steps.refuseNewTag = [this] { return RefuseNewTag(); };
  steps.clearNavigate = [this] { ClearNavigateSelection(); };
  steps.showWebView = [this] {
    if (m_globalTabLayout && m_marketTabLayout) {
      m_globalTabLayout->SelectItem(kGlobalWebIndex);
      SetUsage(0, 0);
    }
  };
  return steps;
}

// The first argument is not used. With |show| false nothing is opened and the result is false.
bool MainPanelController::ShowWebTagPanel(uint16_t, int16_t layoutType, const std::wstring& title,
                                          const std::wstring& url, DuiLib::CNotifyPump* pump, bool show) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  fw::log::LogInfo(L"MainPanelController::ShowWebTagPanel|title:%s, url:%s", title, url);
  if (!show) return false;
  return m_webPanels.Show(WebLayout(), layoutType, title, url, pump, m_services.webPanelCreator, WebSteps());
}

void MainPanelController::OnTagActive(int16_t layoutType, const std::wstring& url, uint16_t flag) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_webPanels.Activate(WebLayout(), layoutType, url, flag, WebSteps());
}

void MainPanelController::OnTagClosed(int16_t layoutType, const std::wstring&, uint16_t) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_webPanels.Close(WebLayout(), layoutType);
}

void MainPanelController::OnWebTitleChanged(int16_t layoutType, const std::wstring& url, const std::wstring& title) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_webPanels.TitleChanged(layoutType, url, title);
}

void MainPanelController::CloseAllPageTags() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Closing a tag may come back through OnTagClosed, which still works with the web panels, so
  // these are cleared last.
  m_pageTabMgr.CloseAllTags();
  m_webPanels.Clear();
}

// ---------------------------------------------------------------------------------------------
// Entry operations.

namespace {

// One flag per operation, shared by all controllers in the process. They are plain variables,
// which is enough because both operations run on the UI thread. A nested call of the same
// operation is dropped, not queued.
bool g_inShowHushenQuote = false;
bool g_inShowHushenBlock = false;

// Sets a re-entrancy guard for the scope.
class GuardFlag {
 public:
  // The destructor resets the flag to false and not to its earlier value, so a guard may be made
  // only after the flag was tested and found clear.
  explicit GuardFlag(bool* flag) : flag_(flag) { *flag_ = true; }
  ~GuardFlag() { *flag_ = false; }
  GuardFlag(const GuardFlag&) = delete;
  GuardFlag& operator=(const GuardFlag&) = delete;

 private:
  bool* flag_;
};

// Passes a null page through as null, so an entry operation whose page could not be created ends
// without doing anything.
template <class Face>
Face* PageFace(DuiLib::CControlUI* page, const wchar_t* name) {
  return page ? static_cast<Face*>(page->GetInterface(name)) : nullptr;
}

constexpr int32_t kSmHeroConcernSubPage = 4;
constexpr int32_t kExecLikedSubPage = 4;
constexpr int32_t kForeignFollowedOption = 2;

}  // namespace

// The result of the switch is ignored on purpose: the map tells whether there is a page to work
// with, and null means that it could not be created.
DuiLib::CControlUI* MainPanelController::SwitchAndGet(uint16_t type, DuiLib::CNotifyPump* pump, int32_t index) {
  SwitchToPage(type, pump, nullptr, index);
  return m_pagePanelMap.Get(type);
}

void MainPanelController::ShowZixuanPage(DuiLib::CNotifyPump* pump) { SwitchAndGet(2, pump, 0); }

void MainPanelController::ShowHushenQuote(int32_t category, DuiLib::CNotifyPump* pump) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (g_inShowHushenQuote) return;
  GuardFlag guard(&g_inShowHushenQuote);
  // The category is used twice: as the index of the tag, which settles the title, and for the
  // selection inside the page.
  if (auto* h = PageFace<IMarketHushenPanelHandler>(SwitchAndGet(3, pump, category), L"IMarketHushenPanelHandler"))
    h->SelectQuoteCategory(category);
}

// Works like ShowHushenQuote but under its own flag, so either operation may run inside the other.
void MainPanelController::ShowHushenBlock(int32_t blockKind, DuiLib::CNotifyPump* pump) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (g_inShowHushenBlock) return;
  GuardFlag guard(&g_inShowHushenBlock);
  if (auto* board = PageFace<IMarketBlockBoardPanel>(SwitchAndGet(40, pump, blockKind), L"MarketHushenHangqingRMBKPanel"))
    board->SwitchBlock(blockKind);
}

void MainPanelController::ShowZLZZPage(DuiLib::CNotifyPump* pump) { SwitchAndGet(13, pump, 0); }

void MainPanelController::ShowGlobalJijin(int32_t fundType, DuiLib::CNotifyPump* pump) {
  if (auto* h = PageFace<IMarketGlobalPanelHandler>(SwitchAndGet(14, pump, 0), L"IMarketGlobalPanelHandler"))
    h->ShowFundTab(fundType);
}

void MainPanelController::ShowShareholdersAttention(DuiLib::CNotifyPump* pump) {
  if (auto* h = PageFace<IMarketHushenShareholdersMonitoringPanelHandler>(
          SwitchAndGet(60, pump, 0), L"IMarketHushenShareholdersMonitoringPanelHandler"))
    h->ShowAttention();
}

void MainPanelController::ShowGeneResult(uint16_t kind, std::wstring name, std::wstring code, int64_t start,
                                         int64_t end, DuiLib::CNotifyPump* pump) {
  if (auto* page = PageFace<IMarketGeneResultPanel>(SwitchAndGet(64, pump, 0), L"MarketHuShenToolGeneResultPanel"))
    page->ShowSampleResult(kind, name, code, start, end);
}

// Opens the page and then its concern sub page, which is made here on first use. Without a
// container to put it in, none is made, and the option is not applied.
void MainPanelController::ShowSmHeroList(int32_t option, DuiLib::CNotifyPump* pump) {
  auto* debate = PageFace<IMarketPrivateEquityDebatePanel>(SwitchAndGet(65, pump, 0), L"MarketPrivateEquityDebatePanel");
  if (!debate) return;
  DuiLib::CControlUI* concern = debate->GetPanelByType(kSmHeroConcernSubPage);
  if (!concern && debate->GetSubPageContainer()) {
    concern = debate->CreateMyConcernPanel();
    if (concern) {
      // Name and tag both carry 4, the number by which the sub page was looked up above.
      concern->SetName(std::to_wstring(kSmHeroConcernSubPage).c_str());
      concern->SetTag(kSmHeroConcernSubPage);
    }
  }
  if (auto* h = PageFace<IMarketHushenSmHeroListPanelHandler>(concern, L"IMarketHushenSmHeroListPanelHandler"))
    h->SelectSmHeroOption(option);
}

void MainPanelController::ShowExecLikedList(DuiLib::CNotifyPump* pump) {
  if (auto* h = PageFace<IMarketHushenExecPanelHandler>(SwitchAndGet(69, pump, 0), L"IMarketHushenExecPanelHandler"))
    h->SelectSubPage(kExecLikedSubPage);
}

void MainPanelController::ShowVisualStockPick(std::vector<data_center::structs::StkInfo> stocks, std::string data,
                                              DuiLib::CNotifyPump* pump) {
  auto* page = PageFace<IMarketVisualStockPickPanel>(SwitchAndGet(74, pump, 0), L"MarketHuShenStockPickVisualPanel");
  if (!page) return;
  // PushStocksToWeb takes no arguments, so the stocks and the pending mark have to be on the page
  // before it is called.
  page->SetStocks(stocks, data);
  page->SetPushPending(true);
  page->PushStocksToWeb();
}

void MainPanelController::ShowForeignFollowed(DuiLib::CNotifyPump* pump) {
  if (auto* h = PageFace<IMarketHushenForeignPanelHandler>(SwitchAndGet(80, pump, 0), L"IMarketHushenForeignPanelHandler"))
    h->SelectForeignOption(kForeignFollowedOption);
}

// Opens a security according to its type in the code table. An unknown code, or a type that is
// neither a single stock nor an allowed index, opens nothing and reports nothing. The request goes
// through the default page tag handler instead of calling ShowDetail directly.
void MainPanelController::OpenStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                    int32_t enterCommandId, bool indexesToo) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  int16_t type = 0;
  if (!m_services.codeTableEntry(setcode, code, nullptr, &type)) return;
  global::IPageTagHandler* handler = GetDefaultPageTagHandler();
  if (!handler) return;
  if (IsShSzSingleStockSecurityType(type)) {
    handler->ShowSingleStock(static_cast<int16_t>(setcode), code, name, enterCommandId, 0, kOptionKeep,
                             global::ZBConfigs());
  } else if (indexesToo && IsIndexSecurityType(type)) {
    handler->ShowIndexStock(static_cast<int16_t>(setcode), code, name, enterCommandId, 0, 0, global::ZBConfigs());
  }
}

void MainPanelController::OpenStockIfSingle(int32_t setcode, std::wstring code, std::wstring name,
                                            int32_t enterCommandId) {
  OpenStock(setcode, code, name, enterCommandId, false);
}

void MainPanelController::OpenStockByCategory(int32_t setcode, std::wstring code, std::wstring name,
                                              int32_t enterCommandId) {
  OpenStock(setcode, code, name, enterCommandId, true);
}

// VK_PRIOR is the Win32 code for Page Up. Both messages are queued, so the window receives a whole
// key press after this call has returned.
void MainPanelController::PostPageUpKey(HWND window) {
  PostMessageW(window, WM_KEYDOWN, VK_PRIOR, 0);
  PostMessageW(window, WM_KEYUP, VK_PRIOR, 0);
}

// VK_NEXT is Page Down; the order of down and up matters here as well.
void MainPanelController::PostPageDownKey(HWND window) {
  PostMessageW(window, WM_KEYDOWN, VK_NEXT, 0);
  PostMessageW(window, WM_KEYUP, VK_NEXT, 0);
}

// Deferred fronts.

void MainPanelController::AsyncShowSingleStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                               int32_t enterCommandId, DuiLib::CNotifyPump* pump, uint16_t option,
                                               const global::ZBConfigs& configs) {
  // Like all the Async fronts, this only queues the call: nothing has been shown when it returns,
  // and the result of the target is lost. |pump| travels as a bare pointer and must still be alive
  // when the task runs.
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowSingleStock, setcode, code, name, enterCommandId, pump,
                 option, configs);
}

void MainPanelController::AsyncShowBlockStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                              int32_t enterCommandId, DuiLib::CNotifyPump* pump,
                                              const global::ZBConfigs& configs) {
  // The parameter order must match ShowBlockStock exactly, because the arguments are handed over
  // by position.
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowBlockStock, setcode, code, name, enterCommandId, pump,
                 configs);
}

void MainPanelController::AsyncShowWebTagPanel(uint16_t mainType, int16_t layoutType, const std::wstring& title,
                                               const std::wstring& url, DuiLib::CNotifyPump* pump, bool show) {
  // The value of |show| is passed on and tested only in the task, so a call with false still
  // queues one that does nothing.
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowWebTagPanel, mainType, layoutType, title, url, pump, show);
}

void MainPanelController::AsyncOpenStockIfSingle(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                                 int32_t enterCommandId) {
  // The code table is consulted when the task runs, so a security that becomes known in the
  // meantime is still opened.
  PostToUIThread(&m_taskFactory, &MainPanelController::OpenStockIfSingle, setcode, code, name, enterCommandId);
}

void MainPanelController::AsyncOpenStockByCategory(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                                   int32_t enterCommandId) {
  PostToUIThread(&m_taskFactory, &MainPanelController::OpenStockByCategory, setcode, code, name, enterCommandId);
}

void MainPanelController::AsyncShowVisualStockPick(const std::vector<data_center::structs::StkInfo>& stocks,
                                                   const std::string& data, DuiLib::CNotifyPump* pump) {
  // The page is created or selected inside the task, and the stocks reach it in that same step,
  // with no other task in between.
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowVisualStockPick, stocks, data, pump);
}

void MainPanelController::AsyncShowGeneResult(uint16_t kind, const std::wstring& name, const std::wstring& code,
                                              int64_t start, int64_t end, DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowGeneResult, kind, name, code, start, end, pump);
}

void MainPanelController::AsyncShowZixuanPage(DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowZixuanPage, pump);
}

void MainPanelController::AsyncShowZLZZPage(DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowZLZZPage, pump);
}

void MainPanelController::AsyncShowShareholdersAttention(DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowShareholdersAttention, pump);
}

void MainPanelController::AsyncShowExecLikedList(DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowExecLikedList, pump);
}

void MainPanelController::AsyncShowForeignFollowed(DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowForeignFollowed, pump);
}

void MainPanelController::AsyncShowGlobalJijin(int32_t fundType, DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowGlobalJijin, fundType, pump);
}

void MainPanelController::AsyncShowSmHeroList(int32_t option, DuiLib::CNotifyPump* pump) {
  PostToUIThread(&m_taskFactory, &MainPanelController::ShowSmHeroList, option, pump);
}

void MainPanelController::AsyncPostPageUpKey(HWND window) {
  // The key messages are posted from within a posted task, so they join the window's queue only
  // after the tasks ahead of this one have run.
  PostToUIThread(&m_taskFactory, &MainPanelController::PostPageUpKey, window);
}

void MainPanelController::AsyncPostPageDownKey(HWND window) {
  PostToUIThread(&m_taskFactory, &MainPanelController::PostPageDownKey, window);
}
