// The dashboard's ranking requests and their routing, the registration kind fields, and the
// ranking throttle against a pinned wall clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/dashboard/dashboard_requests.h"
#include "win32/clock.h"

using data_center::structs::GetZhRank_req;

namespace dashboard {
namespace {

GetZhRank_req Req(int32_t rank_kind, int32_t sort_kind) {
  GetZhRank_req r;
  r.eSortType = rank_kind;
  r.eRankKind = sort_kind;
  return r;
}

TEST(DashboardRequests, EachRequestRoutesItsAnswerToItsList) {
  const auto& requests = DashboardRankRequests();
  const struct {
    int32_t rank_kind, count, sort_kind;
    RankList list;
  } expected[] = {{33, 15, 1, RankList::kHotBlocks}, {0, 7, 4, RankList::kShanghaiA}, {2, 7, 4, RankList::kShenzhenA}};
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    const GetZhRank_req& r = requests[i].request;
    EXPECT_EQ(r.market, 0);
    EXPECT_EQ(r.eSortType, expected[i].rank_kind);
    EXPECT_EQ(r.iNum, expected[i].count);
    EXPECT_EQ(r.eRankKind, expected[i].sort_kind);
    EXPECT_EQ(r.ePushFlag, 0);
    EXPECT_EQ(requests[i].list, expected[i].list);
    // The answer to what was sent comes back to the same list.
    EXPECT_EQ(RankListForAnswer(r), expected[i].list);
  }
}

TEST(DashboardRequests, AnswerRoutingTable) {
  const struct {
    int32_t rank_kind, sort_kind;
    std::optional<RankList> list;
  } cases[] = {
      {0, 4, RankList::kShanghaiA}, {2, 4, RankList::kShenzhenA}, {30, 1, RankList::kHotBlocks},
      {31, 1, RankList::kHotBlocks}, {33, 1, RankList::kHotBlocks}, {29, 1, std::nullopt},
      {34, 1, std::nullopt},         {0, 1, std::nullopt},          {33, 4, std::nullopt},
      {1, 4, std::nullopt},          {2, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rank_kind) + "/" + std::to_string(c.sort_kind));
    EXPECT_EQ(RankListForAnswer(Req(c.rank_kind, c.sort_kind)), c.list);
  }
}

TEST(DashboardRequests, KindFieldsByCategory) {
  auto* engine = data_center::CPTDBEngine::GetInstance();
  engine->ResetForTesting();
  auto code = [](const char* c, int16_t type) {
    data_center::MarketCodeInfo e;
    e.sCode = c;
    e.shtType = type;
    return e;
  };
  engine->UpdateMarketCodes(1, 1, "", {code("600000", 2), code("000001", 1), code("900901", 3)});
  engine->UpdateMarketCodes(0, 1, "", {code("000001", 2), code("399001", 6)});
  engine->UpdateMarketCodes(8, 1, "", {code("880301", 22)});
  const struct {
    int16_t market;
    const char* code;
    std::pair<int16_t, int16_t> fields;
  } cases[] = {
      {1, "600000", {15, 0}}, {0, "000001", {15, 0}}, {1, "000001", {0, 11}}, {0, "399001", {0, 11}},
      {8, "880301", {0, 12}}, {1, "900901", {15, 0}}, {1, "688999", {15, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.market) + c.code);
    EXPECT_EQ(StockKindFields(c.market, c.code), c.fields);
  }
  engine->ResetForTesting();
}

class RankingTurnTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRankingTurnForTesting(); }
  void TearDown() override {
    platform::clock::SetWallTimeOffsetMs(0);
    ResetRankingTurnForTesting();
  }
  // Pins the wall clock to `second` (since 1970) and 100 ms, so the test's own run time cannot
  // carry it into the next second.
  static void At(int64_t second) {
    platform::clock::SetWallTimeOffsetMs(0);
    const int64_t real = platform::clock::WallTimeMs();
    platform::clock::SetWallTimeOffsetMs(second * 1000 + 100 - real);
  }
};

TEST_F(RankingTurnTest, NoRankingsBefore0925) {
  At(1800000000);
  for (int minutes : {0, 9 * 60 + 20, 9 * 60 + 24}) {
    SCOPED_TRACE(minutes);
    EXPECT_FALSE(TakeRankingTurn(minutes));
  }
  // Refused quotes did not count as sends: the first one from 09:25 goes out at once.
  EXPECT_TRUE(TakeRankingTurn(9 * 60 + 25));
}

TEST_F(RankingTurnTest, OneTurnEveryThreeSecondsForAllDashboards) {
  const int64_t t = 1800000000;
  const struct {
    int64_t second;
    bool turn;
  } steps[] = {{t, true}, {t, false}, {t + 1, false}, {t + 2, false}, {t + 3, true},
               {t + 5, false}, {t + 9, true}, {t + 1, false}, {t + 12, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.second - t);
    At(step.second);
    // Two dashboards on one quote: only the first may send.
    EXPECT_EQ(TakeRankingTurn(600), step.turn);
    EXPECT_FALSE(TakeRankingTurn(600));
  }
}

}  // namespace
}  // namespace dashboard
