// SubMainPanel: the root panel of a secondary main window. It fills the window's frame and holds
// its whole surface (page buttons, tag strip, page area, index bar, window number, group
// button) and is the window as the rest of the program sees it: the multi-screen manager sends
// it commands (IMultiScreenWndHandler) and group choices (IGroupHanlder); pages, grids and the
// keyboard search open things here through global::IPageTagHandler, registered under the
// window; the shortcut manager calls it for Ctrl+Tab, F3, F4 and Escape. The page work is done
// by its SubMainPanelController, to which the page entry points are posted (they return before
// the page shows).
//
// Lifetime: built by the frame, owned by the frame's root control. The layout is built by the
// first start or linked-stock command, not by Create. A close command destroys the window (and
// this panel) inside OnCommand.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/page_tag_handler.h"
#include "app/shell/pagetag/page_tag.h"
#include "shell/shortcut_handler.h"
#include "app/windows/multi_screen/group_handler.h"
#include "app/windows/multi_screen/multi_screen_wnd_handler.h"
#include "app/windows/secondary/sub_main_panel_controller.h"
#include "app/windows/secondary/sub_main_panel_handle.h"
#include "base/task/ref_counted.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/panel_base.h"

class CTagTabLayoutUI;
class CCControlMenu;
class GroupSettingFrame;
class MainPanelStatusController;

inline constexpr const wchar_t* kSubMainPanelLayout = L"IDR_MAIN_LAYOUT_SUB_MAIN_PANEL_XML";

class SubMainPanel : public duilib_base::PanelBase<DuiLib::CContainerUI>,
                     public pagetag::INavigateTabActiveHandler,
                     public ISubMainPanelHandle,
                     public global::IPageTagHandler,
                     public sigslot::has_slots<sigslot::multi_threaded_local>,
                     public multi_screen::IMultiScreenWndHandler,
                     public multi_screen::IGroupHanlder,
                     public shortcut_rel::IShortCutHandler {
 public:
  struct Services {
    SubMainPanelController::Services controller;
    // The panel's layout; empty: kSubMainPanelLayout.
    std::wstring layout;
  };

  SubMainPanel(DuiLib::CPaintManagerUI* hostManager, Services services);
  explicit SubMainPanel(DuiLib::CPaintManagerUI* hostManager);
  ~SubMainPanel() override;

  // Builds the panel into |parent| and registers it for its window (page handler, shortcuts).
  // False (with its line) when the layout cannot be built.
  using duilib_base::PanelBase<DuiLib::CContainerUI>::Create;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* ownerPump);

  LPVOID GetInterface(const wchar_t* name) override;
  DuiLib::CControlUI* CreateControl(const wchar_t* className) override;

  // pagetag::INavigateTabActiveHandler: a market tag brought to front shows its page again.
  void OnTagActive(int16_t index, uint16_t pageType) override;
  void OnTagNavigateClose(int16_t, uint16_t) override {}

  // ISubMainPanelHandle.
  void OnSizeChanged(SIZE size) override;
  void OnDragPoint(int x, int y) override;
  void SetMsgPointVisible(bool visible) override;
  void ShowMsgCenter() override;
  void MarkMsgCenterRead() override;
  void ShowCloseAllMenu(int x, int y) override;
  bool IsWndNo(int32_t number) const override { return number == m_wndNo; }

  // global::IPageTagHandler. The detail requests take their reserved integer as "apply the
  // option". A page type opens when the window's page-type table holds it; the main window's
  // tool pages and the mini window's requests are not offered here (the latter silently).
  void Open(const global::PageRequest& request) override;
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override;
  // Closes the secondary window.
  void CloseAllPageTags() override;
  PopWebFrame* GetPopWebFrame() override;
  MarketMineWarningFrame* GetMineWarningFrame(bool peek) override;
  MarketTrendPopWebFrame* GetMarketTrendPopWebFrame(bool peek) override;
  CommonPopWebFrmMgr* GetCommonPopWebFrmMgr(bool peek) override;
  SuperHandicapStockFrame* GetSuperHandicapStockFrame(bool peek) override;
  void HideStockWatching() override {}
  void SaveDetailIndicatorLists() override {}
  void SaveSingleStockIndicatorList() override {}

  // multi_screen::IMultiScreenWndHandler.
  void OnCommand(int32_t target, const multi_screen::MultiScreenCommand* command) override;
  HWND GetWindow() const override;
  multi_screen::StartCmd GetWndInfo() const override;
  void SetWndInfo(const multi_screen::StartCmd& start) override { m_startCmd = start; }
  int32_t GetGroup() const override { return m_group; }
  void SetGroupNumber(int32_t group) override { m_group = group; }
  int32_t GetWndNo() const override { return m_wndNo; }

  // multi_screen::IGroupHanlder: shows the group and moves the window into it.
  bool SetGroup(int32_t group) override;

  // shortcut_rel::IShortCutHandler: acts on key releases only.
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

  // Shows |number| in "sub_wnd_name" and takes it as the window number (nothing without it).
  void SetWndNo(int32_t number);
  // The group chooser under the group button; the choice comes back through SetGroup.
  GroupSettingFrame* ShowGroupChooser();
  // The "close all" menu at |x|, |y| (screen); null with fewer than two tags.
  CCControlMenu* OpenCloseAllMenu(int x, int y);
  // The hidden tags' menu, opened from the tag strip's show button.
  CCControlMenu* OnShowHiddenItems();

  SubMainPanelController* controller() const { return m_controller.get(); }
  MainPanelStatusController* statusController() const { return m_statusController.get(); }
  CTagTabLayoutUI* pageTagBar() const { return m_pageTagBar; }
  bool initialised() const { return m_initialised; }
  DuiLib::CNotifyPump* ownerPump() const { return m_ownerPump; }

  // The message-map handlers.
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnPageButton(DuiLib::TNotifyUI& msg);
  void OnSettingButton(DuiLib::TNotifyUI& msg);
  void OnTagTabShowItem(DuiLib::TNotifyUI& msg);
  void OnRollTextSwitch(DuiLib::TNotifyUI& msg);
  void OnGroupBtn(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 private:
  void InitLayout();
  void InitPageTag();
  void InitNavigate();
  void UpdateGroupButton();
  void ShowStartPage();
  void OnGroupStock(const multi_screen::LinkedStock& stock);
  void SwitchPage(uint16_t type);
  void Unsupported(const wchar_t* operation) const;

  DuiLib::CPaintManagerUI* m_hostManager;
  Services m_services;
  DuiLib::CNotifyPump* m_ownerPump = nullptr;
  async_task::scoped_refptr<SubMainPanelController> m_controller;
  std::unique_ptr<MainPanelStatusController> m_statusController;
  CTagTabLayoutUI* m_pageTagBar = nullptr;
  bool m_initialised = false;
  int32_t m_group = 0;
  int32_t m_wndNo = 2;
  multi_screen::StartCmd m_startCmd;
  HWND m_registeredWindow = nullptr;
  bool m_shortcutsRegistered = false;
  std::unique_ptr<PopWebFrame> m_popWebFrame;
  std::unique_ptr<MarketTrendPopWebFrame> m_marketTrendPopWebFrame;
  std::unique_ptr<CommonPopWebFrmMgr> m_commonPopWebFrmMgr;
  std::unique_ptr<SuperHandicapStockFrame> m_superHandicapStockFrame;
  platform::ThreadChecker m_threadChecker;
};
