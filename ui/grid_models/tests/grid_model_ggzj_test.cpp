// The main-force tracking model over the store of the application fixture: the history money
// flow imported from its data file, the market clocks and live main-force net buys put into
// the store, the rows FilterRows keeps, the tracking and date cells and keys, the columns of
// a period, and the hub's code-list and market-status answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/market/calendar.h"
#include "ui/grid_models/grid_model_ggzj.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

namespace df = qrvl_testing::data_files;
using namespace hq_colors;
// Text colour expected wherever a cell shows "---", as the untraded stock's tracking and date
// cells do.
constexpr COLORREF kNoValue = RGB(188, 191, 196);

// Counts the change notices the model raises and passes each on to the base, so a test can tell
// one refresh from none or two.
class CountedGGZJ : public GridModelGGZJ {
 public:
  void FireDataChanged(int first, int second) override {
    ++changes;
    GridModelGGZJ::FireDataChanged(first, second);
  }
  int changes = 0;
};

class GridModelGGZJTest : public qrvl_testing::AppFixture {
 protected:
  // The base fixture comes first, since the trade date is read from its quote server. History and
  // live quotes are both built on today_ and past_, so those are set before either is written. A
  // nine-digit file code is the market digit and the stock: 100600000 is market 1, 600000, and
  // 200000001 is market 0, 000001.
  void SetUp() override {
    AppFixture::SetUp();
    ImportMarketDataFiles();
    today_ = quote_server().TradeDate();
    past_ = qrvl_testing::market::PreviousTradingDay(today_);
    // Kinds 2, 3 and 5 of the 120-day file are the 2-, 3- and 5-day columns; values in 1/100.
    const std::vector<df::InstStatRow> rows = {
        {100600000, today_, 2, 150000},   {100600000, past_, 2, -250000},
        {100600519, today_, 2, 10000000}, {100600519, past_, 2, 10000000},
        {200000001, today_, 2, 100000},   {200000001, past_, 2, 700},
        {200000001, today_, 5, 200},
    };
    ImportDataFiles({{"120_days_inst_stat.dat.gz", df::Gzip(df::InstStatBytes(rows))}});
    // Puts the store's clocks for both markets on today_. A model's own clock is set apart from
    // these by Clock(), which lets a test make the two differ.
    for (int16_t market : {1, 0}) store_->UpdateCPTMin(market, data_center::CPTMinInfo{1, static_cast<uint32_t>(today_), 1000});
    // One net buy above zero, one of exactly zero and one below, so both sides of the filter and
    // its boundary are covered.
    Live({{1, "600000", 10, 2e6}, {1, "600519", 20, 0}, {0, "000001", 5, -5e5}});
  }

  struct LiveQuote {
    int16_t market;
    const char* code;
    double price;
    double net_buy;
  };
  // Live prices and main-force net buys, merged as the quote service merges a full-market answer.
  void Live(const std::vector<LiveQuote>& quotes) {
    std::vector<data_center::structs::StockHqItem> items;
    for (const LiveQuote& q : quotes) {
      data_center::structs::StockHqItem item;
      item.shtKind = 3;
      item.shtMarket = q.market;
      item.sCode = q.code;
      item.price.dNowPrice = item.price.dOpen = item.price.dHigh = item.price.dLow = q.price;
      // An untraded stock is passed with price 0; its previous close then becomes 1, so it is not
      // zero as well.
      item.price.dPreClose = q.price > 0 ? q.price : 1;
      item.price.lVolume = 100;
      item.price.dAmount = 1000;
      item.mflow.sCode = q.code;
      item.mflow.shtMarket = q.market;
      // These eight equal flows leave no trace in the expected tracking values; only slot 9, the
      // net buy, is added to the history.
      for (int f = 0; f < 8; ++f) item.mflow.dFlow[f] = 1e6;
      item.mflow.dFlow[9] = q.net_buy;
      items.push_back(item);
    }
    store_->UpdateType2StockSimple(items, {"type2StockSimple", 0, 0, 3});
  }
  // The model's market clock as a CPT-minute answer sets it.
  static void Clock(GridModelGGZJ& model, int32_t date) {
    // The answer goes straight to the model's handler instead of through the hub.
    data_center::structs::RegCPTMin_ans ans;
    ans.dwTradeSequence = 1;
    ans.dwTradeDate = static_cast<uint32_t>(date);
    model.OnCPTMin(ans, {}, {});
  }
  // Returns "market:code" strings, sorted so that a comparison does not depend on row order.
  // Duplicates are kept, so a stock listed twice would still fail a test.
  static std::vector<std::string> Codes(GridModelGGZJ& model) {
    std::vector<StockCodeItem> rows;
    model.GetRowCodes(rows, 0);
    std::vector<std::string> codes;
    for (const StockCodeItem& r : rows) codes.push_back(std::to_string(r.market) + ":" + WideToUtf8(r.code));
    std::sort(codes.begin(), codes.end());
    return codes;
  }
  // Returns the first row with this code, or -1 when the filter dropped it. The market is not
  // compared, which is enough here because the fixture's codes all differ.
  static int RowOf(GridModelGGZJ& model, const std::string& code) {
    std::vector<StockCodeItem> rows;
    model.GetRowCodes(rows, 0);
    for (size_t i = 0; i < rows.size(); ++i)
      if (WideToUtf8(rows[i].code) == code) return static_cast<int>(i);
    return -1;
  }

