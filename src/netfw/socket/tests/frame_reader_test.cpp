/*
 * Drives the frame reader with byte streams held in memory, so framing is checked without sockets
 * or threads. Feed copies a piece into the reader's own buffer, commits it and takes out every
 * complete frame before offering more. The tests vary the piece size, check how malformed frames
 * are classified and confirm that a warmed-up buffer stays where it is.
 */
#include "src/netfw/socket/frame_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/netfw/socket/frame_format.h"

namespace netfw::frame {
namespace {

// Feeds `stream` in pieces of `chunk` bytes and collects frames until the first error.
struct Outcome {
  std::vector<std::string> frames;
  FrameError error;
};

Outcome Feed(FrameReader& reader, const std::string& stream, size_t chunk) {
  Outcome out;
  size_t pos = 0;
  while (pos < stream.size()) {
    char* space = reader.WritableData();
    // The piece is also limited by the reader's free space, so a large chunk may go in over
    // several rounds.
    const size_t n = std::min({chunk, reader.WritableSize(), stream.size() - pos});
    std::memcpy(space, stream.data() + pos, n);
    reader.Commit(n);
    pos += n;
    const char* frame = nullptr;
    uint32_t length = 0;
    // One commit can complete several frames, so keep asking until the reader needs more bytes.
    while (true) {
      const auto result = reader.Next(&frame, &length, &out.error);
      if (result == FrameReader::Result::kNeedMore) break;
      if (result == FrameReader::Result::kError) return out;
      // Copy the frame now, since its bytes may be overwritten by later pieces.
      out.frames.emplace_back(frame, length);
    }
  }
  return out;
}

TEST(FrameReaderTest, WholeFramesWhateverTheChunking) {
  const std::vector<std::string> frames = {BuildFrame(1, ""), BuildFrame(2, std::string(100, 'a')),
                                           BuildFrame(3, std::string(200000, 'b')), BuildFrame(4, "tail")};
  std::string stream;
  for (const auto& f : frames) stream += f;
  for (size_t chunk : {size_t(1), size_t(7), size_t(12), size_t(4096), stream.size()}) {
    FrameReader reader(kDefaultMaxBodyLength);
    const Outcome out = Feed(reader, stream, chunk);
    EXPECT_EQ(out.error.kind, FrameError::kNone) << chunk;
    EXPECT_EQ(out.frames, frames) << "chunk " << chunk;
  }
}

// The head cases carry no body bytes, so their errors must come from the head alone. The body
// length includes the 4-byte trailer: "abc" gives 3 + 4 = 7, and a length of 3 is too short to be
// valid.
TEST(FrameReaderTest, BadHeadsAreJudgedBeforeTheBodyArrives) {
  auto head = [](int32_t flag, int32_t body_length) {
    std::string h(kHeadLength, '\0');
    PutInt32Le(&h[0], flag);
    PutInt32Le(&h[4], 77);
    PutInt32Le(&h[8], body_length);
    return h;
  };
  std::string bad_trailer = BuildFrame(5, "abc");
  bad_trailer.back() ^= 1;
  const struct {
    std::string stream;
    FrameError::Kind kind;
    int32_t body_length;
  } cases[] = {
      {head(0, 9), FrameError::kBadFlag, 9},
      {head(-1, 3), FrameError::kShortBody, 3},
      {head(-1, 0), FrameError::kShortBody, 0},
      {head(-1, -5), FrameError::kShortBody, -5},
      {head(-1, 1025), FrameError::kOverCap, 1025},
      {head(-1, 0x7FFFFFFF), FrameError::kOverCap, 0x7FFFFFFF},
      {bad_trailer, FrameError::kBadTrailer, 7},
  };
  for (const auto& c : cases) {
    FrameReader reader(1024);
    // The valid frame in front must still be delivered before the error is reported.
    const Outcome out = Feed(reader, BuildFrame(9, "ok") + c.stream, 5);
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_EQ(out.error.kind, c.kind) << c.body_length;
    EXPECT_EQ(out.error.body_length, c.body_length);
  }
  FrameReader reader(1024);
  // The trailer is little-endian, so flipping the lowest bit of its last byte changes bit 24, and
  // the unmasked value differs from 7 by 0x01000000.
  EXPECT_EQ(Feed(reader, bad_trailer, 100).error.unmasked_trailer, 7u ^ 0x01000000u);
}

TEST(FrameReaderTest, MemoryIsReusedOnceWarm) {
  FrameReader reader(kDefaultMaxBodyLength);
  const std::string frame = BuildFrame(1, std::string(300, 'z'));
  std::string stream;
  for (int i = 0; i < 1000; ++i) stream += frame;
  Feed(reader, stream, 1000);
  // The first pass has let the buffer grow as far as it needs. Both passes end on a frame
  // boundary, so the two addresses can be compared.
  const char* space = reader.WritableData();
  const Outcome out = Feed(reader, stream, 1000);
  EXPECT_EQ(out.frames.size(), 1000u);
  EXPECT_EQ(reader.WritableData(), space) << "the buffer moved although nothing bigger arrived";
}

}  // namespace
}  // namespace netfw::frame
