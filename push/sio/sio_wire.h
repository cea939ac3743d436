#pragma once
// What the push link puts on the wire: socket.io (protocol 5) packets carried in Engine.IO
// (revision 4) packets, one text WebSocket frame each. Both the client and the test push server
// build and read their frames with these functions, so the two cannot drift apart; the golden
// byte tests hold them to the written protocol.
//
// Engine.IO packet = one type digit + data:
//   "0" open (JSON handshake data), "1" close, "2" ping, "3" pong, "4" message.
// socket.io packet (inside an Engine.IO message) = type digit, then "/nsp," unless the namespace
// is the default "/", then an optional decimal ack id, then optional JSON data:
//   "0" connect, "1" disconnect, "2" event, "3" ack, "4" connect error.
//   Binary events and acks (types 5 and 6) are not spoken here.
//
// Thread safety: plain functions on values; safe from any thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sio {

// The path and fixed query of the handshake; the caller's query pairs follow after "&".
constexpr char kHandshakePath[] = "/socket.io/?EIO=4&transport=websocket";

// Caps on what the other end sends.
constexpr size_t kMaxFrameBytes = size_t{1} << 20;     // a larger frame ends the link
constexpr size_t kMaxEventArguments = 16;              // event arrays longer than this are dropped
constexpr int kMaxJsonDepth = 32;                      // nesting of an event's JSON data
constexpr uint64_t kMaxAckId = 0xFFFFFFFFull;          // ack ids above this are malformed
constexpr size_t kMaxNamespaceBytes = 256;

// Engine.IO packet types.
enum class EioType : char {
  kOpen = '0',
  kClose = '1',
  kPing = '2',
  kPong = '3',
  kMessage = '4',
};

// socket.io packet types.
enum class SioType : char {
  kConnect = '0',
  kDisconnect = '1',
  kEvent = '2',
  kAck = '3',
  kConnectError = '4',
};

// The Engine.IO open packet's data.
struct OpenData {
  std::string sid;
  uint32_t ping_interval_ms = 25000;
  uint32_t ping_timeout_ms = 20000;
  uint32_t max_payload = 1000000;
};

// One socket.io packet. `nsp` is "/" for the default namespace. For kEvent, `args` holds the
// JSON text of every array element after the event name, and `event` the name. For kAck,
// `args` holds the JSON text of each element. For kConnect, kConnectError, `data` holds the JSON
// object text (may be empty).
struct SioPacket {
  SioType type = SioType::kEvent;
  std::string nsp = "/";
  bool has_ack_id = false;
  uint64_t ack_id = 0;
  std::string event;
  std::vector<std::string> args;
  std::string data;
};

// One decoded text frame.
struct Frame {
  EioType type = EioType::kMessage;
  std::string data;  // what follows the type digit (ping/pong probes, open JSON)
  SioPacket packet;  // kMessage only
};

// ---- Building frames ----------------------------------------------------------------------

// "/socket.io/?EIO=4&transport=websocket&k1=v1&k2=v2", each key and value percent-encoded
// (everything but A-Z a-z 0-9 - . _ ~ becomes %XX, upper-case hex).
std::string HandshakeResource(const std::map<std::string, std::string>& query);
std::string PercentEncode(const std::string& text);
// Reverses PercentEncode ("+" stays "+"); false on a broken escape.
bool PercentDecode(const std::string& text, std::string* out);

std::string EncodeOpen(const OpenData& open);
std::string EncodePing();
std::string EncodePong();
std::string EncodeClose();
// "40" or "40/client," with optional JSON data ("40/client,{\"sid\":\"x\"}").
std::string EncodeConnect(const std::string& nsp, const std::string& json_data = std::string());
std::string EncodeConnectError(const std::string& nsp, const std::string& json_data);
std::string EncodeDisconnect(const std::string& nsp);
// An event whose one argument is the string `payload`: 42/client,7["name","payload"].
std::string EncodeStringEvent(const std::string& nsp, const std::string& name, const std::string& payload,
                              const uint64_t* ack_id = nullptr);
// An ack of id with one string argument: 43/client,7["payload"].
std::string EncodeStringAck(const std::string& nsp, uint64_t ack_id, const std::string& payload);

// ---- Reading frames -----------------------------------------------------------------------

// Decodes one text frame. False with `error` set (a short reason, without the frame's text) on
// anything malformed: unknown type, cut or invalid JSON, a namespace or ack id out of bounds,
// an event without a string name, too many arguments.
bool DecodeFrame(const std::string& text, Frame* out, std::string* error);
// The open packet's JSON data; false when a field is missing or of the wrong type.
bool DecodeOpenData(const std::string& json, OpenData* out, std::string* error);
// The text of a JSON string literal, or false when `json` is not one.
bool JsonStringValue(const std::string& json, std::string* out);

}  // namespace sio
