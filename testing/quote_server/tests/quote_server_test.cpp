// The quote server over real loopback sockets: framing both ways, every fault as a client sees
// it, the recording and scripting controls, login, and subscriptions held per connection.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/quote_test_client.h"
#include "testing/quote_server/tests/wire_reader.h"

namespace qrvl_testing::quote {
namespace {

using End = QuoteTestClient::End;
using Frame = QuoteTestClient::Frame;

// The test of a whole-market subscription depends on this prefix: an id starting with 1 is in
// market 1, and the last six digits are the code.
constexpr int32_t kStockA = 100600000;  // market 1, "600000"
// The leading digit is not the market number: ids of market 1 begin with 1, but those of market 0
// begin with 2.
constexpr int32_t kStockB = 200000002;  // market 0, "000002"

// gtest builds a new fixture for each test, so recorded frames, scripts, login policy and
// subscriptions never carry over from one test to the next.
class QuoteServerTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps gtest from running the test body, so no test goes on against a
  // server that did not start.
  void SetUp() override { ASSERT_TRUE(server_.Start()); }

  // A connected, logged-in client whose login answer has arrived.
  std::unique_ptr<QuoteTestClient> Client() {
    auto client = std::make_unique<QuoteTestClient>();
    // EXPECT is used because ASSERT needs a function returning void. A failed login is reported,
    // yet the client is still returned and the test goes on.
    EXPECT_TRUE(client->Connect(server_.port()));
    EXPECT_TRUE(client->Login());
    EXPECT_TRUE(client->WaitForType(kMsgLogin).has_value());
    return client;
  }

  // The connection id of the client that sent the first frame after `skip` matching `match`.
  uint64_t ConnectionOf(const FrameMatch& match, size_t skip = 0) {
    // When no matching frame arrives the result is 0 and nothing is reported here, so the caller's
    // own checks have to notice it.
    const auto frame = server_.WaitForFrame(match, skip);
    return frame ? frame->connection : 0;
  }

