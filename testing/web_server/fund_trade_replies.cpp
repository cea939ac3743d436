/*
 * Computes a fund's trade records, joint operations and trade outcomes from its holder id and the
 * fixed tables below. The record index picks stock, status, product and dates, while a remainder
 * of the holder id shifts the amounts, so funds share one shape and differ in figures. The id is
 * not looked up in the fund list: an unknown one, or 0 from text that is no number, gets a full
 * reply as well.
 */
#include "testing/web_server/fund_trade_replies.h"

#include <cstdio>
#include <cstdlib>

#include "testing/web_server/market_replies.h"

namespace qrvl_testing::web {
namespace {

// Securities every code table of the simulators names (the sample files' and the seeded
// market's well-known ones).
constexpr int32_t kTradeStocks[] = {100600519, 100600000, 200000001, 100600036, 100601318, 200000858,
                               200002594, 200300750, 100601398, 200000002, 100601318, 100600519};
// Twelve records: four new or added, three unchanged, four reduced or sold out, and one more
// added on a stock the fund already holds through another product.
constexpr int32_t kTradeStatuses[] = {1, 2, 2, 1, 0, 0, 0, 3, 4, 3, 4, 2};
// All four lie before the earlier end date, 20260630, so no record ends before it starts.
constexpr int32_t kTradeStarts[] = {20250331, 20250630, 20250930, 20251231};
const char* const kTradeProducts[] = {"价值精选1号", "成长优选2号"};

std::string TradeFigure(double v) {
  char text[48];
  std::snprintf(text, sizeof(text), "%.4f", v);
  return text;
}

int32_t HolderOf(const std::string& target) { return std::atoi(QueryValue(target, "holderid").c_str()); }

std::string HoldRecords(int32_t holder_id) {
  std::string records;
  for (const FakeTradeRecord& r : FakeTradeRecords(holder_id)) {
    if (!records.empty()) records += ",";
    // The record has no largest cost of its own; it is derived as a tenth above the holding share
    // value.
    records += "{\"stockId\":" + std::to_string(r.stockId) + ",\"maxHoldingCost\":" + TradeFigure(r.cost * 1.1) +
               ",\"holdingStatus\":" + std::to_string(r.status) + ",\"holdingQuantity\":" + std::to_string(r.quantity) +
               ",\"holdingPeriod\":" + std::to_string(r.periods) + ",\"changeVolume\":" + std::to_string(r.change) +
               ",\"floatingProfitLoss\":" + TradeFigure(r.profit) + ",\"endDateInt\":" + std::to_string(r.endDate) +
               ",\"attentionId\":null,\"productsName\":\"" + r.product + "\",\"holderId\":" + std::to_string(holder_id) +
               ",\"currentValue\":" + TradeFigure(r.value) + ",\"holdingShareValue\":" + TradeFigure(r.cost) +
               ",\"startEndDateInt\":" + std::to_string(r.startDate) + "}";
  }
  return "{\"status\":1,\"data\":{\"records\":[" + records + "]}}";
}

std::string JointOperations(int32_t holder_id) {
  // The first partner is followed; both share stocks of the fund's own records.
  const int32_t n = holder_id % 7;
  // Each commonStockNum must equal the length of the list after it, as the two are written
  // separately. Stocks go by six-digit code here: 600519 is 100600519 in kTradeStocks. The
  // attention id is 702 for fund 80010002.
  return "{\"status\":1,\"data\":["
         "{\"jointHolderName\":\"景林资产\",\"attentionId\":" + std::to_string(700 + n) + ",\"commonStockNum\":2,"
         "\"operateStockList\":[{\"stockCode\":\"600519\",\"stockName\":\"贵州茅台\",\"declareDate\":\"2026-10-30\"},"
         "{\"stockCode\":\"000858\",\"stockName\":\"五粮液\",\"declareDate\":\"2026-08-28\"}]},"
         "{\"jointHolderName\":\"淡水泉投资\",\"commonStockNum\":1,"
         "\"operateStockList\":[{\"stockCode\":\"600036\",\"stockName\":\"招商银行\",\"declareDate\":\"2026-10-25\"}]}]}";
}

std::string ReturnInvest(int32_t holder_id) {
  const int32_t n = holder_id % 5;
  const int32_t loss[] = {2 + n, 1, 3};     // 0-20%, 20-50%, beyond 50%
  const int32_t profit[] = {6, 4 + n, 2};
  // The totals are summed from the buckets, so they agree: for 80010002 n is 2, which gives 6 + 6
  // + 2 = 14 profits and 4 + 1 + 3 = 8 losses.
  return "{\"status\":1,\"data\":[{\"updateTime\":\"2026-10-31\",\"profit\":" + std::to_string(profit[0] + profit[1] + profit[2]) +
         ",\"loss\":" + std::to_string(loss[0] + loss[1] + loss[2]) + ",\"profit20\":" + std::to_string(profit[0]) +
         ",\"profit50\":" + std::to_string(profit[1]) + ",\"profitBeyond50\":" + std::to_string(profit[2]) +
         ",\"loss20\":" + std::to_string(loss[0]) + ",\"loss50\":" + std::to_string(loss[1]) +
         ",\"lossBeyond50\":" + std::to_string(loss[2]) + "}]}";
}

}  // namespace

std::vector<FakeTradeRecord> FakeTradeRecords(int32_t holder_id) {
  std::vector<FakeTradeRecord> records;
  const int32_t n = holder_id % 11;
  // The bound comes from kTradeStocks, so kTradeStatuses must have at least as many entries.
  for (size_t i = 0; i < sizeof(kTradeStocks) / sizeof(kTradeStocks[0]); ++i) {
    const int32_t k = static_cast<int32_t>(i);
    FakeTradeRecord r;
    r.stockId = kTradeStocks[i];
    r.status = kTradeStatuses[i];
    r.quantity = r.status == 4 ? 0 : 1200000 + (k * 370000 + n * 91000) % 9000000;
    r.periods = 1 + (k * 3 + n) % 9;
    // The sign follows the status, so reduced and sold-out records are negative and new and added
    // ones positive.
    r.change = r.status == 0 ? 0 : (r.status >= 3 ? -1 : 1) * (150000 + (k * 53000 + n * 7000) % 800000);
    // Records 2, 5, 8 and 11 are exactly 0; elsewhere the 0.25 on a whole number keeps the profit
    // off 0.
    r.profit = (k % 3 == 2) ? 0 : ((k * 17 + n * 5) % 60 - 25) + 0.25;
    r.endDate = k % 2 ? 20260930 : 20260630;
    r.startDate = kTradeStarts[i % 4];
    r.cost = 2.5e7 + k * 1.3e6 + n * 1e5;
    // For 80010002 n is 6, so record 0 has a profit of 30 - 25 + 0.25 = 5.25, a cost of 25600000
    // and a value of 26944000.
    r.value = r.cost * (1 + r.profit / 100);
    // Records 0 and 11 are one stock; even and odd index put them under different products.
    r.product = kTradeProducts[i % 2];
    records.push_back(r);
  }
  return records;
}

std::optional<std::string> FundTradeReply(const std::string& key, const std::string& target) {
  if (key == "IDR_URL_GET_CIR_HOLDER_HOLD_RECORD") return HoldRecords(HolderOf(target));
  if (key == "IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST") return JointOperations(HolderOf(target));
  if (key == "IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST") return ReturnInvest(HolderOf(target));
  return std::nullopt;
}

}  // namespace qrvl_testing::web
