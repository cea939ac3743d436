// SubMainPanelController: the object behind the root panel of a secondary main window. A
// secondary window shows fewer pages than the main window: fourteen market pages
// (sub_page_types.h), the three stock-detail kinds and web pages, each made on first use, kept
// for the life of the window (a web page goes with its tag) and tagged in the window's own tag
// bar through its own tag manager. Its web pages send it three commands (the shared
// PageJsCommands): open a web page, run a statement on a local database, open the login window.
//
// The page area is the tab layout "global_page_tag_tablayout": item 0 "main_market_tab" (market
// pages), item 1 "yunying_tablayout" (web pages), item 2 "singledetail_tablayout" (details). The
// root panel finds its controls once its layout is built and hands them over (SetControls,
// SetPageTagBar); any of them may be missing, and the operations that need one fail without it.
//
// The root panel does not call the page operations directly: it posts them (the Async* fronts),
// so they run from the UI loop after the caller has returned.
//
// Lifetime: reference counted; the root panel holds one reference and calls Detach before it
// lets go, so calls still queued for the controller never run against a panel that is gone.
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "UIlib.h"
#include "app/shell/page_controller/detail_tags.h"
#include "app/shell/page_controller/page_js_commands.h"
#include "app/shell/page_controller/page_type_table.h"
#include "app/shell/page_controller/web_tag_panels.h"
#include "shell/page_tag_handler.h"
#include "app/shell/pagetag/global_page_tab_mgr.h"
#include "app/windows/secondary/sub_nav_table.h"
#include "base/task/ref_counted.h"
#include "base/task/runnable_method_factory.h"
#include "panels/stock/detail_host/detail_panel_creator.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/navigate_tab_ctrl_ui.h"
#include "web/cef_bridge.h"
#include "web/sqlite_operator.h"
#include "web/web_layout_panel.h"

class CTagTabLayoutUI;
class CSingleDetailTabLayoutUI;
namespace duilib_base {
class FrameBase;
}

