// Arbitrary bytes, fed in pieces whose sizes the input chooses, must never crash the frame
// reader or hand out a frame that breaks the frame rules.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "src/netfw/socket/frame_format.h"
#include "src/netfw/socket/frame_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t chunk = 1 + data[0] % 64;
  netfw::frame::FrameReader reader(1 << 16);
  size_t pos = 1;
  while (pos < size) {
    char* space = reader.WritableData();
    if (space == nullptr) return 0;
    size_t n = chunk < size - pos ? chunk : size - pos;
    if (n > reader.WritableSize()) n = reader.WritableSize();
    std::memcpy(space, data + pos, n);
    reader.Commit(n);
    pos += n;
    while (true) {
      const char* frame = nullptr;
      uint32_t length = 0;
      netfw::frame::FrameError error;
      const auto result = reader.Next(&frame, &length, &error);
      if (result == netfw::frame::FrameReader::Result::kNeedMore) break;
      if (result == netfw::frame::FrameReader::Result::kError) return 0;
      const int32_t body = netfw::frame::GetInt32Le(frame + 8);
      if (netfw::frame::GetInt32Le(frame) != -1 || body < 4 || length != static_cast<uint32_t>(body) + 12) abort();
    }
  }
  return 0;
}
