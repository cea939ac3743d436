// The pushed quotes of one security (100, 101, 102, 110, 170): the latest-item cache, the
// store's merge and "stockHq", over the local quote server and through the dispatch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/net/quote_push_answers.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/requests.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/connection_fixture.h"
#include "data_center/tests/log_lines.h"
#include "data_center/tests/quote_store_fake.h"
#include "data_center/trade_date.h"
#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/quote_wire.h"

namespace data_center::net {
namespace {

namespace wire = qrvl_testing::quote;
using StockHqRecorder = data_center_testing::AnswerRecorder<structs::RegStockHq_ans, structs::RegStockHq_req>;
using structs::kInvalidDouble;
using structs::kInvalidInt32;

// Drives encoded pushes through the dispatch and reads them back at two ends: the batches handed
// to the fake store, and the "stockHq" answers caught by the recorder. Ordinary securities pass
// through the latest-item cache or the breadth decoder into the store, whose merged quotes then
// become the answer; the statistics codes of market 9 go to the answer directly. Cache, recorder
// and store pointer are shared by the process, so each fixture resets them before its tests. The
// last fixture sends the same frames over a real connection, where the test has to wait for the
// answers.
constexpr int32_t kStock = 100600000;  // market 1, "600000"
constexpr int32_t kIndex = 100000001;  // market 1, "000001", an index

// Strips the 12 leading and 4 trailing bytes of a frame, for tests that cut the body short or send
// it under another type.
std::string BodyOf(const std::string& frame) { return frame.substr(12, frame.size() - 16); }

// Prices are in ten-thousandths, so 102000 is 10.2, and the amount is in hundredths. The volume is
// unscaled and is divided by 100 on decoding.
wire::Snapshot MakeSnapshot(int32_t security, int64_t volume, int64_t amount) {
  wire::Snapshot s;
  s.security = security;
  s.time = 93005123;  // 09:30:05.123
  s.pre_close = 100000;
  s.open = 101000;
  s.high = 105000;
  s.low = 99000;
  s.last = 102000;
  s.volume = volume;
  s.amount = amount;
  return s;
}

// Bids fall and asks rise by 100, which is 0.01, per level, from 10.2 and 10.21. The volumes
// differ by one per level, yet 1000 to 1009 all decode to 10 and 2000 to 2009 to 20, because the
// division by 100 drops the rest.
wire::Depth MakeDepth(int32_t security) {
  wire::Depth d;
  d.security = security;
  for (int i = 0; i < 10; ++i) {
    d.bids[i] = {static_cast<uint32_t>(102000 - 100 * i), 1000 + i};
    d.asks[i] = {static_cast<uint32_t>(102100 + 100 * i), 2000 + i};
  }
  return d;
}

wire::BreadthRecord Breadth(int32_t security, int32_t type, int32_t a, int32_t b, int32_t c, int32_t sign = 0) {
  wire::BreadthRecord r;
  r.security = security;
  r.record_type = type;
  r.a = a;
  r.b = b;
  r.c = c;
  r.sign = sign;
  return r;
}

// Takes the whole frame, head and tail included, unlike DispatchPush, which takes a type and a
// bare body.
void Dispatch(const std::string& frame) { DispatchByMsgType(frame); }

class QuotePushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LatestItemCache::Get().ClearForTesting();
    StockHqRecorder::Register("stockHq");
    // Fixes the date that the decoded quotes carry, so the iDate check does not depend on the day
    // of the run.
    SetCurrentTradeDate(20261217);
    DataCenterManager::GetInstance()->SetMarketStore(&store_);
  }
  void TearDown() override {
    // The manager would otherwise keep a pointer to a store that dies with this fixture.
    DataCenterManager::GetInstance()->SetMarketStore(nullptr);
    LatestItemCache::Get().ClearForTesting();
  }
  // The item of the last batch the store was handed.
  structs::StockHqItem LastItem() {
    // With no batch, or an empty one, a default item comes back, so a missing publication shows up
    // as wrong values instead of a read from an empty vector.
    const auto batches = store_.StockHqBatches();
    return batches.empty() || batches.back().items.empty() ? structs::StockHqItem() : batches.back().items.back();
  }
  data_center_testing::QuoteStoreFake store_;
};

