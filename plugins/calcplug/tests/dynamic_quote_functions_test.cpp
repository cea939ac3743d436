// DYNAINFO(N) and the ten-level order book against scripted quote, finance and minute answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

// Calls the DYNAINFO and order book rows through a simulated host whose data answers come from the
// fixture's own records, and compares the whole output with exact figures. The host's callbacks
// copy those records at call time, so a test edits a field or an answer code and the next call
// sees it. Output arrays start out filled with a marker value, which tells a row that wrote
// nothing from one that wrote zero.
constexpr float kUntouched = 42.0f;

class DynamicQuoteFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<fc::BarRecord> bars(3);
    for (int i = 0; i < 3; ++i) {
      bars[i].year = 2024;
      bars[i].month = 3;
      bars[i].day = static_cast<uint8_t>(4 + i);
      // Volumes differ per bar so that code 37 must read each bar: 100000 × 100 / 1000000 tradable
      // shares gives 10, then 20 and 30.
      bars[i].volume = 100000 * (i + 1);
    }
    kernel_->SetBars(bars);
    SetCode(1, "600000");
    q_.samples = 777;
    q_.prev_close = 10.0f;
    q_.open = 10.2f;
    q_.high = 10.8f;
    q_.low = 9.9f;
    q_.price = 10.5f;
    q_.volume = 150000;
    q_.last_volume = 30;
    q_.amount = 1.5e7f;
    q_.inner_volume = 60000;
    q_.outer_volume = 90000;
    q_.last_change = 0.03f;
    q_.bid_price = 10.49f;
    q_.ask_price = 10.51f;
    for (int k = 0; k < 10; ++k) {
      q_.bid[k] = 10.0f - k / 100.0f;
      q_.ask[k] = 11.0f + k / 100.0f;
      q_.bid_volume[k] = 100u + k;
      q_.ask_volume[k] = 4000000000u + k;  // beyond the int32 range
    }
    q_.direction = 6;
    f_.shares_per_hand = 100;
    f_.volume_per_minute = 500;
    f_.tradable_shares = 1e6f;
    f_.adjusted_earnings_per_share = 0.5f;
    f_.long_short_side = 1;
    f_.long_short_balance = 7;
    f_.stop_loss_price = 9;
    f_.take_profit_price = 11;
    // The record is copied even when the answer code reports a refusal, so a function that judged
    // by the buffer instead of the returned code would be caught.
    host_.Answer(fc::kReqQuote, [this](const fc::DataRequest& r) {
      std::memcpy(r.out, &q_, sizeof q_);
      return quote_answer_;
    });
    host_.Answer(fc::kReqFinance, [this](const fc::DataRequest& r) {
      std::memcpy(r.out, &f_, sizeof f_);
      return finance_answer_;
    });
    host_.Answer(fc::kReqMinutesTraded, [this](const fc::DataRequest& r) {
      *static_cast<int16_t*>(r.out) = minutes_;
      return minutes_answer_;
    });
  }

  void SetCode(uint16_t market, const char* code) {
    calcplug_test::SetKernelCode(*kernel_, market, code);
  }
  std::vector<float> Call(const std::string& name, float n) {
    return calcplug_test::CallPrefilled(host_, *kernel_, name, {Arg::Number(n)}, kUntouched);
  }
  std::vector<float> Dyna(float n) { return Call("DYNAINFO(3)", n); }  // one function for every row
  static std::vector<float> All(float v) { return std::vector<float>(3, v); }

  // Declared before kernel_, which is created from it during construction and destroyed before it.
  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
  fc::QuoteSnapshot q_{};
  fc::FinanceRecord f_{};
  int32_t quote_answer_ = 1, finance_answer_ = 1, minutes_answer_ = 1;
  int16_t minutes_ = 120;
};

