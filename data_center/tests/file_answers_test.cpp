// The file service after the query: size answers (77) and pieces (76) through the real
// dispatch, with the range reads captured as the server would parse them.

#include "data_center/net/file_answers.h"

#include <gtest/gtest.h>

#include "data_center/net/hq_frame_builder.h"
#include "data_center/structs/file_records.h"
#include "data_center/structs/requests.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/frame_capture.h"
#include "data_center/tests/log_lines.h"
#include "data_center/trade_date.h"

namespace data_center::net {
namespace {

using data_center_testing::AnswerRecorder;
using data_center_testing::BodyWriter;
using data_center_testing::DispatchReply;
using data_center_testing::FrameCapture;
using data_center_testing::LogLines;
using data_center_testing::ReplyBody;

using FileRecorder = AnswerRecorder<structs::GetFile_ans, structs::GetFile_req>;
using ClockRecorder = AnswerRecorder<structs::RegCPTMin_ans, structs::RegCPTMin_req>;

// Body of a size answer: the name in a 64-byte field, then the size as 32 bits. The size is
// written as given, so tests can pass zero, negative or huge values.
std::string Info(int32_t req_id, const std::string& name, int32_t size) {
  return ReplyBody(req_id, 0, 77, BodyWriter().Text(name, 64).I32(size).bytes());
}

// Body of a piece answer: the 64-byte name, the offset, the length and the bytes. The length is
// taken from the bytes and so agrees with them; the malformed cases build their bodies by hand to
// break that.
std::string Piece(int32_t req_id, int32_t result, const std::string& name, int32_t offset,
                  const std::string& bytes) {
  return ReplyBody(req_id, result, 76,
                   BodyWriter().Text(name, 64).I32(offset).I32(static_cast<int32_t>(bytes.size())).Bytes(bytes).bytes());
}

// Fills n bytes with a pattern that repeats after 251 positions, as 7 and 251 share no factor.
// Neither 10000 nor 20480 is a multiple of 251, so a piece joined at the wrong place changes the
// content. Different seeds give different files.
std::string Content(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7 % 251);
  return s;
}

std::string AsText(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Puts a builder that sends into a capture behind the file service, so the range reads it asks for
// can be inspected and answered without a connection. The transfers, the trade date and the size
// cap are process-wide, so they are reset or saved on entry and put back on exit.
class FileAnswersTest : public ::testing::Test {
 protected:
  FileAnswersTest() : builder_([this](const char* b, unsigned n) { return capture_.Send(b, n); }) {
    SetFileBuilderForTesting(&builder_);
    ResetFileTransfersForTesting();
    // Registering also starts the recorder afresh, which is why tests that loop over cases
    // register again for each one.
    FileRecorder::Register("getFile");
    ClockRecorder::Register("regCPTMin");
    saved_date_ = CurrentTradeDate();
    saved_cap_ = MaxFileSize();
  }
  ~FileAnswersTest() override {
    // The service must let go of the builder before this object's members are destroyed.
    SetFileBuilderForTesting(nullptr);
    ResetFileTransfersForTesting();
    SetCurrentTradeDate(saved_date_);
    SetMaxFileSize(saved_cap_);
  }
  // Answers each captured range read from `file` in pieces of at most `piece` bytes until
  // no read is outstanding; returns the texts of the reads.
  std::vector<std::string> Serve(const std::string& name, const std::string& file, size_t piece,
                                 int32_t result = 0) {
    std::vector<std::string> texts;
    // Answering one read can make the service send the next, which the following round picks up.
    // The limit of 100 rounds ends the loop if the service keeps asking.
    for (int guard = 0; guard < 100; ++guard) {
      auto frames = capture_.Take();
      if (frames.empty()) break;
      for (const auto& f : frames) {
        texts.push_back(f.message.text);
        EXPECT_EQ(76, f.message.command);
        long first = 0, last = 0;
        // The range follows the last '=', so searching from the end still finds it if the name
        // holds one too.
        const auto eq = f.message.text.rfind('=');
        EXPECT_EQ(2, std::sscanf(f.message.text.c_str() + eq + 1, "%ld-%ld", &first, &last));
        // The shortest of three lengths: the piece limit, the range asked for (both ends included,
        // hence + 1) and what the file has left. For a 25000-byte file, the read 20000-40479 and a
        // limit of 10000 this is min(10000, 20480, 5000) = 5000.
        const size_t n = std::min<size_t>({piece, static_cast<size_t>(last - first + 1),
                                           file.size() - static_cast<size_t>(first)});
        // Replies under the id of the read itself, so the id in the delivered result shows which
        // query the reads came from.
        DispatchReply(Piece(f.message.req_id, result, name, static_cast<int32_t>(first),
                            file.substr(static_cast<size_t>(first), n)));
      }
    }
    return texts;
  }

  // Declared before builder_, whose send function uses it, so it is destroyed after the builder.
  FrameCapture capture_;
  HqFrameBuilder builder_;
  int32_t saved_date_ = 0;
  int32_t saved_cap_ = 0;
};

TEST_F(FileAnswersTest, SizesDecideTheRangeReadsAndTheWholeFileIsDelivered) {
  struct Case {
    int32_t size;
    std::vector<std::string> reads;
  } cases[] = {
      {0, {}},
      {-3, {}},
      {20480, {"a.xml=0-20479"}},
      {20481, {"a.xml=0-20479", "a.xml=20480-40959"}},
  };
  // A size of 0 or less starts no transfer. 20480 bytes fit one read, and one byte more needs a
  // second, which still asks for a full 20480 bytes (20480-40959) although a single byte is left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    FileRecorder::Register("getFile");
    // A negative size must not reach size_t, where it would turn into a huge length.
    const std::string file = Content(c.size > 0 ? static_cast<size_t>(c.size) : 0, 'a');
    DispatchReply(Info(41, "a.xml", c.size));
    // The result 7 is arbitrary and differs from 0, so finding it in the delivered result shows
    // that the code of the piece reply is passed on.
    EXPECT_EQ(c.reads, Serve("a.xml", file, kFilePieceLength, 7));
    if (c.reads.empty()) {
      EXPECT_TRUE(FileRecorder::Entries().empty());
      continue;
    }
    ASSERT_EQ(1u, FileRecorder::Entries().size());
    const auto& e = FileRecorder::Entries()[0];
    EXPECT_EQ(file, AsText(e.ans.vBuf));
    EXPECT_TRUE(e.ans.bChanged);
    EXPECT_FALSE(e.ans.bHasMore);
    EXPECT_TRUE(e.ans.sExtInfo.empty());
    // The delivered request is a blank one; the receiver tells answers apart by the id in the
    // result.
    EXPECT_TRUE(e.req.sFileName.empty());
    EXPECT_EQ(41, e.result.nReqId);
    EXPECT_EQ(7, e.result.code);
    EXPECT_EQ(100, e.result.iVersion);
  }
}

// A read asks for 20480 bytes but gets 10000, so the next one starts at 10000 and not at 20480,
// then at 20000. The last piece holds 5000 bytes, and 20000 + 5000 reaches the announced size.
TEST_F(FileAnswersTest, ShortPiecesMoveTheNextReadToWhereTheyEnded) {
  const std::string file = Content(25000, 'k');
  DispatchReply(Info(9, "d.bin", 25000));
  EXPECT_EQ((std::vector<std::string>{"d.bin=0-20479", "d.bin=10000-30479", "d.bin=20000-40479"}),
            Serve("d.bin", file, 10000));
  ASSERT_EQ(1u, FileRecorder::Entries().size());
  EXPECT_EQ(file, AsText(FileRecorder::Entries()[0].ans.vBuf));
}

TEST_F(FileAnswersTest, ALatePieceOfARestartedTransferIsNotJoined) {
  const std::string old_file = Content(30000, 'o');
  const std::string new_file = Content(30000, 'n');
  DispatchReply(Info(5, "r.dat", 30000));
  // The captured reads are thrown away here because the test answers them by hand; a later empty
  // capture then means that nothing new was asked for.
  capture_.Take();
  DispatchReply(Piece(5, 0, "r.dat", 0, old_file.substr(0, 20480)));
  capture_.Take();  // the read of 20480-40959 is on its way
  DispatchReply(Info(6, "r.dat", 30000));  // a second query restarts at byte 0
  capture_.Take();
  {
    LogLines log;
    // This piece is genuine and would have completed the first transfer (20480 + 9520 = 30000),
    // but the restarted one expects byte 0. Joined, it would mix the old file into the new.
    DispatchReply(Piece(5, 0, "r.dat", 20480, old_file.substr(20480)));
    EXPECT_TRUE(log.Contains("piece out of place"));
  }
  EXPECT_TRUE(FileRecorder::Entries().empty());
  EXPECT_TRUE(capture_.Take().empty());
  DispatchReply(Piece(6, 0, "r.dat", 0, new_file.substr(0, 20480)));
  Serve("r.dat", new_file, kFilePieceLength);
  ASSERT_EQ(1u, FileRecorder::Entries().size());
  EXPECT_EQ(new_file, AsText(FileRecorder::Entries()[0].ans.vBuf));
  // The file is delivered under the id of the second query, the one that restarted the transfer.
  EXPECT_EQ(6, FileRecorder::Entries()[0].result.nReqId);
}

TEST_F(FileAnswersTest, APiecePastTheEndAbandonsTheTransfer) {
  // A negative offset counts as a huge unsigned one, so it ends past the file too.
  const int32_t offsets[] = {0, 60, -3};
  for (int32_t offset : offsets) {
    SCOPED_TRACE(offset);
    DispatchReply(Info(3, "p.dat", 100));
    capture_.Take();
    LogLines log;
    // The first two cases overshoot by a single byte: 0 + 101 and 60 + 41 both give 101 for a file
    // of 100.
    DispatchReply(Piece(3, 0, "p.dat", offset, Content(offset == 0 ? 101 : 41, 'p')));
    EXPECT_TRUE(log.Contains("piece past the end"));
    // Abandoned: a fitting piece now finds no transfer, and nothing is asked for or delivered.
    DispatchReply(Piece(3, 0, "p.dat", 0, Content(100, 'p')));
    EXPECT_TRUE(capture_.Take().empty());
    EXPECT_TRUE(FileRecorder::Entries().empty());
  }
}

TEST_F(FileAnswersTest, APieceAtAWrongOffsetIsDroppedAndTheTransferGoesOn) {
  const std::string file = Content(30000, 'w');
  DispatchReply(Info(4, "w.dat", 30000));
  capture_.Take();
  // Bytes 100 to 599 lie within the file, so unlike a piece past the end this one does not cost
  // the transfer; it is dropped because byte 0 is due.
  DispatchReply(Piece(4, 0, "w.dat", 100, file.substr(100, 500)));
  // No new read is sent for the dropped piece. The first read is still open, and the correct piece
  // below answers it.
  EXPECT_TRUE(capture_.Take().empty());
  DispatchReply(Piece(4, 0, "w.dat", 0, file.substr(0, 20480)));
  Serve("w.dat", file, kFilePieceLength);
  ASSERT_EQ(1u, FileRecorder::Entries().size());
  EXPECT_EQ(file, AsText(FileRecorder::Entries()[0].ans.vBuf));
}

// The date sits in bytes 4 to 7, after a leading 32-bit 1, so 8 bytes are the least that can hold
// it; the rest is padding up to the given size.
std::string GlobalInfo(int32_t date, size_t size = 64) {
  return BodyWriter().I32(1).I32(date).PadTo(size).bytes();
}

TEST_F(FileAnswersTest, GlobalInfoSetsTheTradeDateAndTheFourMarketClocks) {
  // A date unlike the one in the file, so the change can be seen.
  SetCurrentTradeDate(20200101);
  DispatchReply(Info(0, "GlobalInfo.dat", 64));
  EXPECT_EQ(std::vector<std::string>{"GlobalInfo.dat=0-20479"},
            Serve("GlobalInfo.dat", GlobalInfo(20261218), kFilePieceLength));
  EXPECT_EQ(20261218, CurrentTradeDate());
  // This file is consumed by the service itself and is not passed to the "getFile" callback.
  EXPECT_TRUE(FileRecorder::Entries().empty());
  const auto& clocks = ClockRecorder::Entries();
  ASSERT_EQ(4u, clocks.size());
  // One clock per market, in exactly this order.
  const int16_t markets[] = {1, 0, 3, 8};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(markets[i], clocks[i].req.market);
    // The date from the file serves as both sequence and date, and the time starts at 0. The id -1
    // below marks a report that answers no request.
    EXPECT_EQ(20261218u, clocks[i].ans.dwTradeSequence);
    EXPECT_EQ(20261218u, clocks[i].ans.dwTradeDate);
    EXPECT_EQ(0u, clocks[i].ans.dwTradeTime);
    EXPECT_EQ(-1, clocks[i].result.nReqId);
    EXPECT_EQ(0, clocks[i].result.code);
    EXPECT_EQ(0, clocks[i].result.iVersion);
  }
}

