// The building operations of the login window's server-time, QR-code, token, profile and
// account-login APIs.
#include <utility>

#include "webapi/data_web.h"
#include "webapi/request_building.h"
#include "webapi/request_signing.h"

namespace {

// Builds the login requests, queues their steps and returns the identifier that the queued request
// carries. The signed operations collect their fields in a SignParams through Add and turn them
// into the body with SignedBody. Add stores the whole pair under the field's name, so
// "loginSource" holds "loginSource=3", and adding a name again replaces its earlier pair.
void Add(SignParams& params, const std::string& name, const std::string& value) {
  params[name] = name + "=" + value;
}

}  // namespace

int64_t DataWeb::GetNowTimeFromServer() {
  CParamTemplate params;
  HttpRequestInfo request = NewRequest(L"IDR_URL_GET_NOW_TIME_FROM_SERVER", params);
  Schedule([this, request] { DoGetNowTimeFromServer(request); });
  return request.id;
}

int64_t DataWeb::GetAuthTokenAndXcxQrcode(const std::string& time_stamp) {
  CParamTemplate params;
  HttpRequestInfo request = NewRequest(L"IDR_URL_GET_AUTH_TOKEN", params);
  SignParams sign;
  Add(sign, "deviceId", DeviceIdentifier());
  // The signed field holds what SigningTimeStamp returns, while the step below gets time_stamp as
  // the caller passed it.
  Add(sign, "timestamp", SigningTimeStamp(time_stamp));
  // Must follow the last Add, since a field added later would be missing from the body.
  request.body = SignedBody(sign);
  // The image URL is the bundle's text as it stands.
  const std::wstring qrcode_url = GetUrlTemplate(L"IDR_URL_GET_XCX_QRCODE");
  Schedule([this, request, time_stamp, qrcode_url] {
    DoGetAuthTokenAndXcxQrcode(request, time_stamp, qrcode_url);
  });
  return request.id;
}

int64_t DataWeb::GetAuthTokenExchangeToken(const std::string& auth_token,
                                           const std::string& time_stamp) {
  CParamTemplate params;
  HttpRequestInfo request = NewRequest(L"IDR_URL_GET_AUTH_TOKEN_EXCHANGE_TOKEN", params);
  SignParams sign;
  Add(sign, "authToken", auth_token);
  Add(sign, "timestamp", SigningTimeStamp(time_stamp));
  request.body = SignedBody(sign);
  Schedule([this, request] { DoGetAuthTokenExchangeToken(request); });
  return request.id;
}

int64_t DataWeb::GetUserInfo(const std::wstring& central_token) {
  CParamTemplate params;
  HttpRequestInfo request = NewRequest(L"IDR_URL_GET_USER_INFO", params);
  // This body is a single plain pair: it does not go through SignedBody, and the token is appended
  // as given.
  request.body = L"centralToken=" + central_token;
  Schedule([this, request] { DoGetUserInfo(request); });
  return request.id;
}

int64_t DataWeb::AccountPwdLogin(const std::string& account, const std::string& pwd,
                                 const std::string& time_stamp) {
  CParamTemplate params;
  HttpRequestInfo request = NewRequest(L"IDR_URL_GET_ACCOUNT_PWD_LOGIN", params);
  request.headers["Content-Type"] = "application/x-www-form-urlencoded";
  SignParams sign;
  Add(sign, "accountName", account);
  Add(sign, "loginSource", "3");
  Add(sign, "loginVersion", "3");
  Add(sign, "pwd", pwd);
  Add(sign, "timestamp", SigningTimeStamp(time_stamp));
  request.body = SignedBody(sign);
  // The lambda copies the request here, so headers and body must be complete by now.
  Schedule([this, request] { DoAccountPwdLogin(request); });
  return request.id;
}
