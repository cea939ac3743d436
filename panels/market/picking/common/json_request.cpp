/*
 * Lets DataWeb make the request for a URL key, then puts the JSON body and its content type on
 * top.
 */
#include "panels/market/picking/common/json_request.h"

#include <utility>

#include "base/util/param_template.h"
#include "webapi/data_web.h"

namespace picker {

HttpRequestInfo JsonRequest(DataWeb* web, const wchar_t* url_key, std::wstring body) {
  CParamTemplate params;
  HttpRequestInfo request = web->NewRequest(url_key, params);
  // Set after NewRequest, so it wins over a Content-Type the common headers may bring.
  request.headers["Content-Type"] = "application/json";
  request.body = std::move(body);
  return request;
}

}  // namespace picker
