/*
 * Performs blocking HTTP requests through libcurl and follows redirects itself so that each target
 * can be vetted. Open parses and checks the URL, the setters only store options, and Send loops
 * over Perform, which builds a new curl handle from that stored state for each hop. Perform leaves
 * body, raw headers and status in the object, where the getters read them. Open must succeed
 * before the first Send, and options must be set before the Send they are meant for.
 * RestClient::Request runs this sequence for a single GET.
 */
#include "tools/update/curl_http_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"

namespace update {

namespace {

// libcurl's global setup has to precede the transfers; call_once makes clients constructed at the
// same time on several threads wait for a single run.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
  std::string scheme, host, path_and_query;
  int port = 0;
  bool ok = false;
};

// An absent part, such as a missing query, comes back as an empty string. The text is copied so
// that curl's buffer can be freed here.
std::string Part(CURLU* u, CURLUPart what) {
  char* text = nullptr;
  if (curl_url_get(u, what, &text, 0) != CURLUE_OK || text == nullptr) return std::string();
  std::string value(text);
  curl_free(text);
  return value;
}

UrlParts SplitUrl(const std::string& url) {
  UrlParts parts;
  CURLU* u = curl_url();
  if (u == nullptr) return parts;
  // With no flags set, curl does not guess a scheme, so a bare "host/path" fails here and ok stays
  // false.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    parts.scheme = Part(u, CURLUPART_SCHEME);
    parts.host = Part(u, CURLUPART_HOST);
    parts.path_and_query = Part(u, CURLUPART_PATH);
    const std::string query = Part(u, CURLUPART_QUERY);
    if (!query.empty()) parts.path_and_query += "?" + query;
    char* port = nullptr;
    // CURLU_DEFAULT_PORT fills in the scheme's port when the URL names none, for example 443 for
    // https.
    if (curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port != nullptr) {
      parts.port = std::atoi(port);
      curl_free(port);
    }
    parts.ok = !parts.scheme.empty() && !parts.host.empty();
  }
  curl_url_cleanup(u);
  return parts;
}

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  unsigned a, b, c, d;
  char tail;
  return std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4 && a == 127 && b < 256 &&
         c < 256 && d < 256;
}

}  // namespace

bool IsTrustedUrl(const std::string& url) {
  const UrlParts parts = SplitUrl(url);
  if (!parts.ok) return false;
  return parts.scheme == "https" || (parts.scheme == "http" && IsLoopbackHost(parts.host));
}

// Context for curl's callbacks, living on Perform's stack and pointing at the client's own
// buffers. Returning less than the size offered makes curl abort the transfer; too_large records
// that a cap was the reason.
struct CurlHttpClient::Transfer {
  std::string* body;
  std::string* headers;
  bool too_large = false;

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    // Checked before appending, so body_ never exceeds the cap. curl passes decoded data here, so
    // a compressed reply is measured by its unpacked size.
    if (t->body->size() + n > kMaxBodyBytes) {
      t->too_large = true;
      return 0;
    }
    t->body->append(data, n);
    return n;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    // Each reply (an interim 100 as well) starts over with its status line.
    if (n >= 5 && std::string(data, 5) == "HTTP/") t->headers->clear();
    if (t->headers->size() + n > kMaxHeaderBytes) {
      t->too_large = true;
      return 0;
    }
    t->headers->append(data, n);
    return n;
  }
};

CurlHttpClient::CurlHttpClient(HttpErrorSink sink) : sink_(std::move(sink)) { GlobalInit(); }

CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::Error(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  if (sink_) sink_(Utf8ToWide(text));
}

bool CurlHttpClient::Open(const std::wstring& url, const std::wstring& verb) {
  const std::string narrow = WideToUtf8(url);
  const UrlParts parts = SplitUrl(narrow);
  if (!parts.ok) {
    Error("Error 0 in curl_url_set: " + fw::log::RedactUrl(narrow) + "\n");
    return false;
  }
  if (!IsTrustedUrl(narrow)) {
    Error("Refused " + fw::log::RedactUrl(narrow) + ": only https, or http to this machine\n");
    return false;
  }
  // Members change only after both checks have passed, so on a new object a refused URL leaves
  // url_ empty and Send reports it as not opened.
  url_ = narrow;
  scheme_ = parts.scheme;
  host_ = parts.host;
  port_ = parts.port;
  object_path_ = parts.path_and_query;
  verb_ = WideToUtf8(verb);
  return true;
}

// 0 leaves libcurl's default limits in place, since Perform sets the timeouts only for values
// above 0.
bool CurlHttpClient::SetTimeout(uint32_t ms) {
  timeout_ms_ = ms;
  return true;
}

void CurlHttpClient::AddHeader(const std::wstring& name, const std::wstring& value) { headers_[name] = value; }

void CurlHttpClient::SetProxy(const std::wstring& address, const std::wstring& user,
                              const std::wstring& password) {
  proxy_ = address;
  proxy_user_ = user;
  proxy_password_ = password;
}

void CurlHttpClient::SetCredentials(const std::wstring& user, const std::wstring& password) {
  user_ = user;
  password_ = password;
}

