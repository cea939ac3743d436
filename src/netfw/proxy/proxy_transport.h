#pragma once
// The link a proxy handshake reads and writes: the owning connection's socket. Keeping it an
// interface lets the handshakes live below the connection and be tested on a bare socket.
//
// Thread safety: every operation is called on the I/O thread that runs the socket.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <boost/system/error_code.hpp>

namespace netfw::proxy {

class ProxyTransport {
 public:
  using IoHandler = std::function<void(const boost::system::error_code&, std::size_t)>;
  // An IPv4 address in network byte order.
  using Ipv4 = std::array<uint8_t, 4>;
  using ResolveHandler = std::function<void(const boost::system::error_code&, const Ipv4&)>;
  virtual ~ProxyTransport() = default;

  // Reads exactly `n` bytes into `buf` (or fails). False when there is no open socket; then
  // the handler is never called. `buf` must stay valid until the handler runs.
  virtual bool AsyncReadExactly(void* buf, std::size_t n, IoHandler handler) = 0;
  // Writes all `n` bytes of `buf`; same rules as AsyncReadExactly.
  virtual bool AsyncWriteAll(const void* buf, std::size_t n, IoHandler handler) = 0;
  // Looks `host` up for its first IPv4 address without holding up the I/O thread; false when
  // there is no open socket (then the handler is never called). A lookup still running when
  // the link goes away is dropped: its handler is not called.
  virtual bool AsyncResolveIpv4(const std::string& host, ResolveHandler handler) = 0;
};

}  // namespace netfw::proxy
