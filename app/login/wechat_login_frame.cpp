/*
 * Drives a QR-code login as a chain of web requests in which each answer handler starts the next
 * step: server time, QR code, token exchange, user profile, then permissions and exit banner side
 * by side. Every request leaves its id in a field of the frame; the matching handler drops records
 * with another id and sets the field back to 0 before it goes on. The exchange step repeats on a
 * window timer until a token arrives. The last two answers may come in either order, and the
 * second one closes the frame with 1.
 */
#include "app/login/wechat_login_frame.h"

#include <utility>
#include <vector>

#include "app/global_data_mgr/global_data_mgr.h"
#include "app/login/permission_request.h"
#include "app/login/qr_code_image_ui.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "base/sys/exe_version.h"
#include "base/task/app_loops.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"

using namespace data_web_signal;

namespace {
// HandleCustomMessage compares wparam with this id, so ticks of other timers stay unhandled here.
constexpr UINT_PTR kExchangeTimer = 1;
constexpr UINT kExchangeRetryMs = 2000;
constexpr int kLoginKindQr = 5;
// Takes the records of a request the frame sent (0: none went out).
template <class Receiver>
void Expect(Receiver* receiver, int64_t id) {
  // Id 0 is skipped because no record will come for it; callers pass a null receiver when the
  // receivers are gone.
  if (receiver && id != 0) receiver->Expect(id);
}

}  // namespace

// The frame's records, each through the kit's web receiver: it hands on only the records of the
// requests the frame sent and posts those the hubs emit on the logic thread to the UI thread.
struct WeChatLoginFrame::Receivers {
  // The callbacks keep a bare frame pointer, so this object must not outlive the frame; the
  // frame's destructor drops it first.
  explicit Receivers(WeChatLoginFrame* frame)
      : time(ui_data::web_answers::GetNowTimeFromServer{},
             [frame](bool ok, const GetNowTimeFromServerRsp& r) { frame->OnNowTime(ok, r); }),
        qr(ui_data::web_answers::GetAuthTokenAndXcxQrcode{},
           [frame](bool ok, const GetAuthTokenAndXcxQrcodeRsp& r) { frame->OnQrCode(ok, r); }),
        exchange(ui_data::web_answers::GetAuthTokenExchangeToken{},
                 [frame](bool ok, const GetAuthTokenExchangeTokenRsp& r) { frame->OnExchange(ok, r); }),
        user(ui_data::web_answers::GetUserInfo{},
             [frame](bool ok, const GetUserInfoRsp& r) { frame->OnUserInfo(ok, r); }),
        permissions(ui_data::web_answers::GetUserCommandPermission{},
                    [frame](bool ok, const UserCommandPermissionRsp& r) { frame->OnPermissions(ok, r); }),
        banner(ui_data::web_answers::GetExitBanner{},
               [frame](bool ok, const GetBannerRsp& r) { frame->OnExitBanner(ok, r); }) {}

  ui_data::WebAnswerReceiver<GetNowTimeFromServerRsp> time;
  ui_data::WebAnswerReceiver<GetAuthTokenAndXcxQrcodeRsp> qr;
  ui_data::WebAnswerReceiver<GetAuthTokenExchangeTokenRsp> exchange;
  ui_data::WebAnswerReceiver<GetUserInfoRsp> user;
  ui_data::WebAnswerReceiver<UserCommandPermissionRsp> permissions;
  ui_data::WebAnswerReceiver<GetBannerRsp> banner;
};

WeChatLoginFrame::WeChatLoginFrame() = default;

WeChatLoginFrame::~WeChatLoginFrame() {
  // No record may reach the frame once it starts going.
  receivers_.reset();
}

// OnQrCode casts the control named "qrcode" to CQrCodeImageUI without a check, so the skin must
// declare that control with this class name.
DuiLib::CControlUI* WeChatLoginFrame::CreateControl(const wchar_t* class_name) {
  if (std::wstring(class_name) == L"QrCodeImage") return new CQrCodeImageUI();
  return nullptr;
}

void WeChatLoginFrame::InitWindow() {
  // The receivers have to exist before the first request, because its id is registered with one of
  // them right after the call.
  receivers_ = std::make_unique<Receivers>(this);
  if (DataWeb* web = DataWeb::GetInstance()) time_id_ = web->GetNowTimeFromServer();
  if (time_id_ != 0) receivers_->time.Expect(time_id_);
}

void WeChatLoginFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == L"closebtn") {
    Close(0);
    return;
  }
  FrameBase::OnClick(msg);
}