// Runs one hop without following redirects. On success *redirect is the next URL, or empty if
// there is none; redirect must not be null. An HTTP error status such as 404 still returns true,
// as false means that the transfer itself failed.
bool CurlHttpClient::Perform(const std::string& url, const char* body, size_t length, std::string* redirect) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    Error("Error 0 in curl_easy_init.\n");
    return false;
  }
  body_.clear();
  raw_headers_.clear();
  status_ = 0;
  Transfer transfer{&body_, &raw_headers_};
  char error_text[CURL_ERROR_SIZE] = {0};
  curl_slist* header_list = nullptr;
  // curl_slist_append copies the text, so the temporary string may go away after each call.
  for (const auto& [name, value] : headers_)
    header_list = curl_slist_append(header_list, WideToUtf8(name + L": " + value).c_str());

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for timeouts, which matters in a program with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "winnet http client v1.0");
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file_.c_str());
  // Only the proxy the caller names; none of the environment's.
  const std::string proxy = WideToUtf8(proxy_);
  // Set even when empty, because an empty string is what stops curl from looking up proxy
  // environment variables.
  curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
  const std::string proxy_user = WideToUtf8(proxy_user_), proxy_password = WideToUtf8(proxy_password_);
  if (!proxy.empty() && !proxy_user.empty() && !proxy_password.empty()) {
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy_user.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy_password.c_str());
  }
  const std::string user = WideToUtf8(user_), password = WideToUtf8(password_);
  if (!user.empty() && !password.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
  }
  if (timeout_ms_ > 0) {
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_ms_));
    // The same limit covers connecting and the whole transfer, and starts afresh with each
    // redirect hop.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_ms_));
  }
  // curl keeps only the pointer, so the list is freed after the transfer. A User-Agent in this
  // list replaces the one set above.
  if (header_list != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
  if (verb_ != "GET") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb_.c_str());
  if (body != nullptr) {
    // curl does not copy the body, so the caller's buffer must stay valid until Send returns. The
    // explicit length allows NUL bytes in it.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);

  const CURLcode code = curl_easy_perform(curl);
  bool ok = code == CURLE_OK;
  if (!ok) {
    // The size cap is tested first because curl itself would report only a write error. The error
    // buffer can be empty, hence the generic text as a last resort.
    const std::string why = transfer.too_large ? "reply too large" : (error_text[0] ? error_text : curl_easy_strerror(code));
    Error("Error " + std::to_string(static_cast<unsigned>(code)) + " in curl_easy_perform (" +
          fw::log::RedactUrl(url) + "): " + why + "\n");
    body_.clear();
    raw_headers_.clear();
  } else {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    status_ = static_cast<int>(status);
    char* location = nullptr;
    redirect->clear();
    // The URL curl returns is already absolute, even for a relative Location header. The string
    // belongs to the handle and must be copied before the cleanup below.
    if (status_ >= 300 && status_ < 400 && curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location != nullptr)
      *redirect = location;
  }
  curl_slist_free_all(header_list);
  curl_easy_cleanup(curl);
  return ok;
}

// Repeats the request with the same verb and body until a reply carries no redirect to follow. hop
// counts redirects already taken, so with a limit of 10 the eleventh is refused.
bool CurlHttpClient::Send(const char* body, size_t length) {
  if (url_.empty()) {
    Error("Error 0 in Send: not opened.\n");
    return false;
  }
  std::string url = url_;
  for (int hop = 0;; ++hop) {
    std::string redirect;
    if (!Perform(url, body, length, &redirect)) return false;
    // With following switched off, a 3xx reply counts as success and the caller sees its status.
    if (!follow_redirects_ || redirect.empty()) {
      url_ = url;
      return true;
    }
    // Needed besides IsTrustedUrl, which would accept a step from https to plain http on a
    // loopback host.
    const bool leaves_https = SplitUrl(url).scheme == "https" && SplitUrl(redirect).scheme != "https";
    if (hop >= kMaxRedirects || leaves_https || !IsTrustedUrl(redirect)) {
      Error("Refused redirect from " + fw::log::RedactUrl(url) + " to " + fw::log::RedactUrl(redirect) + "\n");
      // Drops the 3xx reply so that it cannot be taken for the result.
      body_.clear();
      raw_headers_.clear();
      status_ = 0;
      return false;
    }
    url = redirect;
  }
}

HeaderMap CurlHttpClient::GetResponseHeaders() const {
  HeaderMap headers = ParseResponseHeaders(raw_headers_);
  // The map keeps one value per name, so after "Set-Cookie: a=1" and "Set-Cookie: b=2" its
  // "Set-Cookie" entry is "b=2", while this added entry holds "a=1; b=2".
  headers[L"Set-Cookies"] = GetCookieString();
  return headers;
}

// Any failure returns the default response, whose status of 0 tells it apart from an HTTP reply.
RestResponse RestClient::Request(const std::wstring& url, const RestOptions* options, const HttpErrorSink& sink) {
  const RestOptions defaults;
  const RestOptions& o = options != nullptr ? *options : defaults;
  RestResponse response;
  CurlHttpClient client(sink);
  if (!client.Open(url, L"GET")) return response;
  // The sign is tested before the cast, as a negative value would turn into a huge unsigned
  // timeout.
  if (o.timeout_ms > 0) client.SetTimeout(static_cast<uint32_t>(o.timeout_ms));
  client.SetFollowRedirects(o.follow_redirects);
  for (const auto& [name, value] : o.headers) client.AddHeader(name, value);
  if (!o.proxy.empty()) client.SetProxy(o.proxy, o.proxy_user, o.proxy_password);
  if (!o.user.empty() && !o.password.empty()) client.SetCredentials(o.user, o.password);
  client.SetCaFile(o.ca_file);
  if (!client.Send(nullptr, 0)) return response;
  response.body = client.ReadBody();
  response.status = client.GetStatusCode();
  response.cookie_string = client.GetCookieString();
  response.cookies = client.GetCookies();
  response.headers = client.GetResponseHeaders();
  return response;
}

}  // namespace update
