#pragma once
// HTTP CONNECT handshake with optional Basic authentication. The reply is read up to its
// blank line (never past it, so tunnelled bytes stay in the socket) and at most
// kMaxReplyLength bytes; any 2xx status opens the tunnel.
//
// Thread safety: as proxy_base.

#include "src/netfw/proxy/proxy_base.h"

namespace netfw::proxy {

class proxy_http : public proxy_base {
 public:
  static constexpr std::size_t kMaxReplyLength = 8192;

  proxy_http();
  ~proxy_http() override;

 protected:
  bool SendProxyPacket() override;
  bool RecvProxyPacket(const boost::system::error_code& error, std::size_t bytes) override;
  int GetRecvPacketLength() override;
};

}  // namespace netfw::proxy
