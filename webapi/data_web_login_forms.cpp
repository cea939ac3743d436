// The queuing operations of the login window's form logins, banners, simulated-trading account
// and indicator list: the caller builds the request (the simulated account excepted).
#include "base/userdata/user_data_mgr.h"
#include "webapi/data_web.h"
#include "webapi/request_building.h"

// Seven of these operations copy a ready request into a queued lambda that calls the step of the
// same name with Do in front. They return nothing, so a caller that needs the identifier must take
// it from its own request. GetSimulatedTradeUserInfo queues only a URL.
void DataWeb::PwdLogin(const HttpRequestInfo& request) {
  Schedule([this, request] { DoPwdLogin(request); });
}

void DataWeb::SendPhoneAuthCode(const HttpRequestInfo& request) {
  Schedule([this, request] { DoSendPhoneAuthCode(request); });
}

void DataWeb::PhoneAuthCodeLogin(const HttpRequestInfo& request) {
  Schedule([this, request] { DoPhoneAuthCodeLogin(request); });
}

void DataWeb::GetLoginBanner(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetLoginBanner(request); });
}

void DataWeb::GetExitBanner(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetExitBanner(request); });
}

void DataWeb::GetHomeBanner(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetHomeBanner(request); });
}

void DataWeb::GetSimulatedTradeUserInfo() {
  CParamTemplate params;
  // The token is read when the operation is called, so a token that changes later does not reach a
  // step already queued.
  params.SetParam(L"TOKEN", UserDataMgr::GetInstance().GetToken().c_str());
  const std::wstring url = BuildUrl(L"IDR_URL_GET_MONI_USER_INFO", params);
  Schedule([this, url] { DoGetSimulatedTradeUserInfo(url); });
}

void DataWeb::GetAllZbList(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetAllZbList(request); });
}
