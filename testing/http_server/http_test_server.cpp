/*
 * Serves HTTP/1.1 or HTTPS on loopback with blocking calls, one thread per connection, and records
 * each request before answering it. A request goes from Serve to Dispatch, which picks a handler
 * by exact path or longest prefix; Serve then turns the HttpReply into bytes, applying ETag,
 * range, gzip, chunking, stalls and cuts in a fixed order. mutex_ guards routes, records and the
 * connection list and is not held while handlers run. Routes may be added at any time. Stop sets
 * stopping_, wakes sleepers and blocked sockets, and joins the threads.
 */
#include "testing/http_server/http_test_server.h"

#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include "testing/http_server/test_ca.h"

namespace qrvl_testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

// The casts matter: tolower is undefined for negative values other than EOF, which a plain char
// above 127 can be.
bool IEquals(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// Parses "bytes=a-b" / "bytes=a-"; false for anything else or a range outside the body.
bool ParseRange(const std::string& value, size_t total, size_t& first, size_t& last) {
  unsigned long long a = 0, b = 0;
  char dash = 0;
  if (value.rfind("bytes=", 0) != 0 || total == 0) return false;
  std::string bounds = value.substr(6);
  // The result is 3 for "0-99" and 2 for "100-", whose end is then the last byte of the body.
  int n = std::sscanf(bounds.c_str(), "%llu%c%llu", &a, &dash, &b);
  if (n < 2 || dash != '-') return false;
  first = static_cast<size_t>(a);
  last = n == 3 ? static_cast<size_t>(b) : total - 1;
  // With a total of 1000, "bytes=900-5000" is clamped to 900-999. "bytes=1000-" gives first 1000
  // and last 999, so it returns false and Serve sends the whole body with status 200.
  if (last >= total) last = total - 1;
  return first <= last;
}

}  // namespace

std::string GunzipForTest(const std::string& gz) {
  z_stream zs{};
  // 31 is the largest window, 15 bits, plus 16, which tells zlib to expect a gzip wrapper.
  if (inflateInit2(&zs, 31) != Z_OK) return std::string();
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  zs.avail_in = static_cast<uInt>(gz.size());
  std::string out;
  char buf[4096];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof(buf);
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof(buf) - zs.avail_out);
  }
  inflateEnd(&zs);
  // Input that is damaged or ends early stops the loop with another code and yields an empty
  // string, as does a valid archive of nothing.
  return rc == Z_STREAM_END ? out : std::string();
}

std::string GzipForTest(const std::string& data) {
  z_stream zs{};
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  std::string out;
  // deflateBound gives the worst-case size for this stream, so a single deflate call with Z_FINISH
  // can complete it; total_out then trims the surplus.
  out.resize(deflateBound(&zs, data.size()) + 32);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// The first of several equal names wins. A missing header and one with an empty value both give an
// empty string; HasHeader tells them apart.
std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (IEquals(key, name)) return value;
  return std::string();
}

bool RecordedRequest::HasHeader(const std::string& name) const {
  for (const auto& h : headers)
    if (IEquals(h.first, name)) return true;
  return false;
}

HttpReply HttpReply::Text(std::string body, int status) {
  HttpReply r;
  r.status = status;
  r.body = std::move(body);
  r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
  return r;
}

HttpReply HttpReply::Redirect(const std::string& location, int status) {
  HttpReply r;
  r.status = status;
  r.headers.emplace_back("Location", location);
  return r;
}

HttpReply HttpReply::File(std::string body, std::string etag) {
  return File(std::make_shared<const std::string>(std::move(body)), std::move(etag));
}

// Each request gets its own copy of a fixed reply, and the shared pointer keeps a large body from
// being copied with it. Serve uses shared_body in preference to body when it is set.
HttpReply HttpReply::File(std::shared_ptr<const std::string> body, std::string etag) {
  HttpReply r;
  r.shared_body = std::move(body);
  r.announce_ranges = true;
  r.honour_range = true;
  r.etag = std::move(etag);
  r.headers.emplace_back("Content-Type", "application/octet-stream");
  return r;
}

// The io_context is never run, since accepts, reads and writes are all synchronous. ssl stays
// empty for plain HTTP, and Serve uses that to choose the stream type.
struct HttpTestServer::Impl {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::optional<asio::ssl::context> ssl;
};