  QuoteServer server_;
};

// Each fault gets a client of its own, because each one ends the connection it hits. A heartbeat
// round trip first proves the connection works, so the end seen later comes from the fault.
TEST_F(QuoteServerTest, RawSocketRoundTripThenEachFault) {
  struct Case {
    QuoteServer::Fault fault;
    End end;
  } cases[] = {
      {QuoteServer::Fault::kBadFlag, End::kBadFlag},
      {QuoteServer::Fault::kShortBody, End::kShortBody},
      {QuoteServer::Fault::kBadTrailer, End::kBadTrailer},
      {QuoteServer::Fault::kHugeLength, End::kHugeLength},
      {QuoteServer::Fault::kClose, End::kClosed},
  };
  for (const Case& c : cases) {
    QuoteTestClient client;
    // Counted before connecting: all rounds share one server, and without this skip ConnectionOf
    // would find the first round's heartbeat and return a connection that is already gone.
    const size_t recorded = server_.Frames().size();
    ASSERT_TRUE(client.Connect(server_.port()));
    ASSERT_TRUE(client.Send(kMsgHeartbeat, 77, 0, 0, ""));
    // The answer to the heartbeat is a whole, well-trailered keep-alive frame.
    const auto keep_alive = client.WaitForType(kMsgHeartbeat);
    ASSERT_TRUE(keep_alive.has_value());
    // 17 is the size of four 4-byte header words and one more byte; the trailer is not counted in
    // the body.
    EXPECT_EQ(keep_alive->body.size(), 17u);
    const uint64_t connection = ConnectionOf({kMsgHeartbeat, -1, ""}, recorded);
    server_.InjectFault(c.fault, connection);
    EXPECT_EQ(client.WaitForEnd(), c.end) << static_cast<int>(c.fault);
    client.Close();
    // The server must have dropped this connection before the next round starts, so that every
    // round begins with none open.
    ASSERT_TRUE(server_.WaitForConnections(0));
  }
}

TEST_F(QuoteServerTest, SilenceStopsAnswersButKeepsRecording) {
  auto client = Client();
  server_.InjectFault(QuoteServer::Fault::kSilence);
  // Taken after the login answer has arrived, so whatever is counted beyond this point came in
  // during the silence.
  const size_t before = client->FrameCount();
  ASSERT_TRUE(client->Send(kMsgCommand, 5, 0, kCmdFileInfo, "GlobalInfo.dat=?"));
  ASSERT_TRUE(client->Send(kMsgHeartbeat, 6, 0, 0, ""));
  // Frames of one connection are answered in order, so once the second is recorded any answer
  // to the first has been written already; a marker pushed now arrives after it.
  const auto second = server_.WaitForFrame({kMsgHeartbeat, -1, ""});
  ASSERT_TRUE(second.has_value());
  // PushRaw still gets through while answers are silenced, which is what lets the marker show how
  // far the stream has come.
  ASSERT_TRUE(server_.PushRaw(second->connection, KeepAlive(1)));
  ASSERT_TRUE(client->WaitForType(kMsgHeartbeat, before).has_value());
  // The marker is the one new frame. An answer to the file query would have come ahead of it and
  // made the count before + 2.
  EXPECT_EQ(client->FrameCount(), before + 1);
  EXPECT_EQ(server_.Tick(), 0u);
}

TEST_F(QuoteServerTest, RecordedFramesComeBackParsed) {
  auto client = Client();
  ASSERT_TRUE(client->Send(kMsgSubscribe, 3, 0, 0, "100600000,200000002=+100,+102"));
  // The arguments after the type are request id, sub kind and command, so 4, 3 and 300 must come
  // back in those fields below.
  ASSERT_TRUE(client->Send(kMsgCommand, 4, 3, 300, "100600000=20240105,2"));
  // Built without ClientFrame, so the body is just five bytes and lacks the four header words.
  ASSERT_TRUE(client->SendBytes(netfw::frame::BuildFrame(kMsgCommand, std::string(5, 'x'))));
  std::string bad = ClientFrame(kMsgCommand, 9, 0, 0, 61, "1=0-499");
  // Flipping one bit of the last byte spoils the trailer and leaves header and text intact, so the
  // frame can still be found by its command.
  bad[bad.size() - 1] ^= 0x01;
  ASSERT_TRUE(client->SendBytes(bad));
  // This is the last frame sent, and frames of one connection are handled in order, so once it is
  // recorded the four before it are too. -1 lets any type match.
  ASSERT_TRUE(server_.WaitForFrame({-1, 61, ""}).has_value());

  const std::vector<ClientMessage> frames = server_.Frames();
  // The login sent by Client() plus the four frames sent above.
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0].type, kMsgLogin);
  EXPECT_EQ(frames[0].req_id, 1);
  EXPECT_EQ(frames[0].text, "Version=1.20\nUserName=olh_qhamqp\nPassword=sek_tandor_qlm");
  EXPECT_EQ(frames[1].type, kMsgSubscribe);
  EXPECT_EQ(frames[1].req_id, 3);
  EXPECT_EQ(frames[1].text, "100600000,200000002=+100,+102");
  EXPECT_EQ(frames[2].command, 300);
  EXPECT_EQ(frames[2].sub_kind, 3);
  // Send takes no time argument; this is the value the test client fills in by itself.
  EXPECT_EQ(frames[2].time, 93000);
  EXPECT_TRUE(frames[2].well_formed);
  EXPECT_FALSE(frames[3].well_formed);  // five bytes: no header
  EXPECT_FALSE(frames[4].trailer_ok);
  for (const ClientMessage& m : frames) EXPECT_EQ(m.connection, frames[0].connection);

  // Waits match on type, command and a pattern, and skip what was seen already.
  EXPECT_TRUE(server_.WaitForFrame({kMsgSubscribe, 0, "=\\+100,"}).has_value());
  // The only subscribe frame is at index 1. Skipping two frames passes it, and the zero timeout
  // makes the wait give up at once.
  EXPECT_FALSE(server_.WaitForFrame({kMsgSubscribe, 0, ""}, 2, std::chrono::milliseconds(0)).has_value());
}

