#include "browser/engine_fetch.h"

#include <curl/curl.h>

#include "src/netfw/http/http_request.h"

namespace {
// The probe only needs the status: a page larger than this still counts as answered.
constexpr long long kProbeBodyCap = 1LL * 1024 * 1024;
constexpr int kProbeTimeoutSeconds = 20;
}  // namespace

int EngineErrorForCurlCode(int curl_code) {
  switch (curl_code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERR_UNKNOWN_URL_SCHEME;
    case CURLE_URL_MALFORMAT:
      return ERR_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
      return ERR_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERR_CONNECTION_REFUSED;
    case CURLE_OPERATION_TIMEDOUT:
      return ERR_TIMED_OUT;
    case CURLE_SSL_CONNECT_ERROR:
      return ERR_SSL_PROTOCOL_ERROR;
    case CURLE_PEER_FAILED_VERIFICATION:
      return ERR_CERT_AUTHORITY_INVALID;
    case CURLE_TOO_MANY_REDIRECTS:
      return ERR_TOO_MANY_REDIRECTS;
    case CURLE_GOT_NOTHING:
      return ERR_EMPTY_RESPONSE;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return ERR_CONNECTION_RESET;
    default:
      return ERR_FAILED;
  }
}

platform::cef::FetchResult FetchForEngine(const std::string& url_utf8) {
  netfw::http::HttpRequest request;
  request.SetUrl(url_utf8.c_str());
  request.SetTimeout(kProbeTimeoutSeconds);
  request.SetMaxBodyBytes(kProbeBodyCap);
  const int code = request.Perform();
  platform::cef::FetchResult result;
  if (code == CURLE_OK || (code == CURLE_FILESIZE_EXCEEDED && request.GetHttpCode() > 0)) {
    result.completed = true;
    result.http_status = request.GetHttpCode();
    result.error_code = 0;
  } else {
    result.error_code = EngineErrorForCurlCode(code);
  }
  return result;
}

void InstallEngineFetchHook() { platform::cef::SetFetchHook(&FetchForEngine); }
