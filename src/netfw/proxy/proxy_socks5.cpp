/*
 * Runs the client side of a SOCKS5 handshake as rounds of one request and one reply: greeting,
 * user/password if the proxy picks it, then connect. The current stage selects the request
 * SendProxyPacket builds, the reply length GetRecvPacketLength gives and the checks
 * RecvProxyPacket applies, so the three switches must agree. A good reply sets the next stage
 * before BindProxyRead; a bad one ends in Refuse, which disconnects.
 */
#include "src/netfw/proxy/proxy_socks5.h"

#include "src/netfw/util/netfw_log.h"

namespace netfw::proxy {

using namespace proxy_struct;

namespace {
constexpr std::size_t kMaxCredentialLength = 255;  // one length byte each (RFC 1929)
}

proxy_socks5::proxy_socks5() : proxy_base(PROXY_TYPE_SOCKS5, "proxy_socks5") {}
proxy_socks5::~proxy_socks5() = default;

int proxy_socks5::GetRecvPacketLength() {
  switch (GetStage()) {
    case PROXY_STAGE_FIRST_SENT:
    case PROXY_STAGE_AUTH_SENT: return 2;
    // Version, reply, reserved and address type; the rest is read by the address type.
    case PROXY_STAGE_CONNECT_SENT: return 4;
    default: return 0;
  }
}

bool proxy_socks5::SendProxyPacket() {
  send_buffer_.clear();
  switch (GetStage()) {
    case PROXY_STAGE_FIRST_SENT:
      send_buffer_ = {0x05, 0x02, 0x00, 0x02};
      break;
    case PROXY_STAGE_AUTH_SENT: {
      const std::string user = GetProxyUser(), pwd = GetProxyPwd();
      // Checked before the casts to uint8_t below: a length of 256 would wrap to 0 and the proxy
      // would take the name's first byte for the password length.
      if (user.size() > kMaxCredentialLength || pwd.size() > kMaxCredentialLength) {
        NETFW_LOG(kError, Fn("SendProxyPacket"),
                  "|credentials too long. user_len=" << user.size() << ", pwd_len=" << pwd.size());
        DisConn();
        return false;
      }
      send_buffer_.push_back(0x01);
      send_buffer_.push_back(static_cast<uint8_t>(user.size()));
      send_buffer_.insert(send_buffer_.end(), user.begin(), user.end());
      send_buffer_.push_back(static_cast<uint8_t>(pwd.size()));
      send_buffer_.insert(send_buffer_.end(), pwd.begin(), pwd.end());
      break;
    }
    case PROXY_STAGE_CONNECT_SENT:
      return WithDstIpv4("SendProxyPacket", [this](const ProxyTransport::Ipv4& ip, uint16_t port) {
        // The port goes out high byte first: 443 is 0x01BB and becomes 0x01, 0xBB.
        send_buffer_ = {0x05, 0x01, 0x00, 0x01, ip[0], ip[1], ip[2], ip[3],
                        static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port & 0xFF)};
        return SendProxyBuffer();
      });
    default:
      return false;
  }
  return SendProxyBuffer();
}

bool proxy_socks5::Refuse() {
  NETFW_LOG(kError, Fn("RecvProxyPacket"), "|proxy disconnected");
  DisConn();
  return false;
}

bool proxy_socks5::RecvProxyPacket(const boost::system::error_code& error, std::size_t bytes) {
  if (!CheckReadResult(error, bytes)) return false;
  const std::vector<uint8_t>& r = recv_buffer_;
  switch (GetStage()) {
    case PROXY_STAGE_FIRST_SENT:
      if (r[0] != 0x05 || (r[1] != 0x00 && r[1] != 0x02)) return Refuse();
      SetProxyStage(r[1] == 0x02 ? PROXY_STAGE_AUTH_SENT : PROXY_STAGE_CONNECT_SENT);
      return BindProxyRead();
    case PROXY_STAGE_AUTH_SENT:
      if (r[0] != 0x01 || r[1] != 0x00) return Refuse();
      SetProxyStage(PROXY_STAGE_CONNECT_SENT);
      return BindProxyRead();
    case PROXY_STAGE_CONNECT_SENT: {
      if (r[0] != 0x05 || r[1] != 0x00) return Refuse();
      const uint8_t address_type = r[3];
      // The buffer's size tells how far the reply has come. With a 9-byte name this case runs at 4
      // bytes, at 5 once the length is in, and at 5 + 9 + 2 = 16 when complete.
      if (r.size() == 4) {
        // The bound address that closes the reply: IPv4, a length-prefixed name, or IPv6.
        if (address_type == 0x01) return ReadMore(4 + 2);
        if (address_type == 0x03) return ReadMore(1);
        if (address_type == 0x04) return ReadMore(16 + 2);
        return Refuse();
      }
      // The 2 is the port after the name, so even an empty name leaves bytes to read.
      if (address_type == 0x03 && r.size() == 5) return ReadMore(static_cast<std::size_t>(r[4]) + 2);
      connSuccess();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace netfw::proxy