TEST_F(QuoteServerTest, LoginAcceptsOrRejects) {
  struct Case {
    QuoteServer::Login policy;
    std::string user;
    std::string password;
    int32_t status;
    bool closes = false;
  } cases[] = {
      {QuoteServer::Login::kCheckCredentials, "olh_qhamqp", "sek_tandor_qlm", 200},
      {QuoteServer::Login::kCheckCredentials, "olh_qhamqp", "wrong", QuoteServer::kLoginRejected},
      {QuoteServer::Login::kAcceptAll, "anyone", "x", 200},
      {QuoteServer::Login::kRejectAll, "olh_qhamqp", "sek_tandor_qlm", QuoteServer::kLoginRejected},
      {QuoteServer::Login::kRejectAndClose, "olh_qhamqp", "sek_tandor_qlm", QuoteServer::kLoginRejected, true},
  };
  for (const Case& c : cases) {
    // The policy is set before connecting because all cases share one server, and the previous
    // case's policy would otherwise still apply.
    server_.SetLogin(c.policy);
    QuoteTestClient client;
    ASSERT_TRUE(client.Connect(server_.port()));
    ASSERT_TRUE(client.Login(c.user, c.password));
    const auto reply = client.WaitForType(kMsgLogin);
    ASSERT_TRUE(reply.has_value());
    // The status is the fourth header word, at offset 12, where command replies carry their
    // command number.
    EXPECT_EQ(reply->Int(12), c.status) << c.user << "/" << c.password;
    // The refusal came whole before the connection went; the others stay open.
    const auto end = c.closes ? QuoteTestClient::End::kClosed : QuoteTestClient::End::kOpen;
    // Showing that a connection stays open costs the whole wait, so those cases use 200 ms, while
    // the closing case allows up to 10 s. The two durations meet in their common type,
    // milliseconds.
    EXPECT_EQ(end, client.WaitForEnd(c.closes ? std::chrono::seconds(10) : std::chrono::milliseconds(200)));
  }
}

TEST_F(QuoteServerTest, ScriptedRepliesTakeThePlaceOfTheServer) {
  auto client = Client();
  // Raw bytes, once: the first tick query gets them, the second the server's own page.
  server_.ScriptBytes({kMsgCommand, kCmdTick, ""}, KeepAlive(424242), true);
  // A function sees the parsed frame.
  server_.Script({kMsgCommand, kCmdNxm, "NXM"}, [](const ClientMessage& m) {
    return NxmReply(m.req_id, 0, kNxmSecurity, 2, m.req_id * 10000);
  });
  ASSERT_TRUE(client->Send(kMsgCommand, 10, 0, kCmdTick, "100600000=0-499"));
  // The scripted bytes are a keep-alive frame, so the answer to the tick query shows up under the
  // heartbeat type. No heartbeat was sent that could have caused it.
  const auto scripted = client->WaitForType(kMsgHeartbeat);
  ASSERT_TRUE(scripted.has_value());
  EXPECT_EQ(scripted->Int(8), 424242);
  // The same query again: the script was registered for one use, so now a proper tick reply with
  // this request id must come.
  ASSERT_TRUE(client->Send(kMsgCommand, 11, 0, kCmdTick, "100600000=0-499"));
  EXPECT_TRUE(client->WaitForReply(kCmdTick, 11).has_value());
  ASSERT_TRUE(client->Send(kMsgCommand, 12, 0, kCmdNxm, "100000300=NXM;0,1"));
  const auto nxm = client->WaitForReply(kCmdNxm, 12);
  ASSERT_TRUE(nxm.has_value());
  EXPECT_EQ(nxm->Int(20), 2);
  EXPECT_EQ(nxm->Int(24), 120000);
  server_.ClearScripts();
  ASSERT_TRUE(client->Send(kMsgCommand, 13, 0, kCmdNxm, "100000300=NXM;0,1"));
  const auto own = client->WaitForReply(kCmdNxm, 13);
  ASSERT_TRUE(own.has_value());
  // The script put 2 at this offset and the server itself puts 1, which tells the two answers
  // apart.
  EXPECT_EQ(own->Int(20), 1);
}

