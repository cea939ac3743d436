// Hostile full-market and quote pushes: each is dropped (or its change set refused) and the
// matrix it would have touched stays as it was; seeded mutations of every body type run under
// the address sanitizer.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data_center/net/full_market_answers.h"
#include "data_center/net/quote_push_answers.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/tests/answer_fixture.h"
#include "data_center/tests/quote_store_fake.h"
#include "testing/quote_server/quote_wire.h"

namespace data_center::net {
namespace {

namespace wire = qrvl_testing::quote;
using wire::Matrix;
using data_center_testing::BodyWriter;

// Builds push bodies by hand or by seeded mutation, hands them to the dispatch, and judges the
// result by two readings taken on either side of the call: the cells of the stored matrix and the
// store's batch count. The fixture first installs a known good matrix through the same dispatch.
// The matrix lives outside the fixture, so a case that changes it must put it back before the next
// one relies on it. The last test has no matrix to compare and checks the minimum body length of
// the single-security pushes instead.
constexpr int32_t kBase = 100000000;
constexpr int32_t kKind = 0x20000000;

// Drops 12 bytes in front and 4 behind, 16 in all, leaving just the body. The frame must be at
// least 16 bytes long, or the length subtraction wraps.
std::string BodyOf(const std::string& frame) { return frame.substr(12, frame.size() - 16); }

// The same seed gives the same cells, so a failure can be repeated. The first column is then
// overwritten with 100600000, 100600001 and so on, which keeps the row keys distinct and equal
// between samples of different seeds.
Matrix Sample(int32_t rows, int32_t columns, uint32_t seed) {
  std::mt19937 rng(seed);
  Matrix m;
  m.rows = rows;
  m.columns = columns;
  m.cells.resize(static_cast<size_t>(rows * columns));
  for (int32_t& c : m.cells) c = static_cast<int32_t>(rng());
  for (int r = 0; r < rows; ++r) m.cells[static_cast<size_t>(r * columns)] = kBase + 600000 + r;
  return m;
}

// A full-market body from its parts.
std::string Body(int32_t base, int32_t form, int32_t rows, int32_t columns, const std::string& zipped,
                 int32_t claimed_length = INT32_MIN) {
  BodyWriter w;
  w.I32(base).I32(kKind).I32(form).I32(rows).I32(columns);
  // INT32_MIN stands for "use the real length", so that -1 stays free to be passed as a false
  // length. The six words written before the zipped bytes make a head of 24 bytes.
  w.I32(claimed_length != INT32_MIN ? claimed_length : static_cast<int32_t>(zipped.size())).Bytes(zipped);
  return w.bytes();
}

// Returns a copy, which stays valid when a later push replaces the matrix. An absent matrix and
// one without rows both come back as an empty vector.
std::vector<int32_t> Cells() {
  const HqFullDataMatrix* m = FullMarketMatrixForTesting(kBase, kKind);
  if (!m || m->rows <= 0) return {};
  const auto* p = reinterpret_cast<const int32_t*>(m->AdmFullData.data.get());
  return std::vector<int32_t>(p, p + static_cast<size_t>(m->rows) * m->columns);
}

class MalformedFullMarketTest : public ::testing::Test {
 protected:
  // The matrices and the latest-item cache are shared by the whole process, so both are cleared
  // before the starting push; the store has to be attached by then to count what is published.
  void SetUp() override {
    ClearFullMarketMatricesForTesting();
    LatestItemCache::Get().ClearForTesting();
    DataCenterManager::GetInstance()->SetMarketStore(&store_);
    // The matrix every case starts from.
    data_center_testing::DispatchPush(kKind, BodyOf(wire::FullMarketAll(kBase, kKind, good_)));
    ASSERT_EQ(good_.cells, Cells());
  }
  void TearDown() override {
    // The manager holds a pointer to a member of this fixture, so it is detached before the
    // fixture is destroyed.
    DataCenterManager::GetInstance()->SetMarketStore(nullptr);
    ClearFullMarketMatricesForTesting();
    LatestItemCache::Get().ClearForTesting();
  }
  size_t Published() const { return store_.Type2Count(); }

