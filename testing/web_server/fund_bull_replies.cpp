#include "testing/web_server/fund_bull_replies.h"

#include <cstdio>
#include <cstdlib>

#include "testing/web_server/market_replies.h"

namespace qrvl_testing::web {
namespace {

constexpr size_t kPerType = 30;

std::string Figure(double v) {
  char text[48];
  std::snprintf(text, sizeof(text), "%.4f", v);
  return text;
}

std::string BullRecord(const FakeFund& f) {
  return "{\"holderId\":" + std::to_string(f.holderId) + ",\"holderName\":\"" + f.name +
         "\",\"stockCountOperate\":" + std::to_string(f.operated) + ",\"stockCountCurrentHold\":" +
         std::to_string(f.held) + ",\"successRate\":" + Figure(f.successRate) + ",\"returnAvg\":" +
         Figure(f.returnAvg) + ",\"holdCostMax\":" + Figure(f.holdCostMax) + ",\"holdMoneyCurrent\":" +
         Figure(f.holdMoney) + ",\"holdPeriodAvg\":" + Figure(f.holdPeriods) + ",\"attentionId\":" +
         std::to_string(f.attentionId) + ",\"companyId\":" + std::to_string(f.holderId / 3) + ",\"productsId\":" +
         std::to_string(f.holderId + 7) + ",\"holderLinksType\":0,\"hasNew\":" + std::to_string(f.hasNew) + "}";
}

}  // namespace

std::vector<FakeFund> FakeBullFunds(int holder_type) {
  if (holder_type != 1 && holder_type != 2) return {};
  const std::vector<FakeFund>& all = FakeFunds(false);
  const size_t first = holder_type == 1 ? 0 : kPerType;
  std::vector<FakeFund> funds(all.begin() + static_cast<long>(first), all.begin() + static_cast<long>(first + kPerType));
  for (size_t i = 0; i < funds.size(); ++i) {
    funds[i].hasNew = (i == 1 || i == 4) ? 1 : 0;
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

}  // namespace qrvl_testing::web
