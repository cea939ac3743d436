/*
 * Fills a secondary window with its content and turns manager commands, clicks, shortcuts and page
 * requests into pages. Create must succeed first, since it loads the layout and registers the
 * panel for its window handle and shortcut ids. The first start or linked-stock command then binds
 * the tag strip, navigation column and index area. After that, page switches go through SwitchPage
 * and page requests through Open, and both hand the work to the controller, which holds the tags.
 * The start command, window number and group number are kept here so that the manager can read the
 * window's state back.
 */
#include "app/windows/secondary/sub_main_panel.h"

#include <windows.h>

#include <map>
#include <utility>

#include "app/main_window/main_panel_status_controller.h"
#include "app/shell/frames/group_setting_frame.h"
#include "shell/cc_control_menu.h"
#include "app/shell/pagetag/hidden_tags_menu.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "data_center/store/stock_category.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "panels/stock/level2/super_handicap_stock_frame.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/small_controls_ui.h"
#include "ui/controls/tag_tab_layout_ui.h"
#include "ui/grid/controls/detail_paging.h"
#include "web/common_pop_web_frm.h"
#include "web/market_trend_pop_web_frame.h"
#include "web/pop_web_frame.h"

using fw::log::LogError;
using fw::log::LogInfo;
using fw::log::LogWarning;

namespace {

// The page buttons of the window and the page each opens.
const std::map<std::wstring, uint16_t>& SubPageButtons() {
  // Built once, on the first call. The keys are control names and have to match the OnPageButton
  // entries of the message map: a name found only here never gets a click through that route, and
  // a name found only there is looked up and ignored.
  static const std::map<std::wstring, uint16_t> buttons = {
      {L"main_mine", 2},         {L"main_hushen", 3},  {L"main_gold", 4},     {L"main_hk_stock", 5},
      {L"main_america_stock", 6}, {L"main_funds", 7},   {L"main_futures", 8},  {L"main_exchange", 9},
      {L"main_index", 10},       {L"main_global", 14}, {L"xiaoxi_btn", 44},   {L"zixun_btn", 41},
      {L"xuangu_btn", 42},
  };
  // The reference stays valid for the whole run because the map is static, so iterators from find
  // can be compared with end() of a second call.
  return buttons;
}

// The start page of each panel type of a start command; types not listed open nothing (1 is
// the stock detail, handled apart).
bool SubStartPageOf(int32_t panelType, uint16_t* page) {
  // The page is written only when the result is true, so the caller must not use it otherwise.
  // Type 3, for example, gives page 41, while type 1 lands in the default branch and returns
  // false.
  switch (panelType) {
    case 0: *page = 2; return true;
    case 2: *page = 3; return true;
    case 3: *page = 41; return true;
    case 4: *page = 14; return true;
    case 5: *page = 42; return true;
    case 6: *page = 43; return true;
    default: return false;
  }
}

// Width in the window's row that the tag strip may not take; OnSizeChanged subtracts it from the
// client width.
constexpr int kSubTagStripReserve = 272;
// The same page number that xiaoxi_btn has in SubPageButtons; change both together, or the button
// and ShowMsgCenter will open different pages.
constexpr uint16_t kSubMsgCenterPage = 44;

}  // namespace

// Page buttons are routed by name, while the close, minimise, maximise and restore buttons have no
// entry of their own and reach OnClick through the general click entry. OnClick ignores names
// other than those four, so it does no harm if it sees another button's click. A new page button
// needs an entry here and one in SubPageButtons.
DUI_BEGIN_MESSAGE_MAP(SubMainPanel, duilib_base::PanelBase<DuiLib::CContainerUI>)
DUI_ON_MSGTYPE(L"click", SubMainPanel::OnClick)
DUI_ON_MSGTYPE(L"tagtabshowitem", SubMainPanel::OnTagTabShowItem)
DUI_ON_CLICK_CTRNAME(L"main_mine", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"main_hushen", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"main_gold", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"main_hk_stock", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"main_america_stock", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"main_funds", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"main_futures", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"main_exchange", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"main_index", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"main_global", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"xiaoxi_btn", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"setting_btn", SubMainPanel::OnSettingButton)
DUI_ON_CLICK_CTRNAME(L"zixun_btn", SubMainPanel::OnPageButton)
DUI_ON_CLICK_CTRNAME(L"xuangu_btn", SubMainPanel::OnPageButton)
// The switch's "click" comes before it toggles: its new state is known only on the change.
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, L"rolltext_switch", SubMainPanel::OnRollTextSwitch)
DUI_ON_CLICK_CTRNAME(L"groupbtn", SubMainPanel::OnGroupBtn)
DUI_END_MESSAGE_MAP()