LRESULT WeChatLoginFrame::HandleCustomMessage(UINT message, WPARAM wparam, LPARAM, bool& handled) {
  // Messages other than the exchange timer's are reported as not handled.
  handled = false;
  if (message == WM_TIMER && wparam == kExchangeTimer) {
    // A window timer keeps firing until it is killed. Killing it first makes each wait give one
    // request; otherwise a new one would go out every 2000 ms and replace the id of the one still
    // pending.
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
  // The second test matters when nothing is pending: the field is then 0, and a record with id 0
  // would otherwise match. Clearing the field below also makes a repeated record fall out here.
  if (record.id != time_id_ || time_id_ == 0) return;
  time_id_ = 0;
  // Without the server's time the local clock signs.
  time_stamp_ = ok ? record.time : std::string();
  if (DataWeb* web = DataWeb::GetInstance()) qr_id_ = web->GetAuthTokenAndXcxQrcode(time_stamp_);
  Expect(receivers_ ? &receivers_->qr : nullptr, qr_id_);
}

void WeChatLoginFrame::OnQrCode(int ok, GetAuthTokenAndXcxQrcodeRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != qr_id_ || qr_id_ == 0) return;
  qr_id_ = 0;
  // A failure ends the chain: no further request is made and the window stays open with the
  // message. With a server message the status reads as the failure text, a colon and that message.
  if (!ok) {
    const std::wstring failed = StringBundle::GetText(L"IDR_TEXT_LOGIN_QR_FAILED");
    SetStatus(record.message.empty() ? failed : failed + L": " + record.message);
    return;
  }
  if (auto* image = static_cast<CQrCodeImageUI*>(m_PaintManager.FindControl(L"qrcode")))
    image->SetImageFile(record.qrcodeFile);
  SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_QR_WAIT"));
  // Kept in a field because every later exchange attempt sends the same token, together with the
  // same time stamp.
  auth_token_ = WideToUtf8(record.authToken);
  RequestExchange();
}

// Entered from OnQrCode for the first attempt and from the timer for the later ones. The new id
// replaces the old, so OnExchange accepts the latest attempt only.
void WeChatLoginFrame::RequestExchange() {
  if (DataWeb* web = DataWeb::GetInstance())
    exchange_id_ = web->GetAuthTokenExchangeToken(auth_token_, time_stamp_);
  Expect(receivers_ ? &receivers_->exchange : nullptr, exchange_id_);
}

void WeChatLoginFrame::OnExchange(int ok, GetAuthTokenExchangeTokenRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != exchange_id_ || exchange_id_ == 0) return;
  exchange_id_ = 0;
  // A failed request and a successful one with empty data take the same path, so a network error
  // is retried like a missing confirmation. No count of attempts is kept.
  if (!ok || record.data.empty()) {
    // Not confirmed on the phone yet: ask again shortly.
    SetTimer(GetHWND(), kExchangeTimer, kExchangeRetryMs, nullptr);
    return;
  }
  central_token_ = record.data;
  if (DataWeb* web = DataWeb::GetInstance()) user_id_ = web->GetUserInfo(central_token_);
  Expect(receivers_ ? &receivers_->user : nullptr, user_id_);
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
  // The token comes from the exchange step; the profile record supplies the user id, the nickname
  // and the number passed to SetLoginUser.
  user.centralToken = central_token_;
  user.userId = record.userId;
  user.nickName = record.nickName;
  users.SetLoginUser(user, kLoginKindQr, true, record.ovNo, L"", false);
  SetStatus(StringBundle::GetText(L"IDR_TEXT_LOGIN_QR_DONE"));

  permission_id_ = RequestCommandPermissions();
  Expect(receivers_ ? &receivers_->permissions : nullptr, permission_id_);

  DataWeb* web = DataWeb::GetInstance();
  CParamTemplate banner_params;
  banner_params.SetParam(L"VERSIONCODE", GetExeVersionShort().c_str());
  HttpRequestInfo banners = web->NewRequest(L"IDR_URL_GET_EXIT_BANNER", banner_params);
  banner_id_ = banners.id;
  // The id is known before the request is sent, so the receiver already expects it when
  // GetExitBanner starts the call, however fast the reply is.
  Expect(receivers_ ? &receivers_->banner : nullptr, banner_id_);
  web->GetExitBanner(banners);
  // The time-out gets the same request info as the call, so its record matches banner_id_ too.
  GlobalDataMgr::GetInstance()->PostGetBannerTimeout(banners);
}

void WeChatLoginFrame::OnPermissions(int ok, UserCommandPermissionRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (record.id != permission_id_ || permission_id_ == 0) return;
  permission_id_ = 0;
  ApplyCommandPermissions(ok, record);
  // Set whether or not the request succeeded: a failed permission answer is passed to
  // ApplyCommandPermissions and still lets the login finish.
  permissions_answered_ = true;
  FinishIfDone();
}

// The success flag is ignored: a failed or timed-out record is stored as well and counts as an
// answer, so a missing banner cannot hold up the login.
void WeChatLoginFrame::OnExitBanner(int, GetBannerRsp record) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The reply or its time-out, whichever comes first.
  if (record.id != banner_id_ || banner_id_ == 0) return;
  banner_id_ = 0;
  UserDataMgr::GetInstance().exit_banner = record;
  banner_answered_ = true;
  FinishIfDone();
}

// Called after each of the two answers. If the permissions come first, the flags are true and
// false and nothing happens; the banner then makes both true and the frame closes.
void WeChatLoginFrame::FinishIfDone() {
  if (permissions_answered_ && banner_answered_) Close(1);
}