TEST_F(FileAnswersTest, ABadGlobalInfoLeavesTheTradeDate) {
  // After the short file, the dates fail one by one: zero, negative, month 13, 29 February in a
  // common year, day 32, and nine digits.
  const std::string cases[] = {
      GlobalInfo(20261218).substr(0, 7),  // too short to hold the date
      GlobalInfo(0), GlobalInfo(-20261218), GlobalInfo(20261301), GlobalInfo(20250229),
      GlobalInfo(20261232), GlobalInfo(123456789),
  };
  for (const std::string& file : cases) {
    SCOPED_TRACE(file.size());
    ClockRecorder::Register("regCPTMin");
    SetCurrentTradeDate(20200101);
    LogLines log;
    // Called directly, without a transfer, so that the check of the content is tested by itself.
    ApplyGlobalInfo(std::vector<uint8_t>(file.begin(), file.end()));
    EXPECT_EQ(20200101, CurrentTradeDate());
    EXPECT_TRUE(ClockRecorder::Entries().empty());
    EXPECT_TRUE(log.Contains("[ApplyGlobalInfo]"));
  }
  SetCurrentTradeDate(20200101);
  // The counterpart to the refused cases: 29 February is valid in 2024, and 8 bytes are just
  // enough to hold the date.
  const std::string leap = GlobalInfo(20240229, 8);
  ApplyGlobalInfo(std::vector<uint8_t>(leap.begin(), leap.end()));
  EXPECT_EQ(20240229, CurrentTradeDate());
}

