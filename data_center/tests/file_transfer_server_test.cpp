// Whole file transfers between the connection and the local quote server: the range reads the
// server receives, and what reaches "getFile" and "regCPTMin".

#include <gtest/gtest.h>

#include "data_center/hq_request.h"
#include "data_center/net/file_answers.h"
#include "data_center/net/quote_types.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/structs/file_records.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/connection_fixture.h"
#include "data_center/trade_date.h"
#include "testing/quote_server/quote_server.h"

namespace data_center::net {
namespace {

using data_center_testing::AnswerRecorder;
using qrvl_testing::quote::ClientMessage;
using qrvl_testing::quote::FrameMatch;
using qrvl_testing::quote::QuoteServer;

using FileRecorder = AnswerRecorder<structs::GetFile_ans, structs::GetFile_req>;
using ClockRecorder = AnswerRecorder<structs::RegCPTMin_ans, structs::RegCPTMin_req>;

// The bytes run 0, 31, 62 and on to 248, then 26, and repeat after 253 positions because 31 and
// 253 share no factor. Piece lengths such as 20480 and 10000 are not multiples of 253, so a piece
// joined twice or at a shifted offset gives other bytes than the file's.
std::string Content(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 31 % 253);
  return s;
}

class FileTransferServerTest : public data_center_testing::ConnectionFixture {
 protected:
  // The date is saved because a connect overwrites it, and TearDown puts it back for the tests
  // that follow. The recorders are registered before a test connects, so the connect's own
  // announcements are caught.
  void SetUp() override {
    ConnectionFixture::SetUp();
    SetRequestConnectionForTesting(conn_.get());
    FileRecorder::Register("getFile");
    ClockRecorder::Register("regCPTMin");
    saved_date_ = CurrentTradeDate();
  }
  // The request connection is withdrawn before the base fixture tears down, so HQ_GetFile is not
  // left with a pointer to a connection that is going away. The date goes back last, after the
  // connection that could set it.
  void TearDown() override {
    SetRequestConnectionForTesting(nullptr);
    ConnectionFixture::TearDown();
    ResetFileTransfersForTesting();
    SetCurrentTradeDate(saved_date_);
  }
  void Connect(QuoteServer& server) {
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(conn_->Start(server.Address(), "local", {}));
    ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
    // The connect's own GlobalInfo.dat is announced before the test asks for anything.
    ASSERT_TRUE(ClockRecorder::WaitFor(4));
  }
  int32_t GetFile(const std::string& name) {
    int32_t id = 0;
    EXPECT_TRUE(HQ_GetFile({name, 0, "", 0, false}, &id));
    return id;
  }
  // Command 76 is the range read; the size query with its "=?" text goes out as 77 and is not
  // counted here. Including the "=" in the prefix keeps a longer name with the same beginning from
  // matching.
  static std::vector<ClientMessage> Reads(QuoteServer& server, const std::string& name) {
    std::vector<ClientMessage> out;
    for (const auto& m : server.Frames())
      if (m.command == 76 && m.text.rfind(name + "=", 0) == 0) out.push_back(m);
    return out;
  }
  static std::vector<std::string> Texts(const std::vector<ClientMessage>& frames) {
    std::vector<std::string> out;
    for (const auto& f : frames) out.push_back(f.text);
    return out;
  }

  int32_t saved_date_ = 0;
};

TEST_F(FileTransferServerTest, EveryConnectSetsTheTradeDateAndTheFourMarketClocks) {
  // A date other than the server's, so the equality below shows that the connect replaced it.
  SetCurrentTradeDate(20200101);
  QuoteServer server;  // its GlobalInfo.dat carries the simulator's date, 20240105
  Connect(server);
  EXPECT_EQ(20240105, CurrentTradeDate());
  const auto clocks = ClockRecorder::Snapshot();
  ASSERT_EQ(4u, clocks.size());
  const int16_t markets[] = {1, 0, 3, 8};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(markets[i], clocks[i].req.market);
    EXPECT_EQ(20240105u, clocks[i].ans.dwTradeSequence);
    EXPECT_EQ(20240105u, clocks[i].ans.dwTradeDate);
    EXPECT_EQ(0u, clocks[i].ans.dwTradeTime);
    EXPECT_EQ(-1, clocks[i].result.nReqId);
  }
  const auto reads = Reads(server, "GlobalInfo.dat");
  ASSERT_EQ(1u, reads.size());
  EXPECT_EQ(0, reads[0].req_id);
  // The connect's own transfer ends in the trade date and the clocks and gives no "getFile"
  // answer.
  EXPECT_TRUE(FileRecorder::Snapshot().empty());
}

