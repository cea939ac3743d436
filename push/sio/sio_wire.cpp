/*
 * Builds and reads text frames. Each builder concatenates a type digit, an optional namespace, an
 * optional ack id and JSON, with strings passing through JsonQuote. In the other direction
 * DecodeFrame looks at the first digit and hands a message to DecodeSioPacket, which reads the
 * remaining fields strictly left to right, and open data to DecodeOpenData. JSON is parsed in one
 * place, ParseJson, so the same strictness and nesting limit apply to each reader. A refused input
 * ends in false and a fixed reason that never quotes the input. Nothing is kept between calls.
 */
#include "push/sio/sio_wire.h"

#include <json/json.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <sstream>

#include "base/text/json_text.h"

namespace sio {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Namespace prefix of a socket.io packet: nothing for "/", "/nsp," otherwise.
std::string NspPrefix(const std::string& nsp) {
  if (nsp.empty() || nsp == "/") return std::string();
  return nsp + ",";
}

// The enumerators are the ASCII digits themselves, so the casts append readable characters: kEvent
// with "/client" gives "42/client,", and with "/" just "42".
std::string Message(SioType type, const std::string& nsp) {
  std::string out;
  out += static_cast<char>(EioType::kMessage);
  out += static_cast<char>(type);
  out += NspPrefix(nsp);
  return out;
}

// Strict JSON: no comments, no trailing text, nesting capped. jsoncpp reports a nesting past its
// limit by throwing; that is a malformed input like any other here.
bool ParseJson(const std::string& text, Json::Value* out, std::string* error) {
  Json::CharReaderBuilder builder;
  // strictMode writes the whole group of settings, so it has to run before the three overrides
  // below, or it would undo them.
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder.settings_["stackLimit"] = kMaxJsonDepth;
  // A repeated key does not fail the parse, though strict mode alone would refuse it.
  builder.settings_["rejectDupKeys"] = false;
  builder.settings_["strictRoot"] = false;  // an ack or a connect error may carry a bare string
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), out, &errors)) {
      *error = "invalid JSON";
      return false;
    }
  } catch (const std::exception&) {
    *error = "JSON nested too deeply";
    return false;
  }
  return true;
}

// Produces compact one-line JSON with non-ASCII characters left as UTF-8. The text is rebuilt from
// the parsed value, so it can differ from the bytes received: {"b":1, "a":2} comes back as
// {"a":2,"b":1}.
std::string WriteJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value);
}

bool Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

// `pos` points just past the Engine.IO digit. The fields have no separators of their own beyond
// the namespace's comma, so their order matters: type, namespace, ack id, then all the rest as
// JSON. On failure `out` may be partly filled and must not be used.
bool DecodeSioPacket(const std::string& text, size_t pos, SioPacket* out, std::string* error) {
  if (pos >= text.size()) return Fail(error, "empty socket.io packet");
  const char type = text[pos++];
  // This range check is what makes the cast below yield a declared enumerator.
  if (type < '0' || type > '4') return Fail(error, "unknown socket.io packet type");
  out->type = static_cast<SioType>(type);
  out->nsp = "/";
  if (pos < text.size() && text[pos] == '/') {
    const size_t comma = text.find(',', pos);
    // The comma may be absent when nothing follows the namespace, so "41/client" reads the same as
    // "41/client,".
    const size_t end = comma == std::string::npos ? text.size() : comma;
    // The length includes the leading slash.
    if (end - pos > kMaxNamespaceBytes) return Fail(error, "namespace too long");
    out->nsp = text.substr(pos, end - pos);
    pos = comma == std::string::npos ? end : comma + 1;
  }
  out->has_ack_id = false;
  out->ack_id = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    out->has_ack_id = true;
    out->ack_id = out->ack_id * 10 + static_cast<uint64_t>(text[pos] - '0');
    // Checked after each digit, so the value before the next multiplication is at most 4294967295
    // and the 64-bit sum cannot wrap, however many digits arrive. 4294967295 passes and 4294967296
    // is refused.
    if (out->ack_id > kMaxAckId) return Fail(error, "ack id out of range");
    ++pos;
  }
  const std::string json = text.substr(pos);
  // Cleared so that a Frame used for several packets shows nothing of the one before.
  out->event.clear();
  out->args.clear();
  out->data.clear();
  switch (out->type) {
    case SioType::kDisconnect:
      if (!json.empty()) return Fail(error, "disconnect with data");
      return true;
    case SioType::kConnect:
    case SioType::kConnectError: {
      if (json.empty()) return true;
      Json::Value value;
      if (!ParseJson(json, &value, error)) return false;
      if (!value.isObject() && !value.isString()) return Fail(error, "connect data is not an object");
      // Kept exactly as received, unlike event arguments, which WriteJson rewrites.
      out->data = json;
      return true;
    }
    case SioType::kEvent:
    case SioType::kAck: {
      Json::Value value;
      // An event or ack must carry data: a bare "42" leaves an empty text here, which fails as
      // invalid JSON.
      if (!ParseJson(json, &value, error)) return false;
      if (!value.isArray()) return Fail(error, "event data is not an array");
      Json::ArrayIndex first = 0;
      if (out->type == SioType::kEvent) {
        if (value.empty() || !value[0].isString()) return Fail(error, "event without a name");
        out->event = value[0].asString();
        first = 1;
      }
      // The event name is not counted: an event array of 17 elements has 16 arguments and passes.
      // The subtraction cannot wrap, because an event array was found non-empty above.
      if (value.size() - first > kMaxEventArguments) return Fail(error, "too many event arguments");
      for (Json::ArrayIndex i = first; i < value.size(); ++i) out->args.push_back(WriteJson(value[i]));
      return true;
    }
  }
  return Fail(error, "unknown socket.io packet type");
}

}  // namespace