  const Matrix good_ = Sample(3, 96, 1);
  data_center_testing::QuoteStoreFake store_;
};

TEST_F(MalformedFullMarketTest, BadWholeMatricesAndChangeSetsKeepTheOldMatrix) {
  const Matrix other = Sample(3, 96, 2);
  // Three rows of 96 four-byte cells make 1152 bytes. The size cases play against that number: 4
  // rows would need 1536 bytes, 2 rows only 768, while 6 rows of 48 columns fit exactly, so that
  // only the column count is wrong there.
  const std::string payload(reinterpret_cast<const char*>(other.cells.data()), other.cells.size() * 4);
  const std::string zipped = wire::Deflate(payload);
  std::string corrupt = zipped;
  // Changes one byte in the middle and leaves the length alone, so the length field still agrees
  // with the body.
  corrupt[corrupt.size() / 2] ^= 0x5A;
  const std::string changes = wire::ChangeSet(good_, other);
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"corrupt zlib", Body(kBase, 0, 3, 96, corrupt)},
      {"payload short of rows x columns", Body(kBase, 0, 4, 96, zipped)},
      {"payload longer than rows x columns", Body(kBase, 0, 2, 96, zipped)},
      {"columns below 62", Body(kBase, 0, 6, 48, zipped)},
      {"columns past the cap", Body(kBase, 0, 1, 288 * 1000, zipped)},
      {"negative rows", Body(kBase, 0, -3, 96, zipped)},
      {"rows x columns past 32 bits", Body(kBase, 0, 0x7FFFFFFF, 0x7FFFFFFF, zipped)},
      {"compressed length past the body", Body(kBase, 0, 3, 96, zipped, static_cast<int32_t>(zipped.size() + 1))},
      {"negative compressed length", Body(kBase, 0, 3, 96, zipped, -1)},
      {"head cut off", Body(kBase, 0, 3, 96, zipped).substr(0, 20)},
      {"change set of corrupt zlib", Body(kBase, 1, 0, 0, wire::Deflate(changes).substr(0, 10))},
      {"change set shorter than its masks", Body(kBase, 1, 0, 0, wire::Deflate(changes.substr(0, changes.size() - 1)))},
      {"empty change set", Body(kBase, 1, 0, 0, wire::Deflate(std::string()))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted anew for each case, because the fixture's own starting push goes through the same
    // store.
    const size_t before = Published();
    data_center_testing::DispatchPush(kKind, c.body);
    EXPECT_EQ(before, Published());
    EXPECT_EQ(good_.cells, Cells());
  }
  // The same matrix still takes a good change set afterwards.
  data_center_testing::DispatchPush(kKind, BodyOf(wire::FullMarketAdd(kBase, kKind, good_, other)));
  // The change set was made against good_, so reaching other exactly also shows that none of the
  // refused bodies left a partial change behind.
  EXPECT_EQ(other.cells, Cells());
}

// Flips, overwrites and cut-offs of a good body; a mutation that does not publish must leave
// the matrix untouched.
std::string Mutate(std::string body, std::mt19937& rng) {
  switch (rng() % 4) {
    case 0:  // cut off
      // The length runs from 0 to the full size inclusive, so the empty body and the unchanged
      // body both occur.
      return body.substr(0, rng() % (body.size() + 1));
    case 1: {  // flip bits
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int i = 0; i < flips && !body.empty(); ++i) body[rng() % body.size()] ^= static_cast<char>(1u << (rng() % 8));
      return body;
    }
    case 2: {  // a head field becomes a hostile word
      const uint32_t words[] = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 61, 62, 96, 5242880};
      // Picks one of the offsets 0, 4, 8, 12, 16 and 20, the six words of a full-market head.
      // Among the values, 61 and 62 sit on either side of the lowest column count.
      const size_t at = 4 * (rng() % 6);
      if (at + 4 <= body.size()) std::memcpy(&body[at], &words[rng() % 9], 4);
      return body;
    }
    default: {  // random bytes
      const size_t at = body.empty() ? 0 : rng() % body.size();
      // Overwrites 1 to 16 bytes but stops at the end of the body; an empty body gives a count of
      // 0 and stays empty.
      const size_t n = std::min<size_t>(body.size() - at, 1 + rng() % 16);
      for (size_t i = 0; i < n; ++i) body[at + i] = static_cast<char>(rng());
      return body;
    }
  }
}