SubMainPanel::SubMainPanel(DuiLib::CPaintManagerUI* hostManager) : SubMainPanel(hostManager, Services()) {}

// The controller is created in the body, once m_services has been moved into place, because it
// reads its own services from there.
SubMainPanel::SubMainPanel(DuiLib::CPaintManagerUI* hostManager, Services services)
    : PanelBase(hostManager, L"main_panel_container"), m_hostManager(hostManager), m_services(std::move(services)) {
  m_controller = new SubMainPanelController(this, m_services.controller);
  m_statusController = std::make_unique<MainPanelStatusController>();
  // Type 2 stands for page 3 in SubStartPageOf. It is what GetWndInfo reports until a start
  // command brings another type, for instance in a window whose first command was a linked stock.
  m_startCmd.panel_type = 2;
}

// Undoes the registrations in an order that keeps outside callers away from a half-destroyed
// panel. The manager is asked for only if it already exists, so closing a window late in shutdown
// does not create it anew.
SubMainPanel::~SubMainPanel() {
  if (MultiScreenMgr* screens = MultiScreenMgr::GetInstanceIfExists()) screens->ForgetWindow(this);
  // Pop-ups first: their pages may still call into this window.
  m_commonPopWebFrmMgr.reset();
  m_superHandicapStockFrame.reset();
  m_marketTrendPopWebFrame.reset();
  m_popWebFrame.reset();
  // The flag is set at the end of Create, so a panel whose layout failed to load unregisters
  // nothing. The ids must be the same four that Create registers.
  if (m_shortcutsRegistered) {
    for (uint16_t id : {5, 6, 19, 3}) ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(id, this);
  }
  // Uses the handle stored by Create, because the host manager may no longer give the same one.
  // The comparison keeps the panel from removing a handler that someone else has since registered
  // for that window.
  if (m_registeredWindow && FindPageTagHandler(m_registeredWindow) == this) UnRegisterPageTagHandler(m_registeredWindow);
  // The callback added in InitPageTag captures this, so it has to go before the panel does.
  if (m_pageTagBar) m_pageTagBar->OnShowBtnClick.Remove(this);
  m_statusController.reset();
  // Calls still queued for the controller must not reach a panel that is gone.
  if (m_controller) m_controller->Detach();
  // Only this panel's hold is dropped here; the Detach above is what cuts the way back for queued
  // calls that still refer to the controller.
  m_controller = nullptr;
  disconnect_all();
}

// Null while the host has no paint window, which is why the pop-up getters and the group chooser
// test the result before they create anything.
HWND SubMainPanel::GetWindow() const { return m_hostManager ? m_hostManager->GetPaintWindow() : nullptr; }

// Registers nothing until the layout is loaded, so a failed call leaves the flag false and the
// stored handle null, and the destructor skips both clean-ups. The commands rely on the controls
// this call loads.
bool SubMainPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* ownerPump) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  RegisterSingleDetailTabLayout();
  m_ownerPump = ownerPump;
  const std::wstring layout = m_services.layout.empty() ? kSubMainPanelLayout : m_services.layout;
  if (!PanelBase::Create(parent, layout.c_str(), ownerPump)) {
    LogError(L"[SubMainPanel] 创建主空格失败！！！");
    return false;
  }
  // Kept in a member so that the destructor can unregister under exactly this handle.
  m_registeredWindow = GetWindow();
  if (m_registeredWindow) RegisterPageTagHandler(m_registeredWindow, this);
  ShortcutMgr* shortcuts = ShortcutMgr::GetInstance();
  // A new shortcut needs its id here, in the destructor's list and in OnShortCut. Id 3 is
  // registered apart from the others because it is given this window's handle instead of null.
  for (uint16_t id : {5, 6, 19}) shortcuts->RegisterShortcutHandler(id, this, nullptr);
  shortcuts->RegisterShortcutHandler(3, this, GetWindow());
  m_shortcutsRegistered = true;
  return true;
}