TEST_F(FileTransferServerTest, AFileListArrivesWholeUnderTheRequestId) {
  QuoteServer server;
  // 51200 bytes are two pieces of 20480 and a rest of 10240. The third read still asks for a full
  // range, 40960 to 61439, past the end of the file.
  const std::string list = Content(50 * 1024);
  server.SetFile("data_file_list.xml", list);
  Connect(server);
  const int32_t id = GetFile("data_file_list.xml");
  ASSERT_TRUE(FileRecorder::WaitFor(1));
  const auto answers = FileRecorder::Snapshot();
  ASSERT_EQ(1u, answers.size());
  EXPECT_EQ(list, std::string(answers[0].ans.vBuf.begin(), answers[0].ans.vBuf.end()));
  EXPECT_EQ(id, answers[0].result.nReqId);
  EXPECT_EQ(0, answers[0].result.code);
  const auto reads = Reads(server, "data_file_list.xml");
  EXPECT_EQ((std::vector<std::string>{"data_file_list.xml=0-20479", "data_file_list.xml=20480-40959",
                                      "data_file_list.xml=40960-61439"}),
            Texts(reads));
  for (const auto& r : reads) EXPECT_EQ(id, r.req_id);
}

TEST_F(FileTransferServerTest, ShortPiecesAndCaseDifferingNames) {
  QuoteServer server;
  const std::string file = Content(25000);
  server.SetFile("GLOBALINFO.DAT", file);  // not the trade-date file: names compare byte-wise
  // With at most 10000 bytes a piece, the next read starts where the received bytes end: 0, 10000,
  // 20000. A piece shorter than asked for does not end the transfer; reaching byte 25000 does.
  server.SetFilePieceLimit(10000);
  Connect(server);
  const int32_t id = GetFile("GLOBALINFO.DAT");
  ASSERT_TRUE(FileRecorder::WaitFor(1));
  const auto answers = FileRecorder::Snapshot();
  EXPECT_EQ(file, std::string(answers[0].ans.vBuf.begin(), answers[0].ans.vBuf.end()));
  EXPECT_EQ(id, answers[0].result.nReqId);
  EXPECT_EQ((std::vector<std::string>{"GLOBALINFO.DAT=0-20479", "GLOBALINFO.DAT=10000-30479",
                                      "GLOBALINFO.DAT=20000-40479"}),
            Texts(Reads(server, "GLOBALINFO.DAT")));
  EXPECT_EQ(4u, ClockRecorder::Snapshot().size());  // only the connect's own announcement
}

TEST_F(FileTransferServerTest, APieceAtAWrongOffsetIsNotJoinedAndAFreshQueryRecovers) {
  QuoteServer server;
  const std::string file = Content(30000);
  server.SetFile("w.dat", file);
  Connect(server);
  // Set after Connect, so that the fault meets the w.dat read and not the connect's
  // GlobalInfo.dat.
  server.InjectFault(QuoteServer::Fault::kFilePieceWrongOffset);
  GetFile("w.dat");
  ASSERT_TRUE(server.WaitForFrame(FrameMatch{HQ_MSG_COMMAND, 76, "^w\\.dat=0-20479$"}));
  // The misplaced piece is answered before the second query, so it has been handled when the
  // second transfer ends; joined, it would have asked for 20481 on and spoilt the file.
  const int32_t id = GetFile("w.dat");
  ASSERT_TRUE(FileRecorder::WaitFor(1));
  const auto answers = FileRecorder::Snapshot();
  ASSERT_EQ(1u, answers.size());
  EXPECT_EQ(file, std::string(answers[0].ans.vBuf.begin(), answers[0].ans.vBuf.end()));
  EXPECT_EQ(id, answers[0].result.nReqId);
  // The first two reads are alike because the second query starts again from 0.
  EXPECT_EQ((std::vector<std::string>{"w.dat=0-20479", "w.dat=0-20479", "w.dat=20480-40959"}),
            Texts(Reads(server, "w.dat")));
}

}  // namespace
}  // namespace data_center::net
