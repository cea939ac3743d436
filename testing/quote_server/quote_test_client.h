#pragma once
// A raw-socket client of the quote server for tests: it writes client frames and reads the
// server's frames on a thread of its own, checking each head and trailer the way the
// framework's reader does, and records how the stream ended.
//
// Thread safety: every public method may be called from any thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qrvl_testing::quote {

class QuoteTestClient {
 public:
  // How the server's stream ended, as the client saw it.
  enum class End { kOpen, kClosed, kBadFlag, kShortBody, kHugeLength, kBadTrailer };

  struct Frame {
    int32_t type = 0;
    std::string body;  // without the trailer
    int32_t Int(size_t offset) const;  // int32 at a body offset; 0 past the end
    int64_t Int64(size_t offset) const;
    int32_t command() const { return Int(12); }  // of a 10020 reply
  };
  using Predicate = std::function<bool(const Frame&)>;

  QuoteTestClient() = default;
  ~QuoteTestClient();
  QuoteTestClient(const QuoteTestClient&) = delete;
  QuoteTestClient& operator=(const QuoteTestClient&) = delete;

  bool Connect(uint16_t port);
  // Shuts the socket down and joins the reader.
  void Close();

  bool SendBytes(const std::string& bytes);
  bool Send(int32_t type, int32_t req_id, int32_t sub_kind, int32_t command, const std::string& text);
  bool Login(const std::string& user = "olh_qhamqp", const std::string& password = "sek_tandor_qlm");

  // Waits for a frame received after the first `skip` frames that satisfies `match`; bounded.
  std::optional<Frame> WaitFor(const Predicate& match, size_t skip = 0,
                               std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::optional<Frame> WaitForType(int32_t type, size_t skip = 0);
  std::optional<Frame> WaitForReply(int32_t command, int32_t req_id, size_t skip = 0);
  // Waits until the stream ends; returns how.
  End WaitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<Frame> Frames() const;
  size_t FrameCount() const;

 private:
  void ReadLoop();

  int fd_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Frame> frames_;
  End end_ = End::kOpen;
};

}  // namespace qrvl_testing::quote
