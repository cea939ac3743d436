// The compound-filter criteria that read the listed stocks alone, each over an empty and a mixed
// list: which stocks pass, in input order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/longhubang/compound/zxsb_criteria.h"

namespace longhubang {
namespace {

using data_web_signal::LhbOnListStock;
using data_web_signal::kMissingValue;

// The codes of |rows|, in order.
std::vector<std::string> Codes(const ZxsbRows& rows) {
  std::vector<std::string> codes;
  for (const LhbOnListStock& r : rows) codes.push_back(r.code);
  return codes;
}

// Sets the code alone. Fields a test does not assign keep their defaults, and stock C in the seat
// and money test counts on its nets being 0.
LhbOnListStock Stock(const char* code) {
  LhbOnListStock s;
  s.code = code;
  return s;
}

// Stands in for the page: the test sets the day and the quotes, and the fake counts how often the
// day is asked. There are no followed seats and no next-day data here.
class FakeHandler : public IZxsbCriteriaHandler {
 public:
  void GetFollowedSeatNames(const std::vector<std::string>&, std::vector<std::wstring>&) override {}
  bool HasNextDayData() override { return false; }
  bool IsSecondLatestDate() override {
    ++date_asks;
    return second_latest;
  }
  double GetQuoteValue(int16_t market, const std::string& code) override {
    (void)market;
    // The first quote with a matching code wins and the market is ignored, so codes must be unique
    // within a test. A code without an entry reads as kMissingValue.
    for (const auto& q : quotes)
      if (q.first == code) return q.second;
    return kMissingValue;
  }
  bool second_latest = false;
  int date_asks = 0;
  std::vector<std::pair<std::string, double>> quotes;
};

TEST(ZxsbCriteriaTest, SelectionCriteriaKeepTheirGrades) {
  ZxsbRows rows;
  // Each row's code is its own grade, so the kept lists below read as grades. Positions cycle
  // through 0, 1, 2, 0, 1, 2, which is why position 2 keeps rows 2 and 5.
  for (int i = 0; i <= 5; ++i) {
    LhbOnListStock s = Stock(std::to_string(i).c_str());
    s.starType = i;
    s.continueLimitDays = i;
    s.highAndLow = i % 3;
    rows.push_back(s);
  }
  // A row with -1 in all three fields passes only the board and position selections of 4, which
  // keep every row. It shows that those two do not check the range of the value.
  LhbOnListStock negative = Stock("-1");
  negative.continueLimitDays = -1;
  negative.starType = -1;
  negative.highAndLow = -1;
  rows.push_back(negative);

  const struct {
    const char* what;
    int kind;  // 0 star, 1 limit board, 2 position
    int32_t selection;
    std::vector<std::string> kept;
  } cases[] = {
      {"three stars means three or more", 0, 3, {"3", "4", "5"}},
      {"two stars only two", 0, 2, {"2"}},
      {"star grade 4 only 4", 0, 4, {"4"}},
      {"star never set", 0, 0, {"0"}},
      {"first board", 1, 1, {"1"}},
      {"two boards", 1, 2, {"2"}},
      {"three boards or more", 1, 3, {"3", "4", "5"}},
      {"every board at 4", 1, 4, {"0", "1", "2", "3", "4", "5", "-1"}},
      {"board never set keeps nothing", 1, 0, {}},
      {"board out of range keeps nothing", 1, 5, {}},
      {"high is position 2", 2, 1, {"2", "5"}},
      {"low is position 1", 2, 2, {"1", "4"}},
      {"other is position 0", 2, 3, {"0", "3"}},
      {"every position at 4", 2, 4, {"0", "1", "2", "3", "4", "5", "-1"}},
      {"position never set keeps nothing", 2, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LhbZxsbCriteriaStarType star;
    LhbZxsbCriteriaLimitUpType limit;
    LhbZxsbCriteriaHighLowType position;
    // The order must match the kind numbers of the cases, since kind is the index into this array.
    // The criteria are built afresh for each case, so no selection carries over.
    LhbZxsbSelectionCriteria* criteria[] = {&star, &limit, &position};
    LhbZxsbSelectionCriteria* criterion = criteria[c.kind];
    criterion->SetSelection(c.selection);
    // Filter takes its rows by non-const reference and may move them out, so each case works on a
    // copy and the shared rows stay whole.
    ZxsbRows input = rows;
    EXPECT_EQ(c.kept, Codes(criterion->Filter(input)));
    ZxsbRows empty;
    EXPECT_TRUE(criterion->Filter(empty).empty());
  }
}

// Each stock differs from the others in what it lacks, so a criterion that reads the wrong field
// keeps a different set of codes.
TEST(ZxsbCriteriaTest, SeatAndMoneyCriteria) {
  const std::string ordinary = WideToAnsi(L"普通席位");
  const std::string institution = WideToAnsi(L"机构");
  ZxsbRows rows;
  LhbOnListStock a = Stock("A");  // an institution among ordinary seats, a followed seat, both nets up
  a.seatTypeList = {ordinary, institution};
  a.seatNameList = {L"东财"};
  a.mainNetTurnover = 1;
  a.allNetDealAmt = 2;
  rows.push_back(a);
  LhbOnListStock b = Stock("B");  // ordinary seats only; main force up, all seats down
  b.seatTypeList = {ordinary, ordinary};
  b.mainNetTurnover = 5;
  b.allNetDealAmt = -1;
  rows.push_back(b);
  LhbOnListStock c = Stock("C");  // no seat types; a type not in the tables; nets of 0
  c.seatNameList = {L"甲", L"乙"};
  rows.push_back(c);
  LhbOnListStock d = Stock("D");
  // A type that is not the ordinary one counts as a seat of interest even if it is not a known
  // name, so D passes the seat criterion.
  d.seatTypeList = {"unknown"};
  d.allNetDealAmt = 3;
  // A net of 0.01 is above 0 and must pass. Cut down to an integer it would be 0 and D would be
  // dropped.
  d.mainNetTurnover = 0.01;
  rows.push_back(d);

  LhbZxsbCriteriaBuySeat buy_seat;
  LhbZxsbCriteriaBuyAttentionSeat followed;
  LhbZxsbCriteriaZj money;
  const struct {
    const char* what;
    LhbZxsbCriteria* criterion;
    std::vector<std::string> kept;
  } cases[] = {
      {"a seat other than an ordinary one", &buy_seat, {"A", "D"}},
      {"a followed seat among the buyers", &followed, {"A", "C"}},
      {"both nets above 0", &money, {"A", "D"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ZxsbRows input = rows;
    EXPECT_EQ(k.kept, Codes(k.criterion->Filter(input)));
    ZxsbRows empty;
    EXPECT_TRUE(k.criterion->Filter(empty).empty());
  }
}

TEST(ZxsbCriteriaTest, NextDayMoneyFromTheQuoteOnlyWhenTodayIsTheNextDay) {
  ZxsbRows rows;
  const struct {
    const char* code;
    double reply;
    double quote;
  } stocks[] = {
      {"up-in-reply", 5, kMissingValue}, {"none-in-reply", kMissingValue, 8}, {"zero", 0, 0},
      {"down", -3, -3},                  {"up-in-quote", -1, 2},
  };
  // The reply and the quote disagree for some stocks on purpose: up-in-quote has -1 in the reply
  // and 2 in the quote, so it passes only when the quote is the source.
  FakeHandler handler;
  for (const auto& s : stocks) {
    LhbOnListStock row = Stock(s.code);
    row.nextDayMainNetTurnover = s.reply;
    rows.push_back(row);
    handler.quotes.emplace_back(s.code, s.quote);
  }
  const struct {
    const char* what;
    bool second_latest;
    std::vector<std::string> kept;
  } cases[] = {
      {"an earlier day reads the reply", false, {"up-in-reply"}},
      {"the second-latest day reads the quote", true, {"none-in-reply", "up-in-quote"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    handler.second_latest = c.second_latest;
    // The count starts at 0 for each case, so the check for 1 below covers a single pass over all
    // five rows, not a call per row.
    handler.date_asks = 0;
    LhbZxsbCriteriaNextDayMainZj criterion(&handler);
    ZxsbRows input = rows;
    EXPECT_EQ(c.kept, Codes(criterion.Filter(input)));
    EXPECT_EQ(1, handler.date_asks) << "the day is asked once a pass";
    ZxsbRows empty;
    EXPECT_TRUE(criterion.Filter(empty).empty());
  }
  // Without a handler the criterion keeps nothing, not even up-in-reply, whose reply value of 5
  // would pass on an earlier day.
  LhbZxsbCriteriaNextDayMainZj unhandled(nullptr);
  ZxsbRows input = rows;
  EXPECT_TRUE(unhandled.Filter(input).empty());
}

}  // namespace
}  // namespace longhubang
