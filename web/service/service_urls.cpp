/*
 * Builds page addresses on demand from bundle texts, reading the token and product number at the
 * moment of the call and keeping nothing between calls.
 */
#include "web/service/service_urls.h"

#include "base/sys/exe_version.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "platform/respack/string_bundle.h"
#include "win32/clock.h"

namespace web_service {

std::wstring FeedbackUrl() {
  const UserDataMgr& user = UserDataMgr::GetInstance();
  CParamTemplate url;
  url.SetParam(L"TOKEN", user.GetToken().c_str());
  url.SetParamInt(L"PRODUCTID", user.product_id);
  url.SetParam(L"CLIENTVERSION", GetExeVersionShort().c_str());
  return url.ExpandToStr(StringBundle::GetText(L"IDR_URL_FEEDBACK").c_str());
}

std::wstring CustomerServiceUrl(int64_t seconds) {
  CParamTemplate url;
  url.SetParam(L"VERSIONCODE", L"3");
  std::wstring out = url.ExpandToStr(StringBundle::GetText(L"IDR_URL_CUSTOMER_SERVICE").c_str());
  // The seconds follow as a bare value without a name: 1700000000 ends the address with
  // "&1700000000".
  return out + L"&" + std::to_wstring(seconds);
}

// Integer division drops the milliseconds, so 1999 ms counts as 1 second.
int64_t WallSeconds() { return platform::clock::WallTimeMs() / 1000; }

std::wstring OnlineServiceUrl() {
  CParamTemplate url;
  url.SetParam(L"TOKEN", UserDataMgr::GetInstance().GetToken().c_str());
  return url.ExpandToStr(StringBundle::GetText(L"IDR_URL_ONLINE_SERVICE").c_str());
}

std::wstring OpenAccountUrl() { return StringBundle::GetText(L"IDR_URL_OPEN_ACCOUNT"); }

}  // namespace web_service
