// What the dashboard's controller asks the quote service for, and how it routes the answers:
// the three ranking requests and the list each answer fills, the kind fields of the current
// stock's registration, and the ranking throttle every dashboard of the process shares (no
// rankings before 09:25, at most one set every 3 seconds by the wall clock). UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "data_center/structs/requests.h"
#include "panels/market/overview/dashboard/rank_tiles.h"

namespace dashboard {

struct RankRequest {
  data_center::structs::GetZhRank_req request;
  RankList list;  // the tiles its answer fills
};

// The three ranking requests, in the order they are sent.
const std::array<RankRequest, 3>& DashboardRankRequests();

// The list a ranking answer fills, by its request's kinds; none for another request's answer.
std::optional<RankList> RankListForAnswer(const data_center::structs::GetZhRank_req& request);

// Kind fields (first, second) of the current stock's quote registration.
std::pair<int16_t, int16_t> StockKindFields(int16_t market, const std::string& code);

// True when a Shanghai composite quote of `minutes` after midnight may send the rankings now;
// the send is then counted for every dashboard.
bool TakeRankingTurn(int minutes);
// Forgets the last send, for tests.
void ResetRankingTurnForTesting();

}  // namespace dashboard
