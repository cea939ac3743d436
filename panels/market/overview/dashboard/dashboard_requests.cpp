/*
 * Builds the three fixed ranking requests, matches an answer back to the list it fills, picks the
 * registration kinds for a stock and limits how often rankings go out. The kinds given to Rank and
 * the ones RankListForAnswer tests must agree, or an answer finds no list. The throttle's state is
 * one file-level variable without a lock, so its callers have to stay on one thread.
 */
#include "panels/market/overview/dashboard/dashboard_requests.h"

#include "data_center/store/stock_category.h"
#include "win32/clock.h"

namespace dashboard {

namespace {

constexpr int kRankingsFromMinute = 9 * 60 + 25;
constexpr int64_t kRankingGapSeconds = 3;

// Seconds of the last ranking send of any dashboard; 0 for none yet.
int64_t g_lastRankingSecond = 0;

RankRequest Rank(int32_t rank_kind, int32_t count, int32_t sort_kind, RankList list) {
  RankRequest r{};
  r.request.market = 0;
  r.request.eSortType = rank_kind;
  r.request.iNum = count;
  r.request.eRankKind = sort_kind;
  r.request.ePushFlag = 0;
  r.list = list;
  return r;
}

}  // namespace

const std::array<RankRequest, 3>& DashboardRankRequests() {
  static const std::array<RankRequest, 3> kRequests = {
      Rank(33, 15, 1, RankList::kHotBlocks),
      Rank(0, 7, 4, RankList::kShanghaiA),
      Rank(2, 7, 4, RankList::kShenzhenA),
  };
  return kRequests;
}

std::optional<RankList> RankListForAnswer(const data_center::structs::GetZhRank_req& request) {
  const int32_t rank_kind = request.eSortType;
  const int32_t sort_kind = request.eRankKind;
  if (sort_kind == 4 && rank_kind == 0) return RankList::kShanghaiA;
  if (sort_kind == 4 && rank_kind == 2) return RankList::kShenzhenA;
  // Takes 30 to 33, wider than the 33 that DashboardRankRequests sends.
  if (sort_kind == 1 && rank_kind >= 30 && rank_kind <= 33) return RankList::kHotBlocks;
  return std::nullopt;
}

std::pair<int16_t, int16_t> StockKindFields(int16_t market, const std::string& code) {
  if (stockcategory::Is_A_stock_Ansi(market, code)) return {15, 0};
  if (stockcategory::IsZhiShu_Ansi(market, code)) return {0, 11};
  if (stockcategory::IsBlock_Ansi(market, code)) return {0, 12};
  // A security that matches none of the tests is registered with the same fields as an A share.
  return {15, 0};
}

bool TakeRankingTurn(int minutes) {
  if (minutes < kRankingsFromMinute) return false;
  const int64_t now = platform::clock::WallTimeMs() / 1000;
  // With a last send at second 100, calls at 101 and 102 are refused and one at 103 passes. A
  // refused call leaves the stored second as it is, so it does not lengthen the wait.
  if (now < g_lastRankingSecond || now - g_lastRankingSecond < kRankingGapSeconds) return false;
  g_lastRankingSecond = now;
  return true;
}

void ResetRankingTurnForTesting() { g_lastRankingSecond = 0; }

}  // namespace dashboard