std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // The unsigned type keeps bytes from 0x80 up positive, so the shift below gives an index of 0 to
  // 15. "+" is 0x2B and becomes "%2B".
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

// `out` is emptied first, so it must not be the same string as `text`. After a failure it holds
// what was decoded before the broken escape.
bool PercentDecode(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    // Two more characters must follow the percent sign: in "ab%2" it stands at index 2 and the
    // size is 4, so the escape is cut.
    if (i + 2 >= text.size()) return false;
    const int hi = HexValue(text[i + 1]);
    const int lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// The map yields its pairs in key order, so equal queries give equal text whatever order they were
// filled in.
std::string HandshakeResource(const std::map<std::string, std::string>& query) {
  std::string out = kHandshakePath;
  for (const auto& pair : query) out += "&" + PercentEncode(pair.first) + "=" + PercentEncode(pair.second);
  return out;
}

std::string EncodeOpen(const OpenData& open) {
  return std::string(1, static_cast<char>(EioType::kOpen)) + "{\"sid\":" + JsonQuote(open.sid) +
         ",\"upgrades\":[],\"pingInterval\":" + std::to_string(open.ping_interval_ms) +
         ",\"pingTimeout\":" + std::to_string(open.ping_timeout_ms) +
         ",\"maxPayload\":" + std::to_string(open.max_payload) + "}";
}

std::string EncodePing() { return std::string(1, static_cast<char>(EioType::kPing)); }
std::string EncodePong() { return std::string(1, static_cast<char>(EioType::kPong)); }
std::string EncodeClose() { return std::string(1, static_cast<char>(EioType::kClose)); }

// `json_data` goes in unquoted and unchecked; the caller must pass valid JSON or nothing.
std::string EncodeConnect(const std::string& nsp, const std::string& json_data) {
  return Message(SioType::kConnect, nsp) + json_data;
}

std::string EncodeConnectError(const std::string& nsp, const std::string& json_data) {
  return Message(SioType::kConnectError, nsp) + json_data;
}

std::string EncodeDisconnect(const std::string& nsp) { return Message(SioType::kDisconnect, nsp); }

std::string EncodeStringEvent(const std::string& nsp, const std::string& name, const std::string& payload,
                              const uint64_t* ack_id) {
  std::string out = Message(SioType::kEvent, nsp);
  // The id sits between the namespace and the bracket, where the decoder collects digits until the
  // first other character.
  if (ack_id) out += std::to_string(*ack_id);
  return out + "[" + JsonQuote(name) + "," + JsonQuote(payload) + "]";
}

std::string EncodeStringAck(const std::string& nsp, uint64_t ack_id, const std::string& payload) {
  return Message(SioType::kAck, nsp) + std::to_string(ack_id) + "[" + JsonQuote(payload) + "]";
}

// `out->packet` is written only for a message; with another type it keeps whatever an earlier call
// left there.
bool DecodeFrame(const std::string& text, Frame* out, std::string* error) {
  if (text.empty()) return Fail(error, "empty frame");
  if (text.size() > kMaxFrameBytes) return Fail(error, "frame too large");
  const char type = text[0];
  if (type < '0' || type > '4') return Fail(error, "unknown Engine.IO packet type");
  out->type = static_cast<EioType>(type);
  out->data.clear();
  if (out->type != EioType::kMessage) {
    out->data = text.substr(1);
    if (out->type == EioType::kOpen) {
      OpenData open;
      // Only the verdict is used here; the parsed values go away with the local. A caller that
      // needs them runs DecodeOpenData on `data`.
      return DecodeOpenData(out->data, &open, error);
    }
    return true;
  }
  return DecodeSioPacket(text, 1, &out->packet, error);
}

// Everything required is checked before the first assignment, so `out` is unchanged on failure.
bool DecodeOpenData(const std::string& json, OpenData* out, std::string* error) {
  Json::Value value;
  if (!ParseJson(json, &value, error)) return false;
  if (!value.isObject()) return Fail(error, "open data is not an object");
  // Looking up a missing key adds a null member, which then fails the type checks below. Adding
  // members does not move existing ones, so the earlier references stay valid.
  const Json::Value& sid = value["sid"];
  const Json::Value& interval = value["pingInterval"];
  const Json::Value& timeout = value["pingTimeout"];
  if (!sid.isString() || !interval.isUInt() || !timeout.isUInt()) return Fail(error, "open data incomplete");
  out->sid = sid.asString();
  out->ping_interval_ms = interval.asUInt();
  out->ping_timeout_ms = timeout.asUInt();
  const Json::Value& payload = value["maxPayload"];
  // Optional: if absent or of another type, `out` keeps its value, 1000000 in a fresh OpenData.
  if (payload.isUInt()) out->max_payload = payload.asUInt();
  return true;
}

// Works on a bare literal because ParseJson accepts any root value: the argument text "eyJh" with
// its quotes yields eyJh without them. `out` is unchanged on failure.
bool JsonStringValue(const std::string& json, std::string* out) {
  Json::Value value;
  std::string error;
  if (!ParseJson(json, &value, &error) || !value.isString()) return false;
  *out = value.asString();
  return true;
}

}  // namespace sio
