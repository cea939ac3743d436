/*
 * Accepts loopback connections and either plays the configured misdeed on each or pipes it to
 * another server. AcceptLoop numbers the connections and starts a thread for each; Serve runs
 * Misbehave or Tunnel there and closes the sockets afterwards. The loops wait in short polls and
 * recheck stopping_, which is how Stop gets them to end. mutex_ guards the connection list, the
 * accept times and the hand-over of descriptors between Serve and Stop; the counters are atomic.
 */
#include "testing/push_server/hostile_push_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "push/sio/sio_wire.h"
#include "testing/http_server/loopback_listener.h"

namespace qrvl_testing {
namespace {

// Sets how long a single poll can delay a loop in noticing stopping_.
constexpr int kPollMs = 50;

// An unmasked server text frame holding `payload`.
std::string TextFrame(const std::string& payload) {
  // 0x81 marks a final, complete text frame.
  std::string frame(1, '\x81');
  const size_t n = payload.size();
  // Lengths up to 125 fit the second byte; 126 and 127 there announce a 2-byte or 8-byte length,
  // high byte first. A payload of 200 bytes gives 7E 00 C8, and one of 65536 gives 7F 00 00 00 00
  // 00 01 00 00.
  if (n < 126) {
    frame += static_cast<char>(n);
  } else if (n < 65536) {
    frame += '\x7e';
    frame += static_cast<char>(n >> 8);
    frame += static_cast<char>(n & 0xff);
  } else {
    frame += '\x7f';
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((static_cast<uint64_t>(n) >> shift) & 0xff);
  }
  return frame + payload;
}

// Derives the WebSocket handshake answer: the client's key joined to the protocol's fixed GUID,
// hashed with SHA-1 and Base64 encoded. The 20-byte digest becomes 28 characters, which fit `out`
// with the terminator.
std::string AcceptKey(const std::string& key) {
  const std::string joined = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
  unsigned char out[64] = {};
  const int n = EVP_EncodeBlock(out, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<char*>(out), n > 0 ? static_cast<size_t>(n) : 0);
}

// The search begins after the first line break, so the request line is never taken for a header.
// Names match in any letter case and need the colon right behind them: "sec-websocket-key:  abc"
// yields "abc". A missing header yields an empty string.
std::string HeaderValue(const std::string& head, const std::string& name) {
  size_t pos = 0;
  while ((pos = head.find("\r\n", pos)) != std::string::npos) {
    pos += 2;
    if (strncasecmp(head.c_str() + pos, name.c_str(), name.size()) == 0 && head[pos + name.size()] == ':') {
      size_t start = pos + name.size() + 1;
      while (start < head.size() && head[start] == ' ') ++start;
      const size_t end = head.find("\r\n", start);
      return head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
  }
  return std::string();
}

std::string OpenPacket(uint32_t interval, uint32_t timeout) {
  sio::OpenData open;
  open.sid = "hostile";
  open.ping_interval_ms = interval;
  open.ping_timeout_ms = timeout;
  return TextFrame(sio::EncodeOpen(open));
}

}  // namespace

HostilePushServer::HostilePushServer(Options options) : options_(options) {}

HostilePushServer::~HostilePushServer() { Stop(); }

bool HostilePushServer::Start() {
  listen_fd_ = ListenOnLoopback(&port_);
  if (listen_fd_ < 0) return false;
  accept_thread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void HostilePushServer::Stop() {
  stopping_.store(true);
  // Joined first, so live_ can no longer grow when the sockets are shut down below.
  if (accept_thread_.joinable()) accept_thread_.join();
  std::list<std::shared_ptr<Connection>> live;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : live_) {
      // Serve sets a descriptor to -1 under the same lock when it closes it, so a number already
      // reused elsewhere is not shut down here.
      if (c->fd >= 0) ::shutdown(c->fd, SHUT_RDWR);
      if (c->upstream_fd >= 0) ::shutdown(c->upstream_fd, SHUT_RDWR);
    }
    // Taken out of the shared list so the joins run without mutex_, which each Serve needs in
    // order to finish.
    live.swap(live_);
  }
  for (auto& c : live) {
    if (c->thread.joinable()) c->thread.join();
  }
  if (listen_fd_ >= 0) ::close(listen_fd_);
  listen_fd_ = -1;
}

std::vector<std::chrono::steady_clock::time_point> HostilePushServer::AcceptTimes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accept_times_;
}

void HostilePushServer::AcceptLoop() {
  while (!Stopping()) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const size_t index = accepted_.fetch_add(1);
    // The index starts at 0, so with hostile_connections at 2, connections 0 and 1 are hostile and
    // number 2 is the first to be tunnelled.
    const bool hostile = options_.hostile_connections == 0 || index < options_.hostile_connections;
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    // Still held when the thread is stored. The entry then stays in live_ until Stop, even after
    // its sockets are closed, so that the thread can be joined.
    std::lock_guard<std::mutex> lock(mutex_);
    accept_times_.push_back(std::chrono::steady_clock::now());
    live_.push_back(connection);
    connection->thread = std::thread([this, connection, hostile] { Serve(connection, hostile); });
  }
}