TEST_F(QuotePushTest, AveragePriceFollowsTheSecuritysClass) {
  struct Case {
    const char* name;
    int32_t security;
    int64_t volume, amount;
    double average;
  } cases[] = {
      {"index without volume: its level", kIndex, 0, 0, 10.2},
      {"stock: amount over the unscaled volume", kStock, 150000, 15000000, 1.0},
      {"stock without volume", kStock, 0, 0, 0.0},
  };
  // For the stock, 15000000 hundredths are 150000, and over an unscaled volume of 150000 that
  // gives 1.0; dividing by the stored 1500 would give 100. The index has no volume to divide by
  // and takes its last price, 10.2. The third case reuses the security of the second, so its 0.0
  // also shows that no earlier average is carried over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dispatch(wire::SnapshotPush(MakeSnapshot(c.security, c.volume, c.amount)));
    const structs::StockHqItem item = LastItem();
    EXPECT_DOUBLE_EQ(c.average, item.depth.dAvgPrice);
    EXPECT_EQ(c.volume / 100, item.price.lVolume);
    EXPECT_DOUBLE_EQ(c.amount * 0.01, item.price.dAmount);
  }
  // The prices and the time are the same in all three cases, so checking the last item is enough.
  const structs::StockHqItem item = LastItem();
  EXPECT_DOUBLE_EQ(10.0, item.price.dPreClose);
  EXPECT_DOUBLE_EQ(10.1, item.price.dOpen);
  EXPECT_DOUBLE_EQ(10.5, item.price.dHigh);
  EXPECT_DOUBLE_EQ(9.9, item.price.dLow);
  // 93005123 loses its milliseconds and becomes 93005; the minute counts from midnight, 9 * 60 +
  // 30 = 570.
  EXPECT_EQ(93005, item.depth.iTime);
  EXPECT_EQ(570, item.depth.iMinute);
  EXPECT_EQ(20261217, item.depth.iDate);
  const auto batches = store_.StockHqBatches();
  EXPECT_EQ("stockHq", batches.back().info.sName);
  EXPECT_EQ(100, batches.back().info.iQuoteType);
  EXPECT_EQ(15, batches.back().info.eStockHqData);
  EXPECT_EQ(0, batches.back().info.eStockDataEnv);
}

TEST_F(QuotePushTest, ValuationBeforeAnyPricesPublishesZeroPrices) {
  wire::Valuation v;
  v.security = kStock;
  // Three scales are mixed in this record. The ratios and market values are in hundredths,
  // pe_ratio and price_ratio in ten-thousandths, and inside and outside are whole numbers divided
  // by 100, so 12345 becomes 123.
  v.volume_ratio = 123;
  v.turnover_rate = 25;
  v.inside = 12345;
  v.outside = 600;
  v.ratio_ext = -50;
  v.pe_ratio = -123456;
  v.price_ratio = 20000;
  v.total_value = 100;
  v.circulating_value = 250;
  Dispatch(wire::ValuationPush(v));
  const structs::StockHqItem item = LastItem();
  // No snapshot has come for this security and the cache starts empty, so the prices must be plain
  // zeros and not the invalid marker.
  EXPECT_EQ(0.0, item.price.dNowPrice);
  EXPECT_EQ(0.0, item.price.dPreClose);
  EXPECT_DOUBLE_EQ(1.23, item.valuation.dLiangBi);
  EXPECT_DOUBLE_EQ(0.25, item.depth.dTurnoverRate);
  EXPECT_EQ(123, item.depth.lInside);
  EXPECT_EQ(6, item.depth.lOutside);
  EXPECT_DOUBLE_EQ(-0.5, item.valuation.dRatioExt);
  EXPECT_DOUBLE_EQ(-12.3456, item.price.dPeRatio);
  EXPECT_DOUBLE_EQ(2.0, item.price.dPriceRatio);
  EXPECT_DOUBLE_EQ(1.0, item.stat.dTotalMarketValue);
  EXPECT_DOUBLE_EQ(2.5, item.stat.dCirculateValue);
  // A valuation alone is still announced to the listener, once.
  ASSERT_EQ(1u, StockHqRecorder::Snapshot().size());
}

