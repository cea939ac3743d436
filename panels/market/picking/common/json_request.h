// JsonRequest: the web request of a picker page whose body is JSON: a new identifier, the URL of
// its key (a template without parameters), the common parameters as headers and
// "Content-Type: application/json".
//
// Thread safety: as DataWeb::NewRequest (any thread); the pages call it on the UI thread.
#pragma once

#include <string>

#include "webapi/http_request_info.h"

class DataWeb;

namespace picker {

// REQUIRES: |web| is not null. |body| as CompactJsonBody writes it.
HttpRequestInfo JsonRequest(DataWeb* web, const wchar_t* url_key, std::wstring body);

}  // namespace picker
