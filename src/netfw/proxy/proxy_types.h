#pragma once
// Kinds of proxy a framework connection can dial through, and the stages of a handshake.

#include <cstdint>

namespace netfw {

enum enum_ProxyType : int32_t {
  PROXY_TYPE_NONE = 0,
  PROXY_TYPE_HTTP = 1,
  PROXY_TYPE_SOCKS4 = 2,
  PROXY_TYPE_SOCKS5 = 3,
};

namespace proxy::proxy_struct {

enum enum_ProxyStageType : int32_t {
  PROXY_STAGE_NEW = 0,
  PROXY_STAGE_FIRST_SENT = 1,     // SOCKS5 greeting, SOCKS4 request or HTTP CONNECT sent
  PROXY_STAGE_AUTH_SENT = 2,      // SOCKS5 user/password request sent
  PROXY_STAGE_CONNECT_SENT = 3,   // SOCKS5 connect request sent
  PROXY_STAGE_ESTABLISHED = 4,
  PROXY_STAGE_FAILED = 5,
};

}  // namespace proxy::proxy_struct
}  // namespace netfw