// The explicit casts matter: the class has several bases, and a void pointer made from plain this
// could point at the wrong one once the caller casts it back. The first two names must match in
// case, the notify pump's need not. A null name goes straight to the base class.
LPVOID SubMainPanel::GetInterface(const wchar_t* name) {
  if (name && wcscmp(name, kSubMainPanelHandleInterface) == 0) return static_cast<ISubMainPanelHandle*>(this);
  if (name && wcscmp(name, L"INavigateTabActiveHandler") == 0)
    return static_cast<pagetag::INavigateTabActiveHandler*>(this);
  if (name && wcscasecmp(name, duilib_base::kNotifyPumpInterface) == 0) return static_cast<DuiLib::CNotifyPump*>(this);
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* SubMainPanel::CreateControl(const wchar_t* className) {
  // Null means that the class is not one of this panel's own. A control that is returned is a new
  // object, and this panel keeps no pointer to it.
  if (!className) return nullptr;
  if (wcscmp(className, L"SingleDetailTabLayout") == 0) return new CSingleDetailTabLayoutUI();
  if (wcscmp(className, L"DaPanRollTextContainer") == 0) return new CDaPanRollTextContainerUI();
  return nullptr;
}

// --- Layout, built by the first command.

void SubMainPanel::InitLayout() {
  // Runs once per panel, guarded by m_initialised in OnCommand. A second run would add another
  // navigation column and another strip callback.
  InitPageTag();
  InitNavigate();
  if (!m_pManager) return;
  auto* indexLayout = static_cast<DuiLib::CContainerUI*>(m_pManager->FindControl(L"simple_dapan_zhishu_layout"));
  // FindControl goes by name only, so the cast above proves nothing; the interface query confirms
  // the kind of control before it is used as a container.
  if (indexLayout && indexLayout->GetInterface(L"Container") && m_statusController) {
    m_statusController->BindIndexLayout(indexLayout);
    m_statusController->model()->SetMainWindow(GetWindow());
  }
}

void SubMainPanel::InitPageTag() {
  // Either a checked tag strip or null. Later users of m_pageTagBar test for null, so a layout
  // without a strip leaves the window working without those functions.
  m_pageTagBar = m_pManager ? static_cast<CTagTabLayoutUI*>(m_pManager->FindControl(L"global_page_tag")) : nullptr;
  if (m_pageTagBar && !m_pageTagBar->GetInterface(L"TagTabLayout")) m_pageTagBar = nullptr;
  if (!m_pageTagBar) return;
  m_pageTagBar->OnShowBtnClick.Add(this, [this](void*) {
    OnShowHiddenItems();
    return true;
  });
  // The controller gets the strip before InitNavigate gives it the remaining controls, and only
  // when there is a strip.
  if (m_controller) m_controller->SetPageTagBar(m_pageTagBar);
}

void SubMainPanel::InitNavigate() {
  if (!m_pManager || !m_controller) return;
  // Created before it is known whether the layout has room for it. Once added, it belongs to the
  // container; otherwise it is deleted at the end of this method.
  auto* navigate = new navigatetab::CNavigateTabCtrlUI();
  auto* area = static_cast<DuiLib::CContainerUI*>(m_pManager->FindControl(L"biz_navigate"));
  if (area && area->GetInterface(L"Container")) {
    area->Add(navigate);
  } else {
    area = nullptr;
  }
  // The navigation column is passed as null when it has no area, so that the controller does not
  // keep a pointer to the control deleted below.
  SubMainPanelController::Controls controls;
  controls.marketTab = static_cast<DuiLib::CTabLayoutUI*>(m_pManager->FindControl(L"main_market_tab"));
  controls.pageArea = static_cast<DuiLib::CTabLayoutUI*>(m_pManager->FindControl(L"global_page_tag_tablayout"));
  controls.navigate = area ? navigate : nullptr;
  controls.navigateArea = area;
  m_controller->SetControls(controls);
  // The controller both supplies the column's items and receives its events, so the panel takes no
  // part in navigation clicks.
  navigate->SetItemInfoGener(m_controller.get());
  navigate->SetItemEventHandler(m_controller.get());
  // A column with no place in the layout is not kept.
  if (!area) delete navigate;
}

void SubMainPanel::UpdateGroupButton() {
  DuiLib::CControlUI* button = m_pManager ? m_pManager->FindControl(L"groupbtn") : nullptr;
  if (!button) return;
  // One picture per group holds three 30 by 25 states side by side. Group 2 uses
  // util/wnd_group_2.png, with 0 to 30 for normal, 30 to 60 for hot and 60 to 90 for pushed.
  const std::wstring file = platform::FormatW(L"util/wnd_group_%d.png", m_group);
  button->SetAttribute(L"normalimage", platform::FormatW(L"file='%s' source='0,0,30,25'", file).c_str());
  button->SetAttribute(L"hotimage", platform::FormatW(L"file='%s' source='30,0,60,25'", file).c_str());
  button->SetAttribute(L"pushedimage", platform::FormatW(L"file='%s' source='60,0,90,25'", file).c_str());
}

// The number is stored only after the label has been set, so m_wndNo and the shown text agree.
// Without the label the old number stays.
void SubMainPanel::SetWndNo(int32_t number) {
  DuiLib::CControlUI* label = m_pManager ? m_pManager->FindControl(L"sub_wnd_name") : nullptr;
  if (!label) return;
  // The bundle's text is a format of its own: the type-safe formatter copes with any mismatch.
  label->SetText(platform::FormatW(StringBundle::GetText(L"IDR_TEXT_SUB_WND_NO").c_str(), number).c_str());
  m_wndNo = number;
}

void SubMainPanel::SwitchPage(uint16_t type) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  LogInfo(L"[navigatetab_pagetag] 切换导航，type[%u].", static_cast<uint32_t>(type));
  // The owner's pump given to Create goes along with the page; requests that come through Open
  // pass the same pump in most of their controller calls.
  if (m_controller) m_controller->SwitchToPage(type, m_ownerPump);
}

