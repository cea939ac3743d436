#include "app/login/wechat_login_frame.h"

#include <utility>
#include <vector>

#include "app/global_data_mgr/global_data_mgr.h"
#include "app/login/permission_request.h"
#include "app/login/qr_code_image_ui.h"
#include "base/sys/exe_version.h"
#include "base/task/app_loops.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/web_signal_hubs.h"

using namespace data_web_signal;

namespace {
constexpr UINT_PTR kExchangeTimer = 1;
constexpr UINT kExchangeRetryMs = 2000;
constexpr int kLoginKindQr = 5;
}  // namespace

// Takes the records on the thread the hubs emit them on and posts a copy to the UI thread.
class WeChatLoginFrame::Relay : public sigslot::has_slots<> {
 public:
  explicit Relay(async_task::ScopedRunnableMethodFactory<WeChatLoginFrame>* factory) : factory_(factory) {
    LoginSignalHub* login = GetLoginSignalHub();
    login->m_sigGetNowTimeFromServer.connect(this, &Relay::NowTime);
    login->m_sigGetAuthTokenAndXcxQrcode.connect(this, &Relay::QrCode);
    login->m_sigGetAuthTokenExchangeToken.connect(this, &Relay::Exchange);
    login->m_sigGetUserInfo.connect(this, &Relay::UserInfo);
    GetDataSignalHub()->m_sigGetUserCommandPermission.connect(this, &Relay::Permissions);
    GetBannerSignalHub()->m_sigGetExitBanner.connect(this, &Relay::ExitBanner);
  }
  ~Relay() override { disconnect_all(); }

  void NowTime(int ok, const GetNowTimeFromServerRsp& r) { Post(&WeChatLoginFrame::OnNowTime, ok, r); }
  void QrCode(int ok, const GetAuthTokenAndXcxQrcodeRsp& r) { Post(&WeChatLoginFrame::OnQrCode, ok, r); }
  void Exchange(int ok, const GetAuthTokenExchangeTokenRsp& r) { Post(&WeChatLoginFrame::OnExchange, ok, r); }
  void UserInfo(int ok, const GetUserInfoRsp& r) { Post(&WeChatLoginFrame::OnUserInfo, ok, r); }
  void Permissions(int ok, const UserCommandPermissionRsp& r) { Post(&WeChatLoginFrame::OnPermissions, ok, r); }
  void ExitBanner(int ok, GetBannerRsp& r) { Post(&WeChatLoginFrame::OnExitBanner, ok, r); }

 private:
  template <class Record>
  void Post(void (WeChatLoginFrame::*method)(int, Record), int ok, const Record& record) {
    PostToUIThread(factory_, method, ok, record);
  }
  async_task::ScopedRunnableMethodFactory<WeChatLoginFrame>* factory_;
};

WeChatLoginFrame::WeChatLoginFrame() = default;

WeChatLoginFrame::~WeChatLoginFrame() {
  // No slot may post through the factory once it starts going.
  relay_.reset();
}

DuiLib::CControlUI* WeChatLoginFrame::CreateControl(const wchar_t* class_name) {
  if (std::wstring(class_name) == L"QrCodeImage") return new CQrCodeImageUI();
  return nullptr;
}

void WeChatLoginFrame::InitWindow() {
  relay_ = std::make_unique<Relay>(&factory_);
  if (DataWeb* web = DataWeb::GetInstance()) time_id_ = web->GetNowTimeFromServer();
}

void WeChatLoginFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == L"closebtn") {
    Close(0);
    return;
  }
  FrameBase::OnClick(msg);
}

LRESULT WeChatLoginFrame::HandleCustomMessage(UINT message, WPARAM wparam, LPARAM, bool& handled) {
  handled = false;
  if (message == WM_TIMER && wparam == kExchangeTimer) {
    KillTimer(GetHWND(), kExchangeTimer);
    RequestExchange();
    handled = true;
  }
  return 0;
}

std::wstring WeChatLoginFrame::StatusText() const {
  DuiLib::CControlUI* status = m_PaintManager.FindControl(L"status");
  return status ? std::wstring(status->GetText().GetData()) : std::wstring();
}

