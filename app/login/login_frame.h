// LoginFrame: the password and SMS login window, opened to log in again or to switch user.
// Callers hold it through counted references (scoped_refptr), create its window (800 x 572),
// centre it and run it modally; it is destroyed with its last reference. The frame tables,
// whose callers own a frame through a unique_ptr, take one from MakeOwnedLoginFrame.
//
// Two pages: password (phone, password, remember, automatic login) and SMS (phone, the picture
// code as typed, the SMS code and a send button). Each request carries the common parameters
// as headers and an identifier from the web client's counter; its time-out answer is armed
// with the same request. For each request only the first of the reply and the time-out
// counts: the window forgets the identifier once one arrived, so a reply after a time-out (or
// a time-out after a reply) changes nothing, and neither does a record of another request.
//
// A login that succeeds makes the reply's user current (login kind 5), saves the account item
// with the two boxes as ticked, asks for the command permissions again and, once they
// answered, emits the user-login signal with the store's login kind and ends the run with 1.
// A refusal or a time-out shows the service's message (or a text of ours) and leaves the
// window open. Once the window is gone, answers still on their way change nothing. The
// password is never logged nor shown anywhere but masked in its box.
//
// Records arrive on the logic thread (the web client's hubs); a relay posts a copy of each to
// the UI thread, where alone the window reads them.
//
// Thread safety: UI thread only, except the relay's slots (logic thread), which only post.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/frame_base.h"
#include "base/task/ref_counted.h"
#include "base/task/runnable_method_factory.h"
#include "platform/threading/thread_checker.h"
#include "webapi/web_records.h"

class LoginFrame : public duilib_base::FrameBase,
                   public async_task::RefCountedThreadSafe<LoginFrame> {
 public:
  enum Page { kPasswordPage = 0, kSmsPage = 1 };

  // |page|: the page shown first (callers pass 0, the password page).
  explicit LoginFrame(int page);
  ~LoginFrame() override;

  using async_task::RefCountedThreadSafe<LoginFrame>::AddRef;
  using async_task::RefCountedThreadSafe<LoginFrame>::Release;

  // Record handlers, on the UI thread (public for the relay's tasks).
  void OnPwdLogin(int ok, data_web_signal::PwdLoginRsp record);
  void OnPhoneAuthCodeLogin(int ok, data_web_signal::PhoneAuthCodeLoginRsp record);
  void OnSendPhoneAuthCode(int ok, data_web_signal::SendPhoneAuthCodeRsp record);
  void OnPermissions(int ok, data_web_signal::UserCommandPermissionRsp record);

  // What the window shows now, for its callers' checks.
  std::wstring StatusText() const;
  int CurrentPage() const;
  // The identifiers of the requests still waiting for their reply or time-out (0: none).
  int64_t pending_login() const { return login_id_; }
  int64_t pending_code() const { return code_id_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"login/login.xml"; }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
  // Forgets the requests still waiting: a reply after the window closed logs nobody in.
  void OnFinalMessage(HWND hwnd) override;

 private:
  class Relay;

  void ShowPage(int page);
  void StartLogin(bool sms);
  void SendCode();
  // The common end of both login answers.
  void FinishLogin(int ok, const LoginUserRecord& user, const std::string& message, bool timeout);
  // Tells the receivers of the user-login signal and ends the run with 1.
  void EndLoggedIn();
  void SetStatus(const std::wstring& text);
  void EnableButton(const wchar_t* name, bool enable);
  std::wstring EditText(const wchar_t* name) const;
  bool Checked(const wchar_t* name) const;

  int first_page_;
  int64_t login_id_ = 0;
  bool login_sms_ = false;  // which page sent |login_id_|
  std::wstring login_password_;  // held only while the password login waits for its answer
  int64_t code_id_ = 0;
  int64_t permission_id_ = 0;
  std::unique_ptr<Relay> relay_;
  platform::ThreadChecker thread_checker_;
  async_task::ScopedRunnableMethodFactory<LoginFrame> factory_{this};  // last
};

// A login window for an owner that deletes it (a unique_ptr of the frame tables): that owner
// holds the one counted reference for as long as it keeps the frame, so the answers' tasks,
// which hold references of their own while they wait, can never drop the last one and delete
// the window under its owner's feet.
std::unique_ptr<duilib_base::FrameBase> MakeOwnedLoginFrame(int page);