TEST_F(QuotePushTest, PushesThatMustNotPublishLeaveCacheAndStoreAlone) {
  // Well-formed bodies to cut from. The short cases end one byte before the 52, 108 and 260 bytes
  // their layouts need, and 27 bytes is one less than a breadth record.
  const std::string snapshot = BodyOf(wire::SnapshotPush(MakeSnapshot(kStock, 100, 100)));
  const std::string ext = BodyOf(wire::ValuationPush(wire::Valuation{}));
  const std::string depth = BodyOf(wire::DepthPush(MakeDepth(kStock)));
  struct Case {
    const char* name;
    int32_t type;
    std::string body;
    bool warns;
  } cases[] = {
      {"type 101", 101, snapshot, false},
      {"type 100 of market 9", 100, BodyOf(wire::SnapshotPush(MakeSnapshot(900888002, 100, 100))), false},
      {"short 100", 100, snapshot.substr(0, 51), true},
      {"short 102", 102, ext.substr(0, 107), true},
      {"short 110", 110, depth.substr(0, 259), true},
      {"170 of less than one record", 170, std::string(27, '\1'), true},
      {"170 of type-3 records only", 170,
       BodyOf(wire::BreadthPush({Breadth(kIndex, 3, 1, 2, 3), Breadth(kIndex + 1, 3, 1, 2, 3)})), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created anew for each case, before the dispatch, so the count covers the warnings of this
    // push alone. Quiet cases are well formed but not wanted; only the short ones warn.
    data_center_testing::LogLines log;
    data_center_testing::DispatchPush(c.type, c.body);
    // Nothing is reset between cases, so these zeros also cover all the pushes before this one.
    EXPECT_EQ(0u, store_.StockHqCount());
    EXPECT_TRUE(StockHqRecorder::Snapshot().empty());
    EXPECT_EQ(c.warns ? 1u : 0u, log.Count("short body, drop"));
    // The cache size is checked for the other types only; the 170 cases stand last in the table,
    // so they cannot disturb those checks.
    if (c.type != 170) {
      EXPECT_EQ(0u, LatestItemCache::Get().size());
    }
  }
}

// A server naming ever new securities cannot grow the cache without end, nor shut a real one
// out: once it is full each new security evicts the least recently pushed one (one warning for
// the first), and a security pushed meanwhile keeps its entry, its other fields included.
TEST_F(QuotePushTest, AFullCacheEvictsTheLeastRecentlyPushedSecurityForANewOne) {
  constexpr size_t kFull = LatestItemCache::kMaxSecurities;
  // The real security goes in first, which makes it the oldest entry and the first to go if the
  // later push did not renew it.
  Dispatch(wire::DepthPush(MakeDepth(kStock)));
  for (size_t i = 0; i < kFull - 1; ++i) {
    Dispatch(wire::DepthPush(MakeDepth(200000000 + static_cast<int32_t>(i))));
  }
  ASSERT_EQ(kFull, LatestItemCache::Get().size());
  // The security is already in the full cache, so this push renews its place without evicting
  // anything; otherwise the eviction count below would be one too high.
  Dispatch(wire::SnapshotPush(MakeSnapshot(kStock, 150000, 15000000)));  // the real one, pushed again
  data_center_testing::LogLines log;
  // Each of these securities is new to a full cache, so evictions and pushes match one for one.
  // Three times the capacity is enough to push out every entry that was there before.
  constexpr int32_t kFlood = 3 * static_cast<int32_t>(kFull);
  for (int32_t extra = 0; extra < kFlood; ++extra) Dispatch(wire::SnapshotPush(MakeSnapshot(300000000 + extra, 1, 1)));
  EXPECT_EQ(kFull, LatestItemCache::Get().size());
  EXPECT_EQ(static_cast<size_t>(kFlood), LatestItemCache::Get().evicted());
  // Division rounded up: 25000 evictions would give 34999 / 10000 = 3 warnings, at the 1st, the
  // 10001st and the 20001st.
  EXPECT_EQ((static_cast<size_t>(kFlood) + 9999) / 10000,  // the first eviction, then every 10000th
            log.Count("LatestItemCache::Find|cache full, least recently pushed security evicted."));
  // The flood pushed the real security out in its turn; its next push is published all the same.
  EXPECT_FALSE(LatestItemCache::Get().Contains(kStock));
  // Coming back after eviction needs no special handling: the push creates a new entry and carries
  // its own prices.
  Dispatch(wire::SnapshotPush(MakeSnapshot(kStock, 150000, 15000000)));
  EXPECT_EQ("600000", LastItem().sCode);
  EXPECT_DOUBLE_EQ(10.2, LastItem().price.dNowPrice);
  EXPECT_TRUE(LatestItemCache::Get().Contains(kStock));

  // A security pushed within the last kFull new ones keeps its whole entry: the order book of
  // an earlier push is still there when its prices come.
  LatestItemCache::Get().ClearForTesting();
  Dispatch(wire::DepthPush(MakeDepth(kStock)));
  // The number of new securities exceeds the capacity by 100, so without the pushes in between the
  // entry would be lost. The interval of 1000 has to stay below the capacity for the entry to
  // survive from one renewal to the next.
  for (size_t i = 0; i < kFull + 100; ++i) {
    if (i % 1000 == 0) Dispatch(wire::SnapshotPush(MakeSnapshot(kStock, 150000, 15000000)));
    Dispatch(wire::SnapshotPush(MakeSnapshot(300000000 + static_cast<int32_t>(i), 1, 1)));
  }
  Dispatch(wire::SnapshotPush(MakeSnapshot(kStock, 150000, 15000000)));
  // A snapshot carries no order book, so ten levels here can only come from the depth push before
  // the loop. The size is asserted first because the next line indexes the vector.
  ASSERT_EQ(10u, LastItem().depth.vBuyp.size());
  EXPECT_DOUBLE_EQ(10.2, LastItem().depth.vBuyp[0]);
}

TEST_F(QuotePushTest, BreadthRecordsLabelEachItemWithItsOwnSecurity) {
  // The type 3 record in the middle is skipped for an ordinary security, so three records give two
  // items. Its position would expose a decoder that matched items to records by index.
  Dispatch(wire::BreadthPush({Breadth(kIndex, 1, 1200, 800, 100), Breadth(kIndex, 3, 9, 9, 9),
                              Breadth(200399001, 1, 5, 6, 7)}));
  const auto batches = store_.StockHqBatches();
  ASSERT_EQ(1u, batches.size());
  ASSERT_EQ(2u, batches[0].items.size());
  const structs::StockHqItem& a = batches[0].items[0];
  EXPECT_EQ("000001", a.sCode);
  EXPECT_EQ(1, a.shtMarket);
  // The total is computed, not sent: 1200 + 800 + 100 = 2100. The three parts land in slots 3, 4
  // and 1.
  EXPECT_EQ(2100, a.stat.iCount[0]);
  EXPECT_EQ(1200, a.stat.iCount[3]);
  EXPECT_EQ(800, a.stat.iCount[4]);
  EXPECT_EQ(100, a.stat.iCount[1]);
  const structs::StockHqItem& b = batches[0].items[1];
  EXPECT_EQ("399001", b.sCode);
  // The leading digit is not the market number as it stands: 2 maps to market 0, while 1 maps to
  // market 1.
  EXPECT_EQ(0, b.shtMarket);
  EXPECT_EQ(18, b.stat.iCount[0]);
  const auto entries = StockHqRecorder::Snapshot();
  // One push makes one answer, however many securities it names.
  ASSERT_EQ(1u, entries.size());
  ASSERT_EQ(2u, entries[0].ans.size());
  EXPECT_EQ("399001", entries[0].ans[1].sCode);
  EXPECT_EQ(18, entries[0].ans[1].hqExt.iCount[0]);
}

TEST_F(QuotePushTest, StatisticsCodesFillOneRecordAndBypassTheStore) {
  const int32_t counters = 900888002, totals = 900888003;
  // The record types of one push fill different slots of a single record. Type 1 gives the counts,
  // type 3 puts 40 in iCount[2] and 41 in iExtStat[0], and types 4 to 6 continue with 42 to 47 in
  // iExtStat[1] to [6]. Type 7 does not belong to this code and must leave slots 7 to 10 alone.
  Dispatch(wire::BreadthPush({Breadth(counters, 1, 1200, 800, 100), Breadth(counters, 3, 40, 41, 0),
                              Breadth(counters, 4, 42, 43, 0), Breadth(counters, 5, 44, 45, 0),
                              Breadth(counters, 6, 46, 47, 0), Breadth(counters, 7, 1, 1, 1)}));
  // For this code types 7 and 8 count and type 1 is skipped. Type 7 gives the total 10 + 20 + 30 =
  // 60 and its first two values go to iExtStat[7] and [8]; type 8 fills [9] and [10].
  Dispatch(wire::BreadthPush({Breadth(totals, 7, 10, 20, 30), Breadth(totals, 8, 50, 51, 0), Breadth(totals, 1, 9, 9, 9)}));
  EXPECT_TRUE(store_.StockHqBatches().empty());
  EXPECT_EQ(0u, LatestItemCache::Get().size());
  const auto entries = StockHqRecorder::Snapshot();
  ASSERT_EQ(2u, entries.size());
  ASSERT_EQ(1u, entries[0].ans.size());
  const structs::HStockHq& c = entries[0].ans[0];
  EXPECT_EQ(2, c.shtKind);
  EXPECT_EQ(9, c.shtMarket);
  EXPECT_EQ("888002", c.sCode);
  const int32_t counts[5] = {2100, 100, 40, 1200, 800};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(counts[i], c.hqExt.iCount[i]) << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(41 + i, c.hqExt.iExtStat[i]) << i;
  // Slots that no record filled hold the invalid marker, which a reader can tell from a real count
  // of zero. The prices below follow the same rule.
  for (int i = 7; i < 11; ++i) EXPECT_EQ(kInvalidInt32, c.hqExt.iExtStat[i]) << i;
  EXPECT_EQ(kInvalidDouble, c.dNowPrice);
  EXPECT_EQ(kInvalidDouble, c.depth.dAvgPrice);
  // A push answers no request, so the request id is -1.
  EXPECT_EQ(-1, entries[0].result.nReqId);
  EXPECT_EQ(100, entries[0].result.iVersion);
  const structs::HStockHq& t = entries[1].ans[0];
  EXPECT_EQ("888003", t.sCode);
  EXPECT_EQ(60, t.hqExt.iCount[0]);
  EXPECT_EQ(kInvalidInt32, t.hqExt.iCount[3]);
  const int32_t ext[4] = {10, 20, 50, 51};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ext[i], t.hqExt.iExtStat[7 + i]) << i;
}