void WeChatLoginFrame::SetStatus(const std::wstring& text) {
  if (DuiLib::CControlUI* status = m_PaintManager.FindControl(L"status")) status->SetText(text.c_str());
}

void WeChatLoginFrame::OnNowTime(int ok, GetNowTimeFromServerRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != time_id_ || time_id_ == 0) return;
  time_id_ = 0;
  // Without the server's time the local clock signs.
  time_stamp_ = ok ? record.time : std::string();
  if (DataWeb* web = DataWeb::GetInstance()) qr_id_ = web->GetAuthTokenAndXcxQrcode(time_stamp_);
}

void WeChatLoginFrame::OnQrCode(int ok, GetAuthTokenAndXcxQrcodeRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != qr_id_ || qr_id_ == 0) return;
  qr_id_ = 0;
  if (!ok) {
    const std::wstring failed = StringBundle::GetText(L"IDR_TEXT_LOGIN_QR_FAILED");
    SetStatus(record.message.empty() ? failed : failed + L": " + record.message);
    return;
  }
  if (auto* image = static_cast<CQrCodeImageUI*>(m_PaintManager.FindControl(L"qrcode")))
    image->SetImageFile(record.qrcodeFile);
  SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_QR_WAIT"));
  auth_token_ = WideToUtf8(record.authToken);
  RequestExchange();
}

void WeChatLoginFrame::RequestExchange() {
  if (DataWeb* web = DataWeb::GetInstance())
    exchange_id_ = web->GetAuthTokenExchangeToken(auth_token_, time_stamp_);
}

void WeChatLoginFrame::OnExchange(int ok, GetAuthTokenExchangeTokenRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != exchange_id_ || exchange_id_ == 0) return;
  exchange_id_ = 0;
  if (!ok || record.data.empty()) {
    // Not confirmed on the phone yet: ask again shortly.
    SetTimer(GetHWND(), kExchangeTimer, kExchangeRetryMs, nullptr);
    return;
  }
  central_token_ = record.data;
  if (DataWeb* web = DataWeb::GetInstance()) user_id_ = web->GetUserInfo(central_token_);
}

void WeChatLoginFrame::OnUserInfo(int ok, GetUserInfoRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != user_id_ || user_id_ == 0) return;
  user_id_ = 0;
  if (!ok) {
    SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_QR_FAILED"));
    return;
  }
  UserDataMgr& users = UserDataMgr::GetInstance();
  LoginUserRecord user;
  user.centralToken = central_token_;
  user.userId = record.userId;
  user.nickName = record.nickName;
  users.SetLoginUser(user, kLoginKindQr, true, record.ovNo, L"", false);
  SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_QR_DONE"));

  permission_id_ = RequestCommandPermissions();

  DataWeb* web = DataWeb::GetInstance();
  CParamTemplate banner_params;
  banner_params.SetParam(L"VERSIONCODE", GetExeVersionShort().c_str());
  HttpRequestInfo banners = web->NewRequest(L"IDR_URL_GET_EXIT_BANNER", banner_params);
  banner_id_ = banners.id;
  web->GetExitBanner(banners);
  GlobalDataMgr::GetInstance()->PostGetBannerTimeout(banners);
}

void WeChatLoginFrame::OnPermissions(int ok, UserCommandPermissionRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != permission_id_ || permission_id_ == 0) return;
  permission_id_ = 0;
  ApplyCommandPermissions(ok, record);
  permissions_answered_ = true;
  FinishIfDone();
}

void WeChatLoginFrame::OnExitBanner(int, GetBannerRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The reply or its time-out, whichever comes first.
  if (record.id != banner_id_ || banner_id_ == 0) return;
  banner_id_ = 0;
  UserDataMgr::GetInstance().exit_banner = record;
  banner_answered_ = true;
  FinishIfDone();
}

void WeChatLoginFrame::FinishIfDone() {
  if (permissions_answered_ && banner_answered_) Close(1);
}
