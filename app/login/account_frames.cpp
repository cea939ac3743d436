/*
 * Small account dialogs built on one modal base. A caller's ShowModalOver creates the hidden
 * window, the subclass's InitWindow fills the layout's named controls from StringBundle or
 * UserDataMgr, and RunModalInLoop shows it and returns the number a click handed to Close. Notices
 * differ by their text keys and by whether cancel shows. The account list keeps each account id on
 * its row, and removing a row leaves UserDataMgr untouched, so the caller learns of it through
 * changed() and ListedIds().
 */
#include "app/login/account_frames.h"

#include <cwchar>

#include "app/login/modal_run.h"
#include "base/userdata/user_data_mgr.h"
#include "platform/respack/string_bundle.h"

namespace {
// WS_VISIBLE is left out on purpose: the window stays hidden while it is created and centred, and
// RunModalInLoop shows it.
constexpr DWORD kAccountFrameStyle = WS_POPUPWINDOW | WS_CAPTION | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}  // namespace

bool AccountFrame::CreateOverParent() {
  // A second call reuses the live window, so ShowModalOver also works after an earlier
  // CreateOverParent.
  if (GetHWND() && IsWindow(GetHWND())) return true;
  const std::wstring title = StringBundle::GetText(TitleKey());
  // The layout gives the size.
  if (!Create(parent_, title.c_str(), kAccountFrameStyle, 0, 0, 0, 0, 0)) return false;
  // Centring needs the final size, which is known only once Create has loaded the layout.
  CenterWindow();
  return true;
}

UINT AccountFrame::ShowModalOver() {
  if (!CreateOverParent()) return 0;
  return RunModalInLoop(*this);
}

void AccountFrame::OnClick(DuiLib::TNotifyUI& msg) {
  // Copied into a wstring because GetName returns a temporary. A null sender gives an empty name,
  // which matches no button and falls through to the base.
  const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
  // Close posts WM_CLOSE with this number as its wParam, and the modal run returns it: confirm
  // makes ShowModalOver return 1. A window that could not be created also returns 0, so callers
  // cannot tell that from a cancel.
  if (name == L"confirm") Close(1);
  else if (name == L"cancel" || name == L"closebtn") Close(0);
  else FrameBase::OnClick(msg);
}

// A missing label and an empty one both give an empty string.
std::wstring AccountFrame::LabelText(const wchar_t* name) const {
  DuiLib::CControlUI* label = m_PaintManager.FindControl(name);
  return label ? std::wstring(label->GetText().GetData()) : std::wstring();
}

void AccountFrame::SetLabel(const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CControlUI* label = m_PaintManager.FindControl(name)) label->SetText(text.c_str());
}

// The key pointers are kept, not copied, so they must outlive the frame; the subclasses here pass
// literals.
NoticeFrame::NoticeFrame(HWND parent, const wchar_t* title_key, const wchar_t* message_key,
                         const wchar_t* confirm_key, bool with_cancel)
    : AccountFrame(parent),
      title_key_(title_key),
      message_key_(message_key),
      confirm_key_(confirm_key),
      with_cancel_(with_cancel) {}

void NoticeFrame::InitWindow() {
  SetLabel(L"title", StringBundle::GetText(title_key_));
  SetLabel(L"message", StringBundle::GetText(message_key_));
  SetLabel(L"confirm", StringBundle::GetText(confirm_key_));
  // With cancel hidden, closebtn still ends the run with 0.
  if (DuiLib::CControlUI* cancel = m_PaintManager.FindControl(L"cancel")) cancel->SetVisible(with_cancel_);
}

LogOutFrame::LogOutFrame(HWND parent)
    : NoticeFrame(parent, L"IDR_TEXT_ACCOUNT_LOGOUT_TITLE", L"IDR_TEXT_ACCOUNT_LOGOUT_MESSAGE",
                  L"IDR_TEXT_ACCOUNT_CONFIRM", true) {}

WeChatBindFrame::WeChatBindFrame(HWND parent)
    : NoticeFrame(parent, L"IDR_TEXT_ACCOUNT_BIND_TITLE", L"IDR_TEXT_ACCOUNT_BIND_MESSAGE",
                  L"IDR_TEXT_ACCOUNT_BIND_CONFIRM", true) {}

