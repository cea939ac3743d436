// The worker steps of the login window's server-time, QR-code, token, profile and account-login
// APIs. They run on the client's pool and hand their records to the delivery table. No request
// body, token or reply of the token, login and profile steps reaches a log line: they log the
// reply's length where others log the reply.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/files/atomic_file.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/common_params.h"
#include "webapi/data_web.h"
#include "webapi/json_reader.h"
#include "webapi/request_signing.h"
#include "webapi/web_records.h"
#include "webapi/worker_step.h"

namespace {

using webstep::DataRule;
using webstep::FailureLine;
using webstep::StatusRule;
using webstep::StepRule;

constexpr const char* kQrcodeStep = "DataWeb::DoGetAuthTokenAndXcxQrcode";
constexpr const wchar_t* kQrcodeFileName = L"qrCode.jpg";

// A token or login step: its bodies and replies carry secrets.
StepRule SecretRule(const char* name, StatusRule status, DataRule data) {
  // MakeRule would give a POST the failure line that also shows its body; this builder picks the
  // line with status and URL only, because these bodies hold secrets. Every step that uses it is
  // sent as a POST.
  StepRule rule;
  rule.name = name;
  rule.post = true;
  rule.failure_line = FailureLine::kStatusAndUrl;
  rule.secret_exchange = true;
  rule.status = status;
  rule.data = data;
  return rule;
}

// The exchange and account-login replies: "status" 1 with a text "data" is the token;
// another status is kept with the service's message so the window can show it.
template <class Rsp>
int RunTokenStep(const char* name, const HttpRequestInfo& request, Rsp& rsp) {
  // Kept apart from the step's own flag: with kAny and kNone a refused login still reaches the
  // lambda, so a completed exchange alone does not mean that a token was received.
  bool accepted = false;
  const int flag = webstep::RunWorkerStep(
      SecretRule(name, StatusRule::kAny, DataRule::kNone), request,
      [&](const rapidjson::Value& root) {
        const int32_t status = webjson::GetInt(root, "status");
        const std::wstring message = webjson::GetWString(root, "message");
        if (status == 1) {
          const rapidjson::Value* data = webjson::Member(root, "data");
          // Leaves before anything is stored, so a status of 1 without a text token reaches the
          // window as a failure with the record's status and message untouched.
          if (!data || !data->IsString()) return;
          rsp.data = webjson::GetWString(root, "data");
          rsp.status = 1;
          rsp.message = message;
          accepted = true;
          return;
        }
        // Reached for a status other than 1, including an absent one: the record carries the
        // service's answer while the returned flag stays 0.
        rsp.status = status;
        rsp.message = message;
      });
  return flag && accepted ? 1 : 0;
}

}  // namespace

// Hands RunStep a rule, a decoder and a delivery callback, where the secret steps below build
// their record themselves and call RunWorkerStep.
void DataWeb::DoGetNowTimeFromServer(const HttpRequestInfo& request) {
  StepRule rule;
  rule.name = "DataWeb::DoGetNowTimeFromServer";
  rule.failure_line = FailureLine::kStatusUrlAndBody;
  rule.status = StatusRule::kNumberOne;
  rule.data = DataRule::kPresent;
  webstep::RunStep<data_web_signal::GetNowTimeFromServerRsp>(
      rule, request,
      [](const rapidjson::Value& root, data_web_signal::GetNowTimeFromServerRsp& rsp) {
        // Dereferenced without a test: DataRule::kPresent has to stay in the rule, since it is
        // what keeps a reply without "data" away from this lambda.
        const rapidjson::Value& data = *webjson::Member(root, "data");
        rsp.timeStr = webjson::GetWString(data, "timeStr");
        const rapidjson::Value* time = webjson::Member(data, "time");
        // Only a JSON integer is turned into decimal text, so 1700000000000 becomes
        // "1700000000000"; a number sent as text or with a fraction leaves the member as it was.
        if (time && time->IsInt64()) rsp.time = std::to_string(time->GetInt64());
      },
      [this](int ok, const data_web_signal::GetNowTimeFromServerRsp& rsp) {
        DeliverGetNowTimeFromServer(ok, rsp);
      });
}

