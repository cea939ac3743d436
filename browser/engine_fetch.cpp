/*
 * Answers the engine's page probes with the program's HTTP client. Once InstallEngineFetchHook has
 * run, the engine calls FetchForEngine, which performs one request and turns the outcome into
 * either an HTTP status or an engine error code. For a complete answer from a loopback URL it also
 * passes the body to ListedPageCalls, which picks the call lines out of the first matching script
 * block.
 */
#include "browser/engine_fetch.h"

#include <curl/curl.h>

#include "src/netfw/http/http_request.h"

namespace {
// The probe only needs the status: a page larger than this still counts as answered.
constexpr long long kProbeBodyCap = 1LL * 1024 * 1024;
constexpr int kProbeTimeoutSeconds = 20;
constexpr char kCallsOpen[] = "<script type=\"application/x-velk-calls\">";
constexpr char kCallsClose[] = "</script>";
constexpr char kCallPrefix[] = "velk://";
}  // namespace

std::vector<std::string> ListedPageCalls(const std::string& body) {
  std::vector<std::string> calls;
  if (body.size() > kProbeCallBodyCap) return calls;
  const size_t open = body.find(kCallsOpen);
  if (open == std::string::npos) return calls;
  // sizeof counts the terminating null, so one is taken off to land on the first character after
  // the tag.
  const size_t start = open + sizeof(kCallsOpen) - 1;
  const size_t close = body.find(kCallsClose, start);
  if (close == std::string::npos) return calls;
  size_t at = start;
  while (at < close && calls.size() < kProbeCallsCap) {
    size_t end = body.find('\n', at);
    // The last line may have no newline before the closing tag, and the next newline may lie
    // beyond it. Either way the line is cut at the tag, and `at` then becomes close + 1, which
    // ends the loop.
    if (end == std::string::npos || end > close) end = close;
    std::string line = body.substr(at, end - at);
    const size_t first = line.find_first_not_of(" \t\r");
    const size_t last = line.find_last_not_of(" \t\r");
    if (first != std::string::npos) line = line.substr(first, last - first + 1);
    // A blank line is left untrimmed above and fails this prefix test, as does other text, so
    // neither uses up the cap.
    if (line.compare(0, sizeof(kCallPrefix) - 1, kCallPrefix) == 0) calls.push_back(line);
    at = end + 1;
  }
  return calls;
}

bool IsLoopbackUrl(const std::string& url_utf8) {
  const size_t scheme = url_utf8.find("://");
  if (scheme == std::string::npos) return false;
  const size_t start = scheme + 3;
  const size_t end = url_utf8.find_first_of("/?#", start);
  std::string authority = url_utf8.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.find('@') != std::string::npos) return false;
  std::string host;
  if (!authority.empty() && authority[0] == '[') {
    const size_t bracket = authority.find(']');
    if (bracket == std::string::npos) return false;
    // An IPv6 host contains colons, so it is taken from between the brackets: "[::1]:8080" gives
    // "::1".
    host = authority.substr(1, bracket - 1);
  } else {
    // "localhost:8080" gives "localhost". Without a port, find returns npos and substr keeps the
    // whole authority.
    host = authority.substr(0, authority.find(':'));
  }
  return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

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
  // A body over the cap ends the transfer with CURLE_FILESIZE_EXCEEDED, yet the status has already
  // arrived, so the probe counts as answered.
  if (code == CURLE_OK || (code == CURLE_FILESIZE_EXCEEDED && request.GetHttpCode() > 0)) {
    result.completed = true;
    result.http_status = request.GetHttpCode();
    result.error_code = 0;
    // A body cut off at the cap is not searched, since its block could be incomplete.
    if (code == CURLE_OK && IsLoopbackUrl(url_utf8)) result.calls = ListedPageCalls(request.GetResponseBody());
  } else {
    result.error_code = EngineErrorForCurlCode(code);
  }
  return result;
}

void InstallEngineFetchHook() { platform::cef::SetFetchHook(&FetchForEngine); }
