/*
 * Plays the proxy's side of a handshake and then relays bytes between the client and its
 * destination. AcceptLoop gives each client a record and a thread; Serve runs the handshake the
 * script names, which yields an upstream socket or -1, and relays only in the first case. mutex_
 * guards the socket list, threads, records and tunnel count. Stop merely shuts client and upstream
 * sockets down, which wakes their threads, and Serve closes them.
 */
#include "testing/proxies/scripted_proxy.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "src/netfw/util/text.h"
#include "testing/framed_server/blocking_socket.h"

namespace qrvl_testing {

ScriptedProxy::ScriptedProxy(ProxyScript script) : script_(std::move(script)) {}

ScriptedProxy::~ScriptedProxy() { Stop(); }

bool ScriptedProxy::Start() {
  listen_fd_ = ListenLoopback(&port_);
  if (listen_fd_ < 0) return false;
  accept_thread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void ScriptedProxy::Stop() {
  stopping_.store(true);
  if (listen_fd_ >= 0) {
    ::shutdown(listen_fd_, SHUT_RDWR);
    // Once the accept thread is joined, no new socket or thread can appear behind the sweep below.
    if (accept_thread_.joinable()) accept_thread_.join();
    ::close(listen_fd_);
    listen_fd_ = -1;
  }
  // The threads are moved out and joined without the lock, because Serve needs mutex_ to finish
  // and would otherwise deadlock with Stop.
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
    threads.swap(threads_);
  }
  changed_.notify_all();
  for (auto& t : threads) t.join();
}

void ScriptedProxy::AcceptLoop() {
  while (true) {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // Held until the thread is stored, so the new thread cannot look up its record before the
    // entry exists.
    std::lock_guard<std::mutex> lock(mutex_);
    fds_.push_back(fd);
    handshakes_.emplace_back();
    const size_t index = handshakes_.size() - 1;
    record_of_fd_[fd] = index;
    threads_.emplace_back([this, fd, index] { Serve(fd, index); });
    changed_.notify_all();
  }
}

bool ScriptedProxy::ReadRecorded(int fd, void* buf, size_t n, std::string& seen) {
  // Bytes of an incomplete read are not recorded: a client that leaves after 5 of the 8 opening
  // SOCKS4 bytes has an empty record.
  if (!ReadExactly(fd, buf, n)) return false;
  seen.append(static_cast<const char*>(buf), n);
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = record_of_fd_.find(fd);
  if (it != record_of_fd_.end()) handshakes_[it->second] = seen;
  return true;
}

void ScriptedProxy::Record(size_t index, const std::string& seen) {
  std::lock_guard<std::mutex> lock(mutex_);
  handshakes_[index] = seen;
}

void ScriptedProxy::Serve(int fd, size_t index) {
  std::string seen;
  int upstream = -1;
  if (script_.stall) {
    // Take whatever the client sends and never answer.
    char sink[256];
    ssize_t got;
    while ((got = ::recv(fd, sink, sizeof sink, 0)) > 0) seen.append(sink, static_cast<size_t>(got));
  } else {
    switch (script_.kind) {
      case ProxyScript::Kind::kSocks4: upstream = HandshakeSocks4(fd, seen); break;
      case ProxyScript::Kind::kSocks5: upstream = HandshakeSocks5(fd, seen); break;
      case ProxyScript::Kind::kHttp: upstream = HandshakeHttp(fd, seen); break;
    }
  }
  // A stalled connection reads without ReadRecorded, so its record stays empty until this line,
  // reached when the client leaves or Stop shuts the socket.
  Record(index, seen);
  if (upstream >= 0) {
    {
      // Stop sets stopping_ before it takes this lock. Either it finds the upstream socket in fds_
      // and shuts it, or the check here sees the flag, so Relay cannot be left waiting on a socket
      // that Stop missed.
      std::lock_guard<std::mutex> lock(mutex_);
      ++tunnels_;
      fds_.push_back(upstream);
      if (stopping_.load()) ::shutdown(upstream, SHUT_RDWR);
    }
    Relay(fd, upstream);
  }
  // Removing and closing under one lock keeps Stop from shutting down a descriptor number that has
  // since been given to another socket.
  std::lock_guard<std::mutex> lock(mutex_);
  record_of_fd_.erase(fd);
  for (int own : {fd, upstream}) {
    if (own < 0) continue;
    fds_.erase(std::remove(fds_.begin(), fds_.end(), own), fds_.end());
    ::close(own);
  }
}

int ScriptedProxy::HandshakeSocks4(int fd, std::string& seen) {
  unsigned char req[8];
  if (!ReadRecorded(fd, req, sizeof req, seen)) return -1;
  // Starts non-zero so that at least one byte is read; an empty user id is just the terminator.
  char c = 1;
  while (c != 0) {  // the user id, up to its terminator
    if (!ReadRecorded(fd, &c, 1, seen)) return -1;
  }
  // The port arrives high byte first: 0x1F 0x90 gives 8080.
  const uint16_t port = static_cast<uint16_t>((req[2] << 8) | req[3]);
  char ip[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, req + 4, ip, sizeof ip);
  // Only version 4 with command 1 (connect) goes through. The connection is made before the reply,
  // so a grant means the destination has answered.
  const int up = (req[0] == 4 && req[1] == 1 && !script_.refuse) ? ConnectTo(ip, port) : -1;
  const unsigned char reply[8] = {0x00, static_cast<unsigned char>(up >= 0 ? 0x5A : 0x5B), req[2], req[3],
                                  req[4], req[5], req[6], req[7]};
  if (!WriteAll(fd, reply, sizeof reply) && up >= 0) {
    ::close(up);
    return -1;
  }
  return up;
}

int ScriptedProxy::HandshakeSocks5(int fd, std::string& seen) {
  unsigned char greeting[2];
  if (!ReadRecorded(fd, greeting, 2, seen)) return -1;
  // The second greeting byte is the number of methods that follow. With none, the read is skipped
  // and the choice below becomes 0xFF, which tells the client that no method suits.
  std::string methods(greeting[1], '\0');
  if (!methods.empty() && !ReadRecorded(fd, &methods[0], methods.size(), seen)) return -1;
  const bool want_auth = script_.socks5_require_auth || !script_.user.empty();
  const char wanted = want_auth ? 0x02 : 0x00;
  const bool offered = methods.find(wanted) != std::string::npos;
  const unsigned char choice[2] = {0x05, static_cast<unsigned char>(offered ? wanted : 0xFF)};
  if (!WriteAll(fd, choice, 2) || !offered) return -1;
  if (want_auth) {
    unsigned char ver_len[2];
    if (!ReadRecorded(fd, ver_len, 2, seen)) return -1;
    std::string user(ver_len[1], '\0');
    if (!user.empty() && !ReadRecorded(fd, &user[0], user.size(), seen)) return -1;
    unsigned char plen;
    if (!ReadRecorded(fd, &plen, 1, seen)) return -1;
    std::string pwd(plen, '\0');
    if (!pwd.empty() && !ReadRecorded(fd, &pwd[0], pwd.size(), seen)) return -1;
    const bool ok = user == script_.user && pwd == script_.password;
    const unsigned char status[2] = {0x01, static_cast<unsigned char>(ok ? 0x00 : 0x01)};
    if (!WriteAll(fd, status, 2) || !ok) return -1;
  }
  unsigned char req[4];
  if (!ReadRecorded(fd, req, 4, seen)) return -1;
  std::string ip;
  if (req[3] == 0x01) {
    unsigned char a[4];
    if (!ReadRecorded(fd, a, 4, seen)) return -1;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, a, text, sizeof text);
    ip = text;
  } else {
    return -1;  // the client under test only sends IPv4 destinations
  }
  unsigned char port_bytes[2];
  if (!ReadRecorded(fd, port_bytes, 2, seen)) return -1;
  const uint16_t port = static_cast<uint16_t>((port_bytes[0] << 8) | port_bytes[1]);
  const int up = script_.refuse ? -1 : ConnectTo(ip, port);
  std::string reply = {0x05, static_cast<char>(up >= 0 ? 0x00 : 0x05), 0x00,
                       static_cast<char>(script_.socks5_bound_address_type)};
  // The address length depends on the type, and the client has to skip exactly that much before
  // tunnel data begins. The name form takes 10 bytes, a length of 9 and "proxy.lan", so the whole
  // reply is 4 + 10 + 2 = 16 bytes; IPv4 makes it 10 and IPv6 22. The explicit string lengths keep
  // the embedded zero bytes.
  switch (script_.socks5_bound_address_type) {
    case 0x03: reply += std::string("\x09proxy.lan", 10); break;
    case 0x04: reply += std::string(16, '\0'); break;
    default: reply += std::string("\x7f\x00\x00\x01", 4); break;
  }
  // Bound port 1234, high byte first.
  reply += std::string("\x04\xD2", 2);
  if (!WriteAll(fd, reply) && up >= 0) {
    ::close(up);
    return -1;
  }
  return up;
}

