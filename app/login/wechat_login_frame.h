// WeChatLoginFrame: the QR-code login window. It asks the web service for its time, then for an
// authorisation token and the QR-code image it shows, exchanges the token for the user's
// central token (asking again every two seconds until the user confirmed on the phone), reads
// the user's profile and makes that user current (login kind 5). It then asks for the user's
// command permissions and the exit banners and ends its modal run with 1 once both answered
// (the banners also by their time-out). Closing the window ends the run with 0.
//
// The web client delivers these records on the application's logic thread. A relay takes each
// one there and hands a copy to the UI thread (PostToUIThread); only there does the window look
// at the record's request id and touch its controls, so a record of another request changes
// nothing.
//
// Thread safety: UI thread only, except the relay's slots (logic thread), which only post.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/frame_base.h"
#include "base/task/runnable_method_factory.h"
#include "platform/threading/thread_checker.h"
#include "webapi/web_records.h"

class WeChatLoginFrame : public duilib_base::FrameBase {
 public:
  WeChatLoginFrame();
  ~WeChatLoginFrame() override;

  // The runnable-method factory's owner protocol; the frame's lifetime is its creator's.
  void AddRef() {}
  void Release() {}

  // Record handlers, on the UI thread (public for the relay's tasks).
  void OnNowTime(int ok, data_web_signal::GetNowTimeFromServerRsp record);
  void OnQrCode(int ok, data_web_signal::GetAuthTokenAndXcxQrcodeRsp record);
  void OnExchange(int ok, data_web_signal::GetAuthTokenExchangeTokenRsp record);
  void OnUserInfo(int ok, data_web_signal::GetUserInfoRsp record);
  void OnPermissions(int ok, data_web_signal::UserCommandPermissionRsp record);
  void OnExitBanner(int ok, data_web_signal::GetBannerRsp record);

  // The text the status line shows now.
  std::wstring StatusText() const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"login/wechat_login.xml"; }
  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  class Relay;

  void RequestExchange();
  void SetStatus(const std::wstring& text);
  void FinishIfDone();

  std::string time_stamp_;
  std::string auth_token_;
  std::wstring central_token_;
  int64_t time_id_ = 0;
  int64_t qr_id_ = 0;
  int64_t exchange_id_ = 0;
  int64_t user_id_ = 0;
  int64_t permission_id_ = 0;
  int64_t banner_id_ = 0;
  bool permissions_answered_ = false;
  bool banner_answered_ = false;
  std::unique_ptr<Relay> relay_;
  platform::ThreadChecker thread_checker_;  // the UI thread, which makes the frame
  async_task::ScopedRunnableMethodFactory<WeChatLoginFrame> factory_{this};  // last
};
