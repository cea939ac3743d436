// FINANCE(N) and CAPITAL against scripted finance, capital and quote answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

// Runs the FINANCE and CAPITAL rows against a simulated host that answers from fixture fields,
// then checks the figures written and the requests made. The finance and capital callbacks read
// those fields at call time, so a test changes the data or the answer code just before a call.
// Outputs begin as a marker value, so a row that refuses to write can be told from one that writes
// zero. Requests pile up in the host across calls, and the tests count them to show what was
// asked.
constexpr float kUntouched = 42.0f;

class FinanceFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<fc::BarRecord> bars(3);
    for (int i = 0; i < 3; ++i) {
      bars[i].year = 2024;
      bars[i].month = 3;
      bars[i].day = static_cast<uint8_t>(4 + i);
    }
    kernel_->SetBars(bars);
    SetCode(1, "600000");
    finance_.total_shares = 2000;
    finance_.tradable_shares = 1500;
    finance_.net_profit = 300;
    finance_.adjusted_earnings_per_share = 0.5f;
    finance_.intangible_assets = 13;
    finance_.shareholders_equity = 19;
    finance_.undistributed_profit = 31;
    finance_.capital_reserve_per_share = 18;
    finance_.listing_date = 19991110;
    host_.Answer(fc::kReqFinance, [this](const fc::DataRequest& r) {
      std::memcpy(r.out, &finance_, sizeof finance_);
      return finance_answer_;
    });
    // Only the price is written. At 10 it turns 1500 tradable shares into 15000 for code 40 and
    // 2000 total shares into 20000 for code 41.
    host_.Answer(fc::kReqQuote, [](const fc::DataRequest& r) {
      static_cast<fc::QuoteSnapshot*>(r.out)->price = 10.0f;
      return 1;
    });
    host_.Answer(fc::kReqCapital, [this](const fc::DataRequest& r) {
      const auto* dates = static_cast<const int32_t*>(r.extra);
      capital_dates_.assign(dates, dates + r.count);
      auto* out = static_cast<fc::CapitalPair*>(r.out);
      // At most one pair per requested date is copied, so a longer list cannot overrun the
      // caller's buffer. The returned count is scripted separately and may differ from the number
      // of pairs written.
      const uint32_t n = capital_.size() < r.count ? capital_.size() : r.count;
      for (uint32_t i = 0; i < n; ++i) out[i] = capital_[i];
      return capital_answer_ < 0 ? capital_answer_ : static_cast<int32_t>(capital_answer_);
    });
  }

  void SetCode(uint16_t market, const char* code) {
    calcplug_test::SetKernelCode(*kernel_, market, code);
  }
  std::vector<float> Call(const std::string& name, std::vector<Arg> args = {}) {
    return calcplug_test::CallPrefilled(host_, *kernel_, name, args, kUntouched);
  }
  std::vector<float> Finance(float n) { return Call("FINANCE(1)", {Arg::Number(n)}); }  // every row shares one function
  static std::vector<float> All(float v) { return std::vector<float>(3, v); }

  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
  fc::FinanceRecord finance_{};
  int32_t finance_answer_ = 1;
  std::vector<fc::CapitalPair> capital_ = {{1000, 600}, {1000, 700}, {1200, 800}};
  int32_t capital_answer_ = 3;
  std::vector<int32_t> capital_dates_;
};

TEST_F(FinanceFunctions, CodesPickTheirFigures) {
  struct Row { float n; std::vector<float> expected; };
  // Codes 1 and 7 give one value per bar, from the first and the second member of the capital
  // pairs. Code 37 is 300 / 2000 / 0.5 × 4 = 1.2, and 7.9 truncates to 7.
  const Row rows[] = {
      {2, All(kUntouched)},  {3, All(kUntouched)},  {4, All(kUntouched)},
      {9, All(kUntouched)},  {0, All(kUntouched)},  {65, All(kUntouched)},
      {1, {1000, 1000, 1200}}, {7.9f, {600, 700, 800}},
      {13, All(13)},         {18, All(18)},         {19, All(19)},   {31, All(31)},
      {37, All(300.0f / 2000.0f / 0.5f * 4.0f)},
      {40, All(15000)},      {41, All(20000)},      {42, All(19991110)},
      {60, All(1)},  // 600000 (type 10) is not a type with these figures: the default
  };
  for (const Row& row : rows) EXPECT_EQ(Finance(row.n), row.expected) << row.n;
}

