/*
 * Checks the encoder and decoder of the request envelope against fixed bytes, by round trip and on
 * broken input. The golden test pins the exact wire form, and the round trip covers long strings,
 * maps and negative numbers. The last two tests decode into packets that may already hold data,
 * which shows what a reused packet keeps.
 */
#include <gtest/gtest.h>

#include "tlv/request_packet.h"
#include "tlv/tests/tlv_test_util.h"

namespace {

using tlvtest::Bytes;

TEST(RequestPacketTest, NewEnvelopeWritesNothing) {
  // The leftover byte shows that encoding replaces the output instead of appending to it.
  Bytes bytes = {1};
  ASSERT_TRUE(netfw::EncodeRequestPacket(netfw::RequestPacket(), &bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST(RequestPacketTest, SpeedTestEnvelopeGolden) {
  netfw::RequestPacket packet;
  // This zero does not reach the wire: the expected bytes start at tag 6.
  packet.iValue4 = 0;
  packet.serverName = "hq1";
  packet.funcName = "serverInfo";
  packet.body = {0x1A, 0x0B};
  packet.timeout = 600000;
  Bytes bytes;
  ASSERT_TRUE(netfw::EncodeRequestPacket(packet, &bytes));
  // A head holds the tag in its high four bits and the type in its low four. 0x66 is tag 6,
  // followed by the length 3; 0x8D is tag 8, the body, with a count of 2; 0x92 is tag 9 with
  // 0x000927C0, which is 600000.
  const Bytes expected = tlvtest::Concat(
      tlvtest::Concat({0x66, 0x03, 'h', 'q', '1', 0x76, 0x0A}, tlvtest::FromString("serverInfo")),
      {0x8D, 0x00, 0x00, 0x02, 0x1A, 0x0B, 0x92, 0x00, 0x09, 0x27, 0xC0});
  EXPECT_EQ(tlvtest::Hex(bytes), tlvtest::Hex(expected));

  netfw::RequestPacket back;
  ASSERT_TRUE(netfw::DecodeRequestPacket(bytes.data(), bytes.size(), &back));
  EXPECT_TRUE(back == packet);
}

TEST(RequestPacketTest, EveryFieldRoundTrips) {
  netfw::RequestPacket packet;
  packet.shtValue1 = -300;
  packet.cValue2 = 7;
  packet.iValue3 = 1 << 20;
  packet.iValue4 = -1;
  packet.iValue5 = 5;
  // 300 characters do not fit a one-byte length, so this takes the longer string form.
  packet.serverName = std::string(300, 's');
  packet.funcName = "f";
  packet.body = Bytes(1000, 0xAB);
  packet.timeout = 600000;
  packet.sValue10 = "ten";
  packet.mValue11 = {{"a", "1"}, {"", ""}};
  packet.mValue12 = {{"k", std::string(256, 'v')}};
  Bytes bytes;
  ASSERT_TRUE(netfw::EncodeRequestPacket(packet, &bytes));
  netfw::RequestPacket back;
  ASSERT_TRUE(netfw::DecodeRequestPacket(bytes.data(), bytes.size(), &back));
  EXPECT_TRUE(back == packet);
}

TEST(RequestPacketTest, ReadResetsScalarsButKeepsAbsentBodyAndMaps) {
  // The old contents matter here: a packet reused for a second decode still holds its earlier body
  // and mValue11 if the new input lacks them.
  netfw::RequestPacket packet;
  packet.timeout = 9;
  packet.funcName = "old";
  packet.body = {1, 2};
  packet.mValue11 = {{"x", "y"}};
  const Bytes input = {0x66, 0x01, 'n'};  // server name only
  ASSERT_TRUE(netfw::DecodeRequestPacket(input.data(), input.size(), &packet));
  EXPECT_EQ(packet.serverName, "n");
  EXPECT_EQ(packet.timeout, 0);
  EXPECT_TRUE(packet.funcName.empty());
  EXPECT_EQ(packet.body, (Bytes{1, 2}));
  EXPECT_EQ(packet.mValue11.size(), 1u);
}

TEST(RequestPacketTest, BodyAsCharListAndBrokenInput) {
  // Type 9 in the first head is a list with a count of 2. The elements are 0x00 0x05, a char of 5,
  // and 0x0C, a zero with no value byte.
  const Bytes as_list = {0x89, 0x00, 0x02, 0x00, 0x05, 0x0C};
  netfw::RequestPacket packet;
  ASSERT_TRUE(netfw::DecodeRequestPacket(as_list.data(), as_list.size(), &packet));
  EXPECT_EQ(packet.body, (Bytes{5, 0}));

  // The string claims 5 bytes and only one follows. The 3 in the message is the size of the whole
  // input.
  const Bytes broken = {0x66, 0x05, 'n'};
  netfw::TlvResult result = netfw::DecodeRequestPacket(broken.data(), broken.size(), &packet);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, "buffer overflow when peekBuf, over 3.");
}

}  // namespace
