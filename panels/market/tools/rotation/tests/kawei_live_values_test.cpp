// The live values read from a store of its own, filled by a full-market merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/rotation/kawei_live_values.h"

namespace {

namespace structs = data_center::structs;

// Market and code are set twice, in the quote and in its stat part. The change in percent is not
// given; the store works it out from the two prices.
structs::StockHqItem Item(const char* code, double now, double pre_close) {
  structs::StockHqItem item;
  item.shtMarket = 1;
  item.sCode = code;
  item.price.dNowPrice = now;
  item.price.dPreClose = pre_close;
  item.stat.shtMarket = 1;
  item.stat.sCode = code;
  return item;
}

TEST(KaWeiLiveValuesTest, OnlyTradedQuotesGiveValuesInCodeListOrder) {
  data_center::CPTDBEngine store;
  // Against a close of 10 these are +10 %, a zero price, an invalid price and -5 %.
  store.UpdateType2StockSimple({Item("600000", 11, 10), Item("600001", 0, 10), Item("600002", structs::kInvalidDouble, 10),
                                Item("600003", 9.5, 10)},
                               data_center::QuoteMergeInfo{"type2StockSimple", 100, 0, 2});
  structs::HStockHq untraded;
  ASSERT_TRUE(store.GetCurrStockData(1, "600001", untraded));
  ASSERT_NE(structs::kInvalidDouble, untraded.dChangePercent);  // a valid -100 %, still left out

  // Out of order on purpose, with 600003 twice and 699999, which the store has no quote for.
  const std::vector<structs::StkInfo> codes = {
      {1, "600003"}, {1, "600001"}, {1, "600002"}, {1, "699999"}, {1, "600000"}, {1, "600003"}};
  const std::vector<KaWeiValueItem> values = KaWeiLiveValues(codes, store);
  std::vector<std::string> got;
  for (const auto& v : values) got.push_back(v.code + "=" + std::to_string(v.value));
  // The result follows the requested order and repeats a repeated code: (9.5 - 10) / 10 gives -5
  // both times.
  EXPECT_EQ((std::vector<std::string>{"600003=-5.000000", "600000=10.000000", "600003=-5.000000"}), got);

  // When no code has a usable quote the result is empty, without placeholder items.
  EXPECT_TRUE(KaWeiLiveValues({{1, "600001"}, {0, "000001"}}, store).empty());
}

}  // namespace
