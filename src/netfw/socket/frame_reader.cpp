/*
 * Keeps received bytes in one contiguous buffer, with begin_ to end_ as the unread part, so frames
 * are handed out without a copy. The caller gets space, commits what it read, then repeats Next
 * until it needs more. Handing out a frame just advances begin_; Reserve later reclaims that front
 * or grows the buffer.
 */
#include "src/netfw/socket/frame_reader.h"

#include <cstring>
#include <new>

#include "src/netfw/socket/frame_format.h"

namespace netfw::frame {

FrameReader::FrameReader(uint32_t max_body_length) : max_body_length_(max_body_length) {}

void FrameReader::Reset() {
  buffer_.reset();
  capacity_ = begin_ = end_ = 0;
}

bool FrameReader::Reserve(std::size_t bytes) {
  // Compacts when nothing is unread, the tail cannot hold the request or no write space is left.
  if (begin_ > 0 && (begin_ == end_ || capacity_ - begin_ < bytes || end_ == capacity_)) {
    // Move the unread bytes to the front.
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (capacity_ - begin_ >= bytes) return true;
  // Doubles from the current size: a 100012-byte frame in a 65536-byte buffer gives 131072.
  std::size_t capacity = capacity_ == 0 ? kInitialCapacity : capacity_;
  while (capacity < bytes) capacity *= 2;
  std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity]);
  if (!grown) return false;
  if (end_ > begin_) std::memcpy(grown.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  buffer_ = std::move(grown);
  capacity_ = capacity;
  return true;
}

char* FrameReader::WritableData() {
  if (end_ == capacity_ && !Reserve(end_ - begin_ + kHeadLength)) return nullptr;
  return buffer_.get() + end_;
}

FrameReader::Result FrameReader::Next(const char** frame, uint32_t* length, FrameError* error) {
  const std::size_t available = end_ - begin_;
  if (available < kHeadLength) {
    if (available == 0) begin_ = end_ = 0;
    return Result::kNeedMore;
  }
  const char* head = buffer_.get() + begin_;
  FrameError found;
  found.flag = GetInt32Le(head);
  found.type = GetInt32Le(head + 4);
  found.body_length = GetInt32Le(head + 8);
  // The minimum is tested first, so a negative length is rejected before the unsigned cast for the
  // cap.
  if (found.flag != kHeadFlag) found.kind = FrameError::kBadFlag;
  else if (found.body_length < kMinBodyLength) found.kind = FrameError::kShortBody;
  else if (static_cast<uint32_t>(found.body_length) > max_body_length_) found.kind = FrameError::kOverCap;
  if (found.kind != FrameError::kNone) {
    *error = found;
    return Result::kError;
  }
  const std::size_t frame_length = kHeadLength + static_cast<std::size_t>(found.body_length);
  if (available < frame_length) {
    // Makes room for the whole frame now, so later reads land behind the head and the frame stays
    // contiguous.
    if (!Reserve(frame_length)) {
      found.kind = FrameError::kNoMemory;
      *error = found;
      return Result::kError;
    }
    return Result::kNeedMore;
  }
  head = buffer_.get() + begin_;
  // For body length 8 the trailer on the wire is 0x5A3C96E9, and the mask turns it back into 8.
  const uint32_t trailer = static_cast<uint32_t>(GetInt32Le(head + frame_length - kTrailerLength));
  found.unmasked_trailer = trailer ^ kFrameTrailerMask;
  if (found.unmasked_trailer != static_cast<uint32_t>(found.body_length)) {
    found.kind = FrameError::kBadTrailer;
    *error = found;
    return Result::kError;
  }
  *frame = head;
  *length = static_cast<uint32_t>(frame_length);
  begin_ += frame_length;
  return Result::kFrame;
}

}  // namespace netfw::frame