RemoteLoginFrame::RemoteLoginFrame(HWND parent)
    : NoticeFrame(parent, L"IDR_TEXT_ACCOUNT_REMOTE_TITLE", L"IDR_TEXT_ACCOUNT_REMOTE_MESSAGE",
                  L"IDR_TEXT_ACCOUNT_OK", false) {}

PointsFrame::PointsFrame(HWND parent)
    : NoticeFrame(parent, L"IDR_TEXT_ACCOUNT_POINTS_TITLE", L"IDR_TEXT_ACCOUNT_POINTS_MESSAGE",
                  L"IDR_TEXT_ACCOUNT_OK", false) {}

// Does not create the window: without an earlier CreateOverParent, or once the window is
// destroyed, it returns 0 at once.
UINT PointsFrame::ShowPoints() {
  if (!GetHWND() || !IsWindow(GetHWND())) return 0;
  return RunModalInLoop(*this);
}

void UserInfoFrame::InitWindow() {
  const UserDataMgr& users = UserDataMgr::GetInstance();
  const std::wstring name = users.GetDisplayName();
  SetLabel(L"name", name);
  SetLabel(L"phone", users.GetPhoneMask());
  // No picture is downloaded here: the avatar shows the name's first character and keeps the
  // store's address for whoever loads it.
  if (DuiLib::CControlUI* avatar = m_PaintManager.FindControl(L"avatar")) {
    // "Anna" shows "A", and an empty name shows "?". The temporary from substr lives until SetText
    // returns.
    avatar->SetText(name.empty() ? L"?" : name.substr(0, 1).c_str());
    avatar->SetUserData(users.GetAvatarUrl().c_str());
  }
}

// Adds one row per stored account and never clears the list, so it must run once per window.
void ManagerAccountFrame::InitWindow() {
  auto* list = static_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"accounts"));
  if (!list) return;
  for (const UserItem& item : UserDataMgr::GetInstance().Items()) {
    auto* row = new DuiLib::CHorizontalLayoutUI();
    row->SetFixedHeight(36);
    // ListedIds reads the account's id back from here.
    row->SetUserData(item.id.c_str());
    auto* label = new DuiLib::CLabelUI();
    label->SetName(L"account");
    label->SetText((item.ephone.empty() ? item.name : item.ephone).c_str());
    label->SetTextColor(0xFF1F2937);
    auto* remove = new DuiLib::CButtonUI();
    remove->SetName(L"remove");
    remove->SetFixedWidth(64);
    remove->SetText(StringBundle::GetText(L"IDR_TEXT_ACCOUNT_REMOVE").c_str());
    remove->SetTextColor(0xFFDC2626);
    remove->SetUserData(item.id.c_str());
    // Add hands ownership to the container, which deletes its children with the window; nothing
    // here may delete them.
    row->Add(label);
    row->Add(remove);
    list->Add(row);
  }
}

// Handles remove itself and passes other clicks to the base. changed_ is never reset, so it stays
// true even if the user then cancels.
void ManagerAccountFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == L"remove") {
    // Hidden, not deleted: the clicked button is still in its notification.
    if (DuiLib::CControlUI* row = msg.pSender->GetParent()) {
      row->SetVisible(false);
      changed_ = true;
    }
    return;
  }
  AccountFrame::OnClick(msg);
}

void* ManagerAccountFrame::GetInterface(const wchar_t* name) {
  // The cast must come before the conversion to void*: with two bases the IAccountsChanged part
  // lies at its own address, and the caller has to cast back to exactly that type.
  if (name && wcscmp(name, kAccountsChangedInterface) == 0) return static_cast<IAccountsChanged*>(this);
  return AccountFrame::GetInterface(name);
}

// Hidden rows count as removed: with rows a, b, c and b removed, the result is a, c. A layout
// without the list gives an empty result.
std::vector<std::wstring> ManagerAccountFrame::ListedIds() const {
  std::vector<std::wstring> ids;
  auto* list = static_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"accounts"));
  for (int i = 0; list && i < list->GetCount(); ++i) {
    const DuiLib::CControlUI* row = list->GetItemAt(i);
    if (row->IsVisible()) ids.push_back(row->GetUserData().GetData());
  }
  return ids;
}
