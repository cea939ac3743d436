/*
 * Shows pushed messages in a single reusable popup that is hidden, not destroyed, between notices.
 * SetOwnerWindow creates the window; ShowNotifyWindow then parses the text, stores its fields,
 * fills the matching tab page, positions the window and shows it without taking focus. The click
 * handlers work later from what that call left behind: the link members for the banner and a tag
 * on the private placement button. The owner window is used for choosing the monitor, finding the
 * page handler and receiving the unread-message request.
 */
#include "push/notices/bottom_right_frame.h"

#include <windows.h>

#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "push/notices/notice_message.h"
#include "push/push_service.h"
#include "src/logmgr/fw_log.h"
#include "shell/link_opener.h"

namespace {

constexpr UINT kMsgOpenOnlineService = 1554;
// Says that the user's customer service agent has sent a new message; ShowNotifyWindow appends it
// to the content of unread notices.
constexpr wchar_t kUnreadSuffix[] = L"您的专属客服发来新的消息";

struct KindControls {
  const wchar_t* title;
  const wchar_t* content;
};
// By kind 0-6; kinds 0 and 1 share the watch-list page.
constexpr KindControls kKindControls[] = {
    {L"optional_monitor_title", L"optional_monitor_content"},
    {L"optional_monitor_title", L"optional_monitor_content"},
    {L"shareholder_monitor_title", L"shareholder_monitor_content"},
    {L"private_placement_monitor_title", L"private_placement_monitor_content"},
    {L"foreign_capital_monitor_title", L"foreign_capital_monitor_content"},
    {L"senior_executive_monitor_title", L"senior_executive_monitor_content"},
    {L"unread_message_monitor_title", L"unread_message_monitor_content"},
};
// Indexed by kind like kKindControls, so both tables need an entry for the same kinds. Kind 0 and
// kind 1 give page 1, kind 6 gives page 6; page 0 is missing here because picture notices select
// it directly.
constexpr int32_t kPageOfKind[] = {1, 1, 2, 3, 4, 5, 6};

}  // namespace

// A handler runs only if its name equals the control's name in the skin. ShowNotifyWindow looks up
// the private_placemetn button under the same spelling, so both places must change together.
DUI_BEGIN_MESSAGE_MAP(BottomRightFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"closebtn", BottomRightFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(L"banner_btn", BottomRightFrame::OnBanner)
DUI_ON_CLICK_CTRNAME(L"optional_monitor_more_btn", BottomRightFrame::OnOptionalMore)
DUI_ON_CLICK_CTRNAME(L"shareholder_monitor_more_btn", BottomRightFrame::OnShareholderMore)
DUI_ON_CLICK_CTRNAME(L"private_placemetn_monitor_more_btn", BottomRightFrame::OnPrivatePlacementMore)
DUI_ON_CLICK_CTRNAME(L"foreign_capital_monitor_more_btn", BottomRightFrame::OnForeignCapitalMore)
DUI_ON_CLICK_CTRNAME(L"senior_executive_monitor_more_btn", BottomRightFrame::OnSeniorExecutiveMore)
DUI_ON_CLICK_CTRNAME(L"unread_message_monitor_more_btn", BottomRightFrame::OnUnreadMore)
DUI_END_MESSAGE_MAP()

BottomRightFrame::BottomRightFrame(HWND owner) {
  if (owner) SetOwnerWindow(owner);
}

BottomRightFrame::~BottomRightFrame() { disconnect_all(); }

void BottomRightFrame::SetOwnerWindow(HWND owner) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  owner_ = owner;
  // A later call only replaces owner_; the existing window is kept and uses the new owner from its
  // next placement or click.
  if (!m_hWnd) CreateNoticeWindow();
}