// Runs two exchanges in a row: the first fetches the token, the second sends that token in a
// signed body and receives the image, which is saved to a file. Each way out delivers exactly
// once, with 1 only after the file has been written.
void DataWeb::DoGetAuthTokenAndXcxQrcode(const HttpRequestInfo& request,
                                         const std::string& time_stamp,
                                         const std::wstring& qrcode_url) {
  data_web_signal::GetAuthTokenAndXcxQrcodeRsp rsp;
  // Copies just the request part into the record, so that even an early failure is delivered with
  // the caller's identifier.
  static_cast<HttpRequestInfo&>(rsp) = request;
  // The body and the reply carry the token: their places stay empty.
  fw::log::LogInfo(L"DataWeb::DoGetAuthTokenAndXcxQrcode | 获取AuthToken, %s, %s, %s",
                   webstep::LoggedUrl(request.url), std::wstring(), std::wstring());
  bool have_token = false;
  const int token_flag = webstep::RunWorkerStep(
      SecretRule(kQrcodeStep, StatusRule::kAny, DataRule::kNone), request,
      [&](const rapidjson::Value& root) {
        // Stored before the test, so the window gets status and message for a refusal as well as
        // for a success.
        rsp.status = webjson::GetInt(root, "status");
        if (webjson::Member(root, "message")) rsp.message = webjson::GetWString(root, "message");
        if (rsp.status != 1) {
          fw::log::LogError(L"DataWeb::DoGetAuthTokenAndXcxQrcode | 获取AuthToken失败，%s, %s, %s",
                            rsp.message, webstep::LoggedUrl(request.url), std::wstring());
          return;
        }
        if (!webjson::Member(root, "data")) return;
        rsp.authToken = webjson::GetWString(root, "data");
        have_token = true;
      });
  // The record still holds the first request here, and no second request has been sent.
  if (!token_flag || !have_token) {
    DeliverGetAuthTokenAndXcxQrcode(0, rsp);
    return;
  }

  HttpRequestInfo qrcode;
  // The second request keeps the caller's identifier, which is what the caller matches the reply
  // by.
  qrcode.id = request.id;
  qrcode.url = qrcode_url;
  qrcode.headers = GetCommonParams();
  SignParams sign;
  // Stores the whole "name=value" pair under its name, as SignParams expects: "os" maps to "os=3".
  // The map sorts by name, so the order of these calls does not affect the signature, and a
  // repeated name would replace the earlier pair.
  auto add = [&sign](const std::string& name, const std::string& value) {
    sign[name] = name + "=" + value;
  };
  add("authToken", WideToAnsi(rsp.authToken));
  add("loginFunction", "0");
  add("loginSource", "3");
  add("loginVersion", "3");
  add("os", "3");
  add("timestamp", SigningTimeStamp(time_stamp));
  add("width", "50");
  // The signature covers the pairs present at this moment, so a parameter added after this line
  // would be neither sent nor signed.
  qrcode.body = SignedBody(sign);
  // From here on deliveries describe the QR-code request; the status, message and token read from
  // the first reply stay in the record.
  static_cast<HttpRequestInfo&>(rsp) = qrcode;

  fw::log::LogInfo(L"DataWeb::DoGetAuthTokenAndXcxQrcode | 获取Qrcode, %s, %s",
                   webstep::LoggedUrl(qrcode.url), std::wstring());
  std::vector<uint8_t> image;
  int length = 0;
  int status = 0;
  if (!AUtil::Net::HttpRequestMethod(qrcode.url, qrcode.body, true, &status, qrcode.headers, image,
                                     length)) {
    fw::log::LogError(L"DataWeb::DoGetAuthTokenAndXcxQrcode | 数据获取失败，%d, %s", status,
                      webstep::LoggedUrl(qrcode.url));
    DeliverGetAuthTokenAndXcxQrcode(0, rsp);
    return;
  }
  // An empty reply leaves the last image as it was: the window may still be showing it.
  if (image.empty()) {
    DeliverGetAuthTokenAndXcxQrcode(0, rsp);
    return;
  }
  // The two parts are joined as they are, so the work directory has to end with a separator. The
  // name is fixed, so each new image replaces the previous one.
  const std::wstring path = UserDataMgr::GetInstance().GetWorkDir() + kQrcodeFileName;
  int error = 0;
  if (!WriteFileBytesAtomic(path, image.data(), image.size(), &error)) {
    fw::log::LogError(L"DataWeb::DoGetAuthTokenAndXcxQrcode | _fsopen失败, QrCodeImageFile:%s, %d, %s, %s",
                      path, status, webstep::LoggedUrl(qrcode.url), std::wstring());
    DeliverGetAuthTokenAndXcxQrcode(0, rsp);
    return;
  }
  // Set only once the write has succeeded, so a path in the record means that this call stored an
  // image there.
  rsp.qrcodeFile = path;
  DeliverGetAuthTokenAndXcxQrcode(1, rsp);
}

// The record is delivered whatever the outcome; with flag 0 it may still hold the status and
// message of a refusal.
void DataWeb::DoGetAuthTokenExchangeToken(const HttpRequestInfo& request) {
  data_web_signal::GetAuthTokenExchangeTokenRsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  const int flag = RunTokenStep("DataWeb::DoGetAuthTokenExchangeToken", request, rsp);
  DeliverGetAuthTokenExchangeToken(flag, rsp);
}

// Follows the same path as the token exchange, so the reply's "data" text ends up in the record's
// data member.
void DataWeb::DoAccountPwdLogin(const HttpRequestInfo& request) {
  data_web_signal::AccountPwdLoginRsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  const int flag = RunTokenStep("DataWeb::DoAccountPwdLogin", request, rsp);
  DeliverAccountPwdLogin(flag, rsp);
}

void DataWeb::DoGetUserInfo(const HttpRequestInfo& request) {
  data_web_signal::GetUserInfoRsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  // Tells a reply that passed the rule but lacks a profile member from a usable one; both
  // conditions must hold for a delivery with 1.
  bool complete = false;
  const int flag = webstep::RunWorkerStep(
      SecretRule("DataWeb::DoGetUserInfo", StatusRule::kNumberOne, DataRule::kPresent), request,
      [&](const rapidjson::Value& root) {
        const rapidjson::Value& data = *webjson::Member(root, "data");
        // All three members are checked before the first is read, so the record is either filled
        // completely or keeps its defaults.
        if (!webjson::Member(data, "userId") || !webjson::Member(data, "nickName") ||
            !webjson::Member(data, "ovNo")) {
          return;
        }
        rsp.userId = webjson::GetInt(data, "userId");
        rsp.nickName = webjson::GetWString(data, "nickName");
        rsp.ovNo = webjson::GetWString(data, "ovNo");
        complete = true;
      });
  DeliverGetUserInfo(flag && complete ? 1 : 0, rsp);
}
