#pragma once
// An HTTP or HTTPS server on 127.0.0.1 (port 0) for tests of the framework's HTTP code. Replies
// are scripted per route (the request path without its query); every request is recorded.
// A reply can be gzip-encoded, redirect, carry an ETag and answer a matching If-None-Match with
// 304, honour or ignore Range, stall before or inside the body, cut the body short and be sent in
// chunks. A prefix route answers every path below it that has no exact route of its own.
// HTTPS uses a certificate authority made when the server starts (CaFile() names its PEM).
//
// Thread safety: Route/Requests/Clear may be called from any thread while the server runs;
// handlers run on the server's connection threads.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qrvl_testing {

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::string path;    // target up to '?'
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Value of the first header of that name (case-insensitive), empty when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

struct HttpReply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // extra header lines, in order
  std::string body;
  // When set, served instead of `body` without copying it whole (large download files).
  std::shared_ptr<const std::string> shared_body;
  bool gzip = false;             // encode the body when the request accepts gzip
  bool announce_ranges = false;  // send "Accept-Ranges: bytes"
  bool honour_range = false;     // answer a Range request with 206 and that slice
  std::string etag;              // send "ETag: <etag>"; a matching If-None-Match gets 304
  std::chrono::milliseconds stall{0};       // wait before the reply
  std::chrono::milliseconds stall_body{0};  // wait between header and body
  size_t cut_body_at = std::string::npos;   // send only so many body bytes, then close
  bool omit_length = false;                 // no Content-Length; the body ends with the close
  // "Transfer-Encoding: chunked", in chunks of at most `chunk_size` bytes; with `cut_body_at`
  // the connection closes inside the chunks, before the terminating empty chunk.
  bool chunked = false;
  size_t chunk_size = 1024;

  static HttpReply Text(std::string body, int status = 200);
  static HttpReply Redirect(const std::string& location, int status = 302);
  // A file served the way a download server does: length, ranges, ETag.
  static HttpReply File(std::string body, std::string etag = std::string());
  static HttpReply File(std::shared_ptr<const std::string> body, std::string etag = std::string());
};

using HttpHandler = std::function<HttpReply(const RecordedRequest&)>;

class HttpTestServer {
 public:
  enum class Scheme { kHttp, kHttps };

  explicit HttpTestServer(Scheme scheme = Scheme::kHttp);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // Binds 127.0.0.1:0 and starts accepting; false when binding (or the TLS set-up) failed.
  bool Start();
  void Stop();

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
  std::string BaseUrl() const;
  std::string Url(const std::string& path) const { return BaseUrl() + path; }
  // PEM file of the test CA (HTTPS only; empty for HTTP).
  const std::string& CaFile() const { return ca_file_; }

  void Route(const std::string& path, HttpReply reply);
  void Route(const std::string& path, HttpHandler handler);
  // Answers every path that starts with `prefix` and has no exact route; the longest matching
  // prefix wins ("/" is a fallback for the whole server).
  void RoutePrefix(const std::string& prefix, HttpHandler handler);

  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsTo(const std::string& path) const;
  size_t RequestCount() const;
  void ClearRequests();

 private:
  struct Connection;
  struct Impl;

  void AcceptLoop();
  void Serve(const std::shared_ptr<Connection>& conn);
  HttpReply Dispatch(const RecordedRequest& request);
  // Waits, returning early (false) when the server stops.
  bool Sleep(std::chrono::milliseconds duration);

  const Scheme scheme_;
  std::unique_ptr<Impl> impl_;
  uint16_t port_ = 0;
  std::string ca_file_;
  std::atomic<bool> stopping_{false};
  std::thread accept_thread_;

  mutable std::mutex mutex_;
  std::condition_variable stop_cv_;
  std::map<std::string, HttpHandler> routes_;
  std::map<std::string, HttpHandler> prefix_routes_;
  std::vector<RecordedRequest> requests_;
  std::list<std::shared_ptr<Connection>> connections_;
};

// gzip encoding of `data` (for tests that compare).
std::string GzipForTest(const std::string& data);
// The data of a whole gzip member; empty when it does not inflate to its end.
std::string GunzipForTest(const std::string& gz);

}  // namespace qrvl_testing