struct HttpTestServer::Connection {
  explicit Connection(tcp::socket s) : socket(std::move(s)) {}
  tcp::socket socket;
  std::thread thread;
  // Set by the serving thread as its last step, to tell AcceptLoop that the thread can be joined.
  std::atomic<bool> done{false};
};

HttpTestServer::HttpTestServer(Scheme scheme) : scheme_(scheme), impl_(std::make_unique<Impl>()) {}

HttpTestServer::~HttpTestServer() {
  Stop();
  if (!ca_file_.empty()) std::remove(ca_file_.c_str());
}

bool HttpTestServer::Start() {
  if (scheme_ == Scheme::kHttps) {
    TestCa ca = MakeTestCa();
    if (!ca.ok) return false;
    char name[] = "/tmp/qrvl_test_ca_XXXXXX";
    // mkstemp creates a unique file; its descriptor is not needed, because the certificate is
    // written through the name. The destructor removes the file.
    int fd = mkstemp(name);
    if (fd < 0) return false;
    ::close(fd);
    ca_file_ = name;
    std::ofstream(ca_file_, std::ios::binary) << ca.ca_cert_pem;
    impl_->ssl.emplace(asio::ssl::context::tls_server);
    boost::system::error_code ec;
    impl_->ssl->use_certificate_chain(asio::buffer(ca.server_cert_pem), ec);
    if (!ec) impl_->ssl->use_private_key(asio::buffer(ca.server_key_pem), asio::ssl::context::pem, ec);
    if (ec) return false;
  }
  boost::system::error_code ec;
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol(), ec);
  // Each step runs only if the ones before it succeeded, so ec keeps the first error.
  if (!ec) impl_->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) impl_->acceptor.bind(endpoint, ec);
  if (!ec) impl_->acceptor.listen(128, ec);
  if (ec) return false;
  // Binding to port 0 lets the kernel choose, so the real port is read back here, before any
  // client can be given the URL.
  port_ = impl_->acceptor.local_endpoint().port();
  accept_thread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void HttpTestServer::Stop() {
  // Only the first call does the work; a later one returns at once.
  if (stopping_.exchange(true)) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Signalled under the mutex so that a thread in Sleep that has just seen stopping_ false is
    // already waiting and cannot miss it.
    stop_cv_.notify_all();
  }
  if (impl_->acceptor.is_open()) ::shutdown(impl_->acceptor.native_handle(), SHUT_RDWR);
  // Once the accept thread is gone, no connection can be added, so the list taken below is
  // complete. The acceptor itself is closed last, when no thread uses it.
  if (accept_thread_.joinable()) accept_thread_.join();
  std::list<std::shared_ptr<Connection>> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Threads are joined without the lock, because a serving thread may still need it in Dispatch
    // or Sleep.
    connections.swap(connections_);
  }
  // All sockets are shut down before the first join, so the threads wind down side by side and not
  // one after another.
  for (auto& c : connections) ::shutdown(c->socket.native_handle(), SHUT_RDWR);
  for (auto& c : connections)
    if (c->thread.joinable()) c->thread.join();
  boost::system::error_code ec;
  impl_->acceptor.close(ec);
}

std::string HttpTestServer::BaseUrl() const {
  return std::string(scheme_ == Scheme::kHttps ? "https" : "http") + "://127.0.0.1:" +
         std::to_string(port_);
}

void HttpTestServer::Route(const std::string& path, HttpReply reply) {
  Route(path, [reply](const RecordedRequest&) { return reply; });
}

// Registering a path again replaces its handler. An exact path beats any prefix route.
void HttpTestServer::Route(const std::string& path, HttpHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(handler);
}

void HttpTestServer::RoutePrefix(const std::string& prefix, HttpHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  prefix_routes_[prefix] = std::move(handler);
}

std::vector<RecordedRequest> HttpTestServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> HttpTestServer::RequestsTo(const std::string& path) const {
  std::vector<RecordedRequest> out;
  for (auto& r : Requests())
    if (r.path == path) out.push_back(r);
  return out;
}

size_t HttpTestServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

void HttpTestServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

// Waits for the duration but returns false as soon as the server is stopping, so a stalled reply
// does not hold up Stop. A zero duration returns without taking the lock.
bool HttpTestServer::Sleep(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return !stopping_;
  std::unique_lock<std::mutex> lock(mutex_);
  return !stop_cv_.wait_for(lock, duration, [this] { return stopping_.load(); });
}

