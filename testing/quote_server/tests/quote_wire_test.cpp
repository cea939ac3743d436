// The byte layouts the server writes, checked against offsets written out here: a field at the
// wrong offset, a wrong width or a wrong record size fails.

#include <gtest/gtest.h>

#include "testing/quote_server/quote_wire.h"
#include "testing/quote_server/tests/wire_reader.h"

namespace qrvl_testing::quote {
namespace {

using test::Inflate;
using test::ReadWireFrame;
using test::WireFrame;

// The expected sizes and offsets are literals, not taken from the writer, so a layout change
// cannot pass by altering both sides at once.
TEST(QuoteWireTest, ClientFramesHaveTheirHeaderTextAndTrailer) {
  // A heartbeat is 33 bytes: head, four header words, one NUL, trailer of 21.
  const std::string heartbeat = ClientFrame(kMsgHeartbeat, 7, 0, 93000, 0, "");
  ASSERT_EQ(heartbeat.size(), 33u);
  const WireFrame hb = ReadWireFrame(heartbeat);
  EXPECT_TRUE(hb.ok);
  EXPECT_EQ(hb.I32(0), 7);
  EXPECT_EQ(hb.I32(8), 93000);
  // The file query of GlobalInfo.dat: body 37 bytes, frame 49.
  const std::string query = ClientFrame(kMsgCommand, 0, 0, 0, kCmdFileInfo, "GlobalInfo.dat=?");
  // Four header words are 16 bytes, the text 16, the NUL 1 and the trailer 4, which makes 37; the
  // head adds 12.
  EXPECT_EQ(query.size(), 49u);

  // The arguments all differ, so two swapped header words would show up in the parsed fields.
  const WireFrame f = ReadWireFrame(ClientFrame(kMsgCommand, 12, 3, 101500, 300, "100600000=20240105,5"));
  const ClientMessage m = ParseClientBody(f.type, f.body);
  EXPECT_TRUE(m.well_formed);
  EXPECT_EQ(m.type, kMsgCommand);
  EXPECT_EQ(m.req_id, 12);
  EXPECT_EQ(m.sub_kind, 3);
  EXPECT_EQ(m.time, 101500);
  EXPECT_EQ(m.command, 300);
  EXPECT_EQ(m.text, "100600000=20240105,5");
}

TEST(QuoteWireTest, MalformedClientBodiesAreMarked) {
  // Shorter than the header plus a NUL, or a text without its NUL.
  EXPECT_FALSE(ParseClientBody(kMsgCommand, std::string(16, '\0')).well_formed);
  // 19 bytes are long enough, but no NUL follows the text.
  EXPECT_FALSE(ParseClientBody(kMsgCommand, std::string(16, '\0') + "abc").well_formed);
  // Bytes after the text's NUL are tolerated.
  EXPECT_TRUE(ParseClientBody(kMsgCommand, std::string(16, '\0') + "abc" + '\0' + "tail").well_formed);
}

TEST(QuoteWireTest, QuotePushLayouts) {
  Snapshot s;
  s.security = 100600000;
  s.time = 93005123;
  s.pre_close = 100000;
  s.open = 101000;
  // All bits set shows that the price keeps its full unsigned 32-bit range.
  s.high = 0xFFFFFFFFu;
  s.low = 99000;
  s.last = 100500;
  // Wider than 32 bits: a four-byte write would lose the leading 1.
  s.volume = 0x0000000123456789LL;
  s.amount = -5;
  const WireFrame f100 = ReadWireFrame(SnapshotPush(s));
  ASSERT_TRUE(f100.ok);
  EXPECT_EQ(f100.type, 100);
  // The last field, the 8-byte amount, starts at 44, and 44 + 8 = 52.
  EXPECT_EQ(f100.body.size(), 52u);
  EXPECT_EQ(f100.I32(0), 100600000);
  EXPECT_EQ(f100.I32(4), 93005123);
  EXPECT_EQ(f100.U32(8), 100000u);
  EXPECT_EQ(f100.U32(12), 101000u);
  EXPECT_EQ(f100.U32(16), 0xFFFFFFFFu);
  EXPECT_EQ(f100.U32(20), 99000u);
  EXPECT_EQ(f100.U32(24), 100500u);
  // The volume does not directly follow the last price: that one ends at 28, and bytes 28 to 35
  // lie between them.
  EXPECT_EQ(f100.I64(36), 0x0000000123456789LL);
  EXPECT_EQ(f100.I64(44), -5);

  Valuation v;
  v.security = 200000001;
  // Small values that all differ, so a field written at another's offset gives a recognisably
  // wrong number.
  v.volume_ratio = 1;
  v.turnover_rate = 2;
  v.inside = 3;
  v.outside = 4;
  v.ratio_ext = 5;
  v.pe_ratio = -6;
  v.price_ratio = 7;
  v.total_value = 8;
  v.circulating_value = 9;
  const WireFrame f102 = ReadWireFrame(ValuationPush(v));
  ASSERT_TRUE(f102.ok);
  EXPECT_EQ(f102.type, 102);
  EXPECT_EQ(f102.body.size(), 108u);
  // Pairs of offset and expected value for the 4-byte fields; the loop prints the offset when one
  // fails. The 8-byte fields are checked separately below.
  const std::pair<size_t, int64_t> fields102[] = {{20, 1}, {28, 2}, {56, 5}, {64, -6}, {68, 7}};
  for (const auto& field : fields102) EXPECT_EQ(f102.I32(field.first), field.second) << field.first;
  EXPECT_EQ(f102.I64(36), 3);
  EXPECT_EQ(f102.I64(44), 4);
  EXPECT_EQ(f102.I64(92), 8);
  EXPECT_EQ(f102.I64(100), 9);

  Depth d;
  d.security = 100600000;
  for (int i = 0; i < 10; ++i) {
    d.bids[i] = Level{static_cast<uint32_t>(1000 + i), 10 + i};
    d.asks[i] = Level{static_cast<uint32_t>(2000 + i), 20 + i};
  }
  const WireFrame f110 = ReadWireFrame(DepthPush(d));
  ASSERT_TRUE(f110.ok);
  EXPECT_EQ(f110.type, 110);
  EXPECT_EQ(f110.body.size(), 260u);
  for (int i = 0; i < 10; ++i) {
    // A level takes 12 bytes, a 4-byte price and then an 8-byte volume. Bids start at 8, so the
    // tenth is at 116 and ends at 128.
    EXPECT_EQ(f110.U32(8 + 12 * i), 1000u + i);
    EXPECT_EQ(f110.I64(12 + 12 * i), 10 + i);
    // Asks start at 140, leaving 12 bytes after the last bid, and ten of them end at 260, the body
    // size.
    EXPECT_EQ(f110.U32(140 + 12 * i), 2000u + i);
    EXPECT_EQ(f110.I64(144 + 12 * i), 20 + i);
  }

  const WireFrame f170 = ReadWireFrame(BreadthPush({{100000001, 1200, 800, 100, 0, 1},
                                                    {900888201, 5, 6, 7, -1, 2}}));
  ASSERT_TRUE(f170.ok);
  // There is no leading id or count: the body is just 28-byte records, so the reader gets their
  // number from the size, 56 / 28 = 2.
  EXPECT_EQ(f170.body.size(), 56u);
  EXPECT_EQ(f170.I32(8), 1200);
  EXPECT_EQ(f170.I32(12), 800);
  EXPECT_EQ(f170.I32(16), 100);
  EXPECT_EQ(f170.I32(24), 1);
  EXPECT_EQ(f170.I32(28), 900888201);
  // The values begin at offset 8 of a record, not right after the id, so the fourth of them, -1,
  // is at 20.
  EXPECT_EQ(f170.I32(28 + 20), -1);
  EXPECT_EQ(f170.I32(28 + 24), 2);
}

TEST(QuoteWireTest, BarRecordsInPushesAndReplies) {
  Bar bar;
  bar.time = 5;
  bar.pre_close = 1;
  bar.open = 2;
  bar.high = 3;
  bar.low = 4;
  // Only the top bit is set, so code that treats the price as signed would see a negative number.
  bar.close = 0x80000000u;
  bar.volume = 6;
  bar.amount = -7;
  // Type 120: the security id, then 44-byte records from offset 4.
  const WireFrame push = ReadWireFrame(MinutePush(120, 100600000, {bar, bar}));
  ASSERT_TRUE(push.ok);
  EXPECT_EQ(push.type, 120);
  EXPECT_EQ(push.body.size(), 4u + 2 * 44);
  EXPECT_EQ(push.I32(0), 100600000);
  // Start of the second record: 4 bytes of security id and one 44-byte record, so 48.
  const size_t r = 4 + 44;
  EXPECT_EQ(push.I32(r), 5);
  EXPECT_EQ(push.U32(r + 4), 1u);
  EXPECT_EQ(push.U32(r + 8), 2u);
  EXPECT_EQ(push.U32(r + 12), 3u);
  EXPECT_EQ(push.U32(r + 16), 4u);
  EXPECT_EQ(push.U32(r + 20), 0x80000000u);
  EXPECT_EQ(push.I64(r + 24), 6);
  // The amount ends at byte 40 of the record; the remaining 4 bytes still count towards its 44.
  EXPECT_EQ(push.I64(r + 32), -7);

  // Commands 90-94 and 300-304: the reply head, security at 16, count at 20, records at 28.
  const WireFrame reply = ReadWireFrame(BarsReply(42, 3, 101500, 300, 200000001, {bar}));
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.type, kMsgCommand);
  // Records start at 28 although the count at 20 ends at 24: one more word lies between them.
  EXPECT_EQ(reply.body.size(), 28u + 44);
  EXPECT_EQ(reply.I32(0), 42);
  EXPECT_EQ(reply.I32(4), 3);
  EXPECT_EQ(reply.I32(8), 101500);
  EXPECT_EQ(reply.I32(12), 300);
  EXPECT_EQ(reply.I32(16), 200000001);
  EXPECT_EQ(reply.I32(20), 1);
  EXPECT_EQ(reply.U32(28 + 20), 0x80000000u);
  // An overridden count goes on the wire while the records stay as they are.
  const WireFrame oversized = ReadWireFrame(BarsReply(1, 0, 0, 90, 1, {bar}, 0x7FFFFFFF));
  EXPECT_EQ(oversized.I32(20), 0x7FFFFFFF);
  EXPECT_EQ(oversized.body.size(), 28u + 44);
}

TEST(QuoteWireTest, TradeLayouts) {
  Trade t;
  t.security = 100600000;
  t.time = 93015123;
  t.serial = 11;
  t.serial2 = 12;
  t.price = 0xFFFFFFFFu;
  t.volume = 5000;
  t.amount = 77;
  t.direction = 2;
  t.event_security = 200000002;

  // The leading id is the argument, here different from the trade's own security, which this
  // 48-byte record does not carry.
  const WireFrame f130 = ReadWireFrame(TradePush(900888001, {t}));
  ASSERT_TRUE(f130.ok);
  EXPECT_EQ(f130.type, 130);
  EXPECT_EQ(f130.body.size(), 4u + 48);
  EXPECT_EQ(f130.I32(0), 900888001);
  EXPECT_EQ(f130.I32(4 + 0), 93015123);
  EXPECT_EQ(f130.I32(4 + 4), 11);
  EXPECT_EQ(f130.I32(4 + 8), 12);
  EXPECT_EQ(f130.U32(4 + 12), 0xFFFFFFFFu);
  EXPECT_EQ(f130.I64(4 + 16), 5000);
  EXPECT_EQ(f130.I32(4 + 32), 2);
  EXPECT_EQ(f130.I32(4 + 36), 200000002);

  const WireFrame f136 = ReadWireFrame(TradeMultiPush(100600000, {t, t}));
  ASSERT_TRUE(f136.ok);
  EXPECT_EQ(f136.type, 136);
  EXPECT_EQ(f136.body.size(), 4u + 2 * 52);
  // Second record, at 4 + 52 = 56. Unlike type 130, each record here repeats its security, which
  // moves the time to offset 4.
  const size_t r = 4 + 52;
  EXPECT_EQ(f136.I32(r + 0), 100600000);
  EXPECT_EQ(f136.I32(r + 4), 93015123);
  EXPECT_EQ(f136.I32(r + 8), 11);
  EXPECT_EQ(f136.I32(r + 12), 12);
  EXPECT_EQ(f136.U32(r + 16), 0xFFFFFFFFu);
  EXPECT_EQ(f136.I64(r + 20), 5000);
  EXPECT_EQ(f136.I64(r + 28), 77);
  // The direction is a 16-bit field in this layout and a 32-bit one in the other two.
  EXPECT_EQ(f136.I16(r + 36), 2);

  // Also 48 bytes a record, but the security comes first, so the checked fields sit 4 bytes later
  // than in type 130: the price is at 16 instead of 12.
  const WireFrame f61 = ReadWireFrame(TickPageReply(9, 93100, 500, {t}));
  ASSERT_TRUE(f61.ok);
  EXPECT_EQ(f61.I32(12), kCmdTick);
  // The 500 passed in is sent at 20, and the number of records follows at 24.
  EXPECT_EQ(f61.I32(20), 500);
  EXPECT_EQ(f61.I32(24), 1);
  EXPECT_EQ(f61.body.size(), 28u + 48);
  EXPECT_EQ(f61.I32(28 + 0), 100600000);
  EXPECT_EQ(f61.I32(28 + 4), 93015123);
  EXPECT_EQ(f61.I32(28 + 8), 11);
  EXPECT_EQ(f61.U32(28 + 16), 0xFFFFFFFFu);
  EXPECT_EQ(f61.I64(28 + 20), 5000);
  EXPECT_EQ(f61.I32(28 + 36), 2);
  EXPECT_EQ(f61.I32(28 + 40), 200000002);
}

TEST(QuoteWireTest, MoneyFlowLayouts) {
  MoneyFlow flow;
  flow.security = 100600000;
  flow.date = 20240105;
  for (int i = 0; i < 4; ++i) {
    // Inflows are 500, 400, 300, 200 and outflows 10 to 13, so neither a swap of the two groups
    // nor a reversed order can pass.
    flow.in[i] = 500 - 100 * i;
    flow.out[i] = 10 + i;
  }
  flow.ext[0] = 700;
  flow.ext[1] = 701;
  flow.ext[2] = 702;
  struct Case {
    bool extended;
    int32_t type;
    size_t size;
  } cases[] = {{false, 132, 136}, {true, 134, 160}};
  for (const Case& c : cases) {
    const WireFrame f = ReadWireFrame(MoneyFlowPush(c.extended, flow));
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.body.size(), c.size);
    EXPECT_EQ(f.I32(0), 100600000);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(f.I64(72 + 8 * i), 500 - 100 * i);
      // Four 8-byte inflows from 72 end at 104, where the outflows start; those end at 136, the
      // size of the short form.
      EXPECT_EQ(f.I64(104 + 8 * i), 10 + i);
    }
    if (c.extended) {
      EXPECT_EQ(f.I64(136), 700);
    }
  }
  struct Reply {
    bool extended;
    int32_t command;
    size_t record;
  } replies[] = {{false, 99, 144}, {true, 380, 160}};
  // The plain record is 144 bytes in this reply but 136 in the push, so the two sizes must not be
  // shared. The extended one is 160 in both.
  for (const Reply& c : replies) {
    const WireFrame f = ReadWireFrame(MoneyFlowByDayReply(c.extended, 33, 0, 100600000, {flow, flow}));
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.I32(0), 33);
    EXPECT_EQ(f.I32(12), c.command);
    EXPECT_EQ(f.I32(16), 100600000);
    EXPECT_EQ(f.I32(20), 2);
    // Records start at 24 here, not at 28 as in the bar and tick replies.
    EXPECT_EQ(f.body.size(), 24 + 2 * c.record);
    const size_t second = 24 + c.record;
    EXPECT_EQ(f.I32(second + 4), 20240105);
    EXPECT_EQ(f.I64(second + 72), 500);
    // The fourth outflow, 3 * 8 = 24 bytes into its group: 10 + 3 = 13.
    EXPECT_EQ(f.I64(second + 104 + 24), 13);
    if (c.extended) {
      EXPECT_EQ(f.I64(second + 136 + 16), 702);
    }
  }
}

