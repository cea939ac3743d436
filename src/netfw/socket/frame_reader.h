#pragma once
// Cuts a received byte stream into whole quote frames. Bytes are read straight into the
// reader's buffer (WritableSpace, then Commit); Next hands out each complete frame in place,
// head included. A head is judged as soon as its 12 bytes are in: a wrong flag, a body too
// short for its trailer or longer than the cap is an error before any memory is set aside for
// it; a body whose trailer does not match its length is an error once it is in. After an
// error the stream is unusable. Memory grows to the largest frame seen and is then reused, so
// a warm reader does not allocate.
//
// Thread safety: none; one reader belongs to one connection's I/O steps.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace netfw::frame {

struct FrameError {
  enum Kind { kNone, kBadFlag, kShortBody, kOverCap, kBadTrailer, kNoMemory };
  Kind kind = kNone;
  int32_t flag = 0;
  int32_t type = 0;
  int32_t body_length = 0;
  uint32_t unmasked_trailer = 0;  // kBadTrailer: the trailer taken back through the mask
};

class FrameReader {
 public:
  static constexpr std::size_t kInitialCapacity = 64 * 1024;

  explicit FrameReader(uint32_t max_body_length);

  // Where the next read may write; empty (null, 0) only when memory could not be had.
  char* WritableData();
  std::size_t WritableSize() const { return capacity_ - end_; }
  void Commit(std::size_t bytes) { end_ += bytes; }

  enum class Result { kFrame, kNeedMore, kError };
  // On kFrame, `frame` and `length` (body length + 12) stay valid until the next call.
  Result Next(const char** frame, uint32_t* length, FrameError* error);

  // Frees the memory and forgets buffered bytes (a new link starts clean).
  void Reset();

 private:
  bool Reserve(std::size_t bytes);  // room for `bytes` from begin_, keeping buffered bytes

  const uint32_t max_body_length_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // first byte not yet handed out
  std::size_t end_ = 0;    // one past the last byte read
};

}  // namespace netfw::frame
