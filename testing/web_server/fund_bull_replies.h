#pragma once
// The outstanding private funds of the fake web service, by holder type: thirty sunshine funds
// (holder type 1) and thirty personal funds (2), each list with two funds that have new
// operations and one the user follows, answered whole as the outstanding-funds request asks;
// and the related funds of each fund series.
//
// Thread safety: plain functions over their arguments.

#include <string>
#include <vector>

#include "testing/web_server/fund_page_replies.h"

namespace qrvl_testing::web {

// The funds of |holder_type| in the service's order; none for another type.
std::vector<FakeFund> FakeBullFunds(int holder_type);

// The JSON reply to the outstanding-funds request |target| (path and query).
std::string FundBullListReply(const std::string& target);

// The related funds of the fund series |series_id| (a holder id of FakeFunds(true)): as many as
// its related-fund count, the third of each with a largest holding cost of exactly 500,000 and
// the second just below; none for another id.
std::vector<FakeFund> FakeSeriesFunds(int series_id);
// The JSON reply to the related-funds request |target|.
std::string SeriesRelaReply(const std::string& target);

}  // namespace qrvl_testing::web