TEST_F(QuoteServerTest, TwoClientsHoldSeparateSubscriptions) {
  auto a = Client();
  auto b = Client();
  ASSERT_TRUE(a->Send(kMsgSubscribe, 2, 0, 0, "100600000=+100,+102"));
  ASSERT_TRUE(b->Send(kMsgSubscribe, 2, 0, 0, "200000002=+100"));
  ASSERT_TRUE(b->Send(kMsgSubscribe, 0, 0, 1, "100000000=+536870912"));
  const uint64_t ca = ConnectionOf({kMsgSubscribe, 0, "^100600000="});
  // Command 1 marks a whole-market subscription, and only b sent one, so this frame identifies b's
  // connection.
  const uint64_t cb = ConnectionOf({kMsgSubscribe, 1, ""});
  ASSERT_NE(ca, cb);
  // Each subscription is answered with the current quote, to its own client only.
  ASSERT_TRUE(a->WaitForType(102).has_value());
  // This answers b's second subscribe. Frames are handled in order, so b's first one has taken
  // effect as well before the sets are read.
  ASSERT_TRUE(b->WaitForType(kFullShares).has_value());
  EXPECT_EQ(server_.Subscriptions(ca), (std::map<int32_t, std::set<int32_t>>{{kStockA, {100, 102}}}));
  // Whole-market subscriptions are kept apart from those per security, so the 100000000 entry must
  // not appear here.
  EXPECT_EQ(server_.Subscriptions(cb), (std::map<int32_t, std::set<int32_t>>{{kStockB, {100}}}));
  EXPECT_EQ(server_.FullMarketSubscriptions(cb),
            (std::set<std::pair<int32_t, int32_t>>{{100000000, kFullShares}}));

  Snapshot marker;
  marker.security = kStockA;
  // A price picked by the test, so that the pushed quotes can be told from those the server makes
  // itself.
  marker.last = 123;
  // The type and security arguments choose the receivers, the bytes are sent as given, and the
  // result is the number of connections reached.
  EXPECT_EQ(server_.PushQuote(100, kStockA, SnapshotPush(marker)), 1u);
  marker.security = kStockB;
  EXPECT_EQ(server_.PushQuote(100, kStockB, SnapshotPush(marker)), 1u);
  EXPECT_EQ(server_.PushQuote(102, kStockB, SnapshotPush(marker)), 0u);  // nobody holds 102 of B
  auto pushed_last = [](int32_t security) {
    // In a type 100 push the security is at offset 0 and the last price at offset 24.
    return [security](const Frame& f) { return f.type == 100 && f.Int(0) == security && f.Int(24) == 123; };
  };
  ASSERT_TRUE(a->WaitFor(pushed_last(kStockA)).has_value());
  ASSERT_TRUE(b->WaitFor(pushed_last(kStockB)).has_value());

  // A simulated second pushes to each only what it holds.
  ASSERT_GT(server_.Tick(), 0u);
  const size_t a_seen = a->FrameCount();
  // A nonzero word at offset 8 marks a change set. The full matrix b got on subscribing has 0
  // there and must not satisfy this wait.
  ASSERT_TRUE(b->WaitFor([](const Frame& f) { return f.type == kFullShares && f.Int(8) != 0; }).has_value());
  // A round trip on a's own connection gives the pushes of this simulated second time to arrive
  // before its frames are examined.
  ASSERT_TRUE(a->Send(kMsgHeartbeat, 99, 0, 0, ""));
  ASSERT_TRUE(a->WaitForType(kMsgHeartbeat, a_seen).has_value());
  for (const Frame& f : a->Frames()) {
    if (f.type == 100 || f.type == 102) {
      EXPECT_EQ(f.Int(0), kStockA);
    } else {
      EXPECT_TRUE(f.type == kMsgLogin || f.type == kMsgHeartbeat) << f.type;
    }
  }
  for (const Frame& f : b->Frames()) {
    if (f.type == 100) {
      EXPECT_EQ(f.Int(0), kStockB);
    }
    EXPECT_NE(f.type, 102);
  }

  // Unsubscribing drops one type; a reconnect starts with nothing.
  ASSERT_TRUE(a->Send(kMsgSubscribe, 0, 0, 0, "100600000=-102"));
  // Frames are handled in order: the heartbeat's answer comes after the unsubscribe took effect.
  const size_t before_unsubscribe = a->FrameCount();
  ASSERT_TRUE(a->Send(kMsgHeartbeat, 98, 0, 0, ""));
  ASSERT_TRUE(a->WaitForType(kMsgHeartbeat, before_unsubscribe).has_value());
  EXPECT_EQ(server_.Subscriptions(ca), (std::map<int32_t, std::set<int32_t>>{{kStockA, {100}}}));
  a->Close();
  // The server learns of the close in its own time. Until then the old connection could still hold
  // type 100 of kStockA and be counted by the push below.
  ASSERT_TRUE(server_.WaitForConnections(1));
  a = Client();
  EXPECT_EQ(server_.PushQuote(100, kStockA, SnapshotPush(marker)), 0u);
  EXPECT_EQ(server_.Connections().size(), 2u);
  for (uint64_t id : server_.Connections()) {
    // The new connection's id is not known directly, so it is found as the one that is not b's.
    if (id != cb) {
      EXPECT_TRUE(server_.Subscriptions(id).empty());
    }
  }
}

