#pragma once
// Helpers for the answer-decoder tests: a little-endian body writer, the frames that carry a
// push or a command reply through the real dispatch, and a recorder of the last answer a
// named callback received.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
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

// The answers of one answer type, whichever callback name they came through. Every test of a
// name registers this same function (the registry keeps the first registration of a name).
// Entries() is for a test whose decoders run on its own thread; Snapshot() and WaitFor() for
// answers that arrive on the data worker.
template <class Ans, class Req>
struct AnswerRecorder {
  struct Entry {
    Ans ans;
    Req req;
    data_center::structs::ResultMsg result;
  };
  static std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
  }
  static void On(const Ans& ans, const Req& req, const data_center::structs::ResultMsg& result) {
    std::lock_guard<std::mutex> lock(Mutex());
    Entries().push_back({ans, req, result});
    Changed().notify_all();
  }
  static void Register(const char* name) {
    data_center::DataCenterManager::GetInstance()->RegCallback(&On, name);
    std::lock_guard<std::mutex> lock(Mutex());
    Entries().clear();
  }
  static std::vector<Entry> Snapshot() {
    std::lock_guard<std::mutex> lock(Mutex());
    return Entries();
  }
  static bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(Mutex());
    return Changed().wait_for(lock, std::chrono::seconds(10), [&] { return Entries().size() >= n; });
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::condition_variable& Changed() {
    static std::condition_variable c;
    return c;
  }
};

}  // namespace data_center_testing