  data_center::CPTDBEngine* store_ = data_center::CPTDBEngine::GetInstance();
  int32_t today_ = 0;
  int32_t past_ = 0;
};

TEST_F(GridModelGGZJTest, FilterRowsKeepsTheTradeDatesRowsWithANetBuyAboveZero) {
  // A stock missing from the store and a zero flow both give 0.0 here, so the test stops before
  // the cases could put a failed setup down to the filter.
  ASSERT_NE(0.0, [&] {
    data_center::structs::HStockHq q;
    return store_->GetCurrStockData(1, "600000", q) ? q.mfFlow.dFlowTotal : 0.0;
  }()) << "the live net buy did not reach the store";
  const struct {
    const char* name;
    int32_t chosen;
    int32_t model_clock;  // 0: none seen yet
    std::vector<std::string> rows;
  } cases[] = {
      {"the trade date drops net buys of 0 or less", today_, today_, {"1:600000"}},
      {"the trade date before any clock answer", today_, 0, {"1:600000"}},
      {"a past date keeps every row", past_, today_, {"0:000001", "1:600000", "1:600519"}},
      {"a clock unlike the chosen date keeps every row", today_, past_, {"0:000001", "1:600000", "1:600519"}},
  };
  // With date and clock both on today_, only 600000 stays. 600519 has 10000000 / 100 = 100000 in
  // the history for that day and is still dropped, because its live net buy is 0: the filter looks
  // at the live amount alone, not at the sum shown in the tracking column.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridModelGGZJ model;
    if (c.model_clock) Clock(model, c.model_clock);
    model.SetParam(9, 1, "", 1, c.chosen, "");
    // SetParam alone shows no rows; they appear with FilterRows.
    EXPECT_EQ(0, model.GetRowCount()) << "rows before the first answer";
    model.FilterRows();
    EXPECT_EQ(c.rows, Codes(model));
  }
}

TEST_F(GridModelGGZJTest, TrackingAndDateCellsAndKeys) {
  // Repeats the fixture's quotes except that 600519 now has price 0, which makes it the untraded
  // case.
  Live({{1, "600000", 10, 2e6}, {1, "600519", 0, 0}, {0, "000001", 5, -5e5}});
  const struct {
    int32_t date;
    const char* code;
    const wchar_t* tracking;
    COLORREF colour;
    bool keyed;
    double key;
  } cases[] = {
      {0, "600000", L"200.15万", kRed, true, 2001500},     // today: v plus the live net buy
      {1, "600000", L"-2500", kGreen, true, -2500},         // a past day: v alone
      {0, "000001", L"-49.9万", kGreen, true, -499000},
      {1, "000001", L"7", kRed, true, 7},
      {0, "600519", L"---", kNoValue, true, 100000},        // untraded
  };
  // Worked values: 600000 today is 150000 / 100 + 2000000 = 2001500, shown as 200.15万; on the past
  // day it is -250000 / 100 = -2500 with no live part. 000001 today is 100000 / 100 - 500000 =
  // -499000.
  for (const auto& c : cases) {
    const int32_t date = c.date == 0 ? today_ : past_;
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(date));
    GridModelGGZJ model;
    // With the clock on today_ as well, the rows of 000001 and 600519 would be filtered out and
    // RowOf would return -1. The live amount is still added to today_'s rows, so that choice does
    // not follow the model's clock.
    Clock(model, past_ == date ? today_ : past_);  // a clock unlike the chosen date: every row
    model.SetParam(9, 1, "", 1, date, "");
    model.FilterRows();
    const int row = RowOf(model, c.code);
    ASSERT_GE(row, 0);
    const grid_model_tests::ShownCell tracking = grid_model_tests::ReadCell(model, row, 4);
    EXPECT_EQ(c.tracking, tracking.text);
    EXPECT_EQ(c.colour, tracking.colour);
    // Sort values are asked for by column id (83), while ReadCell takes the column's position (4).
    const GridSortKey key = model.GetSortValue(row, 83);
    EXPECT_EQ(c.keyed, key.valid);
    if (c.keyed) {
      EXPECT_DOUBLE_EQ(c.key, key.dblValue);
    }
    const grid_model_tests::ShownCell picked = grid_model_tests::ReadCell(model, row, 5);
    // For the untraded stock both cells show dashes, yet the sort keys keep the real amount and
    // date.
    const bool traded = std::string(c.code) != "600519";
    EXPECT_EQ(traded ? FormatDateInt(date) : L"---", picked.text);
    EXPECT_EQ(traded ? kLight : kNoValue, picked.colour);
    EXPECT_EQ(date, model.GetSortValue(row, GridModelGGZJ::kDateColumn).intValue);
  }
}

