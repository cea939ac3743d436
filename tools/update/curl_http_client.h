// The updater's HTTP client over libcurl (CurlHttpClient: one object per request) and the REST
// wrapper that turns one GET into a RestResponse (RestClient).
//
// Only a verified host is trusted: a URL must be https (peer and host checked against the
// system's certificate store, or the CA file of the options), or plain http to this machine
// (the local simulators). Redirects are followed by the client itself, at most
// kMaxRedirects, each checked the same way, and never from https to http.
//
// Errors are printed to standard output ("Error <code> in <step>.") and handed to the error
// sink (the updater's log); a URL in them is redacted.
//
// Thread safety: an object belongs to the thread that made it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tools/update/header_scanner.h"

namespace update {

using HttpErrorSink = std::function<void(const std::wstring& message)>;

constexpr int kMaxRedirects = 10;
// Larger replies are refused: the updater only reads small JSON documents this way.
constexpr size_t kMaxBodyBytes = 4u << 20;
// Cap of the reply's header text (every line together).
constexpr size_t kMaxHeaderBytes = 256u << 10;

// Whether `url` may be asked at all: https, or http to a loopback host.
bool IsTrustedUrl(const std::string& url);

class CurlHttpClient {
 public:
  explicit CurlHttpClient(HttpErrorSink sink = HttpErrorSink());
  ~CurlHttpClient();
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  // Splits `url` and keeps the verb; false (with an error line) for a URL that does not parse
  // or is not trusted.
  bool Open(const std::wstring& url, const std::wstring& verb);
  bool SetTimeout(uint32_t ms);
  // Sent in ascending name order; a name given twice keeps the later value.
  void AddHeader(const std::wstring& name, const std::wstring& value);
  void SetFollowRedirects(bool follow) { follow_redirects_ = follow; }
  void SetProxy(const std::wstring& address, const std::wstring& user, const std::wstring& password);
  void SetCredentials(const std::wstring& user, const std::wstring& password);
  // PEM file of the authorities a server certificate must chain to; empty: the system's.
  void SetCaFile(const std::string& path) { ca_file_ = path; }

  // Runs the request (and the redirects); false with an error line when no reply arrived, or a
  // redirect was refused.
  bool Send(const char* body, size_t length);

  // The reply's body, decoded when it came compressed (gzip, deflate).
  const std::string& ReadBody() const { return body_; }
  int GetStatusCode() const { return status_; }
  // The final reply's header lines, CR LF ended, status line first.
  const std::string& GetRawHeaders() const { return raw_headers_; }
  // The headers by name, plus "Set-Cookies" with GetCookieString.
  HeaderMap GetResponseHeaders() const;
  HeaderMap GetCookies() const { return ParseCookies(raw_headers_); }
  std::wstring GetCookieString() const { return CookieString(GetCookies()); }

  // The URL the reply came from (after redirects).
  const std::string& final_url() const { return url_; }

 private:
  struct Transfer;
  bool Perform(const std::string& url, const char* body, size_t length, std::string* redirect);
  void Error(const std::string& text);

  HttpErrorSink sink_;
  std::string url_;  // UTF-8
  std::string host_;
  std::string object_path_;
  std::string scheme_;
  int port_ = 0;
  std::string verb_;
  bool follow_redirects_ = false;
  uint32_t timeout_ms_ = 0;
  std::map<std::wstring, std::wstring> headers_;
  std::wstring proxy_, proxy_user_, proxy_password_;
  std::wstring user_, password_;
  std::string ca_file_;

  std::string body_;
  std::string raw_headers_;
  int status_ = 0;
};

struct RestOptions {
  int timeout_ms = 5000;
  bool follow_redirects = true;
  std::map<std::wstring, std::wstring> headers{{L"User-Agent", L"restclient for cpp v1.0"}};
  std::wstring proxy, proxy_user, proxy_password;
  std::wstring user, password;
  std::string ca_file;  // empty: the system's certificate store
};

struct RestResponse {
  int status = 0;    // 0 when no reply arrived
  std::string body;  // as received (UTF-8 for the services the updater asks)
  HeaderMap headers;
  std::wstring cookie_string;
  HeaderMap cookies;
};

class RestClient {
 public:
  // One GET of `url`; null options take RestOptions' defaults. Errors reach `sink` too.
  static RestResponse Request(const std::wstring& url, const RestOptions* options = nullptr,
                              const HttpErrorSink& sink = HttpErrorSink());
};

}  // namespace update