TEST_F(QuoteServerTest, FullMarketAllThenAddKeepTheClientsMatrixCurrent) {
  auto client = Client();
  ASSERT_TRUE(client->Send(kMsgSubscribe, 0, 0, 1, "100000000=+536870912"));
  const auto all = client->WaitForType(kFullShares);
  ASSERT_TRUE(all.has_value());
  // 0 at offset 8 means a full matrix. Rows, columns and compressed length follow at 12, 16 and
  // 20, and the compressed cells start at 24.
  ASSERT_EQ(all->Int(8), 0);
  const int32_t rows = all->Int(12);
  const int32_t columns = all->Int(16);
  ASSERT_EQ(columns, 96);
  ASSERT_GT(rows, 0);
  std::string matrix = test::Inflate(all->body.substr(24, static_cast<size_t>(all->Int(20))));
  ASSERT_EQ(matrix.size(), static_cast<size_t>(rows * columns * 4));
  for (int32_t r = 0; r < rows; ++r) {
    // Column 0 of each row holds the security id. Rows are 96 * 4 = 384 bytes long, so row 2
    // starts at byte 768.
    const int32_t id = netfw::frame::GetInt32Le(&matrix[static_cast<size_t>(r * columns * 4)]);
    EXPECT_EQ(MarketOf(id), 1);
  }

  // Apply three ADDs the way a client does; the result is the server's matrix of now.
  size_t seen = client->FrameCount();
  for (int tick = 0; tick < 3; ++tick) {
    server_.Tick();
    const auto add = client->WaitFor([](const Frame& f) { return f.type == kFullShares; }, seen);
    ASSERT_TRUE(add.has_value());
    // Moving the mark past this change set makes the next round wait for a new one instead of
    // applying the same changes twice.
    seen = client->FrameCount();
    ASSERT_NE(add->Int(8), 0);
    const std::string changes = test::Inflate(add->body.substr(24, static_cast<size_t>(add->Int(20))));
    size_t at = 0;
    // One bit per column, rounded up to whole bytes: (96 + 7) / 8 = 12.
    const size_t mask_bytes = (columns + 7) / 8;
    for (int32_t r = 0; r < rows; ++r) {
      ASSERT_LE(at + mask_bytes, changes.size());
      const std::string mask = changes.substr(at, mask_bytes);
      at += mask_bytes;
      for (int32_t c = 0; c < columns; ++c) {
        // Bits run from the highest down: column 0 is 0x80 of the first byte, column 9 is 0x40 of
        // the second. A clear bit means no value follows for that column.
        if (!(static_cast<uint8_t>(mask[c / 8]) & (0x80 >> (c % 8)))) continue;
        ASSERT_LE(at + 4, changes.size());
        // Both sides hold the cell in wire byte order, so the four bytes are copied without
        // conversion.
        std::memcpy(&matrix[static_cast<size_t>((r * columns + c) * 4)], &changes[at], 4);
        at += 4;
      }
    }
    // Bytes left over would mean that the masks and the values disagree.
    EXPECT_EQ(at, changes.size());
  }
  // Dropping and renewing the subscription makes the server send a full matrix again. No tick runs
  // in between, so it must equal the one patched here.
  ASSERT_TRUE(client->Send(kMsgSubscribe, 0, 0, 1, "100000000=-536870912"));
  ASSERT_TRUE(client->Send(kMsgSubscribe, 0, 0, 1, "100000000=+536870912"));
  const auto fresh = client->WaitFor([](const Frame& f) { return f.type == kFullShares && f.Int(8) == 0; }, seen);
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(test::Inflate(fresh->body.substr(24, static_cast<size_t>(fresh->Int(20)))), matrix);
}

}  // namespace
}  // namespace qrvl_testing::quote
