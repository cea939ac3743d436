/*
 * Accepts loopback connections on one thread and runs the script on a separate thread per
 * connection, through a Peer that wraps the socket. The accept loop joins and closes finished
 * connections when a new one arrives; Stop does so for those left. stopping_ ends the loops, while
 * mutex_ guards the connection list and the descriptors in it, so that Stop cannot shut down a
 * number that is already closed.
 */
#include "testing/http_server/scripted_tcp_server.h"

#include "testing/http_server/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace qrvl_testing {

std::string ScriptedTcpServer::Peer::ReadRequestHead() {
  char buf[4096];
  for (;;) {
    // Bytes after the blank line stay in pending_, so a second request received in the same read
    // is returned by the next call without touching the socket. A stream that ends in mid-head
    // gives an empty string.
    const size_t end = pending_.find("\r\n\r\n");
    if (end != std::string::npos) {
      std::string head = pending_.substr(0, end + 4);
      pending_.erase(0, end + 4);
      return head;
    }
    if (server_->Stopping()) return std::string();
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::string();
    pending_.append(buf, static_cast<size_t>(n));
  }
}

bool ScriptedTcpServer::Peer::Write(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (server_->Stopping()) return false;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the test process.
    const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ScriptedTcpServer::Peer::Trickle(const std::string& bytes, std::chrono::milliseconds gap) {
  for (char c : bytes) {
    // The pause follows the last byte too: three bytes with a 10 ms gap take about 30 ms.
    if (!Write(std::string(1, c)) || !Pause(gap)) return false;
  }
  return true;
}

bool ScriptedTcpServer::Peer::Pause(std::chrono::milliseconds duration) {
  std::unique_lock<std::mutex> lock(server_->mutex_);
  return !server_->stop_cv_.wait_for(lock, duration, [this] { return server_->Stopping(); });
}

void ScriptedTcpServer::Peer::Reset() {
  // Closing with a zero linger time sends RST instead of FIN.
  linger hard{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  reset_ = true;
}

void ScriptedTcpServer::Peer::Close() { ::shutdown(fd_, SHUT_WR); }

ScriptedTcpServer::ScriptedTcpServer(Script script) : script_(std::move(script)) {}

ScriptedTcpServer::~ScriptedTcpServer() { Stop(); }

bool ScriptedTcpServer::Start() {
  listen_fd_ = ListenOnLoopback(&port_);
  if (listen_fd_ < 0) return false;
  accept_thread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void ScriptedTcpServer::Stop() {
  if (listen_fd_ < 0 || stopping_.exchange(true)) return;
  {
    // Taking the mutex after setting stopping_ closes the gap between a pausing script's check and
    // its wait, where the notification would be lost.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_cv_.notify_all();
  }
  ::shutdown(listen_fd_, SHUT_RDWR);
  if (accept_thread_.joinable()) accept_thread_.join();
  std::list<std::shared_ptr<Connection>> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The joins below run without the mutex, because a finishing script thread needs it to mark
    // itself done.
    connections.swap(connections_);
  }
  // Unblocks reads and writes still waiting on a peer.
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : connections)
      if (c->fd >= 0) ::shutdown(c->fd, SHUT_RDWR);
  }
  for (auto& c : connections) {
    if (c->thread.joinable()) c->thread.join();
    if (c->fd >= 0) ::close(c->fd);
  }
  ::close(listen_fd_);
}

std::string ScriptedTcpServer::Url(const std::string& path, const std::string& scheme) const {
  return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
}

void ScriptedTcpServer::AcceptLoop() {
  while (!Stopping()) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    if (Stopping()) {
      ::close(fd);
      return;
    }
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    connection_count_.fetch_add(1);
    auto conn = std::make_shared<Connection>();
    conn->fd = fd;
    // Held until the new thread is stored. The script thread sets done under the same mutex, so a
    // connection seen as done has its thread in place and no longer needs the lock, and joining it
    // here cannot deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      if ((*it)->done) {
        (*it)->thread.join();
        if ((*it)->fd >= 0) ::close((*it)->fd);
        it = connections_.erase(it);
      } else {
        ++it;
      }
    }
    connections_.push_back(conn);
    conn->thread = std::thread([this, conn] {
      Peer peer(this, conn->fd);
      script_(peer);
      std::lock_guard<std::mutex> lock(mutex_);
      if (peer.reset_) {
        ::close(conn->fd);
        conn->fd = -1;
      } else {
        // The script is over: the client sees the end of the stream.
        ::shutdown(conn->fd, SHUT_RDWR);
      }
      conn->done = true;
    });
  }
}

}  // namespace qrvl_testing
