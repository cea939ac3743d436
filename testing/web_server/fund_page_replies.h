#pragma once
// The private-fund list of the fake web service: sixty funds with real-looking names and figures
// (one followed, two with new operations), paged, sorted by the field and direction asked, and
// as fund series when the holder links type "1" is asked.
//
// Thread safety: plain functions over their arguments.

#include <string>
#include <vector>

namespace qrvl_testing::web {

struct FakeFund {
  int holderId = 0;
  std::string name;  // UTF-8
  int operated = 0;
  int held = 0;
  double successRate = 0;
  double returnAvg = 0;
  double holdCostMax = 0;
  double holdMoney = 0;
  double holdPeriods = 0;
  int relatedFunds = 0;
  int attentionId = -1;
  int hasNew = 0;
};

// The sixty funds in the service's own order; |series|: the series list's names and counts.
const std::vector<FakeFund>& FakeFunds(bool series);

// A fund figure as the service writes it: four decimals.
std::string FundFigure(double v);

// The JSON reply to the fund-list request |target| (path and query).
std::string FundPageReply(const std::string& target);

}  // namespace qrvl_testing::web
