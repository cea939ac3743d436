/*
 * Fills the settings dialog from stored state, tracks the user's edits in plain members while it
 * is open, and stores them only on confirmation. InitWindow finds the controls once and copies the
 * stored choices into both the members and the boxes. Notify then updates those members, switches
 * pages, or hands over to SaveSettings or ConfirmClearCache. Nothing before SaveSettings writes to
 * the account or the auto-start record, so closing or cancelling drops the edits.
 */
#include "app/shell/frames/system_setting_frame.h"

#include <wchar.h>

#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/userdata/user_data_mgr.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/msg_box.h"

namespace {

// The account is looked up afresh on each call instead of keeping a pointer. Both callers test for
// null and then leave automatic login alone.
UserItem* CurrentAccountItem() {
  UserDataMgr& users = UserDataMgr::GetInstance();
  return users.FindUserItemById(users.current_account_id);
}

}  // namespace

void SystemSettingFrame::InitWindow() {
  // The cast yields null for a control that is missing or of another type, so each use of these
  // members tests the pointer first.
  auto option = [&](const wchar_t* name) { return dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(name)); };
  auto_start_box_ = option(L"setautostart");
  auto_login_box_ = option(L"setautologin");
  mini_app_ = option(L"setminiappbtn");
  close_app_ = option(L"setcloseAppbtn");
  tabs_ = dynamic_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_switch"));
  clear_html_ = option(L"setClearHtmlCache");
  clear_data_ = option(L"setClearDataCache");

  // An empty std::function throws when called, so each callback is tested before use; with no
  // getter the flag stays false.
  if (auto_start_.get && auto_start_.get()) {
    auto_start_on_ = true;
    if (auto_start_box_) auto_start_box_->Selected(true, false);
  }
  if (const UserItem* item = CurrentAccountItem(); item && item->auto_login) {
    auto_login_ = true;
    if (auto_login_box_) auto_login_box_->Selected(true, false);
  }
  close_to_exit_ = UserDataMgr::GetInstance().GetCloseAppType() != 0;
  if (DuiLib::COptionUI* chosen = close_to_exit_ ? close_app_ : mini_app_) chosen->Selected(true, false);
}

void SystemSettingFrame::SaveSettings() {
  UserDataMgr::GetInstance().SetCloseAppType(close_to_exit_ ? 1 : 0);
  // Kept beside the close type, for the next save of the accounts file.
  if (UserItem* item = CurrentAccountItem()) item->auto_login = auto_login_;
  // The flag must be set before the write, because the write makes the desktop entry follow the
  // flag.
  if (auto_start_.set) auto_start_.set(auto_start_on_);
  if (auto_start_.write) auto_start_.write();
  Close(kClosed);
}

void SystemSettingFrame::ConfirmClearCache() {
  if (!clear_html_ || !clear_data_) return;
  const bool html = clear_html_->IsSelected();
  const bool data = clear_data_->IsSelected();
  if (!html && !data) {
    Close(kClosed);
    return;
  }
  const std::wstring caption = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
  const std::wstring body = StringBundle::GetText(L"IDR_TEXT_RESTART_AND_CLEAR_CACHE");
  // Any answer but 0 leaves before the lists are saved or the cache flags set, so the user can
  // change the boxes and confirm again.
  if (ShowMsgBox(m_hWnd, caption.c_str(), nullptr, body.c_str(), 1, 3) != 0) return;  // the dialog stays
  if (global::IPageTagHandler* handler = GetDefaultPageTagHandler()) {
    handler->SaveDetailIndicatorLists();
    handler->SaveSingleStockIndicatorList();
  }
  // The flags are set only on this path, so the getters stay false after every other way out.
  clear_browser_cache_ = html;
  clear_data_cache_ = data;
  Close(kCacheCleared);
}

void SystemSettingFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) {
    FrameBase::Notify(msg);
    return;
  }
  const std::wstring name = msg.pSender->GetName().GetData();
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    // These two choices work on selection changes, not clicks, so the member follows the box
    // however it came to be selected.
    if (::wcscasecmp(name.c_str(), L"setcloseAppbtn") == 0) close_to_exit_ = true;
    if (::wcscasecmp(name.c_str(), L"setminiappbtn") == 0) close_to_exit_ = false;
    return;
  }
  if (msg.sType == DUI_MSGTYPE_ITEMCLICK) {
    if (tabs_ && name == L"set_exit_login") tabs_->SelectItem(0);
    if (tabs_ && name == L"set_clear_cache") tabs_->SelectItem(1);
    return;
  }
  if (msg.sType == DUI_MSGTYPE_CLICK) {
    if (name == L"setclosebtn" || name == L"setcancelbtn" || name == L"setCacheCancelbtn") {
      Close(kClosed);
      return;
    }
    // The click comes before the box changes: the new state is the opposite of the shown one.
    if (name == L"setautostart" && auto_start_box_) {
      auto_start_on_ = !auto_start_box_->IsSelected();
      return;
    }
    if (name == L"setautologin" && auto_login_box_) {
      auto_login_ = !auto_login_box_->IsSelected();
      return;
    }
    if (name == L"setconfirmbtn") {
      SaveSettings();
      return;
    }
    if (name == L"setCacheConfirmbtn") {
      ConfirmClearCache();
      return;
    }
  }
  FrameBase::Notify(msg);
}