void HttpTestServer::AcceptLoop() {
  while (!stopping_) {
    boost::system::error_code ec;
    tcp::socket socket(impl_->io);
    impl_->acceptor.accept(socket, ec);
    if (ec || stopping_) break;
    socket.set_option(tcp::no_delay(true), ec);
    auto conn = std::make_shared<Connection>(std::move(socket));
    std::lock_guard<std::mutex> lock(mutex_);
    // Reap connections whose threads have ended so a long benchmark does not pile them up.
    for (auto it = connections_.begin(); it != connections_.end();) {
      // The thread takes no lock after setting done, so joining it while holding mutex_ cannot
      // deadlock.
      if ((*it)->done) {
        (*it)->thread.join();
        it = connections_.erase(it);
      } else {
        ++it;
      }
    }
    connections_.push_back(conn);
    conn->thread = std::thread([this, conn] {
      Serve(conn);
      conn->done = true;
    });
  }
}

// The request is recorded before its handler runs, so tests can see it even while the handler
// blocks. The handler is copied out and called without the lock, so it may itself add routes or
// read the records.
HttpReply HttpTestServer::Dispatch(const RecordedRequest& request) {
  HttpHandler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    auto it = routes_.find(request.path);
    if (it != routes_.end()) {
      handler = it->second;
    } else {
      // Longer prefixes sort after their own beginnings, so the last match is the longest.
      for (const auto& [prefix, h] : prefix_routes_)
        if (request.path.compare(0, prefix.size(), prefix) == 0) handler = h;
    }
  }
  if (!handler) return HttpReply::Text("no route", 404);
  return handler(request);
}

namespace {

template <typename Stream>
bool WriteAll(Stream& stream, const std::string& data) {
  boost::system::error_code ec;
  asio::write(stream, asio::buffer(data), ec);
  return !ec;
}

}  // namespace

