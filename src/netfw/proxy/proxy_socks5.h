#pragma once
// SOCKS5 handshake (RFC 1928) offering "no authentication" and user/password (RFC 1929).
// The destination goes out as an IPv4 address, resolved here when it is a name.
//
// Thread safety: as proxy_base.

#include "src/netfw/proxy/proxy_base.h"

namespace netfw::proxy {

class proxy_socks5 : public proxy_base {
 public:
  proxy_socks5();
  ~proxy_socks5() override;

 protected:
  bool SendProxyPacket() override;
  bool RecvProxyPacket(const boost::system::error_code& error, std::size_t bytes) override;
  int GetRecvPacketLength() override;

 private:
  bool Refuse();
};

}  // namespace netfw::proxy