// The special handling goes by the exact name. In lower case the same content reaches the
// "getFile" callback and sets no market clock.
TEST_F(FileAnswersTest, ANameDifferingOnlyInCaseIsAnOrdinaryFile) {
  DispatchReply(Info(12, "globalinfo.dat", 64));
  Serve("globalinfo.dat", GlobalInfo(20261218), kFilePieceLength);
  ASSERT_EQ(1u, FileRecorder::Entries().size());
  EXPECT_EQ(12, FileRecorder::Entries()[0].result.nReqId);
  EXPECT_TRUE(ClockRecorder::Entries().empty());
}

// The cap itself is still allowed: with 1000, a file of 1001 bytes gets no read and one of 1000
// does.
TEST_F(FileAnswersTest, SizesAboveTheCapAreRefused) {
  SetMaxFileSize(1000);
  LogLines log;
  DispatchReply(Info(1, "big.dat", 1001));
  EXPECT_TRUE(capture_.Take().empty());
  EXPECT_TRUE(log.Contains("file too large"));
  DispatchReply(Info(1, "big.dat", 1000));
  EXPECT_EQ(1u, capture_.Take().size());
}

// A name of 64 characters leaves no room for a terminating zero. Reading has to stop at the
// field's width, or the size and the bytes after it would run into the name of the range read.
TEST_F(FileAnswersTest, AFullNameFieldIsCutAtItsWidth) {
  const std::string name(64, 'n');
  DispatchReply(ReplyBody(2, 0, 77, BodyWriter().Bytes(name).I32(10).Bytes("tail-bytes").bytes()));
  EXPECT_EQ(std::vector<std::string>{name + "=0-20479"}, capture_.TakeTexts());
}

