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
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "app/shell/page_controller/detail_tags.h"
#include "app/shell/page_controller/page_js_commands.h"
#include "app/shell/page_controller/page_panel_map.h"
#include "shell/page_tag_handler.h"
#include "app/shell/page_controller/page_type_table.h"
#include "shell/market_page_faces.h"
#include "app/shell/page_controller/web_tag_panels.h"
#include "app/shell/pagetag/global_page_tab_mgr.h"
#include "base/task/ref_counted.h"
#include "panels/stock/detail_host/detail_panel_creator.h"
#include "base/task/runnable_method_factory.h"
#include "platform/threading/thread_checker.h"
#include "web/cef_bridge.h"
#include "web/sqlite_operator.h"
#include "web/web_layout_panel.h"

class CTagTabLayoutUI;
class CSingleDetailTabLayoutUI;
namespace duilib_base {
class FrameBase;
}

class MainPanelController : public navigatetab::IItemInfoGener,
                            public navigatetab::IItemEventHandler,
                            public pagetag::IWeblayoutTagActiveHandler,
                            public IWebTitleChangedHandler,
                            public cefrel::IOnjsDialogHandler,
                            public ISingleStockPanelOptionChangedHandler,
                            public IBlockStockPanelOptionChangedHandler,
                            public IIndexStockPanelOptionChangedHandler,
                            private IPageCommandHost,
                            public async_task::RefCountedThreadSafe<MainPanelController> {
 public:
  // What the controller uses of the rest of the program; each empty member takes the program's
  // own (tests put recording fakes here).
  struct Services {
    // The page types; empty: PageTypeTable().
    std::vector<PageTypeRow> pageTypes;
    // UsageDurationStat::SetCurrentItem (type, id).
    std::function<void(int, int)> usage;
    // ShowMsgBox (owner, title, subtitle, body, show cancel, icon).
    std::function<int(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int, int)> msgBox;
    // The detail panels; the placeholder panel until they are built.
    DetailPanelCreator detailPanelCreator;
    // stockcategory::IsShangHaiAndShenZhen_SingleStock.
    std::function<bool(int32_t setcode, const std::wstring& code)> isShSzSingleStock;
    // The security's code-table entry: its name and security type; false when it has none.
    std::function<bool(int32_t setcode, const std::wstring& code, std::wstring* name, int16_t* type)> codeTableEntry;
    // The current user's default indicator list of a detail kind, comma-separated.
    std::function<std::wstring(int32_t kind)> defaultIndicatorList;
    // Stores a comma-separated list as the current user's default of a detail kind.
    std::function<void(int32_t kind, const std::wstring& list)> saveIndicatorList;
    // Whether the indicator explanation store has a switched-on entry for the name.
    std::function<bool(const std::wstring& name)> isExplainedIndicator;
    // The web pages of the page tags; the placeholder panel until the browser control exists.
    WebLayoutPanelCreator webPanelCreator;
    // The pages' database operation; SqliteOperator::Default() when null.
    const SqliteOperator* sqlOperator = nullptr;
    // The start-up's creator of "LoginFrame"; without one the request is logged and dropped.
    std::function<std::unique_ptr<duilib_base::FrameBase>()> makeLoginFrame;
  };

  // |mainPanel|: the root panel whose interfaces ("INavigateTabActiveHandler") the controller
  // asks for; may be null in tests of the factory alone.
  explicit MainPanelController(DuiLib::CControlUI* mainPanel);
  MainPanelController(DuiLib::CControlUI* mainPanel, Services services);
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

  // --- Stock details: one panel per kind (1 single stock, 2 block, 3 index), reused for every
  // security of the kind; single stocks and indexes share one tag, blocks have another.
  // False (with the loading message) for a single stock that is not a Shanghai or Shenzhen
  // one, (with the limit message) when a new panel would exceed the open-tag limit, and when
  // the detail layout is missing.
  bool ShowSingleStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t enterCommandId,
                       DuiLib::CNotifyPump* pump, uint16_t option, global::ZBConfigs configs);
  bool ShowBlockStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t enterCommandId,
                      DuiLib::CNotifyPump* pump, global::ZBConfigs configs);
  bool ShowIndexStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t enterCommandId,
                      DuiLib::CNotifyPump* pump, global::ZBConfigs configs);
  // Takes a list's paging command into the detail layout and answers its id; without a layout
  // the command is destroyed and 0 answered.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command);
  // The back command: a detail panel steps back inside itself first, else the current tag
  // closes and the one before shows.
  void GoBack();
  SingleDetailPanelBase* GetDetailPanel(int32_t kind) const;
  // Stores the indicators the chart of the detail panel of |kind| shows, comma-joined in its
  // region order, as the user's default list of that kind. False (nothing stored) when the
  // panel or its chart does not exist.
  bool SaveDetailIndicatorList(int32_t kind);
  int32_t LastDetailKind() const { return m_lastDetailKind; }
  static bool IsBasicIndicator(const std::wstring& name);

  // The detail tags' handlers, one face per kind.
  pagetag::ISingleStockTagActiveHandler* SingleStockTagHandler() { return m_detailTags.Single(); }
  pagetag::IBlockStockTagActiveHandler* BlockStockTagHandler() { return m_detailTags.Block(); }
  pagetag::IIndexStockTagActiveHandler* IndexStockTagHandler() { return m_detailTags.Index(); }

  // The panels' option changes need no answer: the tags show the security, not the option.
  void OnSingleStockPanelOptionChanged(uint16_t option) override;
  void OnBlockStockPanelOptionChanged(uint16_t option) override;
  void OnIndexStockPanelOptionChanged(uint16_t option) override;

  // --- Web pages: one panel per web-layout type, navigated again for another address. False
  // when |show| is false, the web layout is missing, or a new panel would exceed the open-tag
  // limit (with the limit message). |mainType| is not used here.
  bool ShowWebTagPanel(uint16_t mainType, int16_t layoutType, const std::wstring& title, const std::wstring& url,
                       DuiLib::CNotifyPump* pump, bool show) override;
  IWebLayoutPage* GetWebPanel(int16_t layoutType) const;
  // The window's "close all": every tag but the market tags of type 2 closes (and with them
  // their web panels).
  void CloseAllPageTags();

  // pagetag::IWeblayoutTagActiveHandler: |flag| asks for a reload when shown.
  void OnTagActive(int16_t layoutType, const std::wstring& url, uint16_t flag) override;
  void OnTagClosed(int16_t layoutType, const std::wstring& url, uint16_t flag) override;
  // IWebTitleChangedHandler: the web tag follows its page's title.
  void OnWebTitleChanged(int16_t layoutType, const std::wstring& url, const std::wstring& title) override;

  // --- Entry operations: switch to a page, then steer it through its own faces
  // (market_page_faces.h). A page that cannot be built is not steered.
  void ShowZixuanPage(DuiLib::CNotifyPump* pump);
  // Nested calls (from inside the switch) are dropped.
  void ShowHushenQuote(int32_t category, DuiLib::CNotifyPump* pump);
  void ShowHushenBlock(int32_t blockKind, DuiLib::CNotifyPump* pump);
  void ShowZLZZPage(DuiLib::CNotifyPump* pump);
  void ShowGlobalJijin(int32_t fundType, DuiLib::CNotifyPump* pump);
  void ShowShareholdersAttention(DuiLib::CNotifyPump* pump);
  void ShowGeneResult(uint16_t kind, std::wstring name, std::wstring code, int64_t start, int64_t end,
                      DuiLib::CNotifyPump* pump);
  void ShowSmHeroList(int32_t option, DuiLib::CNotifyPump* pump);
  void ShowExecLikedList(DuiLib::CNotifyPump* pump);
  void ShowVisualStockPick(std::vector<data_center::structs::StkInfo> stocks, std::string data,
                           DuiLib::CNotifyPump* pump);
  void ShowForeignFollowed(DuiLib::CNotifyPump* pump);
  // Opens a Shanghai or Shenzhen single stock (and, by category, an index) through the default
  // page-tag handler; other securities do nothing.
  void OpenStockIfSingle(int32_t setcode, std::wstring code, std::wstring name, int32_t enterCommandId);
  void OpenStockByCategory(int32_t setcode, std::wstring code, std::wstring name, int32_t enterCommandId);
  // Key-down then key-up of Page Up / Page Down to |window|.
  void PostPageUpKey(HWND window);
  void PostPageDownKey(HWND window);

  // --- Deferred fronts, safe to call from any thread that holds the main panel: the
  // operation is posted to the published UI loop with copies of its arguments, or run at once
  // while no loop is published. Calls queued when the controller is detached never run.
  void AsyncShowSingleStock(int32_t setcode, const std::wstring& code, const std::wstring& name,
                            int32_t enterCommandId, DuiLib::CNotifyPump* pump, uint16_t option,
                            const global::ZBConfigs& configs);
  void AsyncShowBlockStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t enterCommandId,
                           DuiLib::CNotifyPump* pump, const global::ZBConfigs& configs);
  void AsyncShowWebTagPanel(uint16_t mainType, int16_t layoutType, const std::wstring& title, const std::wstring& url,
                            DuiLib::CNotifyPump* pump, bool show);
  void AsyncOpenStockIfSingle(int32_t setcode, const std::wstring& code, const std::wstring& name,
                              int32_t enterCommandId);
  void AsyncOpenStockByCategory(int32_t setcode, const std::wstring& code, const std::wstring& name,
                                int32_t enterCommandId);
  void AsyncShowVisualStockPick(const std::vector<data_center::structs::StkInfo>& stocks, const std::string& data,
                                DuiLib::CNotifyPump* pump);
  void AsyncShowGeneResult(uint16_t kind, const std::wstring& name, const std::wstring& code, int64_t start,
                           int64_t end, DuiLib::CNotifyPump* pump);
  void AsyncShowZixuanPage(DuiLib::CNotifyPump* pump);
  void AsyncShowZLZZPage(DuiLib::CNotifyPump* pump);
  void AsyncShowShareholdersAttention(DuiLib::CNotifyPump* pump);
  void AsyncShowExecLikedList(DuiLib::CNotifyPump* pump);
  void AsyncShowForeignFollowed(DuiLib::CNotifyPump* pump);
  void AsyncShowGlobalJijin(int32_t fundType, DuiLib::CNotifyPump* pump);
  void AsyncShowSmHeroList(int32_t option, DuiLib::CNotifyPump* pump);
  void AsyncPostPageUpKey(HWND window);
  void AsyncPostPageDownKey(HWND window);

  // cefrel::IOnjsDialogHandler: the commands of page_js_commands.h.
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;
  // The deferred task of "open.loginframe": opens the login window modally over the main
  // window, unless one opened this way is still open. The second argument is not used.
  void ShowLoginFrame(cefrel::JsonInfo info, void* unused);

 private:
  bool ShowDetail(int32_t kind, int32_t setcode, std::wstring code, std::wstring name, int32_t enterCommandId,
                  DuiLib::CNotifyPump* pump, uint16_t option, const global::ZBConfigs& configs);
  void BindDetailPanel(int32_t kind, SingleDetailPanelBase* base, int32_t setcode, const std::wstring& code,
                       int32_t enterCommandId);
  void RunEnterCommand(int32_t kind, SingleDetailPanelBase* panel, CSingleDetailTabLayoutUI* layout,
                       int32_t enterCommandId, const global::ZBConfigs& configs);
  void ApplyDefaultIndicators(SingleDetailPanelBase* panel, const global::ZBConfigs& configs, int32_t kind);
  void ApplyIndicatorConfigs(SingleDetailPanelBase* panel, const global::ZBConfigs& configs, int32_t kind);
  static void ShowIndicatorList(SingleDetailPanelBase* panel, const std::vector<std::wstring>& names);
  void OnDetailTagActive(int32_t kind, int32_t market, const std::wstring& code);
  void OnDetailTagHide(int32_t kind);
  CSingleDetailTabLayoutUI* DetailLayout() const;
  DuiLib::CTabLayoutUI* WebLayout() const;
  WebTagPanels::Steps WebSteps();
  void ClearNavigateSelection();
  HWND MainWindow() const;
  // The limit message when a new tag would exceed the open-tag limit; true when refused.
  bool RefuseNewTag();
  void MessageBox(const std::wstring& body);

  // The page of |type| after switching to it, or null.
  DuiLib::CControlUI* SwitchAndGet(uint16_t type, DuiLib::CNotifyPump* pump, int32_t index);
  void OpenStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t enterCommandId,
                 bool indexesToo);

  // IPageCommandHost (ShowWebTagPanel is public above).
  DuiLib::CControlUI* RootPanel() const override;
  void PostShowLoginFrame(const cefrel::JsonInfo& info) override;

  pagetag::INavigateTabActiveHandler* NavigateHandler() const;
  void SetUsage(int type, int id);

  DuiLib::CControlUI* m_mainPanel;
  Services m_services;
  PagePanelMap m_pagePanelMap;
  DuiLib::CTabLayoutUI* m_globalTabLayout = nullptr;
  DuiLib::CTabLayoutUI* m_marketTabLayout = nullptr;
  CTagTabLayoutUI* m_pageTagBar = nullptr;
  uint16_t m_curPageType = 0;
  std::map<int32_t, SingleDetailPanelBase*> m_detailPanels;  // owned by the detail layout
  int32_t m_lastDetailKind = -1;
  PageJsCommands m_jsCommands;
  LoginFrameOpener m_loginFrame;
  WebTagPanels m_webPanels;
  DetailTags m_detailTags{
      [this](int32_t kind, int32_t market, const std::wstring& code) { OnDetailTagActive(kind, market, code); },
      [this](int32_t kind) { OnDetailTagHide(kind); }};
  pagetag::GlobalPageTabMgr m_pageTabMgr;
  platform::ThreadChecker m_threadChecker;
  // Last: revoked first.
  async_task::ScopedRunnableMethodFactory<MainPanelController> m_taskFactory{this};
};
