/*
 * Builds the JSON bodies for the followed funds, the followed stocks and the holders of a stock
 * from two fixed tables of follows. Fund names and figures come from looking the holder id up in
 * FakeFunds(false), so a follow whose id is unknown there drops out of the reply. Other figures
 * are computed from the stock and holder ids. Strings are written without JSON escaping, so names
 * and blocks must hold no quote or backslash.
 */
#include "testing/web_server/fund_concern_replies.h"

#include <cstdio>
#include <cstdlib>

#include "testing/web_server/fund_page_replies.h"
#include "testing/web_server/market_replies.h"

namespace qrvl_testing::web {
namespace {

// The pointer leads into the static list behind FakeFunds, so it stays valid for the rest of the
// run; null when no fund has the id.
const FakeFund* FundOf(int32_t holder_id) {
  for (const FakeFund& f : FakeFunds(false))
    if (f.holderId == holder_id) return &f;
  return nullptr;
}

std::string FollowedFunds() {
  std::string records;
  for (const FakeFollowedFund& followed : FakeFollowedFunds()) {
    const FakeFund* f = FundOf(followed.holderId);
    if (!f) continue;
    if (!records.empty()) records += ",";
    // The attention id is the follow's, not the fund's: fund 80010004 carries -1 in the list but
    // 9002 here. Company and product ids use the formulas of FundRecord, so 80010002 gives
    // 26670000 and 80010009 in both replies.
    records += "{\"holderId\":" + std::to_string(f->holderId) + ",\"holderName\":\"" + f->name +
               "\",\"stockCountOperate\":" + std::to_string(f->operated) + ",\"stockCountCurrentHold\":" +
               std::to_string(f->held) + ",\"successRate\":" + FundFigure(f->successRate) + ",\"returnAvg\":" +
               FundFigure(f->returnAvg) + ",\"holdCostMax\":" + FundFigure(f->holdCostMax) + ",\"holdMoneyCurrent\":" +
               FundFigure(f->holdMoney) + ",\"holdPeriodAvg\":" + FundFigure(f->holdPeriods) +
               ",\"companyId\":" + std::to_string(f->holderId / 3) + ",\"productsId\":" +
               std::to_string(f->holderId + 7) + ",\"holderLinksType\":0,\"attentionId\":" +
               std::to_string(followed.attentionId) + ",\"hasNew\":" + std::to_string(f->hasNew) + "}";
  }
  return "{\"status\":1,\"data\":[" + records + "]}";
}

std::string FollowedStocks() {
  std::string records;
  for (const FakeFollowedStock& s : FakeFollowedStocks()) {
    const FakeFund* f = FundOf(s.holderId);
    if (!f) continue;
    if (!records.empty()) records += ",";
    // The cost moves with the stock id: 100600519 % 97 is 73, which gives 33300000.0000. Odd ids
    // show a gain, even ones a loss.
    records += "{\"stockId\":" + std::to_string(s.stockId) + ",\"holderName\":\"" + f->name +
               "\",\"maxHoldingCost\":" + FundFigure(2.6e7 + s.stockId % 97 * 1e5) + ",\"floatingProfitLoss\":" +
               FundFigure(s.stockId % 2 ? 12.5 : -3.25) + ",\"attentionStockTime\":\"" + s.since +
               " 10:30:00\",\"attentionPriceFwd\":" + FundFigure(s.price) + ",\"endDateInt\":" +
               std::to_string(kFollowedStocksEndDate) + ",\"blockName\":\"" + s.block + "\",\"holderId\":" +
               std::to_string(s.holderId) + ",\"attentionId\":" + std::to_string(s.attentionId) +
               ",\"holderType\":1}";
  }
  return "{\"status\":1,\"data\":[" + records + "]}";
}

// The followed funds and the first fund of the list that is not followed hold every stock.
std::string HoldersOf(int32_t stock_id) {
  std::string records;
  const auto add = [&](const FakeFund& f, int32_t attention, int status) {
    if (!records.empty()) records += ",";
    records += "{\"holderId\":" + std::to_string(f.holderId) + ",\"holderName\":\"" + f.name +
               "\",\"holdingStatus\":" + std::to_string(status) + ",\"holdingCosts\":" +
               FundFigure(3.1e7 + (f.holderId % 13) * 1e6 + stock_id % 7 * 1e5) + ",\"recordHoldPct\":" +
               FundFigure(0.5 + f.holderId % 5 * 0.25) + ",\"floatingProfitLoss\":" +
               FundFigure((f.holderId % 9) * 2.5 - 8) + ",\"attentionId\":" +
               (attention < 0 ? std::string("null") : std::to_string(attention)) +
               ",\"bullFlag\":0,\"holderType\":1}";
  };
  // Counts up per fund found, so the two follows get statuses 0 and 1.
  int status = 0;
  for (const FakeFollowedFund& followed : FakeFollowedFunds())
    if (const FakeFund* f = FundOf(followed.holderId)) add(*f, followed.attentionId, status++);
  // The negative attention id is written as null. The front fund, 80010000, must stay out of
  // FakeFollowedFunds or it would be listed twice.
  add(FakeFunds(false).front(), -1, 2);
  return "{\"status\":1,\"data\":[" + records + "]}";
}

}  // namespace

const std::vector<FakeFollowedFund>& FakeFollowedFunds() {
  // The fund list's third fund (followed there too) and its fifth, which has new operations.
  static const std::vector<FakeFollowedFund> funds{{80010002, 9001}, {80010004, 9002}};
  return funds;
}

const std::vector<FakeFollowedStock>& FakeFollowedStocks() {
  // A stock may repeat under another holder, so the attention id is what tells such rows apart.
  static const std::vector<FakeFollowedStock> stocks{
      {100600519, 80010002, 9101, 1450.5, "2026-11-02", "食品饮料"},
      {100600519, 80010004, 9102, 1468.2, "2026-11-20", "食品饮料"},
      {100600036, 80010002, 9103, 30.12, "2026-12-01", "银行"},
  };
  return stocks;
}

std::optional<std::string> FundConcernReply(const std::string& key, const std::string& target) {
  if (key == "IDR_URL_GET_CIR_HOLDER_ATTENTION_ORG_LIST") return FollowedFunds();
  if (key == "IDR_URL_GET_CIR_HOLDER_ATTENTION_STOCK_LIST") return FollowedStocks();
  // A stock id that atoi turns into 0 still gets the three holders.
  if (key == "IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST")
    return HoldersOf(std::atoi(QueryValue(target, "stockid").c_str()));
  return std::nullopt;
}

}  // namespace qrvl_testing::web