void HttpTestServer::Serve(const std::shared_ptr<Connection>& conn) {
  // One generic lambda serves both the plain socket and the TLS stream. Each pass handles one
  // request; returning ends the connection.
  auto run = [&](auto& stream) {
    // Kept across requests, because a read may already have taken in the start of the next one.
    beast::flat_buffer buffer;
    while (!stopping_) {
      beast::http::request_parser<beast::http::string_body> parser;
      parser.body_limit(64 * 1024 * 1024);
      boost::system::error_code ec;
      // The header is read apart from the body so that an expected 100 Continue can go out before
      // the body is awaited.
      beast::http::read_header(stream, buffer, parser, ec);
      if (ec) return;
      // Clients that announce a body with "Expect: 100-continue" wait for this before sending.
      const auto expect = parser.get().find(beast::http::field::expect);
      if (expect != parser.get().end() && IEquals(std::string(expect->value()), "100-continue") &&
          !WriteAll(stream, std::string("HTTP/1.1 100 Continue\r\n\r\n"))) {
        return;
      }
      beast::http::read(stream, buffer, parser, ec);
      if (ec) return;
      beast::http::request<beast::http::string_body> req = parser.release();
      RecordedRequest rec;
      rec.method = std::string(req.method_string());
      rec.target = std::string(req.target());
      // Without a '?' find returns npos, and substr then keeps the whole target.
      rec.path = rec.target.substr(0, rec.target.find('?'));
      for (const auto& field : req)
        rec.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
      rec.body = req.body();
      const bool head = rec.method == "HEAD";

      HttpReply reply = Dispatch(rec);
      if (!Sleep(reply.stall)) return;

      int status = reply.status;
      const std::string& full = reply.shared_body ? *reply.shared_body : reply.body;
      // The header must equal the stored tag exactly; a list of tags does not match.
      const bool not_modified =
          !reply.etag.empty() && rec.Header("If-None-Match") == reply.etag;
      size_t first = 0, last = 0;
      // Only a plain 200 reply is cut down to a range. A matching tag takes precedence, and a
      // range that fails to parse leaves the full reply.
      const bool ranged = status == 200 && !not_modified && reply.honour_range &&
                          rec.HasHeader("Range") &&
                          ParseRange(rec.Header("Range"), full.size(), first, last);
      std::string body;
      if (ranged) {
        body = full.substr(first, last - first + 1);
      } else if (!head && !not_modified) {
        body = full;
      }
      // For HEAD the body stays empty, yet the length is still that of the full content, as a GET
      // would announce.
      const size_t length = ranged ? body.size() : (not_modified ? 0 : full.size());
      std::vector<std::pair<std::string, std::string>> headers = reply.headers;
      if (!reply.etag.empty()) {
        headers.emplace_back("ETag", reply.etag);
        if (not_modified) status = 304;
      }
      if (reply.announce_ranges) headers.emplace_back("Accept-Ranges", "bytes");
      if (ranged) {
        headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                  std::to_string(last) + "/" +
                                                  std::to_string(full.size()));
        status = 206;
      }
      size_t content_length = length;
      if (reply.gzip && !head &&
          rec.Header("Accept-Encoding").find("gzip") != std::string::npos) {
        body = GzipForTest(body);
        // The announced length must be that of the compressed bytes, which are what is sent.
        content_length = body.size();
        headers.emplace_back("Content-Encoding", "gzip");
      }
      // Without a length the client can find the end only by the close, and after a cut body it
      // would take the next reply for the missing bytes, so both cases end the connection.
      const bool keep_alive =
          req.keep_alive() && !reply.omit_length && reply.cut_body_at == std::string::npos;
      std::string head_text = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
      for (const auto& [name, value] : headers) head_text += name + ": " + value + "\r\n";
      const bool has_body = !head && status != 304 && status != 204;
      const bool chunked = reply.chunked && has_body;
      if (chunked)
        head_text += "Transfer-Encoding: chunked\r\n";
      else if (!reply.omit_length && status != 304 && status != 204)
        head_text += "Content-Length: " + std::to_string(content_length) + "\r\n";
      head_text += keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
      head_text += "\r\n";
      // The default npos is never less than the body size, so it means no cut. The position refers
      // to the body after range and gzip.
      const bool cut = has_body && reply.cut_body_at < body.size();
      if (chunked) {
        // Chunks are sized from the whole body; a cut reply stops inside one of them, so the
        // client sees a chunk announced longer than what came and no terminating chunk.
        const size_t step = std::max<size_t>(reply.chunk_size, 1);
        // With a 10-byte body, chunks of 4 and a cut at 6, the first chunk is complete; the second
        // announces 4 bytes, carries 2 and has no line end, and nothing follows. A step of at
        // least 1 keeps the loop advancing when chunk_size is 0.
        const size_t limit = cut ? reply.cut_body_at : body.size();
        std::string framed;
        for (size_t at = 0; at < body.size() && at < limit; at += step) {
          const size_t n = std::min(step, body.size() - at);
          char size_line[24];
          std::snprintf(size_line, sizeof(size_line), "%zx\r\n", n);
          framed += size_line;
          framed.append(body, at, std::min(n, limit - at));
          if (at + n <= limit) framed += "\r\n";
        }
        if (!cut) framed += "0\r\n\r\n";
        body = std::move(framed);
      } else if (cut) {
        // Content-Length was written from the uncut size: a body of 1000 cut at 300 announces
        // 1000, sends 300 and closes.
        body.resize(reply.cut_body_at);
      }
      if (has_body && reply.stall_body.count() == 0 && body.size() < 65536) {
        // Header and a small body in one write, so a kept-alive client does not wait for a
        // delayed acknowledgement between the two.
        if (!WriteAll(stream, head_text + body)) return;
      } else {
        if (!WriteAll(stream, head_text)) return;
        if (has_body) {
          // The header is already sent, so the client is left waiting in the middle of a reply.
          if (!Sleep(reply.stall_body)) return;
          if (!body.empty() && !WriteAll(stream, body)) return;
        }
      }
      if (!keep_alive) return;
    }
  };
  if (impl_->ssl) {
    // The TLS stream only refers to the socket. Connection keeps owning it, so Stop can shut it
    // down from another thread.
    asio::ssl::stream<tcp::socket&> stream(conn->socket, *impl_->ssl);
    boost::system::error_code ec;
    stream.handshake(asio::ssl::stream_base::server, ec);
    if (ec) return;
    run(stream);
  } else {
    run(conn->socket);
  }
  boost::system::error_code ec;
  // Shut down but not closed here: the descriptor stays valid for Stop until the Connection is
  // destroyed.
  conn->socket.shutdown(tcp::socket::shutdown_both, ec);
}

}  // namespace qrvl_testing
