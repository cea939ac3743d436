// MainPanelController: the object behind the main window's root panel (MainPanel) that owns the
// window's pages. Every market, tool and analysis page has a page type (1 to 91); the controller
// creates a type's page on first use (the page factory, from the page-type table), keeps it for
// the life of the window, shows it in the page area, records its tag in the tag bar and reports
// the switch to the usage statistics.
//
// The page area is the tab layout "global_page_tag_tablayout" with three children selected by
// index: 0 "main_market_tab" (typed pages), 1 "yunying_tablayout" (web pages), 2
// "singledetail_tablayout" (stock details). MainPanel finds the containers after its layout is
// built and hands them over (SetContainers, SetPageTagBar); until then every switch fails.
//
// Lifetime: reference counted; MainPanel holds one reference and calls Detach before it lets go,
// so that calls still queued for the controller never run against a panel that is gone.
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UIlib.h"
#include "app/shell/page_controller/page_panel_map.h"
#include "app/shell/page_controller/page_type_table.h"
#include "app/shell/pagetag/global_page_tab_mgr.h"
#include "base/task/ref_counted.h"
#include "base/task/runnable_method_factory.h"
#include "platform/threading/thread_checker.h"
#include "web/cef_bridge.h"

class CTagTabLayoutUI;

class MainPanelController : public navigatetab::IItemInfoGener,
                            public navigatetab::IItemEventHandler,
                            public cefrel::IOnjsDialogHandler,
                            public async_task::RefCountedThreadSafe<MainPanelController> {
 public:
  // What the controller uses of the rest of the program; each empty member takes the program's
  // own (tests put recording fakes here).
  struct Services {
    // The page types; empty: PageTypeTable().
    std::vector<PageTypeRow> pageTypes;
    // UsageDurationStat::SetCurrentItem (type, id).
    std::function<void(int, int)> usage;
  };

  // |mainPanel|: the root panel whose interfaces ("INavigateTabActiveHandler") the controller
  // asks for; may be null in tests of the factory alone.
  explicit MainPanelController(DuiLib::CControlUI* mainPanel, Services services = Services());
  ~MainPanelController() override;
  MainPanelController(const MainPanelController&) = delete;
  MainPanelController& operator=(const MainPanelController&) = delete;

  using async_task::RefCountedThreadSafe<MainPanelController>::AddRef;
  using async_task::RefCountedThreadSafe<MainPanelController>::Release;

  // "global_page_tag_tablayout" and "main_market_tab".
  void SetContainers(DuiLib::CTabLayoutUI* globalTabLayout, DuiLib::CTabLayoutUI* marketTabLayout);
  // The tag bar ("global_page_tag"); the tag manager moves its notifier registration to it.
  void SetPageTagBar(CTagTabLayoutUI* bar);
  // MainPanel is going: queued calls are dropped and the containers forgotten.
  void Detach();

  // --- Typed pages.
  // The page factory: false for a null parent, a type outside 1-91 or without a page, or a
  // page that does not build (nothing stored then).
  bool CreatePagePanel(uint16_t type, DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  // Shows the page of |type| (created on first use), its tag (titled by second-level item
  // |index| when the type has one) and the market area. The third argument is not used.
  bool SwitchToPage(uint16_t type, DuiLib::CNotifyPump* pump, void* unused, int32_t index);
  // Records or refreshes the market tag of |type|.
  bool ShowPageTag(uint16_t type, int32_t index);
  bool HasPage(uint16_t type) const;
  // MainPanel's answer to a closed market tag: the page goes and is rebuilt on the next switch,
  // except the message centre (44), which stays.
  void DropClosedPage(uint16_t type);
  uint16_t CurrentPageType() const { return m_curPageType; }

  PagePanelMap& GetPagePanelMap() { return m_pagePanelMap; }
  pagetag::GlobalPageTabMgr& GetPageTabMgr() { return m_pageTabMgr; }

  // navigatetab::IItemInfoGener: the second-level navigation texts.
  bool GetItemInfo(uint16_t type, int index, navigatetab::NavigateItemInfo& info) override;
  // navigatetab::IItemEventHandler: the second-level navigation switch (refreshes the tag of an
  // existing page).
  void OnItemSelected(uint16_t type, int unused, int index) override;

  // cefrel::IOnjsDialogHandler.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;

 private:
  const PageTypeRow* FindRow(uint16_t type) const;
  pagetag::INavigateTabActiveHandler* NavigateHandler() const;
  void SetUsage(int type, int id);

  DuiLib::CControlUI* m_mainPanel;
  Services m_services;
  PagePanelMap m_pagePanelMap;
  DuiLib::CTabLayoutUI* m_globalTabLayout = nullptr;
  DuiLib::CTabLayoutUI* m_marketTabLayout = nullptr;
  CTagTabLayoutUI* m_pageTagBar = nullptr;
  uint16_t m_curPageType = 0;
  pagetag::GlobalPageTabMgr m_pageTabMgr;
  platform::ThreadChecker m_threadChecker;
  // Last: revoked first.
  async_task::ScopedRunnableMethodFactory<MainPanelController> m_taskFactory{this};
};