TEST_F(DynamicQuoteFunctions, CodesPickTheirFigures) {
  struct Row { float n; std::vector<float> expected; };
  // Comparison is exact, without tolerance. Code 7.9 truncates to 7, the price; code 13 is (10.8 -
  // 9.9) / 10 = 0.09; code 17 is 150000 / 120 minutes / 500 = 2.5; code 39 is 10.5 / 0.5 = 21.
  // Codes without a figure, -4 included, leave the marker in place.
  const Row rows[] = {
      {3, All(q_.prev_close)}, {4, All(q_.open)}, {5, All(q_.high)}, {6, All(q_.low)},
      {7.9f, All(q_.price)},   {8, All(150000)},  {9, All(30)},      {10, All(q_.amount)},
      {11, All(1.0f)},  // 1.5e7 / (100 shares × 150000 hands)
      {12, All(q_.price - q_.prev_close)},
      {13, All((q_.high - q_.low) / q_.prev_close)},
      {14, All((q_.price - q_.prev_close) / q_.prev_close)},
      {17, All(static_cast<float>(150000.0 / 120 / 500))},
      {20, All(q_.bid_price)}, {21, All(q_.ask_price)}, {22, All(60000)}, {23, All(90000)},
      {37, {10, 20, 30}},  // each bar's shares × 100 / tradable shares
      {39, All(q_.price / 0.5f)},
      {40, All(2)},  {50, All(777)}, {51, All(static_cast<float>(60000.0 / 90000.0))},
      {52, All(7)},  {53, All(11)},  {54, All(kUntouched)}, {55, All(9)}, {56, All(kUntouched)},
      {57, All(q_.last_change)},
      {2, All(kUntouched)},  {15, All(kUntouched)}, {16, All(kUntouched)}, {25, All(kUntouched)},
      {36, All(kUntouched)}, {38, All(kUntouched)}, {58, All(kUntouched)}, {-4, All(kUntouched)},
  };
  for (const Row& row : rows) EXPECT_EQ(Dyna(row.n), row.expected) << row.n;
}

TEST_F(DynamicQuoteFunctions, GuardedCodesWriteNothingWhenTheirFigureIsMissing) {
  struct Row { const char* what; void (*change)(fc::QuoteSnapshot&, fc::FinanceRecord&);
               float n; std::vector<float> expected; };
  // Two outcomes are kept apart. A zero divisor leaves the output alone, while a zero price makes
  // codes 12 and 14 write 0, rather than -10 and -1, and sends code 39 to the previous close: 10 /
  // 0.5 = 20. The side flag moves the take-profit price, 11, from code 53 to code 54.
  const Row rows[] = {
      {"no previous close", [](fc::QuoteSnapshot& q, fc::FinanceRecord&) { q.prev_close = 0; },
       13, All(kUntouched)},
      {"no price", [](fc::QuoteSnapshot& q, fc::FinanceRecord&) { q.price = 0; }, 12, All(0)},
      {"no price", [](fc::QuoteSnapshot& q, fc::FinanceRecord&) { q.price = 0; }, 14, All(0)},
      {"no price", [](fc::QuoteSnapshot& q, fc::FinanceRecord&) { q.price = 0; }, 39,
       All(10.0f / 0.5f)},
      {"no outer volume", [](fc::QuoteSnapshot& q, fc::FinanceRecord&) { q.outer_volume = 0; },
       51, All(kUntouched)},
      {"no earnings", [](fc::QuoteSnapshot&, fc::FinanceRecord& f) {
         f.adjusted_earnings_per_share = 0; }, 39, All(kUntouched)},
      {"no reference volume", [](fc::QuoteSnapshot&, fc::FinanceRecord& f) {
         f.volume_per_minute = 0; }, 17, All(kUntouched)},
      {"short side", [](fc::QuoteSnapshot&, fc::FinanceRecord& f) { f.long_short_side = 0; },
       54, All(11)},
      {"short side", [](fc::QuoteSnapshot&, fc::FinanceRecord& f) { f.long_short_side = 0; },
       53, All(kUntouched)},
      {"one tradable share", [](fc::QuoteSnapshot&, fc::FinanceRecord& f) {
         f.tradable_shares = 1; }, 37, All(kUntouched)},
  };
  const fc::QuoteSnapshot quote = q_;
  const fc::FinanceRecord finance = f_;
  for (const Row& row : rows) {
    // Both records are restored before each change, since the host callbacks read these same
    // fields and a zero left by one row would alter the next.
    q_ = quote;
    f_ = finance;
    row.change(q_, f_);
    EXPECT_EQ(Dyna(row.n), row.expected) << row.what << " " << row.n;
  }
}

TEST_F(DynamicQuoteFunctions, IndexesGetNoStockFigures) {
  SetCode(1, "000001");
  for (float n : {17.0f, 37.0f, 39.0f, 51.0f, 52.0f, 53.0f, 55.0f}) {
    EXPECT_EQ(Dyna(n), All(kUntouched)) << n;
  }
  EXPECT_EQ(Dyna(7), All(q_.price));
  EXPECT_EQ(Dyna(11), All(q_.ask_price));  // an index's average is its latest ask
}

