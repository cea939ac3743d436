#include "webapi/request_building.h"

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "platform/duilib/ui_resource_manager.h"

std::wstring GetUrlTemplate(const wchar_t* url_key) {
  return DuiLib::CResourceManager::GetInstance().GetText(url_key).str();
}

std::wstring BuildUrl(const wchar_t* url_key, CParamTemplate& params) {
  const std::wstring tmpl = GetUrlTemplate(url_key);
  return params.ExpandToStr(tmpl.c_str());
}

std::wstring UrlEncodeTypedText(const std::wstring& text) {
  return Utf8ToWide(UrlEncodeUtf8(WideToUtf8(text)));
}
