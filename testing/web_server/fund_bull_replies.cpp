/*
 * Makes the fund lists and their JSON replies from the shared FakeFunds table. FakeBullFunds cuts
 * a block out of it per holder type, FakeSeriesFunds derives share classes from one series, and
 * both replies write their funds through BullRecord.
 */
#include "testing/web_server/fund_bull_replies.h"

#include <cstdio>
#include <cstdlib>

#include "testing/web_server/fund_page_replies.h"
#include "testing/web_server/market_replies.h"

namespace qrvl_testing::web {
namespace {

constexpr size_t kPerType = 30;

// The name goes in unescaped, so it must hold no quote or backslash.
std::string BullRecord(const FakeFund& f) {
  return "{\"holderId\":" + std::to_string(f.holderId) + ",\"holderName\":\"" + f.name +
         "\",\"stockCountOperate\":" + std::to_string(f.operated) + ",\"stockCountCurrentHold\":" +
         std::to_string(f.held) + ",\"successRate\":" + FundFigure(f.successRate) + ",\"returnAvg\":" +
         FundFigure(f.returnAvg) + ",\"holdCostMax\":" + FundFigure(f.holdCostMax) + ",\"holdMoneyCurrent\":" +
         FundFigure(f.holdMoney) + ",\"holdPeriodAvg\":" + FundFigure(f.holdPeriods) + ",\"attentionId\":" +
         std::to_string(f.attentionId) + ",\"companyId\":" + std::to_string(f.holderId / 3) + ",\"productsId\":" +
         std::to_string(f.holderId + 7) + ",\"holderLinksType\":0,\"hasNew\":" + std::to_string(f.hasNew) + "}";
}

}  // namespace

std::vector<FakeFund> FakeBullFunds(int holder_type) {
  // A missing or non-numeric holder type arrives as 0 and so gets an empty list with status 1.
  if (holder_type != 1 && holder_type != 2) return {};
  const std::vector<FakeFund>& all = FakeFunds(false);
  // Type 1 takes entries 0 to 29, type 2 entries 30 to 59, so the table needs at least 60.
  const size_t first = holder_type == 1 ? 0 : kPerType;
  std::vector<FakeFund> funds(all.begin() + static_cast<long>(first), all.begin() + static_cast<long>(first + kPerType));
  for (size_t i = 0; i < funds.size(); ++i) {
    funds[i].hasNew = (i == 1 || i == 4) ? 1 : 0;
    // The third fund alone gets an attentionId, 9002 or 9003 by type.
    funds[i].attentionId = i == 2 ? 9001 + holder_type : -1;
  }
  return funds;
}

std::string FundBullListReply(const std::string& target) {
  std::string records;
  for (const FakeFund& f : FakeBullFunds(std::atoi(QueryValue(target, "holdertype").c_str())))
    records += (records.empty() ? "" : ",") + BullRecord(f);
  return "{\"status\":1,\"data\":{\"records\":[" + records + "]}}";
}

std::vector<FakeFund> FakeSeriesFunds(int series_id) {
  const char* const kShares[] = {"A", "B", "C", "D", "E", "F", "G", "H", "J", "K"};
  std::vector<FakeFund> funds;
  for (const FakeFund& series : FakeFunds(true)) {
    if (series.holderId != series_id) continue;
    // Capped at ten, the number of share letters.
    for (int j = 0; j < series.relatedFunds && j < 10; ++j) {
      FakeFund f = series;
      // Series 12345 with j = 2 gives 90000000 + 3450 + 2 = 90003452. Only the last three digits
      // count, so series must differ in them to keep ids apart.
      f.holderId = 90000000 + (series_id % 1000) * 10 + j;
      // Drops the last six bytes, two Chinese characters in UTF-8, so the series name must be at
      // least that long.
      f.name = series.name.substr(0, series.name.size() - 6) + kShares[j] + "类";
      f.operated = 3 + (j * 5) % 17;
      f.held = 1 + j % 3;
      f.successRate = 40 + j * 6.5;
      f.returnAvg = j % 4 == 3 ? -4.25 : 2.5 + j;
      f.holdCostMax = 3e5 + j * 1e5;
      // The formula gives 400000 here; 499999 puts this fund just under the 500000 of the next
      // one.
      if (j == 1) f.holdCostMax = 499999;
      f.holdMoney = 1e6 + j * 2.5e5;
      f.holdPeriods = 1 + j * 0.5;
      f.relatedFunds = 0;
      f.attentionId = -1;
      f.hasNew = 0;
      funds.push_back(f);
    }
  }
  return funds;
}

std::string SeriesRelaReply(const std::string& target) {
  std::string records;
  for (const FakeFund& f : FakeSeriesFunds(std::atoi(QueryValue(target, "seriesid").c_str())))
    records += (records.empty() ? "" : ",") + BullRecord(f);
  return "{\"status\":1,\"data\":{\"records\":[" + records + "]}}";
}

}  // namespace qrvl_testing::web