TEST_F(DynamicQuoteFunctions, AveragePriceByMarketAndCode) {
  struct Row { uint16_t market; const char* code; uint32_t volume; float amount;
               std::vector<float> expected; };
  // 50000000 hands × 100 shares is 5e9; held in 32 unsigned bits it would wrap to 705032704 and
  // give about 7.09 instead of 1. The fund rows expect 10.5 where the division would give 1, so
  // they show that the code picks the branch.
  const Row rows[] = {
      {1, "600000", 150000, 1.5e7f, All(1.0f)},
      {1, "600000", 50000000, 5e9f, All(1.0f)},  // 5e9 shares: past 32 bits
      {1, "600000", 0, 1.5e7f, All(10.0f)},      // no volume: the previous close
      {1, "600000", 150000, 0, All(10.0f)},
      {0, "180001", 150000, 1.5e7f, All(10.5f)},  // Shenzhen funds: the latest price
      {1, "200001", 150000, 1.5e7f, All(10.5f)},
      {2, "BX0001", 0, 0, All(q_.ask[2])},        // lettered codes fall back to the third ask
  };
  for (const Row& row : rows) {
    SetCode(row.market, row.code);
    q_.volume = row.volume;
    q_.amount = row.amount;
    EXPECT_EQ(Dyna(11), row.expected) << row.code << " " << row.volume;
  }
  f_.shares_per_hand = 0;  // no hand size: the previous close
  SetCode(1, "600000");
  EXPECT_EQ(Dyna(11), All(10.0f));
}

TEST_F(DynamicQuoteFunctions, OrderBookLevelsAreClampedToTheBook) {
  struct Row { const char* name; float n; std::vector<float> expected; };
  // Levels are truncated, then held within 1 to 10: 15 becomes 10, 3.7 becomes 3 at index 2, and 0
  // and -2 become 1. The first ask volume, 4000000000, would turn negative if it passed through a
  // signed 32-bit integer.
  const Row rows[] = {
      {"L2_BIDPRICE", 15, All(q_.bid[9])},  {"L2_BIDPRICE", 3.7f, All(q_.bid[2])},
      {"L2_BIDPRICE", 0, All(q_.bid[0])},   {"L2_BIDPRICE", -2, All(q_.bid[0])},
      {"L2_BIDVOLUME", 4, All(103)},        {"L2_SELLPRICE", 10, All(q_.ask[9])},
      {"L2_SELLVOLUME", 1, All(4000000000.0f)},
  };
  for (const Row& row : rows) EXPECT_EQ(Call(row.name, row.n), row.expected) << row.name << row.n;
}

TEST_F(DynamicQuoteFunctions, RequestsAndRefusedAnswers) {
  Dyna(17);
  ASSERT_EQ(host_.requests().size(), 3u);
  // Code 17 divides the quote's volume by the minutes traded and by the finance record's reference
  // volume, hence three requests, in this order.
  const uint16_t asked[] = {fc::kReqQuote, fc::kReqFinance, fc::kReqMinutesTraded};
  for (size_t i = 0; i < 3; ++i) {
    const calc_host::RecordedRequest& r = host_.requests()[i];
    EXPECT_EQ(r.request, asked[i]);
    EXPECT_EQ(r.code, "600000");
    EXPECT_EQ(r.market, 1);
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.ctx, &kernel_->ctx());
    EXPECT_TRUE(r.dates_zero);
  }

  // Each source is refused alone and set back to 1 before the next, so a failure points at one of
  // them. Zero counts as a refusal just as -1 does.
  for (int32_t answer : {-1, 0}) {
    quote_answer_ = answer;
    EXPECT_EQ(Dyna(3), All(kUntouched)) << answer;
    EXPECT_EQ(Call("L2_BIDPRICE", 1), All(kUntouched)) << answer;
    quote_answer_ = 1;
    finance_answer_ = answer;
    EXPECT_EQ(Dyna(11), All(kUntouched)) << answer;
    EXPECT_EQ(Dyna(3), All(q_.prev_close)) << answer;  // needs no finance record
    finance_answer_ = 1;
    minutes_answer_ = answer;
    EXPECT_EQ(Dyna(17), All(kUntouched)) << answer;
    minutes_answer_ = 1;
  }

  // With no data callback nothing can be asked, so the request count has to stay where it is.
  const size_t before = host_.requests().size();
  kernel_->ctx().data_io = nullptr;
  EXPECT_EQ(Dyna(3), All(kUntouched));
  EXPECT_EQ(Call("L2_SELLPRICE", 1), All(kUntouched));
  EXPECT_EQ(host_.requests().size(), before);

  kernel_->SetBarCount(0);
  EXPECT_TRUE(Dyna(3).empty());
  EXPECT_TRUE(Call("L2_BIDPRICE", 1).empty());
}

}  // namespace
