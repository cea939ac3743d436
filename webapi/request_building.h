// From a URL key to the parts of a request: the template from the URL bundle, its expansion,
// and the one encoder for placeholder values that come from typed text.
//
// Thread safety: the bundle is loaded once at start-up and only read afterwards; these may be
// called from any thread after that.
#pragma once

#include <string>

#include "base/util/param_template.h"

// The bundle's text of |url_key| (IDR_URL_...), empty when the key is missing.
std::wstring GetUrlTemplate(const wchar_t* url_key);
// The template of |url_key| expanded with |params|; unset placeholders expand to nothing.
std::wstring BuildUrl(const wchar_t* url_key, CParamTemplate& params);
// A value typed by the user (search text, branch names, sort and filter fields) made fit for a
// URL: UTF-8, percent-encoded, so that the URL stays ASCII.
std::wstring UrlEncodeTypedText(const std::wstring& text);
