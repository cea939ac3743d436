// The frames on the wire, written out by hand from the protocol's own examples. The round-trip
// tests build and read frames with the same functions on both ends, so a change made on both
// sides at once (a missing comma after the namespace, an ack id in the wrong place) passes them
// while no real socket.io server would understand us; these literals do not move with the code.

#include <gtest/gtest.h>

#include <string>

#include "push/sio/sio_wire.h"

namespace sio {
namespace {

// Compares each builder's output byte for byte, so field order, commas and escaping are all fixed.
// The cases cover both namespace forms, events with and without an ack id, and a payload holding a
// quote, a backslash and a newline.
TEST(PacketWireBytesTest, BuiltFramesMatchTheLiterals) {
  const uint64_t ack = 12;
  OpenData open;
  open.sid = "lv_VI97HAXpY6yYWAAAC";
  open.ping_interval_ms = 25000;
  open.ping_timeout_ms = 20000;
  open.max_payload = 1000000;
  struct Case {
    std::string built;
    std::string literal;
  };
  const Case cases[] = {
      {EncodeOpen(open),
       "0{\"sid\":\"lv_VI97HAXpY6yYWAAAC\",\"upgrades\":[],\"pingInterval\":25000,\"pingTimeout\":20000,"
       "\"maxPayload\":1000000}"},
      {EncodeClose(), "1"},
      {EncodePing(), "2"},
      {EncodePong(), "3"},
      {EncodeConnect("/"), "40"},
      {EncodeConnect("/client"), "40/client,"},
      {EncodeConnect("/client", "{\"sid\":\"abc\"}"), "40/client,{\"sid\":\"abc\"}"},
      {EncodeConnectError("/client", "{\"message\":\"no\"}"), "44/client,{\"message\":\"no\"}"},
      {EncodeDisconnect("/client"), "41/client,"},
      {EncodeStringEvent("/client", "push_event", "eyJhIjoxfQ=="), "42/client,[\"push_event\",\"eyJhIjoxfQ==\"]"},
      {EncodeStringEvent("/", "hello", "a\"b\\c\n"), "42[\"hello\",\"a\\\"b\\\\c\\n\"]"},
      {EncodeStringEvent("/client", "push_event", "x", &ack), "42/client,12[\"push_event\",\"x\"]"},
      {EncodeStringAck("/client", 12, "ok"), "43/client,12[\"ok\"]"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.literal);
}

// Checks the exact request path and query, then the decoder on its own, including escapes it must
// refuse.
TEST(PacketWireBytesTest, HandshakeEncodesEveryReservedCharacterOfTheQuery) {
  // Base64 values carry "+", "/" and "="; a server decoding "+" as a space would get another
  // token, so all three travel escaped.
  const std::map<std::string, std::string> query = {{"userToken", "ab+/c=="}, {"clientType", "Mw=="}};
  // clientType comes first although userToken is listed first, because the map sorts by key.
  EXPECT_EQ(HandshakeResource(query),
            "/socket.io/?EIO=4&transport=websocket&clientType=Mw%3D%3D&userToken=ab%2B%2Fc%3D%3D");
  EXPECT_EQ(HandshakeResource({}), "/socket.io/?EIO=4&transport=websocket");
  std::string decoded;
  // The last "+" is unescaped in the input and has to come through as it is, next to one that was
  // written as %2B.
  ASSERT_TRUE(PercentDecode("ab%2B%2Fc%3D%3D+", &decoded));
  EXPECT_EQ(decoded, "ab+/c==+");
  // The first is cut after one hex digit; the second has both characters, but they are not hex.
  EXPECT_FALSE(PercentDecode("ab%2", &decoded));
  EXPECT_FALSE(PercentDecode("%zz", &decoded));
}

// One Frame serves all the cases, so each decode must overwrite what the previous one left in the
// fields checked next.
TEST(PacketWireBytesTest, LiteralFramesDecodeToTheirFields) {
  Frame f;
  std::string error;
  ASSERT_TRUE(DecodeFrame("42/client,7[\"push_event\",\"eyJh\",{\"k\":[1,null]}]", &f, &error)) << error;
  EXPECT_EQ(f.type, EioType::kMessage);
  EXPECT_EQ(f.packet.type, SioType::kEvent);
  EXPECT_EQ(f.packet.nsp, "/client");
  EXPECT_TRUE(f.packet.has_ack_id);
  EXPECT_EQ(f.packet.ack_id, 7u);
  EXPECT_EQ(f.packet.event, "push_event");
  ASSERT_EQ(f.packet.args.size(), 2u);
  // An argument is JSON text, not its value, so a string keeps its quotes; JsonStringValue takes
  // them off.
  EXPECT_EQ(f.packet.args[0], "\"eyJh\"");
  EXPECT_EQ(f.packet.args[1], "{\"k\":[1,null]}");

  // With no slash after the type digits the namespace is the default, and the JSON starts right
  // away.
  ASSERT_TRUE(DecodeFrame("40{\"sid\":\"s1\"}", &f, &error)) << error;
  EXPECT_EQ(f.packet.type, SioType::kConnect);
  EXPECT_EQ(f.packet.nsp, "/");
  EXPECT_EQ(f.packet.data, "{\"sid\":\"s1\"}");

  ASSERT_TRUE(DecodeFrame("44/client,{\"message\":\"Invalid namespace\"}", &f, &error)) << error;
  EXPECT_EQ(f.packet.type, SioType::kConnectError);
  EXPECT_EQ(f.packet.nsp, "/client");

  // Only type and data are checked, since a ping does not touch `packet`, which still holds the
  // connect error from above.
  ASSERT_TRUE(DecodeFrame("2probe", &f, &error));
  EXPECT_EQ(f.type, EioType::kPing);
  EXPECT_EQ(f.data, "probe");

  OpenData open;
  ASSERT_TRUE(DecodeOpenData("{\"sid\":\"x\",\"upgrades\":[],\"pingInterval\":300,\"pingTimeout\":200,"
                             "\"maxPayload\":1000}",
                             &open, &error));
  EXPECT_EQ(open.sid, "x");
  EXPECT_EQ(open.ping_interval_ms, 300u);
  EXPECT_EQ(open.ping_timeout_ms, 200u);
  EXPECT_EQ(open.max_payload, 1000u);
}

// Each frame breaks one rule, and the expected reason shows which check caught it.
TEST(PacketWireBytesTest, MalformedFramesAreRefusedWithAReason) {
  struct Case {
    std::string frame;
    const char* reason;
  };
  // The sized cases are built from the caps, so they follow a change to them. The namespace has
  // 258 bytes with its slash against a cap of 256, the nested arrays go 41 deep against 32, and
  // the last frame is one byte over the frame cap, which is tested before its contents are read.
  const Case cases[] = {
      {"", "empty frame"},
      {"9", "unknown Engine.IO packet type"},
      {"4", "empty socket.io packet"},
      {"47/client,[]", "unknown socket.io packet type"},
      {"42/client,[\"push_event\",\"ab", "invalid JSON"},
      {"42/client,[\"push_event\"] trailing", "invalid JSON"},
      {"42/client,{\"push_event\":1}", "event data is not an array"},
      {"42/client,[1,\"x\"]", "event without a name"},
      {"42/client,[]", "event without a name"},
      {"42/client,99999999999[\"e\"]", "ack id out of range"},
      {"41/client,{}", "disconnect with data"},
      {"40/client,[1]", "connect data is not an object"},
      {"0{\"sid\":1}", "open data incomplete"},
      {"0{\"sid\":\"x\",\"pingInterval\":\"25000\",\"pingTimeout\":1}", "open data incomplete"},
      {"42/" + std::string(kMaxNamespaceBytes + 1, 'n') + ",[\"e\"]", "namespace too long"},
      {"42[" + std::string(kMaxJsonDepth + 8, '[') + "\"e\"" + std::string(kMaxJsonDepth + 8, ']') + "]",
       "JSON nested too deeply"},
      {"42[\"e\"" + [] {
         std::string many;
         // The loop includes the cap itself, so it adds 17 arguments after the name, one too many.
         for (size_t i = 0; i <= kMaxEventArguments; ++i) many += ",1";
         return many;
       }() + "]",
       "too many event arguments"},
      {"4" + std::string(kMaxFrameBytes, '2'), "frame too large"},
  };
  for (const Case& c : cases) {
    Frame f;
    std::string error;
    // The frame is shortened in the failure message because one case is over a mebibyte long.
    EXPECT_FALSE(DecodeFrame(c.frame, &f, &error)) << c.frame.substr(0, 60);
    // Comparing the reason matters: a frame refused by an earlier check than the intended one
    // would otherwise pass unnoticed.
    EXPECT_EQ(error, c.reason) << c.frame.substr(0, 60);
  }
}

}  // namespace
}  // namespace sio
