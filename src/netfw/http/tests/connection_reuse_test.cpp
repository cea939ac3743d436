// Exchanges on one thread share a kept-alive connection, and a connection that the server
// closed after its reply costs nothing but a fresh connect.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "src/netfw/http/http_request.h"

namespace netfw::http {
namespace {

// A bare HTTP/1.1 listener on 127.0.0.1 that counts the connections it accepts. Every reply
// announces keep-alive; with |close_after_reply| the server closes the connection anyway.
class CountingServer {
 public:
  explicit CountingServer(bool close_after_reply) : close_after_reply_(close_after_reply) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(listen_fd_, 16) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ADD_FAILURE() << "no listener";
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Accept(); });
  }
  ~CountingServer() {
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    ::close(listen_fd_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }
  int accepted() const { return accepted_; }

 private:
  void Accept() {
    while (!stopping_) {
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) return;
      ++accepted_;
      Serve(fd);  // one connection at a time is all these tests use
      ::close(fd);
    }
  }
  void Serve(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
      size_t end;
      while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) return;
        pending.append(buffer, static_cast<size_t>(n));
      }
      pending.erase(0, end + 4);
      const std::string reply =
          "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\nok";
      if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) return;
      if (close_after_reply_) return;
    }
  }

  const bool close_after_reply_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

int Get(const std::string& url) {
  HttpRequest request;
  request.SetUrl(url.c_str());
  int status = 0;
  request.SetCallback([&status](int, bool, int, int code, const std::string&) { status = code; });
  return request.Perform() == 0 ? status : -1;
}

TEST(ConnectionReuseTest, ExchangesOnOneThreadShareOneConnection) {
  CountingServer server(false);
  std::thread worker([&] {  // a thread of its own: no handle of an earlier test is idle there
    for (int i = 0; i < 5; ++i) EXPECT_EQ(200, Get(server.Url())) << i;
  });
  worker.join();
  EXPECT_EQ(1, server.accepted());
}

TEST(ConnectionReuseTest, AConnectionTheServerClosedIsReplacedWithoutAFailure) {
  CountingServer server(true);
  std::thread worker([&] {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(200, Get(server.Url())) << i;
  });
  worker.join();
  EXPECT_EQ(4, server.accepted());
}

}  // namespace
}  // namespace netfw::http