void HostilePushServer::Serve(const std::shared_ptr<Connection>& connection, bool hostile) {
  if (hostile) {
    Misbehave(connection->fd);
    hostile_ended_.fetch_add(1);
  } else {
    Tunnel(connection);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // A reset, not a FIN: the link is cut, as a server that drops it does.
  linger cut{1, 0};
  ::setsockopt(connection->fd, SOL_SOCKET, SO_LINGER, &cut, sizeof cut);
  ::close(connection->fd);
  connection->fd = -1;
  if (connection->upstream_fd >= 0) ::close(connection->upstream_fd);
  connection->upstream_fd = -1;
}

// Returns true only when all bytes are out, and false on a lost link or on Stop. Counting follows
// each partial send, so BytesSent is exact even when a write breaks off.
bool HostilePushServer::WriteAll(int fd, const std::string& bytes, bool count) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (Stopping()) return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;  // blocked by a client that does not read
    // Without MSG_DONTWAIT a full socket could hold the thread here, out of reach of the stopping_
    // check; MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
    if (count) bytes_sent_.fetch_add(static_cast<size_t>(n));
  }
  return true;
}

void HostilePushServer::Misbehave(int fd) {
  std::string head;
  char buf[4096];
  // The head may arrive in several pieces, so it is gathered until the blank line; a client that
  // sends more than 65536 bytes without one is dropped.
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (Stopping() || head.size() > 65536) return;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    head.append(buf, static_cast<size_t>(n));
  }
  const std::string reply = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Accept: " + AcceptKey(HeaderValue(head, "Sec-WebSocket-Key")) + "\r\n\r\n";
  if (!WriteAll(fd, reply, false)) return;
  connections_.fetch_add(1);
  switch (options_.misdeed) {
    case Misdeed::kPingFlood: {
      if (!WriteAll(fd, OpenPacket(25000, 20000), false)) return;
      // Filled with whole frames only, so sending the batch over and over keeps the frame
      // boundaries intact.
      std::string batch;
      const std::string ping = TextFrame(sio::EncodePing());
      while (batch.size() < 65536) batch += ping;
      while (WriteAll(fd, batch, true)) {
      }
      return;
    }
    case Misdeed::kHugeFrame: {
      if (!WriteAll(fd, OpenPacket(25000, 20000), false)) return;
      std::string header = "\x81\x7f";
      // The length is given explicitly because the literal holds zero bytes. 0x40 in the top byte
      // sets bit 62 and leaves the highest bit clear, as the protocol requires of a 64-bit length.
      header += std::string("\x40\0\0\0\0\0\0\0", 8);  // 2^62 bytes
      // The JSON string is left open, so the stream of 'A' below reads as its contents.
      if (!WriteAll(fd, header + "42/client,[\"push_event\",\"", true)) return;
      const std::string body(65536, 'A');
      while (WriteAll(fd, body, true)) {
      }
      return;
    }
    case Misdeed::kGarbage: {
      // The fixed seed repeats the same noise in each run, while the engine runs on between
      // blocks, so successive blocks of one connection differ. Each connection starts the sequence
      // afresh.
      std::mt19937 engine(20261219);
      std::string noise(65536, '\0');
      while (!Stopping()) {
        for (char& c : noise) c = static_cast<char>(engine());
        if (!WriteAll(fd, noise, true)) return;
      }
      return;
    }
    case Misdeed::kOpenAndDrop:
      // Nothing follows the packet: returning lets Serve cut the link.
      WriteAll(fd, OpenPacket(25000, 20000), true);
      return;
    case Misdeed::kExtremeTimings: {
      if (!WriteAll(fd, OpenPacket(options_.ping_interval_ms, options_.ping_timeout_ms), true)) return;
      while (!Stopping()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        bytes_read_.fetch_add(static_cast<size_t>(n));
      }
      return;
    }
  }
}

void HostilePushServer::Tunnel(const std::shared_ptr<Connection>& connection) {
  const int up = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (up < 0) return;
  {
    // Stored before connect, so Stop can reach the socket from here on, and Serve closes it even
    // if the connection fails.
    std::lock_guard<std::mutex> lock(mutex_);
    connection->upstream_fd = up;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(options_.upstream_port);
  if (::connect(up, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
  connections_.fetch_add(1);
  const int fd = connection->fd;
  char buf[16384];
  while (!Stopping()) {
    pollfd p[2] = {{fd, POLLIN, 0}, {up, POLLIN, 0}};
    if (::poll(p, 2, kPollMs) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up or error also goes on to recv, whose zero or negative result ends the tunnel.
      // One side closing thus ends both directions.
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      // Index 0 is the client, so its bytes go upstream and the others come back. They are not
      // counted, since BytesSent covers the misdeed alone.
      if (!WriteAll(i == 0 ? up : fd, std::string(buf, static_cast<size_t>(n)), false)) return;
    }
  }
}

}  // namespace qrvl_testing
