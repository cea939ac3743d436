/*
 * Sends one SOCKS4 connect request, once WithDstIpv4 has supplied the destination address, and
 * opens the tunnel or fails on the fixed 8-byte reply.
 */
#include "src/netfw/proxy/proxy_socks4.h"

#include "src/netfw/util/netfw_log.h"

namespace netfw::proxy {

using namespace proxy_struct;

proxy_socks4::proxy_socks4() : proxy_base(PROXY_TYPE_SOCKS4, "proxy_socks4") {}
proxy_socks4::~proxy_socks4() = default;

int proxy_socks4::GetRecvPacketLength() { return GetStage() == PROXY_STAGE_FIRST_SENT ? 8 : 0; }

bool proxy_socks4::SendProxyPacket() {
  if (GetStage() != PROXY_STAGE_FIRST_SENT) return false;
  return WithDstIpv4("SendProxyPacket", [this](const ProxyTransport::Ipv4& ip, uint16_t port) {
    // The port goes high byte first: 8601 is 0x2199 and is sent as 0x21, 0x99. The final zero ends
    // the empty user id.
    send_buffer_ = {0x04, 0x01, static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port & 0xFF),
                    ip[0], ip[1], ip[2], ip[3], 0x00};
    return SendProxyBuffer();
  });
}

bool proxy_socks4::RecvProxyPacket(const boost::system::error_code& error, std::size_t bytes) {
  if (!CheckReadResult(error, bytes)) return false;
  if (GetStage() != PROXY_STAGE_FIRST_SENT) return false;
  // CheckReadResult has confirmed all 8 bytes; 0x5A is the protocol's code for a granted request.
  if (recv_buffer_[0] != 0x00 || recv_buffer_[1] != 0x5A) {
    NETFW_LOG(kError, Fn("RecvProxyPacket"), "|proxy disconnected");
    DisConn();
    return false;
  }
  connSuccess();
  return true;
}

}  // namespace netfw::proxy
