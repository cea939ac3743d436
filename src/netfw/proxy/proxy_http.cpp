/*
 * Opens a tunnel with a single CONNECT request and one stage. The reply has no length known in
 * advance, so RecvProxyPacket keeps calling ReadMore with small counts until the blank line is in
 * the buffer, and then judges the status line.
 */
#include "src/netfw/proxy/proxy_http.h"

#include <cctype>
#include <cstring>

#include "src/netfw/util/netfw_log.h"
#include "src/netfw/util/text.h"

namespace netfw::proxy {

using namespace proxy_struct;

namespace {

// Bytes that can still be read without passing the end of "\r\n\r\n": as many as the
// terminator still lacks given how the reply read so far ends.
std::size_t BytesBeforeBlankLine(const std::vector<uint8_t>& r) {
  static const char kEnd[] = "\r\n\r\n";
  if (r.size() >= 4 && std::memcmp(r.data() + r.size() - 4, kEnd, 4) == 0) return 0;
  // Longest match first: an ending of "\r\n\r" lacks 1 byte, "\r\n" lacks 2 and "\r" lacks 3.
  // Testing "\r" first would ask for 3 bytes after "\r\n\r" and swallow 2 from the tunnel.
  for (std::size_t have = 3; have > 0; --have) {
    if (r.size() >= have && std::memcmp(r.data() + r.size() - have, kEnd, have) == 0) return 4 - have;
  }
  return 4;
}

// "HTTP/1.x 2xx ..." -> true.
bool IsSuccessStatusLine(const std::vector<uint8_t>& r) {
  const std::string text(r.begin(), r.end());
  if (text.compare(0, 5, "HTTP/") != 0) return false;
  const std::size_t blank = text.find(' ');
  // Three digits must fit after the blank. In "HTTP/1.1 200 OK" the blank is at 8, the digits at 9
  // to 11, and position 12 must end the code, so "2000" is refused.
  if (blank == std::string::npos || blank + 4 > text.size()) return false;
  return text[blank + 1] == '2' && std::isdigit(static_cast<unsigned char>(text[blank + 2])) &&
         std::isdigit(static_cast<unsigned char>(text[blank + 3])) &&
         (blank + 4 == text.size() || text[blank + 4] == ' ' || text[blank + 4] == '\r');
}

}  // namespace

proxy_http::proxy_http() : proxy_base(PROXY_TYPE_HTTP, "proxy_http") {}
proxy_http::~proxy_http() = default;

// Four bytes is the length of the terminator itself, so the first read cannot pass the end of a
// reply.
int proxy_http::GetRecvPacketLength() { return GetStage() == PROXY_STAGE_FIRST_SENT ? 4 : 0; }

bool proxy_http::SendProxyPacket() {
  if (GetStage() != PROXY_STAGE_FIRST_SENT) return false;
  const std::string dst = GetDstAddr(), user = GetProxyUser();
  std::string request;
  if (!user.empty()) {
    std::string encoded;
    if (!util::Base64Encode(user + ":" + GetProxyPwd(), encoded)) {
      NETFW_LOG(kError, Fn("SendProxyPacket"), "|proxy Base64 error!");
      DisConn();
      return false;
    }
    request = "CONNECT " + dst + " HTTP/1.0\r\nProxy-Authorization:Basic " + encoded + "\r\n\r\n";
    std::fill(encoded.begin(), encoded.end(), '\0');
  } else {
    request = "CONNECT " + dst + " HTTP/1.1\r\nUser-Agent: Mozilla/4.0\r\n\r\n";
  }
  send_buffer_.assign(request.begin(), request.end());
  // send_buffer_ has its own copy by now, so the local text can be overwritten; SendProxyCallback
  // wipes the other.
  std::fill(request.begin(), request.end(), '\0');
  return SendProxyBuffer();
}

bool proxy_http::RecvProxyPacket(const boost::system::error_code& error, std::size_t bytes) {
  if (!CheckReadResult(error, bytes)) return false;
  if (GetStage() != PROXY_STAGE_FIRST_SENT) return false;
  const std::size_t more = BytesBeforeBlankLine(recv_buffer_);
  if (more > 0) {
    // Tested before reading: 8190 bytes held with 4 still lacking would make 8194, above the limit
    // of 8192.
    if (recv_buffer_.size() + more > kMaxReplyLength) {
      NETFW_LOG(kError, Fn("RecvProxyPacket"), "|reply too long. length=" << recv_buffer_.size());
      DisConn();
      return false;
    }
    return ReadMore(more);
  }
  // The blank line has been found, so this search succeeds. A reply that is just the blank line
  // gives an empty status line and fails the test below.
  const std::size_t line_end = std::string(recv_buffer_.begin(), recv_buffer_.end()).find("\r\n");
  const std::vector<uint8_t> status_line(recv_buffer_.begin(), recv_buffer_.begin() + line_end);
  if (!IsSuccessStatusLine(status_line)) {
    NETFW_LOG(kError, Fn("RecvProxyPacket"), "|proxy disconnected");
    DisConn();
    return false;
  }
  connSuccess();
  return true;
}

}  // namespace netfw::proxy
