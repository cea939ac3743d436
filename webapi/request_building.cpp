/*
 * Looks up a URL template by key, expands its placeholders, and percent-encodes typed values
 * before they are put in.
 */
#include "webapi/request_building.h"

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "platform/respack/string_bundle.h"

std::wstring GetUrlTemplate(const wchar_t* url_key) {
  // A null key is looked up as an empty one.
  return StringBundle::GetText(url_key ? url_key : L"");
}

std::wstring BuildUrl(const wchar_t* url_key, CParamTemplate& params) {
  const std::wstring tmpl = GetUrlTemplate(url_key);
  return params.ExpandToStr(tmpl.c_str());
}

std::wstring UrlEncodeTypedText(const std::wstring& text) {
  return Utf8ToWide(UrlEncodeUtf8(WideToUtf8(text)));
}
