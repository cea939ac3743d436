#pragma once
// Types shared by the framework's TCP connections, their manager and the manager's users.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "src/netfw/proxy/proxy_types.h"
#include "src/netfw/socket/frame_format.h"

namespace boost::asio {
class io_context;
}

namespace netfw {

enum enum_ConnStatus : int32_t {
  CONN_STATUS_CONNECTED = 0,
  CONN_STATUS_CONNECTING = 1,
  CONN_STATUS_DISCONNECTED = 2,
};

namespace connection {

// One whole received frame, head included (len = body length + 12); valid only during the call.
using RecvDataCallback = std::function<void(long conn_id, const char* data, unsigned int len)>;
// Completion of one Send/DirectSend request.
using SendDataCallback = std::function<void(long conn_id, long req_id, bool success)>;
using ConnStatusCallback = std::function<void(long conn_id, enum_ConnStatus status)>;
// Nothing was sent for the heartbeat interval: the owner should send its heartbeat frame.
using HeartbeatCallback = std::function<void(long conn_id)>;
// Wall-clock seconds; injectable so that tests can drive the heartbeat and silence rules.
using Clock = std::function<int64_t()>;

class HostResolver;
// Makes one connection's name resolver on the I/O context; injectable for tests.
using ResolverFactory = std::function<std::unique_ptr<HostResolver>(boost::asio::io_context&)>;

// Settings of every connection of a manager.
struct ConnectionSettings {
  // Received heads announcing a longer body close the link instead of allocating it.
  uint32_t max_body_length = frame::kDefaultMaxBodyLength;
  // Time allowed for the name lookup, the TCP connect and the proxy handshake together.
  std::chrono::milliseconds connect_deadline{15000};
  // Send/DirectSend refuse once more than this many bytes wait to be written on the link (a
  // peer that stops reading must not grow the client without bound), and accept again once
  // the backlog is below half of it.
  std::size_t max_queued_send_bytes = 4 * 1024 * 1024;
  // Empty: the system calendar clock.
  Clock clock;
  // Empty: the system's resolver.
  ResolverFactory resolver;
};

constexpr int64_t kHeartbeatAfterSeconds = 30;
constexpr int64_t kSilenceLimitSeconds = 300;
// ReConnect dials while the counter is at most this value.
constexpr int kMaxReconnectCounter = 3;

}  // namespace connection
}  // namespace netfw
