#include "app/login/login_frame.h"

#include "app/global_data_mgr/global_data_mgr.h"
#include "app/login/permission_request.h"
#include "shell/ui_signals.h"
#include "base/sys/exe_version.h"
#include "base/task/app_loops.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/request_building.h"
#include "webapi/request_signing.h"
#include "webapi/web_signal_hubs.h"

using namespace data_web_signal;
using fw::log::LogInfo;

namespace {
constexpr int kLoginKindAccount = 5;
constexpr const wchar_t* kLoginVersion = L"3";
constexpr const wchar_t* kSpecialVersion = L"0";
}  // namespace

// Takes the records on the thread the hubs emit them on and posts a copy to the UI thread.
class LoginFrame::Relay : public sigslot::has_slots<> {
 public:
  explicit Relay(async_task::ScopedRunnableMethodFactory<LoginFrame>* factory) : factory_(factory) {
    LoginSignalHub* login = GetLoginSignalHub();
    login->m_sigPwdLogin.connect(this, &Relay::PwdLogin);
    login->m_sigPhoneAuthCodeLogin.connect(this, &Relay::SmsLogin);
    login->m_sigSendPhoneAuthCode.connect(this, &Relay::SendCode);
    GetDataSignalHub()->m_sigGetUserCommandPermission.connect(this, &Relay::Permissions);
  }
  ~Relay() override { disconnect_all(); }

  void PwdLogin(int ok, PwdLoginRsp& r) { Post(&LoginFrame::OnPwdLogin, ok, r); }
  void SmsLogin(int ok, PhoneAuthCodeLoginRsp& r) { Post(&LoginFrame::OnPhoneAuthCodeLogin, ok, r); }
  void SendCode(int ok, SendPhoneAuthCodeRsp& r) { Post(&LoginFrame::OnSendPhoneAuthCode, ok, r); }
  void Permissions(int ok, const UserCommandPermissionRsp& r) { Post(&LoginFrame::OnPermissions, ok, r); }

 private:
  template <class Record>
  void Post(void (LoginFrame::*method)(int, Record), int ok, const Record& record) {
    PostToUIThread(factory_, method, ok, record);
  }
  async_task::ScopedRunnableMethodFactory<LoginFrame>* factory_;
};

LoginFrame::LoginFrame(int page) : first_page_(page == kSmsPage ? kSmsPage : kPasswordPage) {}

std::unique_ptr<duilib_base::FrameBase> MakeOwnedLoginFrame(int page) {
  auto frame = std::make_unique<LoginFrame>(page);
  frame->AddRef();  // the owner's, given back by its delete
  return frame;
}

LoginFrame::~LoginFrame() {
  // No slot may post through the factory once it starts going.
  relay_.reset();
}

void LoginFrame::InitWindow() {
  relay_ = std::make_unique<Relay>(&factory_);
  ShowPage(first_page_);
}

void LoginFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
  if (name == L"closebtn") Close(0);
  else if (name == L"tab_pwd") ShowPage(kPasswordPage);
  else if (name == L"tab_sms") ShowPage(kSmsPage);
  else if (name == L"pwd_login") StartLogin(false);
  else if (name == L"sms_login") StartLogin(true);
  else if (name == L"sms_send") SendCode();
  else FrameBase::OnClick(msg);
}

void LoginFrame::OnFinalMessage(HWND hwnd) {
  login_id_ = 0;
  code_id_ = 0;
  permission_id_ = 0;
  login_password_.clear();
  FrameBase::OnFinalMessage(hwnd);
}

void LoginFrame::ShowPage(int page) {
  if (auto* pages = static_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"pages")))
    pages->SelectItem(page);
  if (auto* tab = static_cast<DuiLib::COptionUI*>(
          m_PaintManager.FindControl(page == kSmsPage ? L"tab_sms" : L"tab_pwd")))
    tab->Selected(true);
}

int LoginFrame::CurrentPage() const {
  auto* pages = static_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"pages"));
  return pages ? pages->GetCurSel() : -1;
}

std::wstring LoginFrame::EditText(const wchar_t* name) const {
  DuiLib::CControlUI* edit = m_PaintManager.FindControl(name);
  return edit ? std::wstring(edit->GetText().GetData()) : std::wstring();
}

bool LoginFrame::Checked(const wchar_t* name) const {
  auto* box = static_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(name));
  return box && box->IsSelected();
}

void LoginFrame::EnableButton(const wchar_t* name, bool enable) {
  if (DuiLib::CControlUI* button = m_PaintManager.FindControl(name)) button->SetEnabled(enable);
}

std::wstring LoginFrame::StatusText() const {
  DuiLib::CControlUI* status = m_PaintManager.FindControl(L"status");
  return status ? std::wstring(status->GetText().GetData()) : std::wstring();
}

void LoginFrame::SetStatus(const std::wstring& text) {
  if (DuiLib::CControlUI* status = m_PaintManager.FindControl(L"status")) status->SetText(text.c_str());
}