// A positive sign selects the first value, a negative one the second and zero the third. The sign
// itself is passed on unchanged, so 7 and -9 are not reduced to 1 and -1.
TEST_F(QuotePushTest, SignedStatisticsTakeTheValueTheirSignNames) {
  struct Case {
    int32_t sign;
    int32_t value;
  } cases[] = {{1, 11}, {7, 11}, {-1, 22}, {-9, 22}, {0, 33}};
  for (int32_t security : {900888201, 900888202, 900888203}) {
    std::vector<wire::BreadthRecord> records;
    for (const Case& c : cases) records.push_back(Breadth(security, 2, 11, 22, 33, c.sign));
    records.push_back(Breadth(security, 1, 44, 44, 44, 1));  // other types are skipped
    // Registering again starts an empty recording, which is why each pass expects exactly one
    // answer.
    StockHqRecorder::Register("stockHq");
    Dispatch(wire::BreadthPush(records));
    const auto entries = StockHqRecorder::Snapshot();
    ASSERT_EQ(1u, entries.size());
    // Taking off the market part leaves six digits with no leading zero, so the plain number is
    // already the code.
    EXPECT_EQ(std::to_string(security - 900000000), entries[0].ans[0].sCode);
    std::vector<structs::SignedStat> expected;
    for (const Case& c : cases) expected.push_back({c.value, c.sign});
    // Compares the whole vector, so the entries must also keep the order of the records.
    EXPECT_EQ(expected, entries[0].ans[0].hqExt.vSignedStat);
  }
}

