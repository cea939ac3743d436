/*
 * Talks to the server over one loopback socket: callers write frames directly, while a reader
 * thread started by Connect checks incoming frames and appends good ones to frames_. The first
 * failed read or broken frame ends that thread and sets end_. Waits sleep on changed_ and rescan
 * frames_ under mutex_, so a frame that arrived before the call is still found. frames_ is never
 * trimmed, so an earlier FrameCount can serve as a later skip.
 */
#include "testing/quote_server/quote_test_client.h"

#include <sys/socket.h>
#include <unistd.h>

#include "src/netfw/socket/frame_format.h"
#include "testing/framed_server/blocking_socket.h"
#include "testing/quote_server/quote_wire.h"

namespace qrvl_testing::quote {

int32_t QuoteTestClient::Frame::Int(size_t offset) const {
  if (offset + 4 > body.size()) return 0;
  return netfw::frame::GetInt32Le(&body[offset]);
}

// Both halves pass through uint32_t so that a low word with its top bit set is not sign-extended
// over the high one: low 0xFFFFFFFF with high 0 gives 4294967295, not -1.
int64_t QuoteTestClient::Frame::Int64(size_t offset) const {
  const uint64_t low = static_cast<uint32_t>(Int(offset));
  const uint64_t high = static_cast<uint32_t>(Int(offset + 4));
  return static_cast<int64_t>(low | (high << 32));
}

QuoteTestClient::~QuoteTestClient() { Close(); }

bool QuoteTestClient::Connect(uint16_t port) {
  fd_ = ConnectTo("127.0.0.1", port);
  if (fd_ < 0) return false;
  reader_ = std::thread([this] { ReadLoop(); });
  return true;
}

// The shutdown wakes a reader blocked in a read, and the join precedes close so that ReadLoop
// cannot touch a descriptor number already reused. A repeated call finds fd_ at -1 and does
// nothing.
void QuoteTestClient::Close() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  if (reader_.joinable()) reader_.join();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool QuoteTestClient::SendBytes(const std::string& bytes) { return fd_ >= 0 && WriteAll(fd_, bytes); }

bool QuoteTestClient::Send(int32_t type, int32_t req_id, int32_t sub_kind, int32_t command,
                           const std::string& text) {
  return SendBytes(ClientFrame(type, req_id, sub_kind, 93000, command, text));
}

bool QuoteTestClient::Login(const std::string& user, const std::string& password) {
  return Send(kMsgLogin, 1, 0, 0, "Version=1.20\nUserName=" + user + "\nPassword=" + password);
}

void QuoteTestClient::ReadLoop() {
  // Stays kClosed when a read fails, so a stream cut inside a frame also ends as kClosed and the
  // partial frame is not recorded.
  End end = End::kClosed;
  while (true) {
    char head[netfw::frame::kHeadLength];
    if (!ReadExactly(fd_, head, sizeof head)) break;
    const int32_t length = netfw::frame::GetInt32Le(head + 8);
    if (netfw::frame::GetInt32Le(head) != netfw::frame::kHeadFlag) {
      end = End::kBadFlag;
      break;
    }
    if (length < netfw::frame::kMinBodyLength) {
      end = End::kShortBody;
      break;
    }
    if (static_cast<uint32_t>(length) > netfw::frame::kDefaultMaxBodyLength) {
      end = End::kHugeLength;
      break;
    }
    Frame frame;
    frame.type = netfw::frame::GetInt32Le(head + 4);
    frame.body.assign(static_cast<size_t>(length), '\0');
    if (!ReadExactly(fd_, &frame.body[0], frame.body.size())) break;
    const uint32_t trailer =
        static_cast<uint32_t>(netfw::frame::GetInt32Le(&frame.body[frame.body.size() - 4]));
    if (trailer != netfw::frame::TrailerFor(length)) {
      end = End::kBadTrailer;
      break;
    }
    // The length in the head counts the trailer; dropping it here makes Int return 0 past the
    // payload instead of trailer bytes.
    frame.body.resize(frame.body.size() - netfw::frame::kTrailerLength);
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.push_back(std::move(frame));
    changed_.notify_all();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  end_ = end;
  changed_.notify_all();
}

// The predicate runs with mutex_ held, so it must not call Frames or FrameCount. Recorded frames
// are searched before end_ is tested: a match received before the stream ended is still returned,
// and otherwise the end cuts the wait short with nullopt.
std::optional<QuoteTestClient::Frame> QuoteTestClient::WaitFor(const Predicate& match, size_t skip,
                                                               std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::optional<Frame> found;
  changed_.wait_for(lock, timeout, [&] {
    for (size_t i = skip; i < frames_.size(); ++i) {
      if (match(frames_[i])) {
        found = frames_[i];
        return true;
      }
    }
    return end_ != End::kOpen;
  });
  return found;
}

std::optional<QuoteTestClient::Frame> QuoteTestClient::WaitForType(int32_t type, size_t skip) {
  return WaitFor([type](const Frame& f) { return f.type == type; }, skip);
}

std::optional<QuoteTestClient::Frame> QuoteTestClient::WaitForReply(int32_t command, int32_t req_id,
                                                                    size_t skip) {
  return WaitFor(
      [&](const Frame& f) { return f.type == kMsgCommand && f.command() == command && f.Int(0) == req_id; },
      skip);
}

// Returns kOpen when the timeout passes first.
QuoteTestClient::End QuoteTestClient::WaitForEnd(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return end_ != End::kOpen; });
  return end_;
}

std::vector<QuoteTestClient::Frame> QuoteTestClient::Frames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_;
}

size_t QuoteTestClient::FrameCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_.size();
}

}  // namespace qrvl_testing::quote
