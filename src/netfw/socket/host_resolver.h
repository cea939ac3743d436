#pragma once
// Name lookup for the framework's connections. The lookup itself runs off the I/O thread, so
// a slow or silent name server stalls only the link that asked; answers come back as I/O
// steps. An interface so that tests can hold a lookup open, answer it by hand or deliver an
// answer late.
//
// Thread safety: AsyncResolve and Cancel are called on the I/O thread; handlers run on it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

namespace netfw::connection {

class HostResolver {
 public:
  using Endpoints = std::vector<boost::asio::ip::tcp::endpoint>;
  // The addresses in the order the system gave them; an error (and no address) on failure.
  using Handler = std::function<void(const boost::system::error_code&, Endpoints)>;

  virtual ~HostResolver() = default;

  // Looks up `host` for TCP `port`; `ipv4_only` asks for IPv4 addresses alone.
  virtual void AsyncResolve(const std::string& host, uint16_t port, bool ipv4_only, Handler handler) = 0;
  // Abandons every lookup in flight. Their handlers may still run afterwards (with
  // operation_aborted, or even with an answer that was already on its way), or never: callers
  // tell a stale answer by their own tag.
  virtual void Cancel() = 0;
};

// The system's resolver (getaddrinfo on Asio's lookup thread).
std::unique_ptr<HostResolver> CreateSystemResolver(boost::asio::io_context& io);

}  // namespace netfw::connection
