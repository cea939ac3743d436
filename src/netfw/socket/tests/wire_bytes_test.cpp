// The bytes on the wire, written out by hand. The round-trip tests build and read frames with
// the same helpers, so a change made on both sides at once (byte order, trailer mask) passes
// them while no deployed server would understand us; these literals do not move with the code.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "src/netfw/socket/frame_format.h"
#include "src/netfw/socket/frame_reader.h"
#include "testing/framed_server/blocking_socket.h"
#include "testing/framed_server/netfw_client_harness.h"

namespace netfw::connection {
namespace {

std::string Bytes(std::initializer_list<unsigned char> values) {
  return std::string(values.begin(), values.end());
}

// Type 0x01020304 carrying "AB": head, then the two bytes, then the trailer. The body is six
// bytes long; 6 ^ 0x5A3C96E1 = 0x5A3C96E7, stored least significant byte first.
const std::string kHead = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x06, 0x00, 0x00, 0x00});
const std::string kTrailer = Bytes({0xE7, 0x96, 0x3C, 0x5A});
const std::string kFrame = kHead + "AB" + kTrailer;

TEST(WireBytesTest, BuiltFrameMatchesTheLiteralBytes) {
  EXPECT_EQ(frame::BuildFrame(0x01020304, "AB"), kFrame);
  // An empty frame is a head announcing four bytes and the trailer 4 ^ mask alone.
  EXPECT_EQ(frame::BuildFrame(7, ""), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00,
                                             0x00, 0xE5, 0x96, 0x3C, 0x5A}));
}

TEST(WireBytesTest, ReaderAcceptsTheLiteralFrameAndRejectsAnotherMask) {
  struct Case {
    std::string stream;
    bool accepted;
  };
  const Case cases[] = {
      {kFrame, true},
      // Trailer stored most significant byte first.
      {kHead + "AB" + Bytes({0x5A, 0x3C, 0x96, 0xE7}), false},
      // The body length itself, unmasked.
      {kHead + "AB" + Bytes({0x06, 0x00, 0x00, 0x00}), false},
  };
  for (const Case& c : cases) {
    frame::FrameReader reader(1024);
    std::memcpy(reader.WritableData(), c.stream.data(), c.stream.size());
    reader.Commit(c.stream.size());
    const char* data = nullptr;
    uint32_t length = 0;
    frame::FrameError error;
    const auto result = reader.Next(&data, &length, &error);
    if (c.accepted) {
      ASSERT_EQ(result, frame::FrameReader::Result::kFrame);
      EXPECT_EQ(std::string(data, length), kFrame);
    } else {
      EXPECT_EQ(result, frame::FrameReader::Result::kError);
      EXPECT_EQ(error.kind, frame::FrameError::kBadTrailer);
    }
  }
}

TEST(WireBytesTest, SendHeaderIsBigEndianLengthZeroesAndLittleEndianRequestId) {
  qrvl_testing::NetfwClientHarness client;
  int peer = -1;
  const long id = client.OpenToRawPeer(&peer);
  ASSERT_GE(id, 0);

  // Request ids count from 0 per process; a zero id would read the same in either byte order.
  long req = -1;
  char wire[16] = {};
  while (req <= 0) {
    req = client.manager().Send(id, "ping", 4);
    ASSERT_GE(req, 0);
    ASSERT_TRUE(qrvl_testing::ReadExactly(peer, wire, sizeof(wire)));
  }
  const auto r = static_cast<uint32_t>(req);
  const std::string expected =
      Bytes({0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00}) +
      Bytes({static_cast<unsigned char>(r), static_cast<unsigned char>(r >> 8), static_cast<unsigned char>(r >> 16),
             static_cast<unsigned char>(r >> 24)}) +
      "ping";
  EXPECT_EQ(std::string(wire, sizeof(wire)), expected);
  ::close(peer);
}

}  // namespace
}  // namespace netfw::connection