// Against the local quote server.
class QuotePushServerTest : public data_center_testing::ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    LatestItemCache::Get().ClearForTesting();
    StockHqRecorder::Register("stockHq");
    DataCenterManager::GetInstance()->SetMarketStore(&store_);
  }
  void TearDown() override {
    // The connection fixture is taken down while the store is still attached; after that the
    // manager must let go of store_ before it is destroyed.
    ConnectionFixture::TearDown();
    DataCenterManager::GetInstance()->SetMarketStore(nullptr);
    LatestItemCache::Get().ClearForTesting();
  }
  data_center_testing::QuoteStoreFake store_;
};

TEST_F(QuotePushServerTest, PricesAndTheOrderBookMeetInOneQuote) {
  wire::QuoteServer server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  // Start and the connected status are seen from the client side; the server must have registered
  // the connection too before its list can be indexed.
  ASSERT_TRUE(server.WaitForConnections(1));
  const uint64_t connection = server.Connections().at(0);
  ASSERT_TRUE(server.PushRaw(connection, wire::SnapshotPush(MakeSnapshot(kStock, 150000, 15300000))));
  ASSERT_TRUE(server.PushRaw(connection, wire::DepthPush(MakeDepth(kStock))));
  ASSERT_TRUE(server.PushRaw(connection, wire::BreadthPush({Breadth(900888002, 1, 1200, 800, 100)})));
  // The answers arrive from another thread, so the test waits for all three before reading any.
  // The indexes below rely on the frames being handled in the order they were sent.
  ASSERT_TRUE(StockHqRecorder::WaitFor(3));
  const auto entries = StockHqRecorder::Snapshot();
  ASSERT_EQ(1u, entries[1].ans.size());
  // The second answer belongs to the depth push, which brings no prices of its own; the 10.2 and
  // the volume of 1500 come from the snapshot before it.
  const structs::HStockHq& q = entries[1].ans[0];
  EXPECT_EQ("600000", q.sCode);
  EXPECT_DOUBLE_EQ(10.2, q.dNowPrice);
  EXPECT_DOUBLE_EQ(10.0, q.dPreClose);
  EXPECT_EQ(1500, q.lVolume);
  ASSERT_EQ(10u, q.depth.vBuyp.size());
  ASSERT_EQ(10u, q.depth.vSellv.size());
  for (int i = 0; i < 10; ++i) {
    EXPECT_DOUBLE_EQ(10.2 - 0.01 * i, q.depth.vBuyp[static_cast<size_t>(i)]);
    EXPECT_EQ(10, q.depth.vBuyv[static_cast<size_t>(i)]);
    EXPECT_DOUBLE_EQ(10.21 + 0.01 * i, q.depth.vSellp[static_cast<size_t>(i)]);
    EXPECT_EQ(20, q.depth.vSellv[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(-1, entries[1].result.nReqId);
  EXPECT_EQ(100, entries[1].result.iVersion);
  EXPECT_TRUE(entries[1].req.vStock.empty());
  // The statistics record of market 9 arrives whole, beside the store.
  const structs::HStockHq& s = entries[2].ans[0];
  EXPECT_EQ("888002", s.sCode);
  EXPECT_EQ(2100, s.hqExt.iCount[0]);
  // Three pushes but two batches, because the statistics record does not pass through the store.
  EXPECT_EQ(2u, store_.StockHqBatches().size());
  // The server is a local variable, so the client is stopped while its peer still exists.
  conn_->Stop();
}

}  // namespace
}  // namespace data_center::net