// Reads m_startCmd, so SetWndInfo has to run first. Listed types open their page and end here;
// type 1 builds a stock detail from the command's market, code and option; other types only set
// the window number.
void SubMainPanel::ShowStartPage() {
  SetWndNo(m_startCmd.window_number);
  const int32_t type = m_startCmd.panel_type;
  uint16_t page = 0;
  if (SubStartPageOf(type, &page)) return SwitchPage(page);
  if (type != 1) return;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailJPJLEnterCommand(&command);
  // The enter command is handed to the detail layout first, and only its id travels with the show
  // request. The id is 0 when there is no layout to hold the command.
  const int32_t id = UpdateShowSingleDetailEnterInfo(std::move(command));
  const int16_t setcode = static_cast<int16_t>(m_startCmd.set_code);
  const std::wstring& code = m_startCmd.code;
  const uint16_t option = static_cast<uint16_t>(m_startCmd.option_type);
  // Market and code together decide the kind of detail page. The index test comes first, then the
  // block test, and whatever is neither opens as a single stock.
  if (stockcategory::IsZhiShu(setcode, code)) return ShowIndexStock(setcode, code, L"", id, 1, option, {});
  if (stockcategory::IsBlock(setcode, code)) return ShowBlockStock(code, L"", id, 1, option, {});
  ShowSingleStock(setcode, code, L"", id, 1, option, {});
}

// --- Commands of the multi-screen manager.

void SubMainPanel::OnCommand(int32_t, const multi_screen::MultiScreenCommand* command) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!command) return;
  switch (command->kind) {
    case multi_screen::kCmdStart:
      // Also true after a linked stock came first, so a start command that arrives later changes
      // nothing.
      if (m_initialised) return;
      InitLayout();
      UpdateGroupButton();
      // Must come before ShowStartPage, which takes the number, panel type and stock from the
      // stored command.
      SetWndInfo(command->start);
      ShowStartPage();
      m_initialised = true;
      return;
    case multi_screen::kCmdLinkedStock:
      // A linked stock can be the first command. The layout is then built without a start page,
      // and the stock is passed on to OnGroupStock as usual.
      if (!m_initialised) {
        m_initialised = true;
        InitLayout();
      }
      OnGroupStock(command->stock);
      return;
    case multi_screen::kCmdClose:
      // The window and this panel are gone when the send returns: nothing may follow it.
      ::SendMessageW(GetWindow(), WM_CLOSE, 0, 0);
      return;
    case multi_screen::kCmdWindowClosed:
      // Closes the gap in the numbering: when window 2 closes, window 3 becomes 2 and window 1
      // keeps its number.
      if (command->closed_window < m_wndNo) SetWndNo(m_wndNo - 1);
      return;
    default:
      return;
  }
}

