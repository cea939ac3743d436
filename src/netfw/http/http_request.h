#pragma once
// One synchronous HTTP exchange over libcurl: GET, or POST with a body. The reply body and the
// raw reply header lines are collected in memory and reported to a reply callback before
// Perform returns. Every exchange opens its own transfer handle; only DNS answers are shared.
//
// Limits: the reply body is capped, counted after decoding (a gzip reply counts what it
// inflates to), by default at kDefaultMaxReplyBytes, which is generous for API replies and
// small enough to hold in memory; files go through HttpDownloader. A body past the cap ends the
// exchange with CURLE_FILESIZE_EXCEEDED (63) and a log line. Without SetTimeout/SetTimeoutMs
// the exchange gets the default total limit of http_time_limits.h; the low-speed limit there
// always applies. A failed exchange (non-zero result) keeps and reports no body.
//
// Thread safety: one object serves one exchange on one thread; different objects may run on
// different threads at once.

#include <curl/curl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace netfw::http {

// (request_id, success, curl_code, http_code, body). success = curl_code 0 and status 200.
using ReplyCallback = std::function<void(int, bool, int, int, const std::string&)>;

// Default cap of a reply body held in memory (decoded bytes).
constexpr long long kDefaultMaxReplyBytes = 16LL * 1024 * 1024;

class HttpRequest {
 public:
  HttpRequest();
  ~HttpRequest();

  void SetUrl(const char* url);
  // 1 when a header line could not be added or there is no transfer handle, else 0.
  int SetHeaders(const std::map<std::string, std::string>& headers);
  int SetCallback(ReplyCallback callback);
  // Makes the exchange a POST carrying a private copy of the bytes (len 0: empty body).
  int SetPostData(const char* data, int len);
  void SetTimeout(int seconds);
  void SetTimeoutMs(long milliseconds);
  // Cap of the decoded reply body in bytes (> 0).
  void SetMaxBodyBytes(long long bytes);
  // Runs the exchange; the libcurl result (0 success, 28 time-out or too slow, 47 too many
  // redirects, 63 body over the cap, 27 out of memory, 2 no handle or an internal failure,
  // 4 no helper).
  int Perform();

  std::string GetResponseHeaders() const;
  std::string GetResponseBody() const;
  int GetHttpCode() const;

  class RequestHelper;

 private:
  std::shared_ptr<RequestHelper> helper_;
};

// Appends size * count bytes to the std::string passed as user data; 0 (which makes libcurl
// fail the transfer) when the memory runs out. Never throws.
size_t AppendToString(char* data, size_t size, size_t count, void* user);

}  // namespace netfw::http
