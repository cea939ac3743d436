/*
 * Runs a login from click to signed-in user. StartLogin or SendCode builds a request, notes its id
 * in a member and in the matching receiver, disables the button and sends it with a time-out
 * armed. The answer returns on the UI thread to an On... handler, which drops it unless its id is
 * the one still pending. A successful login stores the user, waits for the command permissions if
 * they were requested, then emits the login signal and closes with 1. A nonzero id member means
 * that request is still open.
 */
#include "app/login/login_frame.h"

#include "app/global_data_mgr/global_data_mgr.h"
#include "app/login/permission_request.h"
#include "shell/ui_signals.h"
#include "shell/ui_data/web_answer_receiver.h"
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

using namespace data_web_signal;
using fw::log::LogInfo;

namespace {
constexpr int kLoginKindAccount = 5;
constexpr const wchar_t* kLoginVersion = L"3";
constexpr const wchar_t* kSpecialVersion = L"0";
}  // namespace

// The frame's records, each through the kit's web receiver: it hands on only the records of the
// requests the frame sent and posts those the hubs emit on the logic thread to the UI thread.
struct LoginFrame::Receivers {
  // The callbacks hold the frame as a raw pointer and no reference, so the receivers must be gone
  // before the frame's members are; the destructor resets them first.
  explicit Receivers(LoginFrame* frame)
      : pwd(ui_data::web_answers::PwdLogin{},
            [frame](bool ok, const PwdLoginRsp& r) { frame->OnPwdLogin(ok, r); }),
        sms(ui_data::web_answers::PhoneAuthCodeLogin{},
            [frame](bool ok, const PhoneAuthCodeLoginRsp& r) { frame->OnPhoneAuthCodeLogin(ok, r); }),
        code(ui_data::web_answers::SendPhoneAuthCode{},
             [frame](bool ok, const SendPhoneAuthCodeRsp& r) { frame->OnSendPhoneAuthCode(ok, r); }),
        permissions(ui_data::web_answers::GetUserCommandPermission{},
                    [frame](bool ok, const UserCommandPermissionRsp& r) { frame->OnPermissions(ok, r); }) {}

  ui_data::WebAnswerReceiver<PwdLoginRsp> pwd;
  ui_data::WebAnswerReceiver<PhoneAuthCodeLoginRsp> sms;
  ui_data::WebAnswerReceiver<SendPhoneAuthCodeRsp> code;
  ui_data::WebAnswerReceiver<UserCommandPermissionRsp> permissions;
};

// Any value but kSmsPage opens the password page: 7 becomes 0.
LoginFrame::LoginFrame(int page) : first_page_(page == kSmsPage ? kSmsPage : kPasswordPage) {}

std::unique_ptr<duilib_base::FrameBase> MakeOwnedLoginFrame(int page) {
  auto frame = std::make_unique<LoginFrame>(page);
  frame->AddRef();  // the owner's, given back by its delete
  return frame;
}

LoginFrame::~LoginFrame() {
  // No record may reach the frame once it starts going.
  receivers_.reset();
}

void LoginFrame::InitWindow() {
  // Created before the user can click anything, since StartLogin and SendCode register their
  // request ids here.
  receivers_ = std::make_unique<Receivers>(this);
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

// The receivers live on until the destructor, so answers can still come in after the window is
// gone. The zero ids make each handler drop them, and the kept password is wiped here too.
void LoginFrame::OnFinalMessage(HWND hwnd) {
  login_id_ = 0;
  code_id_ = 0;
  permission_id_ = 0;
  login_password_.clear();
  FrameBase::OnFinalMessage(hwnd);
}

void LoginFrame::ShowPage(int page) {
  // The Page values serve directly as tab indexes, so their numbers must follow the order of the
  // pages in the layout.
  if (auto* pages = static_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"pages")))
    pages->SelectItem(page);
  // Marks the tab as well, so that header and page agree when the page is set from code, as
  // InitWindow does.
  if (auto* tab = static_cast<DuiLib::COptionUI*>(
          m_PaintManager.FindControl(page == kSmsPage ? L"tab_sms" : L"tab_pwd")))
    tab->Selected(true);
}

int LoginFrame::CurrentPage() const {
  auto* pages = static_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"pages"));
  // -1 when the layout has no pages control.
  return pages ? pages->GetCurSel() : -1;
}

std::wstring LoginFrame::EditText(const wchar_t* name) const {
  DuiLib::CControlUI* edit = m_PaintManager.FindControl(name);
  return edit ? std::wstring(edit->GetText().GetData()) : std::wstring();
}

// A missing box counts as unticked, so FinishLogin then saves 0 for it.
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

