#include "app/shell/page_controller/main_panel_controller.h"

#include <algorithm>

#include "app/shell/usage_duration_stat.h"
#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace {

constexpr uint16_t kPageTypeMessageCentre = 44;
constexpr uint16_t kPageTypeBlocks = 40;
constexpr uint16_t kPageTypeMine = 2;
constexpr int kMineWatchListSubPage = 1;
constexpr int kGlobalMarketIndex = 0;
constexpr int kUsagePage = 2;

}  // namespace

MainPanelController::MainPanelController(DuiLib::CControlUI* mainPanel, Services services)
    : m_mainPanel(mainPanel), m_services(std::move(services)) {
  if (m_services.pageTypes.empty()) m_services.pageTypes = PageTypeTable();
  if (!m_services.usage) m_services.usage = [](int type, int id) { UsageDurationStat::GetInstance().SetCurrentItem(type, id); };
  FillPageTitles(m_services.pageTypes);
}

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

void MainPanelController::Detach() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  m_taskFactory.RevokeAll();
  m_pageTabMgr.SetTagBar(nullptr);
  m_pageTagBar = nullptr;
  m_globalTabLayout = nullptr;
  m_marketTabLayout = nullptr;
  m_mainPanel = nullptr;
}

const PageTypeRow* MainPanelController::FindRow(uint16_t type) const {
  auto it = std::find_if(m_services.pageTypes.begin(), m_services.pageTypes.end(),
                         [type](const PageTypeRow& row) { return row.type == type; });
  return it == m_services.pageTypes.end() ? nullptr : &*it;
}

pagetag::INavigateTabActiveHandler* MainPanelController::NavigateHandler() const {
  if (!m_mainPanel) return nullptr;
  return static_cast<pagetag::INavigateTabActiveHandler*>(m_mainPanel->GetInterface(L"INavigateTabActiveHandler"));
}

void MainPanelController::SetUsage(int type, int id) {
  if (m_services.usage) m_services.usage(type, id);
}

bool MainPanelController::CreatePagePanel(uint16_t type, DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!parent || type < kFirstPageType || type > kLastPageType) return false;
  const PageTypeRow* row = FindRow(type);
  if (!row || !row->creator) return false;
  PageCreateContext context;
  context.type = type;
  context.manager = parent->GetManager();
  context.pageClass = row->pageClass;
  GetPageTitle(type, context.title);
  std::unique_ptr<IMarketPage> page = row->creator(context);
  if (!page) return false;
  if (row->wiring & kWireType) page->SetPageType(type);
  if (!page->CreatePage(parent, pump)) return false;
  // The parent's tree owns the page from here on.
  IMarketPage* created = page.release();
  if (row->wiring & kWireJs) {
    created->SetJsListener(this);
    if (type == kPageTypeMine) {
      if (IMarketPage* mine = created->GetSubPage(kMineWatchListSubPage)) mine->SetJsListener(this);
    }
  }
  DuiLib::CControlUI* control = created->GetPageControl();
  if (type == kPageTypeBlocks) control->SetTag(kPageTypeBlocks);
  return m_pagePanelMap.Set(type, control);
}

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
  if (GetItemInfo(type, index, info)) data.title = info.title.GetData();
  else GetPageTitle(type, data.title);
  return m_pageTabMgr.ShowPageTag(data);
}

bool MainPanelController::HasPage(uint16_t type) const { return m_pagePanelMap.Get(type) != nullptr; }

void MainPanelController::DropClosedPage(uint16_t type) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (type == kPageTypeMessageCentre || !HasPage(type)) return;
  DuiLib::CControlUI* page = m_pagePanelMap.Get(type);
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
  if (HasPage(type)) ShowPageTag(type, index);
}

void MainPanelController::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  fw::log::LogInfo(L"MainPanelController::OnjsCallback|callbackid:%s, cmdline:%s, jsoncode:%s",
                   Utf8ToWide(info.callbackid), Utf8ToWide(info.cmdline), Utf8ToWide(info.jsoncode));
}
