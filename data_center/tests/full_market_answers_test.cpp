// The full-market decoder: rows into quote items, the store's merge and "type2StockSimple",
// the ALL/ADD sequence against a plain model, and the local quote server's own matrices.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/latency/tick_probe.h"
#include "data_center/net/full_market_answers.h"
#include "data_center/security_id.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/requests.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/connection_fixture.h"
#include "data_center/tests/log_lines.h"
#include "data_center/tests/quote_store_fake.h"
#include "testing/quote_server/market_simulator.h"
#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/quote_wire.h"

namespace data_center::net {
namespace {

using qrvl_testing::quote::Matrix;
using Type2Recorder = data_center_testing::AnswerRecorder<structs::RegType2StockSimple_ans,
                                                          structs::RegType2StockSimple_req>;

// The base to which the stock code is added: 600000 becomes security 100600000.
constexpr int32_t kShanghai = 100000000;

// The body of a whole frame (without its 12-byte head and 4-byte trailer).
std::string BodyOf(const std::string& frame) { return frame.substr(12, frame.size() - 16); }

std::string AllBody(int32_t base, int32_t kind, const Matrix& m) {
  return BodyOf(qrvl_testing::quote::FullMarketAll(base, kind, m));
}
// Encodes only the difference between the two matrices, so `before` must equal what the decoder
// holds at that moment for the result to equal `after`.
std::string AddBody(int32_t base, int32_t kind, const Matrix& before, const Matrix& after) {
  return BodyOf(qrvl_testing::quote::FullMarketAdd(base, kind, before, after));
}

// A 64-bit value takes two neighbouring 32-bit cells, so column 8 also fills column 9. The memcpy
// avoids writing through a misaligned or wrongly typed pointer.
void SetInt64(Matrix& m, int row, int column, int64_t v) {
  std::memcpy(&m.cells[static_cast<size_t>(row * m.columns + column)], &v, 8);
}

// Two rows of `columns` cells: 600000 of market 1 at 10.0 and volume `volume`, and 000001 of
// market 0.
Matrix TwoRows(int32_t columns, int64_t volume) {
  // Values are stored scaled: 100000 stands for a price of 10.0, 123456 for an amount of 1234.56
  // and 500 for a flow of 5.0. The last wide value takes columns 60 and 61, so `columns` must be
  // at least 62 or row 0 would run into row 1.
  Matrix m;
  m.rows = 2;
  m.columns = columns;
  m.cells.assign(static_cast<size_t>(2 * columns), 0);
  m.cells[0] = kShanghai + 600000;
  for (int c = 1; c <= 5; ++c) m.cells[static_cast<size_t>(c)] = 100000;
  SetInt64(m, 0, 8, volume);
  SetInt64(m, 0, 10, 123456);
  // Two 16-bit counts share one cell: 200 in the upper half is read back as iCount[4], and 300 in
  // the lower half as iCount[3].
  m.cells[40] = (200 << 16) | 300;
  m.cells[41] = (7 << 16) | 10;
  SetInt64(m, 0, 42, 500);
  SetInt64(m, 0, 50, 900);
  SetInt64(m, 0, 60, -250);
  // Row 1 starts `columns` cells in. It gets just its security and the current price 5.5; the rest
  // stays zero.
  m.cells[static_cast<size_t>(columns)] = 200000001;
  m.cells[static_cast<size_t>(columns + 5)] = 55000;
  return m;
}

// Copies the decoder's cells out, so they can be compared after later pushes. A matrix that was
// never made and one without rows both give an empty vector.
std::vector<int32_t> MatrixCells(int32_t base, int32_t kind) {
  const HqFullDataMatrix* m = FullMarketMatrixForTesting(base, kind);
  if (!m || m->rows <= 0) return {};
  const auto* p = reinterpret_cast<const int32_t*>(m->AdmFullData.data.get());
  return std::vector<int32_t>(p, p + static_cast<size_t>(m->rows) * m->columns);
}

class FullMarketTest : public ::testing::Test {
 protected:
  // The matrices and the store pointer live outside the fixture, so they are cleared here and
  // again in TearDown to keep one test's rows out of the next.
  void SetUp() override {
    ClearFullMarketMatricesForTesting();
    Type2Recorder::Register("type2StockSimple");
    DataCenterManager::GetInstance()->SetMarketStore(&store_);
  }
  void TearDown() override {
    // store_ dies with the fixture, so the manager must let go of its pointer first.
    DataCenterManager::GetInstance()->SetMarketStore(nullptr);
    ClearFullMarketMatricesForTesting();
  }
  data_center_testing::QuoteStoreFake store_;
};

TEST_F(FullMarketTest, RowsBecomeQuoteItemsForTheStoreAndTheCallbackFollows) {
  const int64_t volume = 987654321;
  data_center_testing::DispatchPush(kFullMarketShares, AllBody(kShanghai, 0x20000000, TwoRows(96, volume)));
  const auto batches = store_.Type2Batches();
  ASSERT_EQ(1u, batches.size());
  EXPECT_EQ("type2StockSimple", batches[0].info.sName);
  EXPECT_EQ(100, batches[0].info.iQuoteType);
  EXPECT_EQ(0, batches[0].info.eStockHqData);
  EXPECT_EQ(2, batches[0].info.eStockDataEnv);
  ASSERT_EQ(2u, batches[0].items.size());
  const structs::StockHqItem& a = batches[0].items[0];
  EXPECT_EQ(2, a.shtKind);
  EXPECT_EQ(1, a.shtMarket);
  EXPECT_EQ("600000", a.sCode);
  for (double p : {a.price.dPreClose, a.price.dOpen, a.price.dHigh, a.price.dLow, a.price.dNowPrice})
    EXPECT_DOUBLE_EQ(10.0, p);
  // The volume is divided by 100 and the fraction dropped: 987654321 becomes 9876543.
  EXPECT_EQ(9876543, a.price.lVolume);
  EXPECT_DOUBLE_EQ(1234.56, a.price.dAmount);
  EXPECT_EQ(300, a.stat.iCount[3]);
  EXPECT_EQ(200, a.stat.iCount[4]);
  EXPECT_EQ(10, a.stat.iCount[1]);
  EXPECT_EQ(0, a.stat.iCount[0]);
  EXPECT_DOUBLE_EQ(5.0, a.mflow.dFlow[0]);
  EXPECT_DOUBLE_EQ(9.0, a.mflow.dFlow[1]);
  // A negative flow shows that the two cells are read as one signed 64-bit number.
  EXPECT_DOUBLE_EQ(-2.5, a.mflow.dFlow[9]);
  EXPECT_EQ(0.0, a.mflow.dFlow[8]);
  EXPECT_EQ("600000", a.mflow.sCode);
  EXPECT_EQ(0, batches[0].items[1].shtMarket);
  EXPECT_EQ("000001", batches[0].items[1].sCode);
  EXPECT_DOUBLE_EQ(5.5, batches[0].items[1].price.dNowPrice);

  const auto entries = Type2Recorder::Snapshot();
  ASSERT_EQ(1u, entries.size());
  // The callback brings no rows; they went to the store, and the callback only names the market
  // that changed. Its request fields, 15 and 0, differ from the 0 and 2 of the batch above.
  EXPECT_TRUE(entries[0].ans.empty());
  EXPECT_EQ(1, entries[0].req.market);
  EXPECT_EQ(15, entries[0].req.eStockHqData);
  EXPECT_EQ(0, entries[0].req.eStockDataEnv);
  EXPECT_EQ(0, entries[0].result.code);
  EXPECT_EQ(0, entries[0].result.nReqId);
  EXPECT_EQ(0, entries[0].result.iVersion);
}

// The tick probe counts a quote from the frame that brought it. The store merges every row of a
// change set's matrix, but only the rows it changed got a new quote: a row it left as it was
// is not stamped, while every row of a whole matrix is.
TEST_F(FullMarketTest, TheTickProbeStampsOnlyTheRowsTheFrameChanged) {
  namespace latency = base::latency;
  latency::EnableTickProbe("");
  const Matrix before = TwoRows(96, 100);
  Matrix after = before;
  SetInt64(after, 0, 8, 200);  // 600000's volume: the change set's one row
  // The dispatch has to run while `frame` is alive, since the scope gives the probe the time of
  // receipt. Here that is 50 ms in the past.
  const auto received = [](const std::string& body) {
    latency::FrameScope frame(latency::ProbeClock::now() - std::chrono::milliseconds(50));
    data_center_testing::DispatchPush(kFullMarketShares, body);
  };
  // The number returned is the running total of samples, so the second result is compared with the
  // first by subtraction.
  const auto show_both = [] {
    latency::Shown(1, "600000");
    latency::Shown(0, "000001");
    latency::Presented();
    return latency::TickProbeSamples().size();
  };
  received(AllBody(kShanghai, 0x20000000, before));
  const size_t after_whole = show_both();
  received(AddBody(kShanghai, 0x20000000, before, after));
  const size_t after_change = show_both();
  const auto batches = store_.Type2Batches();
  // Switched off before the checks, because a failing ASSERT returns at once and would leave the
  // probe on for later tests.
  latency::DisableTickProbe();

  EXPECT_EQ(2u, after_whole) << "both rows of the whole matrix";
  EXPECT_EQ(1u, after_change - after_whole) << "the changed row only";
  ASSERT_EQ(2u, batches.size());
  EXPECT_EQ(2u, batches[1].items.size()) << "the store still merges every row";
}

TEST_F(FullMarketTest, RowsAreReadAtTheStrideOfTheirColumns) {
  // With 64 columns row 1 starts at byte 256, not at the 384 of a 96-column row.
  data_center_testing::DispatchPush(kFullMarketShares, AllBody(kShanghai, 0x20000000, TwoRows(64, 100)));
  // Read at the wider stride, the second item would begin at cell 32 of row 1, which is zero, and
  // its code would not be 000001.
  const auto batches = store_.Type2Batches();
  ASSERT_EQ(1u, batches.size());
  ASSERT_EQ(2u, batches[0].items.size());
  EXPECT_EQ("000001", batches[0].items[1].sCode);
  EXPECT_DOUBLE_EQ(5.5, batches[0].items[1].price.dNowPrice);
}

TEST_F(FullMarketTest, TheFourTypesDecodeAlikeAndLogTheirType) {
  // The body carries kind 7 for all four pushes, so the type in the log line must come from the
  // message type and not from the body.
  const std::string all = AllBody(kShanghai, 7, TwoRows(96, 100));
  struct Case {
    int32_t type;
    const char* text;
  } cases[] = {{kFullMarketShares, "type=20000000"}, {kFullMarketBlocks, "type=19000000"},
               {kFullMarketIndices, "type=10000000"}, {kFullMarketMarket3, "type=23000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearFullMarketMatricesForTesting();
    // A new log for each case, so the count of 1 below belongs to this push alone. The store is
    // shared by the cases, which is why its count is compared with the one taken before.
    data_center_testing::LogLines log;
    const size_t before = store_.Type2Count();
    data_center_testing::DispatchPush(c.type, all);
    ASSERT_EQ(before + 1, store_.Type2Count());
    const auto batch = store_.LastType2Batch();
    EXPECT_EQ("600000", batch.items[0].sCode);
    EXPECT_DOUBLE_EQ(10.0, batch.items[0].price.dNowPrice);
    EXPECT_EQ(1u, log.Count(std::string("[FULL_MARKET_DATA]ALL DATA Market:1,") + c.text + ",Count:2,len:"));
  }
}

TEST_F(FullMarketTest, UnknownBasesAndChangesBeforeAnyWholeMatrixPublishNothing) {
  const Matrix m = TwoRows(96, 100);
  // No market has this base, so the whole matrix is dropped and none is kept for it.
  data_center_testing::DispatchPush(kFullMarketShares, AllBody(900000000, 0x20000000, m));
  EXPECT_EQ(nullptr, FullMarketMatrixForTesting(900000000, 0x20000000));
  Matrix after = m;
  after.cells[5] = 1;
  // This base is known, but there is no whole matrix to apply the change to, so neither the store
  // nor the callback hears of it.
  data_center_testing::DispatchPush(kFullMarketShares, AddBody(kShanghai, 0x20000000, m, after));
  EXPECT_TRUE(store_.Type2Batches().empty());
  EXPECT_TRUE(Type2Recorder::Snapshot().empty());
  EXPECT_TRUE(MatrixCells(kShanghai, 0x20000000).empty());
}

TEST_F(FullMarketTest, SeededChangeSetsLeaveExactlyTheModelsCells) {
  // The fixed seed gives the same change sets on each run, so a failing round number can be
  // reproduced.
  std::mt19937 rng(20261217);
  Matrix model;
  model.rows = 5;
  model.columns = 70;  // not a multiple of 8: the masks carry padding bits
  model.cells.resize(350);
  for (int32_t& c : model.cells) c = static_cast<int32_t>(rng());
  data_center_testing::DispatchPush(kFullMarketShares, AllBody(kShanghai, 0x20000000, model));
  ASSERT_EQ(model.cells, MatrixCells(kShanghai, 0x20000000));
  for (int round = 0; round < 1000; ++round) {
    Matrix next = model;
    // Ranges from 0 to 99. A density of 0 changes no cell, and such a change set is still pushed
    // and counted.
    const uint32_t density = rng() % 100;  // percent of the cells that change
    for (int32_t& c : next.cells)
      if (rng() % 100 < density) c = static_cast<int32_t>(rng());
    data_center_testing::DispatchPush(kFullMarketShares, AddBody(kShanghai, 0x20000000, model, next));
    // The next change set is the difference from this state, so the model has to move on together
    // with the decoder.
    model = next;
    ASSERT_EQ(model.cells, MatrixCells(kShanghai, 0x20000000)) << "round " << round;
  }
  // One batch for the whole matrix and one for each of the 1000 rounds.
  EXPECT_EQ(1001u, store_.Type2Count());
}

// Against the local quote server: the subscription brings the whole matrix, a simulated second
// its changes, and the items follow the server's market.
class FullMarketServerTest : public data_center_testing::ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    ClearFullMarketMatricesForTesting();
    Type2Recorder::Register("type2StockSimple");
    DataCenterManager::GetInstance()->SetMarketStore(&store_);
  }
  // The connection is taken down first, so that no frame arrives while the store is being
  // withdrawn and the matrices cleared.
  void TearDown() override {
    ConnectionFixture::TearDown();
    DataCenterManager::GetInstance()->SetMarketStore(nullptr);
    ClearFullMarketMatricesForTesting();
  }
  data_center_testing::QuoteStoreFake store_;
};

TEST_F(FullMarketServerTest, TheServersWholeMatrixAndItsChangesReachTheStore) {
  qrvl_testing::quote::QuoteServer server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(conn_->Start(server.Address(), "BJ1", {}));
  ASSERT_EQ(structs::kNetConnected, WaitForStatus(structs::kNetConnected).eNetStatusCode);
  structs::RegType2StockSimple_req req;
  req.eBlockType = 0;  // Shanghai A shares
  req.ePushFlag = structs::kPushRegister;
  ASSERT_TRUE(conn_->builder().RegType2StockSimple(req));
  ASSERT_TRUE(store_.WaitForType2Batches(1));

  // A second simulator with default options runs beside the one in the server, and its matrix is
  // the expected result.
  qrvl_testing::quote::MarketSimulator market{qrvl_testing::quote::SimulatorOptions{}};
  Matrix expected;
  ASSERT_TRUE(market.FullMatrix(kShanghai, 0x20000000, &expected));
  // Column 0 gives the code and column 5 the current price in steps of 0.0001. The row count is
  // asserted first, since the loop indexes the items by the expected rows.
  auto check = [&](const data_center_testing::QuoteStoreFake::Batch& batch) {
    ASSERT_EQ(static_cast<size_t>(expected.rows), batch.items.size());
    for (int r = 0; r < expected.rows; ++r) {
      const int32_t* row = &expected.cells[static_cast<size_t>(r * expected.columns)];
      EXPECT_EQ(SecurityIDToStock(row[0]).code, batch.items[static_cast<size_t>(r)].sCode);
      EXPECT_DOUBLE_EQ(static_cast<uint32_t>(row[5]) * 0.0001, batch.items[static_cast<size_t>(r)].price.dNowPrice);
    }
  };
  check(store_.Type2Batches()[0]);
  ASSERT_TRUE(Type2Recorder::WaitFor(1));
  EXPECT_EQ(1, Type2Recorder::Snapshot()[0].req.market);

  // The server and the local simulator each advance by one step. Moving only one of them would
  // make the expected prices belong to another moment than the batch.
  server.Tick();
  market.Step();
  ASSERT_TRUE(market.FullMatrix(kShanghai, 0x20000000, &expected));
  ASSERT_TRUE(store_.WaitForType2Batches(2));
  check(store_.Type2Batches()[1]);
  // Stops while the server still exists, as it is a local and is destroyed before TearDown runs.
  conn_->Stop();
}

}  // namespace
}  // namespace data_center::net