class SubMainPanelController : public navigatetab::IItemInfoGener,
                               public navigatetab::IItemEventHandler,
                               public pagetag::IWeblayoutTagActiveHandler,
                               public IWebTitleChangedHandler,
                               public cefrel::IOnjsDialogHandler,
                               public ISingleStockPanelOptionChangedHandler,
                               public IBlockStockPanelOptionChangedHandler,
                               public IIndexStockPanelOptionChangedHandler,
                               private IPageCommandHost,
                               public async_task::RefCountedThreadSafe<SubMainPanelController> {
 public:
  // What the controller uses of the rest of the program; each empty member takes the program's
  // own (tests put recording fakes here).
  struct Services {
    // The page types; empty: SubPageTypeTable().
    std::vector<PageTypeRow> pageTypes;
    // ShowMsgBox (owner, title, subtitle, body, show cancel, icon).
    std::function<int(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int, int)> msgBox;
    // The detail panels; CreateDetailPanel when empty.
    DetailPanelCreator detailPanelCreator;
    // stockcategory::IsShangHaiAndShenZhen_SingleStock.
    std::function<bool(int32_t setcode, const std::wstring& code)> isShSzSingleStock;
    // The security's code-table entry: its name and security type; false when it has none.
    std::function<bool(int32_t setcode, const std::wstring& code, std::wstring* name, int16_t* type)> codeTableEntry;
    // The web pages of the page tags; CreateWebLayoutPanel when empty.
    WebLayoutPanelCreator webPanelCreator;
    // The pages' database operation; SqliteOperator::Default() when null.
    const SqliteOperator* sqlOperator = nullptr;
    // The login window; LoginFrame when empty.
    std::function<std::unique_ptr<duilib_base::FrameBase>()> makeLoginFrame;
  };

  // The root panel's controls, each null when its layout lacks it.
  struct Controls {
    DuiLib::CTabLayoutUI* pageArea = nullptr;              // "global_page_tag_tablayout"
    DuiLib::CTabLayoutUI* marketTab = nullptr;             // "main_market_tab"
    navigatetab::CNavigateTabCtrlUI* navigate = nullptr;   // the second-level navigation column
    DuiLib::CContainerUI* navigateArea = nullptr;          // "biz_navigate"
  };

  // |rootPanel|: the window's root panel, whose window owns the message boxes and the login
  // window and whose "INavigateTabActiveHandler" owns the market tags.
  explicit SubMainPanelController(DuiLib::CControlUI* rootPanel);
  SubMainPanelController(DuiLib::CControlUI* rootPanel, Services services);
  ~SubMainPanelController() override;
  SubMainPanelController(const SubMainPanelController&) = delete;
  SubMainPanelController& operator=(const SubMainPanelController&) = delete;

  using async_task::RefCountedThreadSafe<SubMainPanelController>::AddRef;
  using async_task::RefCountedThreadSafe<SubMainPanelController>::Release;

  void SetControls(const Controls& controls);
  // The tag bar ("global_page_tag"); the tag manager moves its notifier registration to it.
  void SetPageTagBar(CTagTabLayoutUI* bar);
  // The root panel is going: queued calls are dropped and the controls forgotten.
  void Detach();

  // --- Market pages.
  // Shows the page of |type| (made on first use) with its tag and the market view. The
  // second-level navigation follows the type's navigation flag (hidden and empty for all).
  // False for a type that is not a secondary page, without a market tab, or when the page does
  // not build.
  bool SwitchToPage(uint16_t type, DuiLib::CNotifyPump* pump);
  // The page factory: false for a null parent, a type outside the table or a page that does
  // not build (nothing stored then).
  bool CreatePage(uint16_t type, DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void ShowMarketPageTag(uint16_t type);
  // 0 market pages, 4 web pages, 1 to 3 details; other modes change nothing.
  void SetViewMode(int32_t mode);
  // The page of |type|, or null (also without a market tab).
  DuiLib::CControlUI* GetPage(uint16_t type) const;
  static bool GetPageTitle(uint16_t type, std::wstring& title);
  static bool GetPageNavFlag(uint16_t type);

  void ShowZixuanPanel(DuiLib::CNotifyPump* pump);
  void ShowHushenBaojia(const global::HushenHangqingBaojiaType& kind, DuiLib::CNotifyPump* pump);
  void ShowGlobalJijin(const global::GlobalJijinType& kind, DuiLib::CNotifyPump* pump);

  // navigatetab::IItemInfoGener and IItemEventHandler.
  bool GetItemInfo(uint16_t type, int index, navigatetab::NavigateItemInfo& info) override;
  void OnItemSelected(uint16_t type, int unused, int index) override;

  // --- Stock details: one panel per kind (1 single stock, 2 block, 3 index), kept for the
  // window's life. False for a single stock that is not a Shanghai or Shenzhen one, without the
  // detail area, or (with the warning box) when a new panel would exceed the open-tag limit.
  // |applyOption|: apply |option| to the panel; otherwise the paging command |entryId| picks
  // the panel's entry action.
  bool ShowSingleStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t entryId,
                       bool applyOption, uint16_t option, DuiLib::CNotifyPump* pump);
  bool ShowBlockStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t entryId,
                      bool applyOption, uint16_t option, DuiLib::CNotifyPump* pump);
  bool ShowIndexStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t entryId,
                      bool applyOption, uint16_t option, DuiLib::CNotifyPump* pump);
  // Through this window's page-tag handler: a Shanghai or Shenzhen single stock opens its
  // detail; ShowStockOrIndex also opens indexes. Other securities do nothing.
  void ShowStockOnly(int32_t setcode, std::wstring code, std::wstring name, int32_t entryId);
  void ShowStockOrIndex(int32_t setcode, std::wstring code, std::wstring name, int32_t entryId);
  // Escape: a visible detail panel may take it; otherwise the tag before the current one shows.
  void OnEscape();
  // The current option of the panel last shown, or 0.
  uint16_t GetCurrentDetailOption();
  SingleDetailPanelBase* GetDetailPanel(int32_t kind) const;
  int32_t CurrentDetailKind() const { return m_curDetailKind; }

  pagetag::ISingleStockTagActiveHandler* SingleStockTagHandler() { return m_detailTags.Single(); }
  pagetag::IBlockStockTagActiveHandler* BlockStockTagHandler() { return m_detailTags.Block(); }
  pagetag::IIndexStockTagActiveHandler* IndexStockTagHandler() { return m_detailTags.Index(); }

  // The panels' option changes only look up the matching tag: the tags show the security.
  void OnSingleStockPanelOptionChanged(uint16_t option) override;
  void OnBlockStockPanelOptionChanged(uint16_t option) override;
  void OnIndexStockPanelOptionChanged(uint16_t option) override;

  // --- Web pages: one panel per web type, loaded again only for another address. False when
  // |show| is false, without the web area, or (with the warning box) when a new panel would
  // exceed the open-tag limit. A panel that does not build still gets its tag and the web view.
  bool ShowWebTagPanel(uint16_t mainType, int16_t webType, const std::wstring& title, const std::wstring& url,
                       DuiLib::CNotifyPump* pump, bool show) override;
  IWebLayoutPage* GetWebPanel(int16_t webType) const;
  void OnTagActive(int16_t webType, const std::wstring& url, uint16_t flag) override;
  void OnTagClosed(int16_t webType, const std::wstring& url, uint16_t flag) override;
  void OnWebTitleChanged(int16_t webType, const std::wstring& url, const std::wstring& title) override;

  // cefrel::IOnjsDialogHandler: "open.web", "db.operation" and "open.loginframe".
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;
  // The posted body of "open.loginframe": the login window, modal, one at a time.
  void ShowLoginFrame(cefrel::JsonInfo info, void* unused);
  bool IsLoginBusy() const { return m_loginFrame.showing(); }

  pagetag::GlobalPageTabMgr& GetPageTabMgr() { return m_pageTabMgr; }
  bool SelectNextTag() { return m_pageTabMgr.SelectNextTag(); }

  // --- Posted fronts: the call runs from the UI loop with copies of its arguments (at once
  // while no loop is published). Calls queued when the controller is detached never run.
  void AsyncSwitchToPage(uint16_t type, DuiLib::CNotifyPump* pump);
  void AsyncShowSingleStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t entryId,
                            bool applyOption, uint16_t option, DuiLib::CNotifyPump* pump);
  void AsyncShowBlockStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t entryId,
                           bool applyOption, uint16_t option, DuiLib::CNotifyPump* pump);
  void AsyncShowIndexStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t entryId,
                           bool applyOption, uint16_t option, DuiLib::CNotifyPump* pump);
  void AsyncShowWebTagPanel(uint16_t mainType, int16_t webType, const std::wstring& title, const std::wstring& url,
                            DuiLib::CNotifyPump* pump, bool show);
  void AsyncShowStockOnly(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t entryId);
  void AsyncShowStockOrIndex(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t entryId);
  void AsyncShowZixuanPanel(DuiLib::CNotifyPump* pump);
  void AsyncShowHushenBaojia(const global::HushenHangqingBaojiaType& kind, DuiLib::CNotifyPump* pump);
  void AsyncShowGlobalJijin(const global::GlobalJijinType& kind, DuiLib::CNotifyPump* pump);

 private:
  bool ShowDetail(int32_t kind, int32_t setcode, const std::wstring& code, std::wstring name, int32_t entryId,
                  bool applyOption, uint16_t option, DuiLib::CNotifyPump* pump);
  void RunEntryCommand(int32_t kind, SingleDetailPanelBase* panel, CSingleDetailTabLayoutUI* layout, int32_t entryId);
  void OnDetailTagActive(int32_t kind, int32_t market, const std::wstring& code);
  void OnDetailTagClose(int32_t kind);
  WebTagPanels::Steps WebSteps();
  void OpenStock(int32_t setcode, const std::wstring& code, const std::wstring& name, int32_t entryId,
                 bool indexesToo);
  CSingleDetailTabLayoutUI* DetailArea() const;
  DuiLib::CTabLayoutUI* WebArea() const;
  void ClearNavigateSelection();
  HWND RootWindow() const;
  // The warning box when a new tag would exceed the open-tag limit; true when refused.
  bool RefuseNewTag();
  pagetag::INavigateTabActiveHandler* NavigateHandler() const;

  // IPageCommandHost (ShowWebTagPanel is public above).
  DuiLib::CControlUI* RootPanel() const override;
  void PostShowLoginFrame(const cefrel::JsonInfo& info) override;

  DuiLib::CControlUI* m_rootPanel;
  Services m_services;
  Controls m_controls;
  CTagTabLayoutUI* m_pageTagBar = nullptr;
  SubNavTable m_navTable;
  std::map<uint16_t, DuiLib::CControlUI*> m_pagePanels;              // owned by the market tab
  std::unordered_map<int32_t, SingleDetailPanelBase*> m_detailPanels;  // owned by the detail area
  int32_t m_curDetailKind = -1;
  PageJsCommands m_jsCommands;
  LoginFrameOpener m_loginFrame;
  WebTagPanels m_webPanels;
  DetailTags m_detailTags{
      [this](int32_t kind, int32_t market, const std::wstring& code) { OnDetailTagActive(kind, market, code); },
      [this](int32_t kind) { OnDetailTagClose(kind); }};
  pagetag::GlobalPageTabMgr m_pageTabMgr;
  platform::ThreadChecker m_threadChecker;
  // Last: revoked first.
  async_task::ScopedRunnableMethodFactory<SubMainPanelController> m_taskFactory{this};
};
