#pragma once
// Helpers for the answer-decoder tests: a little-endian body writer, the frames that carry a
// push or a command reply through the real dispatch, and a recorder of the last answer a
// named callback received.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/net/quote_types.h"
#include "data_center/net/recv_dispatch.h"
#include "src/netfw/socket/frame_format.h"

namespace data_center_testing {

class BodyWriter {
 public:
  BodyWriter& I16(int16_t v) { return Raw(&v, 2); }
  BodyWriter& I32(int32_t v) { return Raw(&v, 4); }
  BodyWriter& U32(uint32_t v) { return Raw(&v, 4); }
  BodyWriter& I64(int64_t v) { return Raw(&v, 8); }
  BodyWriter& Zeros(size_t n) {
    bytes_.append(n, '\0');
    return *this;
  }
  BodyWriter& Text(const std::string& text, size_t width) {
    std::string field(width, '\0');
    std::memcpy(&field[0], text.data(), text.size() < width ? text.size() : width);
    bytes_ += field;
    return *this;
  }
  BodyWriter& Bytes(const std::string& b) {
    bytes_ += b;
    return *this;
  }
  // Pads with zeros up to an absolute length.
  BodyWriter& PadTo(size_t length) {
    if (bytes_.size() < length) bytes_.append(length - bytes_.size(), '\0');
    return *this;
  }
  const std::string& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  BodyWriter& Raw(const void* p, size_t n) {
    bytes_.append(static_cast<const char*>(p), n);  // the test hosts are little-endian
    return *this;
  }
  std::string bytes_;
};

inline void DispatchPush(int32_t type, const std::string& contents) {
  data_center::net::DispatchByMsgType(netfw::frame::BuildFrame(type, contents));
}

// A command reply: the 16-byte reply head (request id, result word, time, command) then `rest`.
inline std::string ReplyBody(int32_t req_id, int32_t result, int32_t command, const std::string& rest) {
  BodyWriter w;
  w.I32(req_id).I32(result).I32(0).I32(command).Bytes(rest);
  return w.bytes();
}

inline void DispatchReply(const std::string& reply_body) {
  DispatchPush(data_center::net::HQ_MSG_COMMAND, reply_body);
}

// The answers one callback name received, kept per answer type; Reset between cases.
template <class Ans, class Req>
struct AnswerRecorder {
  struct Entry {
    Ans ans;
    data_center::structs::ResultMsg result;
  };
  static std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
  }
  static void On(const Ans& ans, const Req&, const data_center::structs::ResultMsg& result) {
    Entries().push_back({ans, result});
  }
  static void Register(const char* name) {
    data_center::DataCenterManager::GetInstance()->RegCallback(&On, name);
    Entries().clear();
  }
};

}  // namespace data_center_testing
