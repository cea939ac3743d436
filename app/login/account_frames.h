// The account windows the main window's user menu opens, and the notice of a login elsewhere.
// Each is a small modal window over its parent: the caller constructs it with the parent,
// calls ShowModalOver (PointsFrame: creates it, then ShowPoints) and reads the result.
//   LogOutFrame          confirm 1, cancel or close 0 (the caller then deletes the user file)
//   ManagerAccountFrame  the remembered accounts with a remove button each; confirm 1, else 0;
//                        changed() once a row was removed
//   WeChatBindFrame      bind 1, cancel or close 0
//   UserInfoFrame        the current user's name, masked phone and avatar; 1 by its button
//   PointsFrame          the user's points notice; 1 by its button
//   RemoteLoginFrame     the notice that the account logged in elsewhere; its one button 1
//
// Thread safety: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "shell/accounts_changed.h"
#include "shell/frame_base.h"

class AccountFrame : public duilib_base::FrameBase {
 public:
  explicit AccountFrame(HWND parent) : parent_(parent) {}

  // Creates the window over the parent, centres it and runs it modally; the result.
  UINT ShowModalOver();
  // Creates the window over the parent (hidden until it runs); false when it could not.
  bool CreateOverParent();

  // The text a named label shows now.
  std::wstring LabelText(const wchar_t* name) const;

 protected:
  void OnClick(DuiLib::TNotifyUI& msg) override;
  // The window title's text key.
  virtual const wchar_t* TitleKey() const = 0;
  void SetLabel(const wchar_t* name, const std::wstring& text);

 private:
  HWND parent_;
};

// The layout shared by the notices: title, one message, confirm and (when shown) cancel.
class NoticeFrame : public AccountFrame {
 public:
  NoticeFrame(HWND parent, const wchar_t* title_key, const wchar_t* message_key, const wchar_t* confirm_key,
              bool with_cancel);

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"login/account_notice.xml"; }
  const wchar_t* TitleKey() const override { return title_key_; }
  void InitWindow() override;

 private:
  const wchar_t* title_key_;
  const wchar_t* message_key_;
  const wchar_t* confirm_key_;
  bool with_cancel_;
};

class LogOutFrame : public NoticeFrame {
 public:
  explicit LogOutFrame(HWND parent);
};

class WeChatBindFrame : public NoticeFrame {
 public:
  explicit WeChatBindFrame(HWND parent);
};

class RemoteLoginFrame : public NoticeFrame {
 public:
  explicit RemoteLoginFrame(HWND parent);
};

class PointsFrame : public NoticeFrame {
 public:
  explicit PointsFrame(HWND parent);
  // Shows the window created by CreateOverParent modally; its result.
  UINT ShowPoints();
};

class UserInfoFrame : public AccountFrame {
 public:
  explicit UserInfoFrame(HWND parent) : AccountFrame(parent) {}

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"login/user_info.xml"; }
  const wchar_t* TitleKey() const override { return L"IDR_TEXT_ACCOUNT_INFO_TITLE"; }
  void InitWindow() override;
};

class ManagerAccountFrame : public AccountFrame, public IAccountsChanged {
 public:
  explicit ManagerAccountFrame(HWND parent) : AccountFrame(parent) {}

  // True once the user removed an account in this window.
  bool changed() const { return changed_; }
  bool AccountsChanged() const override { return changed_; }
  // Answers kAccountsChangedInterface besides the base's names.
  void* GetInterface(const wchar_t* name) override;
  // The ids of the accounts the window lists now, in order.
  std::vector<std::wstring> ListedIds() const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"login/manager_account.xml"; }
  const wchar_t* TitleKey() const override { return L"IDR_TEXT_ACCOUNT_MANAGER_TITLE"; }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  bool changed_ = false;
};