TEST(QuoteWireTest, FullMarketAllThenAdd) {
  // Ten columns do not fill whole mask bytes, so each row needs two, with the low six bits of the
  // second unused.
  Matrix before{2, 10, std::vector<int32_t>(20, 0)};
  for (int i = 0; i < 20; ++i) before.cells[i] = i;
  const WireFrame all = ReadWireFrame(FullMarketAll(100000000, kFullShares, before));
  ASSERT_TRUE(all.ok);
  EXPECT_EQ(all.type, kFullShares);
  EXPECT_EQ(all.I32(0), 100000000);
  EXPECT_EQ(all.I32(4), kFullShares);
  EXPECT_EQ(all.I32(8), 0);
  EXPECT_EQ(all.I32(12), 2);
  EXPECT_EQ(all.I32(16), 10);
  const int32_t len = all.I32(20);
  // The length at 20 is that of the compressed data, which runs to the end of the body.
  ASSERT_EQ(all.body.size(), 24u + static_cast<size_t>(len));
  const std::string cells = Inflate(all.body.substr(24));
  ASSERT_EQ(cells.size(), 80u);
  // Cells go row by row and each holds its own index, so cell 13 is row 1, column 3.
  EXPECT_EQ(netfw::frame::GetInt32Le(&cells[4 * 13]), 13);

  // Row 0 changes columns 0 and 9, row 1 nothing: masks 0x80 0x40 then 0x00 0x00.
  Matrix after = before;
  after.cells[0] = 100;
  after.cells[9] = 109;
  const std::string changes = ChangeSet(before, after);
  // Row 0 takes 2 mask bytes and two 4-byte values. Row 1 has no changes but still takes its 2
  // mask bytes, since a reader steps through every row.
  ASSERT_EQ(changes.size(), 2u + 8 + 2);
  EXPECT_EQ(static_cast<uint8_t>(changes[0]), 0x80);
  EXPECT_EQ(static_cast<uint8_t>(changes[1]), 0x40);
  EXPECT_EQ(netfw::frame::GetInt32Le(&changes[2]), 100);
  EXPECT_EQ(netfw::frame::GetInt32Le(&changes[6]), 109);
  EXPECT_EQ(changes.substr(10), std::string(2, '\0'));

  const WireFrame add = ReadWireFrame(FullMarketAdd(100000000, kFullShares, before, after));
  ASSERT_TRUE(add.ok);
  EXPECT_NE(add.I32(8), 0);
  // The compressed part must hold the same bytes that ChangeSet gives for the two matrices.
  EXPECT_EQ(Inflate(add.body.substr(24, static_cast<size_t>(add.I32(20)))), changes);
}