// A whole matrix of no rows, in range otherwise, empties the matrix of its key.
bool EmptiesTheMatrix(const std::string& body) {
  if (body.size() < 24) return false;
  int32_t head[6];
  std::memcpy(head, body.data(), sizeof head);
  return head[0] == kBase && head[1] == kKind && head[2] == 0 && head[3] == 0 && head[4] >= 62 &&
         head[4] <= kFullMarketMaxColumns && head[5] >= 0 && static_cast<size_t>(head[5]) <= body.size() - 24;
}

TEST_F(MalformedFullMarketTest, SeededMutationsAreDroppedOrStoppedWholeMatricesOnly) {
  const Matrix next = Sample(3, 96, 3);
  const std::string bodies[] = {BodyOf(wire::FullMarketAll(kBase, kKind, good_)),
                                BodyOf(wire::FullMarketAdd(kBase, kKind, good_, next))};
  // One generator runs through both bodies, so repeating a given mutation needs all the draws
  // before it.
  std::mt19937 rng(20261217);
  for (const std::string& good_body : bodies) {
    for (int i = 0; i < 10000; ++i) {
      const std::vector<int32_t> before_cells = Cells();
      const size_t before = Published();
      const std::string body = Mutate(good_body, rng);
      data_center_testing::DispatchPush(kKind, body);
      if (Published() == before) {
        ASSERT_EQ(EmptiesTheMatrix(body) ? std::vector<int32_t>() : before_cells, Cells()) << "mutation " << i;
      } else {
        // A published matrix is whole: one item per row of the three.
        ASSERT_EQ(3u, store_.LastType2Batch().items.size()) << "mutation " << i;
      }
      // Start every mutation from the good matrix again.
      if (Cells() != good_.cells) data_center_testing::DispatchPush(kKind, bodies[0]);
    }
  }
}

TEST_F(MalformedFullMarketTest, SeededMutationsOfQuotePushesNeverReadPastTheBody) {
  wire::Snapshot s;
  s.security = 100600000;
  s.last = 100000;
  s.volume = 100;
  wire::Valuation v;
  v.security = 100600000;
  wire::Depth d;
  d.security = 100600000;
  wire::BreadthRecord b1, b2;
  b1.security = 100000001;
  b2.security = 900888201;
  b2.record_type = 2;
  struct Case {
    int32_t type;
    std::string body;
    size_t need;  // bytes its layout reads
  } cases[] = {
      {100, BodyOf(wire::SnapshotPush(s)), 52},
      {102, BodyOf(wire::ValuationPush(v)), 108},
      {110, BodyOf(wire::DepthPush(d)), 260},
      {170, BodyOf(wire::BreadthPush({b1, b1})), 28},
      {170, BodyOf(wire::BreadthPush({b2, b2})), 28},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    for (int i = 0; i < 10000; ++i) {
      const std::string body = Mutate(c.body, rng);
      const size_t before = store_.StockHqCount();
      data_center_testing::DispatchPush(c.type, body);
      // Only a body shorter than its layout has a fixed outcome, namely no new batch. Longer ones
      // may or may not publish, and for them the run checks just that decoding survives. The
      // breadth bodies hold two records of 28 bytes, so a cut that leaves one whole record is not
      // short.
      if (body.size() < c.need) {
        ASSERT_EQ(before, store_.StockHqCount()) << "mutation " << i;
      }
    }
  }
}

}  // namespace
}  // namespace data_center::net