TEST_F(GridModelGGZJTest, APeriodsColumnAndKeySitAtPositionFourAndPeriodZeroHasNeither) {
  const struct {
    int period;
    int id;
    const wchar_t* title;
    const wchar_t* key;
    size_t columns;
    size_t results;
  } cases[] = {
      {1, 83, L"2日主力追踪", L"HS03-ZJJLR2D", 19, 3},
      {2, 84, L"3日主力追踪", L"HS03-ZJJLR3D", 19, 0},
      {3, 85, L"5日主力追踪", L"HS03-ZJJLR5D", 19, 1},
      {0, 86, L"入选时间", L"HS03-RXSJ", 18, 0},
  };
  // Periods 1, 2 and 3 read kinds 2, 3 and 5, and today_ has three, no and one record of these.
  // The count is right after SetParam, before any FilterRows, so it covers records the filter
  // would drop. Period 0 has no tracking column, so the date column moves up to position 4 and the
  // total is one less.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    GridModelGGZJ model;
    model.SetParam(9, c.period, "", 1, today_, "");
    ASSERT_EQ(c.columns, static_cast<size_t>(model.GetColumnCount()));
    const GridColumnDef* column = model.ColumnAt(4);
    ASSERT_NE(nullptr, column);
    EXPECT_EQ(c.id, column->id);
    EXPECT_EQ(c.title, column->title);
    EXPECT_EQ(c.key, column->key);
    EXPECT_EQ(c.results, model.result_count());
  }
}

TEST_F(GridModelGGZJTest, OnlyAStatusOfType0Or1RefreshesAndAFullCodeListRefills) {
  CountedGGZJ model;
  Clock(model, past_);
  model.SetParam(9, 1, "", 0, 0, "600000");  // every date of one stock
  model.FilterRows();
  // The two rows are the stock's kind 2 records for today_ and past_.
  ASSERT_EQ(2, model.GetRowCount());
  data_center::structs::ResultMsg ok;
  data_center::structs::RegMarketStatus_ans status;
  // The type is the first number of a pair: {3, 1} has a 1 only in second place and must not cause
  // a refresh.
  status.vTypeStatus = {{3, 1}, {7, 2}};
  data_center::GetRegMarketStatusSignal()(status, {}, ok);
  EXPECT_EQ(0, model.changes);
  // One matching pair among others is enough, and it raises a single change. The count is read
  // straight after the signal, so the handler has to run within the call.
  status.vTypeStatus = {{3, 1}, {1, 2}};
  data_center::GetRegMarketStatusSignal()(status, {}, ok);
  EXPECT_EQ(1, model.changes);

  // A code list with flag 1 reads the history again: a new record of the stock shows up.
  ImportDataFiles({{"120_days_inst_stat.dat.gz",
                    df::Gzip(df::InstStatBytes({{100600000, today_, 2, 1}, {100600000, past_, 2, 1},
                                                {100600000, qrvl_testing::market::PreviousTradingDay(past_), 2, 9}}))}});
  data_center::structs::RegCodes_ans codes;
  codes.shtMarket = 1;
  // The file already holds three records, but with flag 0 the model keeps its two and raises no
  // change.
  codes.shtFlag = 0;
  data_center::GetMarketCodesSignal()(codes, {}, ok);
  EXPECT_EQ(2u, model.result_count());
  EXPECT_EQ(1, model.changes);
  codes.shtFlag = 1;
  data_center::GetMarketCodesSignal()(codes, {}, ok);
  EXPECT_EQ(3u, model.result_count());
  EXPECT_EQ(2, model.changes);
}

}  // namespace