TEST(QuoteWireTest, RankChipNxmLoginAndFileLayouts) {
  const WireFrame rank = ReadWireFrame(RankReply(5, 10003, 0, 132, 2016, {{100600000, 0xFFFFFFFFu, 250}}));
  ASSERT_TRUE(rank.ok);
  EXPECT_EQ(rank.I32(4), 10003);
  EXPECT_EQ(rank.I32(12), kCmdRank);
  EXPECT_EQ(rank.I32(16), 132);
  EXPECT_EQ(rank.I32(20), 2016);
  EXPECT_EQ(rank.I32(36), 1);
  // The reply states its own record size, 112, next to the record count; records start at 44.
  EXPECT_EQ(rank.I32(40), 112);
  ASSERT_EQ(rank.body.size(), 44u + 112);
  EXPECT_EQ(rank.I32(44 + 0), 100600000);
  EXPECT_EQ(rank.U32(44 + 24), 0xFFFFFFFFu);
  EXPECT_EQ(rank.I32(44 + 108), 250);  // class 2016 reads offset 108
  const WireFrame rank2007 = ReadWireFrame(RankReply(5, 0, 0, 5, 2007, {{100600000, 1, -250}}));
  // The class decides where the ranked value goes: 2007 has it at offset 60 of the record, 2016 at
  // 108.
  EXPECT_EQ(rank2007.I32(44 + 60), -250);

  Chip chip;
  chip.date = 20240105;
  chip.pressure = 1;
  chip.support = 2;
  chip.profit_ratio = 6543;
  chip.avg_cost = 4;
  chip.base_price = 5;
  chip.breakdown = 6;
  chip.breakthrough = 7;
  chip.levels = {{100, 1000}, {200, 2000}};
  const WireFrame chip_reply = ReadWireFrame(ChipReply(0, 0, chip));
  ASSERT_TRUE(chip_reply.ok);
  EXPECT_EQ(chip_reply.I32(12), kCmdChip);
  // The client inflates everything from offset 16, trailer included; zlib stops at the end.
  const std::string plain = Inflate(chip_reply.body.substr(16));
  // Nine 4-byte words make 36 bytes, the last of them the level count at offset 32, and each of
  // the two levels takes 12.
  ASSERT_EQ(plain.size(), 36u + 24);
  EXPECT_EQ(netfw::frame::GetInt32Le(&plain[0]), 20240105);
  EXPECT_EQ(netfw::frame::GetInt32Le(&plain[12]), 6543);
  EXPECT_EQ(netfw::frame::GetInt32Le(&plain[28]), 7);
  EXPECT_EQ(netfw::frame::GetInt32Le(&plain[32]), 2);
  // The second level starts 12 bytes after the first, at 48, with its first number there and its
  // second 4 bytes on.
  EXPECT_EQ(netfw::frame::GetInt32Le(&plain[36 + 12]), 200);
  EXPECT_EQ(netfw::frame::GetInt32Le(&plain[36 + 16]), 2000);

  const WireFrame nxm = ReadWireFrame(NxmReply(0, 0, kNxmSecurity, 1, 123456));
  EXPECT_EQ(nxm.I32(16), 100000300);
  EXPECT_EQ(nxm.I32(20), 1);
  EXPECT_EQ(nxm.I32(24), 123456);

  const WireFrame login = ReadWireFrame(LoginReply(200, 0));
  EXPECT_EQ(login.type, kMsgLogin);
  EXPECT_EQ(login.I32(12), 200);

  const WireFrame info = ReadWireFrame(FileInfoReply(3, 0, "GlobalInfo.dat", 20481));
  EXPECT_EQ(info.I32(12), kCmdFileInfo);
  // 14 characters and the NUL. The name field is 64 bytes long, from 16 to 79, so the next number
  // is at 80 whatever the name's length.
  EXPECT_EQ(info.body.substr(16, 15), std::string("GlobalInfo.dat") + '\0');
  EXPECT_EQ(info.I32(80), 20481);
  EXPECT_EQ(info.body.size(), 84u);
  const WireFrame piece = ReadWireFrame(FilePieceReply(3, 9, 0, "a.xml", 20480, "z"));
  EXPECT_EQ(piece.I32(4), 9);
  EXPECT_EQ(piece.I32(12), kCmdFilePiece);
  EXPECT_EQ(piece.I32(80), 20480);
  // The length of the data, here the single byte "z", which starts at 88 and ends the body.
  EXPECT_EQ(piece.I32(84), 1);
  EXPECT_EQ(piece.body.substr(88), "z");
  // A name that fills the field is cut so that the field keeps its NUL.
  const WireFrame long_name = ReadWireFrame(FileInfoReply(0, 0, std::string(80, 'n'), 1));
  // Of the 80 characters 63 are kept, and the NUL takes the field's last byte, at 79.
  EXPECT_EQ(long_name.body[16 + 63], '\0');
  // The number after the name is intact, so the long name did not run over into it.
  EXPECT_EQ(long_name.I32(80), 1);
}

}  // namespace
}  // namespace qrvl_testing::quote