// Sends one login, by SMS code or by password. A click is ignored while an earlier login or its
// permission request is pending, which also covers the other page's button, since that one stays
// enabled.
void LoginFrame::StartLogin(bool sms) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DataWeb* web = DataWeb::GetInstance();
  if (!web || login_id_ != 0 || permission_id_ != 0) return;
  const std::wstring phone = EditText(sms ? L"sms_phone" : L"pwd_phone");
  const std::wstring secret = EditText(sms ? L"sms_code" : L"pwd_password");
  CParamTemplate params;
  HttpRequestInfo request = web->NewRequest(sms ? L"IDR_URL_AUTH_LOGIN" : L"IDR_URL_PWD_LOGIN", params);
  // The typed fields are encoded because a raw & or = in a password would split the form body into
  // wrong fields.
  request.body = L"phoneNumber=" + UrlEncodeTypedText(phone) + (sms ? L"&phoneAuthCode=" : L"&password=") +
                 UrlEncodeTypedText(secret) + L"&loginVersion=" + kLoginVersion +
                 L"&clientVersion=" + UrlEncodeTypedText(GetExeFileVersion()) +
                 L"&clientDeviceId=" + Utf8ToWide(DeviceIdentifier()) + L"&specialVersion=" + kSpecialVersion;
  // The id goes into the member and the receiver before the request is sent. The receiver passes
  // on only ids it expects, so a fast answer could otherwise be lost.
  login_id_ = request.id;
  if (receivers_ && sms) receivers_->sms.Expect(request.id);
  if (receivers_ && !sms) receivers_->pwd.Expect(request.id);
  // Tells the handlers which kind of answer to accept and FinishLogin which button to enable
  // again.
  login_sms_ = sms;
  // Kept because the password to be stored is taken from here once the login succeeds. An SMS
  // login has none and leaves it empty.
  login_password_ = sms ? std::wstring() : secret;
  EnableButton(sms ? L"sms_login" : L"pwd_login", false);
  SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_WORKING"));
  // The identifier only: the body holds the secret.
  LogInfo("[LoginFrame] %s login request %d sent", sms ? "SMS" : "password", request.id);
  if (sms) {
    web->PhoneAuthCodeLogin(request);
    // Armed with the same request, so the time-out record carries the same id and whichever answer
    // comes first settles the login.
    GlobalDataMgr::GetInstance()->PostPhoneAuthCodeLoginTimeout(request);
  } else {
    web->PwdLogin(request);
    GlobalDataMgr::GetInstance()->PostPwdLoginTimeout(request);
  }
}

void LoginFrame::SendCode() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DataWeb* web = DataWeb::GetInstance();
  // Only another code request blocks this one; a code may be requested while a login is pending,
  // as the two ids are separate.
  if (!web || code_id_ != 0) return;
  CParamTemplate params;
  HttpRequestInfo request = web->NewRequest(L"IDR_URL_SEND_AUTH_CODE", params);
  request.body = L"phoneNumber=" + UrlEncodeTypedText(EditText(L"sms_phone")) + L"&imageAuthcode=" +
                 UrlEncodeTypedText(EditText(L"sms_piccode"));
  code_id_ = request.id;
  if (receivers_) receivers_->code.Expect(request.id);
  EnableButton(L"sms_send", false);
  web->SendPhoneAuthCode(request);
  GlobalDataMgr::GetInstance()->PostSendPhoneAuthCodeTimeout(request);
}

void LoginFrame::OnSendPhoneAuthCode(int ok, SendPhoneAuthCodeRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // With request 7 pending, the first record 7 passes and sets the id to 0, so a later record 7 no
  // longer matches. The test for 0 stops a record whose own id is 0 when nothing is pending.
  if (record.id != code_id_ || code_id_ == 0) return;
  code_id_ = 0;
  EnableButton(L"sms_send", true);
  // Tested before ok, so a time-out always gets its own text.
  if (record.timeout) {
    SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_SMS_TIMEOUT"));
  } else if (!ok) {
    std::wstring text = StringBundle::GetText(L"IDR_TEXT_LOGIN_SMS_FAILED");
    // An errorCode of 12 adds " (12)" to the failure text.
    if (!record.errorCode.empty()) text += L" (" + Utf8ToWide(record.errorCode) + L")";
    SetStatus(text);
  } else {
    SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_SMS_SENT"));
  }
}

void LoginFrame::OnPwdLogin(int ok, PwdLoginRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The last test drops a password answer while the pending login is an SMS one; the SMS handler
  // has the reverse test.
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
  // Cleared first, so the slower of reply and time-out finds nothing pending, and a refused user
  // can try again.
  login_id_ = 0;
  const std::wstring password = std::move(login_password_);
  // A moved-from string has no guaranteed content, so it is emptied explicitly.
  login_password_.clear();
  if (timeout || !ok) {
    // Only a failed login enables the button again; after a success the window is about to close.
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
  // Runs after SetLoginUser, so that the item saved is that of the new user.
  users.SaveUserItem(Checked(L"remember") ? 1 : 0, Checked(L"autologin") ? 1 : 0);
  LogInfo("[LoginFrame] user %d logged in", user.userId);
  SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_QR_DONE"));
  permission_id_ = RequestCommandPermissions();
  if (permission_id_ != 0 && receivers_) receivers_->permissions.Expect(permission_id_);
  // 0 means there is no answer to wait for, so the login ends right here; otherwise OnPermissions
  // ends it. Until then permission_id_ blocks a second login.
  if (permission_id_ == 0) EndLoggedIn();
}

// A failed permission answer does not undo the login: ok is only passed on to
// ApplyCommandPermissions, and the window still closes with 1. The permissions are applied before
// the signal, so its receivers run after that step.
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
  // 1 tells the caller that a user logged in; closebtn gives 0.
  Close(1);
}