void SubMainPanel::OnGroupStock(const multi_screen::LinkedStock& stock) {
  // A linked stock is followed only while a detail tag is in front, so a window showing a list or
  // a web page is not pulled away from it.
  if (!m_controller || !m_controller->GetPageTabMgr().IsCurrentTagDetail()) return;
  const int16_t setcode = static_cast<int16_t>(stock.set_code);
  if (stockcategory::IsZhiShu(setcode, stock.code))
    return ShowIndexStock(setcode, stock.code, L"", stock.entry_id, 0, 0, {});
  if (stockcategory::IsBlock(setcode, stock.code)) return ShowBlockStock(stock.code, L"", 0, 0, 0, {});
  ShowSingleStock(setcode, stock.code, L"", stock.entry_id, 0, 0, {});
}

// Returns a copy. For a stock detail the option is read from the controller, because the user may
// have changed it since the start; the rest is as stored.
multi_screen::StartCmd SubMainPanel::GetWndInfo() const {
  multi_screen::StartCmd start = m_startCmd;
  if (start.panel_type == 1 && m_controller) start.option_type = m_controller->GetCurrentDetailOption();
  return start;
}

// The number and the button picture change before the manager is told, and whatever it answers;
// the result is the manager's alone.
bool SubMainPanel::SetGroup(int32_t group) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  SetGroupNumber(group);
  UpdateGroupButton();
  return MultiScreenMgr::GetInstance()->SetWindowGroup(group, this);
}

// --- Message map.

void SubMainPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().str();
  const HWND window = GetWindow();
  // Closing is posted so that this click handler returns before the window goes away. The other
  // three are sent, since they leave the panel alive.
  if (name == L"closebtn") {
    ::PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (name == L"minbtn") {
    ::SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == L"maxbtn") {
    ::SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (name == L"restorebtn") {
    ::SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

void SubMainPanel::OnPageButton(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  // A sender that is not in the table is ignored, so a wrongly named button has no effect.
  auto it = SubPageButtons().find(msg.pSender->GetName().str());
  if (it != SubPageButtons().end()) SwitchPage(it->second);
}

void SubMainPanel::OnSettingButton(DuiLib::TNotifyUI&) { LogInfo(L"[navigatetab_pagetag] 设置."); }

void SubMainPanel::OnTagTabShowItem(DuiLib::TNotifyUI& msg) {
  // The tag manager follows the strip's selection: no "showitem" of our own.
  if (m_pageTagBar) m_pageTagBar->ShowHiddenItemAt(static_cast<int>(msg.lParam));
}

void SubMainPanel::OnRollTextSwitch(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || !m_statusController) return;
  auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
  if (!option) return;
  // The switch has already changed when this runs, so its state is the new one. The controller is
  // told only if it is active and its own state differs, but the tooltip is refreshed either way.
  const bool locked = option->IsSelected();
  if (m_statusController->active() && locked != m_statusController->roll_locked())
    m_statusController->SetRollLocked(locked);
  option->SetToolTip(StringBundle::GetText(locked ? L"IDR_TEXT_LOCK_ROLLTEXT" : L"IDR_TEXT_DYNAMIC_ROLLTEXT").c_str());
}

void SubMainPanel::OnGroupBtn(DuiLib::TNotifyUI&) { ShowGroupChooser(); }

GroupSettingFrame* SubMainPanel::ShowGroupChooser() {
  DuiLib::CControlUI* button = m_pManager ? m_pManager->FindControl(L"groupbtn") : nullptr;
  const HWND window = GetWindow();
  if (!button || !window) return nullptr;
  const RECT rc = button->GetPos();
  // The chooser is 280 wide, so this lines up its right edge with the button's and puts it just
  // below. With the button's right edge at 900, it starts at 620. Pop-ups are placed in screen
  // coordinates, hence the conversion.
  POINT at{rc.right - 280, rc.bottom};
  ClientToScreen(window, &at);
  auto* chooser = new GroupSettingFrame(m_group, this);  // deletes itself after its last message
  if (!chooser->Create(window, L"", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0,
                       0, 280, 75)) {
    // Without a window there is no last message to trigger the chooser's own deletion, so it has
    // to be deleted here.
    delete chooser;
    return nullptr;
  }
  SetWindowPos(chooser->GetHWND(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::ShowWindow(chooser->GetHWND(), SW_SHOW);
  ::SetFocus(chooser->GetHWND());
  // For looking at only: the chooser deletes itself, so the caller must neither delete the pointer
  // nor keep it.
  return chooser;
}

CCControlMenu* SubMainPanel::OnShowHiddenItems() { return ShowHiddenTagsMenu(m_pageTagBar, GetBaseName().str()); }

// --- pagetag::INavigateTabActiveHandler.

void SubMainPanel::OnTagActive(int16_t, uint16_t pageType) {
  // Activating a tag switches the page for these five types only. For others, such as page 2,
  // nothing happens here.
  switch (pageType) {
    case 3:
    case 14:
    case 41:
    case 42:
    case 43:
      SwitchPage(pageType);
      break;
    default:
      break;
  }
}

// --- ISubMainPanelHandle.

void SubMainPanel::OnSizeChanged(SIZE size) {
  if (!m_pageTagBar) return;
  // The width is passed on only if at least one pixel remains: 1000 gives 728 and 273 gives 1,
  // while 272 or less keeps the former width. This keeps zero and negative widths away from the
  // strip, which is repainted in each case.
  if (size.cx >= kSubTagStripReserve + 1) m_pageTagBar->SetAvailableWidth(size.cx - kSubTagStripReserve);
  m_pageTagBar->Invalidate();
}

void SubMainPanel::OnDragPoint(int x, int y) {
  if (!m_pageTagBar) return;
  const RECT rc = m_pageTagBar->GetPos();
  // The left and top edges count as inside, the right and bottom ones do not. For a strip from 100
  // to 300, x values 100 to 299 reach it and 300 is ignored.
  if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) m_pageTagBar->DragItemTo(x, y);
}

void SubMainPanel::SetMsgPointVisible(bool visible) {
  if (DuiLib::CControlUI* point = m_pManager ? m_pManager->FindControl(L"ctl_msg_point") : nullptr)
    point->SetVisible(visible);
}

void SubMainPanel::ShowMsgCenter() {
  auto* button = m_pManager ? static_cast<DuiLib::COptionUI*>(m_pManager->FindControl(L"xiaoxi_btn")) : nullptr;
  // Marks the button so that it agrees with the page opened next. The page is opened even when the
  // button is absent.
  if (button && button->GetInterface(L"Option")) button->Selected(true, false);
  SwitchPage(kSubMsgCenterPage);
}

void SubMainPanel::MarkMsgCenterRead() {
  // The message centre page keeps no read time in this program yet: there is nothing to mark.
}

void SubMainPanel::ShowCloseAllMenu(int x, int y) { OpenCloseAllMenu(x, y); }

CCControlMenu* SubMainPanel::OpenCloseAllMenu(int x, int y) {
  // With fewer than two tags no menu is offered.
  if (!m_pageTagBar || m_pageTagBar->GetCount() < 2 || !m_hostManager) return nullptr;
  auto* menu = new CCControlMenu();
  // Init can end with the menu already deleted. The shared flag outlives the menu, so it is tested
  // first, before the menu pointer is touched again.
  std::shared_ptr<const bool> alive = menu->AliveFlag();
  menu->Init(nullptr, L"menu_layout/hideItems_menu.xml", POINT{x, y}, m_hostManager);
  if (!*alive || !menu->GetMenuUI()) return nullptr;
  if (DuiLib::CMenuElementUI* item = menu->AddItem(L"全部关闭", 110, 25, 0)) {
    item->SetAttribute(L"normalimage", L"file='menu/menu_icon_delete_mine.png' source='0,0,12,12'");
    item->SetAttribute(L"hotimage", L"file='menu/menu_icon_delete_mine.png' source='12,0,24,12'");
  }
  // The callback captures the window handle and not this, because the panel may be gone when the
  // item is clicked. The handler is looked up at that moment, and none found means nothing to
  // close.
  const HWND window = GetWindow();
  menu->OnItemEvent.Add(menu, [window](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (!msg || msg->sType != L"itemclick") return true;
    if (global::IPageTagHandler* handler = FindPageTagHandler(window)) handler->CloseAllPageTags();
    return true;
  });
  return menu;
}

// --- global::IPageTagHandler.

void SubMainPanel::Open(const global::PageRequest& r) {
  using global::PageKind;
  const int16_t setcode = static_cast<int16_t>(r.setcode);
  // The request's reserved field serves as a yes or no here: whether the option that comes with it
  // is to be applied.
  const bool applyOption = r.reserved != 0;
  const auto option = static_cast<uint16_t>(r.option);
  // There is no default branch, so a kind not listed below has no effect. Stock and web requests
  // go to the controller's Async calls, while a page type goes through SwitchPage.
  switch (r.kind) {
    case PageKind::kSingleStock:
      LogInfo(L"[SubMainPanel] SubMainPanel::ShowSingleStock, setcode[%d], code[%s].", setcode, r.code);
      if (m_controller)
        m_controller->AsyncShowSingleStock(setcode, r.code, r.name, r.enterCommandId, applyOption, option, m_ownerPump);
      return;
    case PageKind::kBlockStock:
      LogInfo(L"[SubMainPanel] SubMainPanel::ShowSingleStock, code[%s].", r.code);
      // Blocks are securities of market 8: under another market the panel would bind a code the
      // code table does not hold, without a name or a quote.
      if (m_controller)
        m_controller->AsyncShowBlockStock(8, r.code, r.name, r.enterCommandId, applyOption, option, m_ownerPump);
      return;
    case PageKind::kIndexStock:
      LogInfo(L"[SubMainPanel] SubMainPanel::ShowSingleStock, code[%s].", r.code);
      if (m_controller)
        m_controller->AsyncShowIndexStock(setcode, r.code, r.name, r.enterCommandId, applyOption, option, m_ownerPump);
      return;
    case PageKind::kWebTag:
      // The log gets the address through RedactUrl, while the controller receives it in full.
      LogInfo(L"[SubMainPanel] SubMainPanel::ShowWebTagPanel, webtype[%d], title[%s]，url[%s].", r.webPageKind, r.title,
              fw::log::RedactUrl(r.url));
      if (m_controller)
        m_controller->AsyncShowWebTagPanel(r.webLayoutKind, static_cast<int16_t>(r.webPageKind), r.title, r.url,
                                           m_ownerPump, true);
      return;
    case PageKind::kPageType: {
      std::wstring title;
      // The cast drops the high bits, so the range is tested on the original value: 65539 would
      // otherwise turn into 3 and open that page.
      const auto type = static_cast<uint16_t>(r.value);
      // Only the types this window's table holds: any other would switch the navigation column
      // away and then find no page to show.
      if (r.value >= 0 && r.value <= 0xFFFF && m_controller && m_controller->GetPageTitle(type, title))
        SwitchPage(type);
      else
        Unsupported(L"ShowPageTypeTag");
      return;
    }
    case PageKind::kStockByCategory:
      if (m_controller) m_controller->AsyncShowStockOrIndex(r.setcode, r.code, r.name, r.enterCommandId);
      return;
    case PageKind::kStockIfSingle:
      if (m_controller) m_controller->AsyncShowStockOnly(r.setcode, r.code, r.name, r.enterCommandId);
      return;
    case PageKind::kZixuan:
      LogInfo(L"[SubMainPanel] SubMainPanel::ShowZixuanPanel");
      if (m_controller) m_controller->AsyncShowZixuanPanel(m_ownerPump);
      return;
    case PageKind::kHushenQuote:
      LogInfo(L"[SubMainPanel] SubMainPanel::ShowAgrdPanel");
      if (m_controller) m_controller->AsyncShowHushenBaojia(r.value, m_ownerPump);
      return;
    case PageKind::kGlobalFund:
      LogInfo(L"[SubMainPanel] SubMainPanel::ShowAgrdPanel");
      if (m_controller)
        m_controller->AsyncShowGlobalJijin(static_cast<global::GlobalJijinType>(r.value), m_ownerPump);
      return;
    // From here on the kinds leave a warning in the log, so that a request without effect can be
    // traced. The group after them is dropped silently.
    case PageKind::kBlockBoard:
      Unsupported(L"ShowBlockPanel");
      return;
    case PageKind::kExecLiked:
      Unsupported(L"ShowExecLikedList");
      return;
    case PageKind::kSmHeroList:
      Unsupported(L"ShowSmHeroList");
      return;
    case PageKind::kForeignFollowed:
      Unsupported(L"ShowForeignFollowed");
      return;
    // The mini window works with the main window, and the main window's tool pages have no
    // place here: nothing.
    case PageKind::kSingleStockForMini:
    case PageKind::kBlockStockForMini:
    case PageKind::kIndexStockForMini:
    case PageKind::kStockWatching:
    case PageKind::kFundTrack:
    case PageKind::kGeneResult:
    case PageKind::kWatchList:
    case PageKind::kVisualPick:
    case PageKind::kShareholders:
      return;
  }
}

void SubMainPanel::Unsupported(const wchar_t* operation) const {
  LogWarning(L"[SubMainPanel] %s is not offered in a secondary window", operation);
}

int32_t SubMainPanel::UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  LogInfo(L"[SubMainPanel] SubMainPanel::UpdateShowSingleDetailEnterInfo");
  // On either early return the command is destroyed with the parameter, and 0 tells the caller
  // that no id was given.
  if (!m_controller || !m_pManager) return 0;
  auto* layout = static_cast<CSingleDetailTabLayoutUI*>(m_pManager->FindControl(L"singledetail_tablayout"));
  if (!layout || !layout->GetInterface(L"SingleDetailTabLayout")) return 0;
  return layout->AddSingleDetailEnterCommand(std::move(command));
}

// Closes the whole window, and the tags go with it. The message is posted, so the menu callback
// that calls this can finish first.
void SubMainPanel::CloseAllPageTags() { ::PostMessageW(GetWindow(), WM_CLOSE, 0, 0); }

PopWebFrame* SubMainPanel::GetPopWebFrame() {
  // Created on first use and owned by the panel, so callers only borrow the pointer. It is null
  // while there is no window.
  if (!m_popWebFrame && GetWindow()) m_popWebFrame = std::make_unique<PopWebFrame>(GetWindow());
  return m_popWebFrame.get();
}

MarketMineWarningFrame* SubMainPanel::GetMineWarningFrame(bool) {
  // The watch-list's warning window is not built in this program: there is none to hand out.
  return nullptr;
}

// With peek set, only a frame that already exists is returned, so a caller can check for one
// without creating it. The two getters below follow the same rule, and the panel owns what they
// hand out.
MarketTrendPopWebFrame* SubMainPanel::GetMarketTrendPopWebFrame(bool peek) {
  if (!m_marketTrendPopWebFrame && !peek && GetWindow())
    m_marketTrendPopWebFrame = std::make_unique<MarketTrendPopWebFrame>(GetWindow());
  return m_marketTrendPopWebFrame.get();
}

CommonPopWebFrmMgr* SubMainPanel::GetCommonPopWebFrmMgr(bool peek) {
  if (!m_commonPopWebFrmMgr && !peek && GetWindow())
    m_commonPopWebFrmMgr = std::make_unique<CommonPopWebFrmMgr>(GetWindow());
  return m_commonPopWebFrmMgr.get();
}

SuperHandicapStockFrame* SubMainPanel::GetSuperHandicapStockFrame(bool peek) {
  if (!m_superHandicapStockFrame && !peek && GetWindow())
    m_superHandicapStockFrame = CreateSuperHandicapStockFrame(GetWindow());
  return m_superHandicapStockFrame.get();
}

// --- Shortcuts.

bool SubMainPanel::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Acts on the release only, so holding the keys down does not repeat the action. The press is
  // still reported as handled.
  if (!released) return true;
  switch (id) {
    case 3:
      if (m_controller) m_controller->SelectNextTag();
      break;
    case 5:
      // This call and the one for id 6 name a fixed index by market and code, so the tests that
      // ShowStartPage makes are not needed. Entry id 0 means that no enter command was stored.
      ShowIndexStock(1, L"000001", L"上证指数", 0, 0, 0, {});
      break;
    case 6:
      ShowIndexStock(0, L"399001", L"深证成指", 0, 0, 0, {});
      break;
    case 19:
      if (m_controller) m_controller->OnEscape();
      break;
    default:
      break;
  }
  // Reports the shortcut as handled even when the controller is gone or the id is unknown.
  return true;
}
