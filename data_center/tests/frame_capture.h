/*
 * Takes the place of the real send function in builder tests. Send parses a frame and appends it,
 * Take and TakeTexts hand over what has gathered and leave the capture empty, and Refuse makes
 * later sends fail without recording them.
 */
#pragma once
// Records the frames a builder sends, parsed as the quote server parses them.

#include <mutex>
#include <string>
#include <vector>

#include "src/netfw/socket/frame_format.h"
#include "testing/quote_server/quote_wire.h"

namespace data_center_testing {

struct SentFrame {
  int32_t type = 0;
  size_t length = 0;
  bool trailer_ok = false;
  qrvl_testing::quote::ClientMessage message;
};

class FrameCapture {
 public:
  // The length at byte 8 covers the body and the 4-byte trailer. A 33-byte frame holds 21 there:
  // the body takes bytes 12 to 28 and the trailer starts at 29.
  bool Send(const char* bytes, unsigned length) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (refuse_) return false;
    SentFrame f;
    f.length = length;
    f.type = netfw::frame::GetInt32Le(bytes + 4);
    const int32_t body_length = netfw::frame::GetInt32Le(bytes + 8);
    f.trailer_ok = netfw::frame::GetInt32Le(bytes + 8 + body_length) ==
                   static_cast<int32_t>(netfw::frame::TrailerFor(body_length));
    f.message = qrvl_testing::quote::ParseClientBody(
        f.type, std::string(bytes + 12, static_cast<size_t>(body_length) - 4));
    frames_.push_back(f);
    return true;
  }
  std::vector<SentFrame> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<SentFrame> out;
    out.swap(frames_);
    return out;
  }
  std::vector<std::string> TakeTexts() {
    std::vector<std::string> texts;
    // Take locks the mutex itself, so it must not be held here.
    for (const auto& f : Take()) texts.push_back(f.message.text);
    return texts;
  }
  void Refuse(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    refuse_ = on;
  }

 private:
  std::mutex mutex_;
  bool refuse_ = false;
  std::vector<SentFrame> frames_;
};

}  // namespace data_center_testing
