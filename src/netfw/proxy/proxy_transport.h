#pragma once
// The link a proxy handshake reads and writes: the owning connection's socket. Keeping it an
// interface lets the handshakes live below the connection and be tested on a bare socket.
//
// Thread safety: every operation is called on the I/O thread that runs the socket.

#include <cstddef>
#include <functional>

#include <boost/system/error_code.hpp>

namespace netfw::proxy {

class ProxyTransport {
 public:
  using IoHandler = std::function<void(const boost::system::error_code&, std::size_t)>;
  virtual ~ProxyTransport() = default;

  // Reads exactly `n` bytes into `buf` (or fails). False when there is no open socket; then
  // the handler is never called. `buf` must stay valid until the handler runs.
  virtual bool AsyncReadExactly(void* buf, std::size_t n, IoHandler handler) = 0;
  // Writes all `n` bytes of `buf`; same rules as AsyncReadExactly.
  virtual bool AsyncWriteAll(const void* buf, std::size_t n, IoHandler handler) = 0;
};

}  // namespace netfw::proxy