void LoginFrame::StartLogin(bool sms) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DataWeb* web = DataWeb::GetInstance();
  if (!web || login_id_ != 0 || permission_id_ != 0) return;
  const std::wstring phone = EditText(sms ? L"sms_phone" : L"pwd_phone");
  const std::wstring secret = EditText(sms ? L"sms_code" : L"pwd_password");
  CParamTemplate params;
  HttpRequestInfo request = web->NewRequest(sms ? L"IDR_URL_AUTH_LOGIN" : L"IDR_URL_PWD_LOGIN", params);
  request.body = L"phoneNumber=" + UrlEncodeTypedText(phone) + (sms ? L"&phoneAuthCode=" : L"&password=") +
                 UrlEncodeTypedText(secret) + L"&loginVersion=" + kLoginVersion +
                 L"&clientVersion=" + UrlEncodeTypedText(GetExeFileVersion()) +
                 L"&clientDeviceId=" + Utf8ToWide(DeviceIdentifier()) + L"&specialVersion=" + kSpecialVersion;
  login_id_ = request.id;
  login_sms_ = sms;
  login_password_ = sms ? std::wstring() : secret;
  EnableButton(sms ? L"sms_login" : L"pwd_login", false);
  SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_WORKING"));
  // The identifier only: the body holds the secret.
  LogInfo("[LoginFrame] %s login request %d sent", sms ? "SMS" : "password", request.id);
  if (sms) {
    web->PhoneAuthCodeLogin(request);
    GlobalDataMgr::GetInstance()->PostPhoneAuthCodeLoginTimeout(request);
  } else {
    web->PwdLogin(request);
    GlobalDataMgr::GetInstance()->PostPwdLoginTimeout(request);
  }
}

void LoginFrame::SendCode() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DataWeb* web = DataWeb::GetInstance();
  if (!web || code_id_ != 0) return;
  CParamTemplate params;
  HttpRequestInfo request = web->NewRequest(L"IDR_URL_SEND_AUTH_CODE", params);
  request.body = L"phoneNumber=" + UrlEncodeTypedText(EditText(L"sms_phone")) + L"&imageAuthcode=" +
                 UrlEncodeTypedText(EditText(L"sms_piccode"));
  code_id_ = request.id;
  EnableButton(L"sms_send", false);
  web->SendPhoneAuthCode(request);
  GlobalDataMgr::GetInstance()->PostSendPhoneAuthCodeTimeout(request);
}

void LoginFrame::OnSendPhoneAuthCode(int ok, SendPhoneAuthCodeRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != code_id_ || code_id_ == 0) return;
  code_id_ = 0;
  EnableButton(L"sms_send", true);
  if (record.timeout) {
    SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_SMS_TIMEOUT"));
  } else if (!ok) {
    std::wstring text = StringBundle::GetText(L"IDR_TEXT_LOGIN_SMS_FAILED");
    if (!record.errorCode.empty()) text += L" (" + Utf8ToWide(record.errorCode) + L")";
    SetStatus(text);
  } else {
    SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_SMS_SENT"));
  }
}

void LoginFrame::OnPwdLogin(int ok, PwdLoginRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != login_id_ || login_id_ == 0 || login_sms_) return;
  FinishLogin(ok, record.userInfo, record.message, record.timeout);
}

void LoginFrame::OnPhoneAuthCodeLogin(int ok, PhoneAuthCodeLoginRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != login_id_ || login_id_ == 0 || !login_sms_) return;
  FinishLogin(ok, record.userInfo, record.message, record.timeout);
}

void LoginFrame::FinishLogin(int ok, const LoginUserRecord& user, const std::string& message,
                             bool timeout) {
  login_id_ = 0;
  const std::wstring password = std::move(login_password_);
  login_password_.clear();
  if (timeout || !ok) {
    EnableButton(login_sms_ ? L"sms_login" : L"pwd_login", true);
    if (timeout) SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_TIMEOUT"));
    else SetStatus(message.empty() ? StringBundle::GetText(L"IDR_TEXT_LOGIN_FAILED") : Utf8ToWide(message));
    LogInfo("[LoginFrame] login refused%s", timeout ? " (time-out)" : "");
    return;
  }
  UserDataMgr& users = UserDataMgr::GetInstance();
  // Always replaces the stored password: after an SMS login the previous user's must not be
  // saved with the new account.
  users.SetLoginUser(user, kLoginKindAccount, true, user.phone, password, true);
  users.SaveUserItem(Checked(L"remember") ? 1 : 0, Checked(L"autologin") ? 1 : 0);
  LogInfo("[LoginFrame] user %d logged in", user.userId);
  SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_QR_DONE"));
  permission_id_ = RequestCommandPermissions();
  if (permission_id_ == 0) EndLoggedIn();
}

void LoginFrame::OnPermissions(int ok, UserCommandPermissionRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != permission_id_ || permission_id_ == 0) return;
  permission_id_ = 0;
  ApplyCommandPermissions(ok, record);
  EndLoggedIn();
}

void LoginFrame::EndLoggedIn() {
  // The receivers re-read the user, as after the start-up's login.
  GetUserLoginSignal()(UserDataMgr::GetInstance().login_kind);
  Close(1);
}