TEST_F(FinanceFunctions, RequestsCarryTheSecurityAndTheBarDates) {
  Finance(40);
  ASSERT_EQ(host_.requests().size(), 2u);
  EXPECT_EQ(host_.requests()[0].request, fc::kReqFinance);
  EXPECT_EQ(host_.requests()[1].request, fc::kReqQuote);
  for (const calc_host::RecordedRequest& r : host_.requests()) {
    EXPECT_TRUE(r.ctx_set);
    EXPECT_EQ(r.code, "600000");
    EXPECT_EQ(r.market, 1);
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(r.flag, 1);
    EXPECT_TRUE(r.dates_zero);
    EXPECT_EQ(r.extra, nullptr);
  }
  // The list already holds two requests, so the one at index 2 is CAPITAL's own and the size of 3
  // shows it asks for nothing else. It wants a pair per bar and passes dates as year × 10000 +
  // month × 100 + day, 20240304 for the first.
  Call("CAPITAL");
  ASSERT_EQ(host_.requests().size(), 3u);
  EXPECT_EQ(host_.requests()[2].request, fc::kReqCapital);
  EXPECT_EQ(host_.requests()[2].count, 3u);
  EXPECT_EQ(capital_dates_, (std::vector<int32_t>{20240304, 20240305, 20240306}));
}

TEST_F(FinanceFunctions, EarningsRatioWithAZeroDivisorWritesNothing) {
  finance_.total_shares = 0;
  EXPECT_EQ(Finance(37), All(kUntouched));
  // The first divisor is put back so that zero earnings alone must stop the second call.
  finance_.total_shares = 2000;
  finance_.adjusted_earnings_per_share = 0;
  EXPECT_EQ(Finance(37), All(kUntouched));
}

TEST_F(FinanceFunctions, CapitalInHandsFromTheLastFigure) {
  struct Row { std::vector<fc::CapitalPair> capital; int32_t answer; std::vector<float> expected; };
  // The result is the second member of the last pair divided by 100, on all bars: 12345678 gives
  // 123456.78. An answer of 99 is held to the three bars, and an answer of 2 ends at 600, giving
  // 6. A last figure as small as 0.05 writes nothing.
  const Row rows[] = {
      {{{1, 1}, {1, 1}, {1, 0.05f}}, 3, All(kUntouched)},
      {{{1, 1}, {1, 1}, {2e7f, 12345678}}, 3, All(123456.78f)},
      {{{1, 1}, {1, 1}, {2e7f, 12345678}}, 99, All(123456.78f)},  // count beyond the room
      {{{1, 500}, {1, 600}}, 2, All(6)},                            // fewer records than bars
      {{{1, 500}, {1, 600}, {1, 700}}, -1, All(kUntouched)},
      {{{1, 500}, {1, 600}, {1, 700}}, 0, All(kUntouched)},
      {{{0, 500}, {1, 600}, {1, 700}}, 3, All(kUntouched)},         // first pair incomplete
  };
  for (const Row& row : rows) {
    capital_ = row.capital;
    capital_answer_ = row.answer;
    EXPECT_EQ(Call("CAPITAL"), row.expected) << row.answer;
  }
  // Per-bar capital reads only the pairs the host wrote.
  capital_ = {{1000, 600}, {1000, 700}};
  // No third pair is written, so the third bar must keep the marker.
  capital_answer_ = 2;
  EXPECT_EQ(Finance(7), (std::vector<float>{600, 700, kUntouched}));
}

TEST_F(FinanceFunctions, IndexesRefusalsAndAbsentDataWriteNothing) {
  finance_answer_ = -1;
  EXPECT_EQ(Finance(13), All(kUntouched));
  finance_answer_ = 0;
  EXPECT_EQ(Finance(42), All(kUntouched));
  finance_answer_ = 1;

  const size_t asked = host_.requests().size();
  // Index codes must be turned away before any data is requested; the count check after the loop
  // would catch an answer that was fetched and then dropped.
  for (const auto& [market, code] : {std::pair<uint16_t, const char*>{1, "000001"}, {0, "399001"}}) {
    SetCode(market, code);
    EXPECT_EQ(Finance(13), All(kUntouched)) << code;
    EXPECT_EQ(Finance(7), All(kUntouched)) << code;
    EXPECT_EQ(Call("CAPITAL"), All(kUntouched)) << code;
  }
  EXPECT_EQ(host_.requests().size(), asked);

  SetCode(1, "600000");
  kernel_->ctx().data_io = nullptr;
  EXPECT_EQ(Finance(13), All(kUntouched));
  EXPECT_EQ(Call("CAPITAL"), All(kUntouched));
  EXPECT_EQ(host_.requests().size(), asked);

  kernel_->SetBarCount(0);
  EXPECT_TRUE(Finance(13).empty());
  EXPECT_TRUE(Call("CAPITAL").empty());
}

}  // namespace