// Hostile replies: each is dropped (with a line where the body is short) without reading past
// the body; under ASan an over-read fails the test.
TEST_F(FileAnswersTest, MalformedRepliesAreDroppedWithoutOverRead) {
  // Opens a real transfer first, so the bad replies for "m.dat" meet one they could damage.
  DispatchReply(Info(8, "m.dat", 500));
  capture_.Take();
  const std::string piece_head = BodyWriter().Text("m.dat", 64).bytes();
  struct Case {
    const char* what;
    std::string body;
    bool logs;
  } cases[] = {
      {"77 without its size", ReplyBody(8, 0, 77, BodyWriter().Text("m.dat", 64).bytes()), true},
      {"77 cut in the name", ReplyBody(8, 0, 77, "m.d"), true},
      {"77 head only", ReplyBody(8, 0, 77, ""), true},
      {"77 huge size", Info(8, "m.dat", INT32_MAX), true},
      {"76 without its length", ReplyBody(8, 0, 76, BodyWriter().Bytes(piece_head).I32(0).bytes()), true},
      {"76 length past the body",
       ReplyBody(8, 0, 76, BodyWriter().Bytes(piece_head).I32(0).I32(400).Bytes("abc").bytes()), true},
      {"76 huge length",
       ReplyBody(8, 0, 76, BodyWriter().Bytes(piece_head).I32(0).I32(INT32_MAX).Bytes("abc").bytes()), true},
      {"76 negative length",
       ReplyBody(8, 0, 76, BodyWriter().Bytes(piece_head).I32(0).I32(-5).Bytes("abc").bytes()), false},
      {"76 unknown file", Piece(8, 0, "x.dat", 0, "abc"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogLines log;
    DispatchReply(c.body);
    // Where logs is false the log is not checked either way; such a case must merely cause no read
    // and no delivery.
    if (c.logs) {
      EXPECT_FALSE(log.Lines().empty());
    }
  }
  // Checked once after the loop, as reads and deliveries from all the cases would have piled up by
  // now.
  EXPECT_TRUE(capture_.Take().empty());
  EXPECT_TRUE(FileRecorder::Entries().empty());
  // The transfer survived every one of them.
  const std::string file = Content(500, 'm');
  // All 500 bytes at offset 0 complete the transfer, which shows that its size, position and name
  // were left as they were, even by the second size answer with the huge value.
  DispatchReply(Piece(8, 0, "m.dat", 0, file));
  ASSERT_EQ(1u, FileRecorder::Entries().size());
  EXPECT_EQ(file, AsText(FileRecorder::Entries()[0].ans.vBuf));
}

}  // namespace
}  // namespace data_center::net
