#pragma once
// SOCKS4 handshake (no SOCKS4a): the destination is resolved here and sent as IPv4 with an
// empty user id.
//
// Thread safety: as proxy_base.

#include "src/netfw/proxy/proxy_base.h"

namespace netfw::proxy {

class proxy_socks4 : public proxy_base {
 public:
  proxy_socks4();
  ~proxy_socks4() override;

 protected:
  bool SendProxyPacket() override;
  bool RecvProxyPacket(const boost::system::error_code& error, std::size_t bytes) override;
  int GetRecvPacketLength() override;
};

}  // namespace netfw::proxy