void BottomRightFrame::CreateNoticeWindow() {
  // Created without a parent, so owner_ is only a reference for placement and messages. Position
  // and size don't matter yet, as Place sets both before each show.
  Create(nullptr, L"BottomRightFrame", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

void BottomRightFrame::InitWindow() {
  // A notice, not a window of its own: no taskbar button.
  const LONG ex = GetWindowLongW(m_hWnd, GWL_EXSTYLE);
  // WS_EX_APPWINDOW must go as well, because it forces a taskbar button. WS_EX_TOOLWINDOW also
  // keeps the notice out of the Alt+Tab list.
  SetWindowLongW(m_hWnd, GWL_EXSTYLE, (ex & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
}

void* BottomRightFrame::GetInterface(const wchar_t* name) {
  // The cast matters: with several base classes the interface part can lie at another address than
  // the object, and a void pointer carries no type to correct it later.
  if (name && std::wstring(name) == kBottomRightNoticeInterface) return static_cast<IBottomRightNotice*>(this);
  return FrameBase::GetInterface(name);
}

int32_t BottomRightFrame::CurrentPageIndex() const {
  auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(
      const_cast<DuiLib::CPaintManagerUI&>(m_PaintManager).FindControl(L"pop_win_tab"));
  return tab ? tab->GetCurSel() : -1;
}

void BottomRightFrame::HideNotice() { Hide(); }

// A refused text returns before any member is written, so a notice already on screen keeps its
// message.
void BottomRightFrame::ShowNotifyWindow(const std::string& message) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  fw::log::LogInfo("BottomRightFrame::ShowNotifyWindow|show notify window: message:%s", message.c_str());
  const push_notice::NoticeMessage notice = push_notice::ReadNoticeMessage(message);
  switch (notice.outcome) {
    case push_notice::NoticeOutcome::kUnparsable:
      fw::log::LogInfo("BottomRightFrame::ShowNotifyWindow|show notify window->reader parse failed,message:%s",
                       message.c_str());
      return;
    case push_notice::NoticeOutcome::kMissingMembers:
      fw::log::LogInfo(
          "BottomRightFrame::ShowNotifyWindow|show notify window error:message: no body or no messageId or no "
          "sendType");
      return;
    case push_notice::NoticeOutcome::kBadMember:
      fw::log::LogInfo("BottomRightFrame::ShowNotifyWindow|show notify window exception:%s", notice.error.c_str());
      return;
    case push_notice::NoticeOutcome::kOtherAlertType:
      return;
    case push_notice::NoticeOutcome::kShow:
      break;
  }
  if (!m_hWnd) return;
  kind_ = notice.kind;
  title_ = notice.title;
  // Only the fields this sort of notice uses are replaced: a picture leaves content_ alone, an
  // alert leaves the link alone.
  if (notice.picture()) {
    link_ = notice.link;
    link_enabled_ = notice.link_enabled;
  } else {
    content_ = notice.content;
  }
  // The number travels as the button's tag, where OnPrivatePlacementMore reads it back on a click.
  if (notice.org_type) {
    if (DuiLib::CControlUI* more = m_PaintManager.FindControl(L"private_placemetn_monitor_more_btn"))
      more->SetTag(static_cast<UINT_PTR>(*notice.org_type));
  }
  auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"pop_win_tab"));
  if (!tab) return;
  if (!notice.picture()) {
    // Both tables are indexed without a range check. This relies on ReadNoticeMessage returning
    // kinds 0 to 6 for notices that are not pictures.
    tab->SelectItem(kPageOfKind[kind_]);
    // content_ was assigned afresh above, so the suffix does not pile up over repeated messages.
    // It is converted first because content_ holds ANSI text.
    if (kind_ == push_notice::kUnreadMessageKind) content_ += WideToAnsi(kUnreadSuffix);
    DuiLib::CControlUI* title = m_PaintManager.FindControl(kKindControls[kind_].title);
    DuiLib::CControlUI* content = m_PaintManager.FindControl(kKindControls[kind_].content);
    if (title && content) {
      title->SetText(AnsiToWide(title_).c_str());
      content->SetText(AnsiToWide(content_).c_str());
    }
  } else {
    tab->SelectItem(0);
    if (DuiLib::CControlUI* bk = m_PaintManager.FindControl(L"bk")) {
      fw::log::LogInfo("BottomRightFrame::ShowNotifyWindow|pBk is exist");
      // The push service wrote the picture before it dispatched the message; read it afresh,
      // the last notice's picture under the same name is stale.
      const std::wstring picture = velk_push::PushService::PicturePath();
      m_PaintManager.ReloadImageFile(picture.c_str());
      bk->SetBkImage(picture.c_str());
      // The path can be the same as for the previous picture, so the repaint is requested
      // explicitly.
      bk->Invalidate();
    }
  }
  // Worked out anew for each notice, so it follows the owner to another monitor.
  Place();
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

void BottomRightFrame::Place() {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  RECT work{};
  HMONITOR monitor = MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST);
  if (monitor && GetMonitorInfoW(monitor, &info)) {
    work = info.rcWork;
  } else if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    // Last resort: the whole primary screen, including any area a taskbar covers.
    work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  // With a work area of 1920 by 1040 at the origin, left is 1920 - 452 = 1468 and top is 1040 -
  // 282 - 34 = 724, which puts the bottom edge at 1006.
  SetWindowPos(m_hWnd, HWND_TOPMOST, work.right - kWidth, work.bottom - kHeight - kAboveWorkBottom, kWidth, kHeight,
               SWP_NOREDRAW | SWP_NOACTIVATE);
}

// Looked up at each click, so a changed owner takes effect at once. Callers still check the result
// for null.
global::IPageTagHandler* BottomRightFrame::Pages() const {
  global::IPageTagHandler* pages = FindPageTagHandler(owner_);
  return pages ? pages : GetDefaultPageTagHandler();
}

void BottomRightFrame::Hide() {
  if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

void BottomRightFrame::OnCloseClick(DuiLib::TNotifyUI&) { Hide(); }

void BottomRightFrame::OnBanner(DuiLib::TNotifyUI&) {
  // Without an enabled link the click does nothing and the notice stays. Otherwise it hides
  // whether or not the opener accepted the link.
  if (link_.empty() || !link_enabled_) return;
  // The link came with the push: only a web link leaves the program (the opener logs others).
  OpenLinkInBrowser(AnsiToWide(link_));
  Hide();
}

void BottomRightFrame::OnOptionalMore(DuiLib::TNotifyUI&) {
  // Without a page handler no page opens, but the notice still hides; the other page buttons
  // behave alike.
  if (global::IPageTagHandler* pages = Pages()) pages->ShowOptionalStockPanel();
  Hide();
}

void BottomRightFrame::OnShareholderMore(DuiLib::TNotifyUI&) {
  if (global::IPageTagHandler* pages = Pages()) pages->ShowShareholdersMonitoringPanel();
  Hide();
}

void BottomRightFrame::OnPrivatePlacementMore(DuiLib::TNotifyUI& msg) {
  const auto org = static_cast<int32_t>(msg.pSender ? msg.pSender->GetTag() : 0);
  if (global::IPageTagHandler* pages = Pages()) pages->ShowSmHeroList(org);
  Hide();
}

void BottomRightFrame::OnForeignCapitalMore(DuiLib::TNotifyUI&) {
  if (global::IPageTagHandler* pages = Pages()) pages->ShowForeignFollowed();
  Hide();
}

void BottomRightFrame::OnSeniorExecutiveMore(DuiLib::TNotifyUI&) {
  if (global::IPageTagHandler* pages = Pages()) pages->ShowExecLikedList();
  Hide();
}

void BottomRightFrame::OnUnreadMore(DuiLib::TNotifyUI&) {
  // Posted, not sent, so the click doesn't wait for the owner to act.
  if (owner_) ::PostMessageW(owner_, kMsgOpenOnlineService, 0, 0);
  Hide();
}
