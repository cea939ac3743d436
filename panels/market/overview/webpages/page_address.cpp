/*
 * Builds an address in two steps: the requested user values are encoded and expanded into the text
 * of the URL key, then the date is appended outside the template. The values are read again on
 * each call, so an address built before a token change keeps the old token.
 */
#include "panels/market/overview/webpages/page_address.h"

#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "platform/respack/string_bundle.h"
#include "shell/auth_object_web.h"
#include "webapi/request_building.h"

namespace webpages {

std::wstring ExpandPageUrl(const wchar_t* url_key, uint8_t params) {
  const UserDataMgr& user = UserDataMgr::GetInstance();
  CParamTemplate values;
  auto put = [&values](const wchar_t* name, const std::wstring& value) {
    values.SetParam(name, UrlEncodeTypedText(value).c_str());
  };
  // The bits are tested one by one: kToken | kProductId is 1 | 4 = 5 and sets TOKEN and PRODUCTID
  // only.
  if (params & kToken) put(L"TOKEN", user.GetToken());
  if (params & kUserId) put(L"USERID", std::to_wstring(user.user_id));
  if (params & kProductId) put(L"PRODUCTID", std::to_wstring(user.product_id));
  if (params & kVersionCode) put(L"VERSIONCODE", std::to_wstring(kVersionCodeValue));
  if (params & kUserName) put(L"USERNAME", CAuthObjectWeb::Level2AccountName());
  const std::wstring text = StringBundle::GetText(url_key);
  return values.ExpandToStr(text.c_str());
}

std::wstring PageAddress(const wchar_t* url_key, uint8_t params) {
  return AppendDateParam(ExpandPageUrl(url_key, params));
}

}  // namespace webpages