int ScriptedProxy::HandshakeHttp(int fd, std::string& seen) {
  // Up to the blank line, byte by byte so that no tunnelled byte is taken.
  while (seen.size() < 8192 && (seen.size() < 4 || seen.compare(seen.size() - 4, 4, "\r\n\r\n") != 0)) {
    char c;
    if (!ReadRecorded(fd, &c, 1, seen)) return -1;
  }
  // Returns -1 so that one return statement both answers the client and refuses the tunnel.
  auto reply_and_fail = [fd](const std::string& line) {
    WriteAll(fd, line + "\r\nContent-Length: 0\r\n\r\n");
    return -1;
  };
  if (seen.compare(0, 8, "CONNECT ") != 0) return reply_and_fail("HTTP/1.0 400 Bad Request");
  const size_t target_end = seen.find(' ', 8);
  const std::string target = seen.substr(8, target_end - 8);
  if (!script_.user.empty()) {
    std::string encoded;
    netfw::util::Base64Encode(script_.user + ":" + script_.password, encoded);
    // Accepts the header with or without a space after the colon. The closing line break is part
    // of the match, so a longer value that merely begins with the right text fails.
    if (seen.find("Proxy-Authorization:Basic " + encoded + "\r\n") == std::string::npos &&
        seen.find("Proxy-Authorization: Basic " + encoded + "\r\n") == std::string::npos) {
      return reply_and_fail("HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"test\"");
    }
  }
  // Comes after the credentials check, so a refusing proxy still answers 407 to a client with
  // wrong credentials.
  if (script_.refuse) return reply_and_fail("HTTP/1.0 403 Forbidden");
  const size_t colon = target.rfind(':');
  if (colon == std::string::npos) return reply_and_fail("HTTP/1.0 400 Bad Request");
  const int up = ConnectTo(target.substr(0, colon), static_cast<uint16_t>(std::atoi(target.substr(colon + 1).c_str())));
  if (up < 0) return reply_and_fail("HTTP/1.0 502 Bad Gateway");
  if (!WriteAll(fd, script_.http_success_line + "\r\n\r\n")) {
    ::close(up);
    return -1;
  }
  return up;
}

std::vector<std::string> ScriptedProxy::Handshakes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return handshakes_;
}

size_t ScriptedProxy::Tunnels() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tunnels_;
}

bool ScriptedProxy::WaitForAccepts(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Records are never removed, so this counts all connections accepted so far, including those
  // already closed.
  return changed_.wait_for(lock, timeout, [&] { return handshakes_.size() >= count; });
}

}  // namespace qrvl_testing
