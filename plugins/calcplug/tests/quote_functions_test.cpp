// The bar-field and quote-snapshot functions through the test host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

// Checks functions that read bar fields, classify the security or ask the host for a quote
// snapshot. Bars built here go into the fixture's kernel, a function is called by name, and its
// output is compared with one expected value per bar. For order book tests the host is first given
// an answer that fills the snapshot, and the recorded requests then show what was asked. Those
// records last for the whole test, so a check either compares with an earlier count or expects
// none at all.
fc::BarRecord Bar(float open, float close, int64_t volume, float amount = 0, float settle = 0) {
  fc::BarRecord b{};
  b.year = 2024;
  b.month = 1;
  b.day = 2;
  b.open = open;
  b.high = open > close ? open : close;
  b.low = open < close ? open : close;
  b.close = close;
  b.volume = volume;
  b.amount = amount;
  b.settlement = settle;
  return b;
}

class QuoteFunctions : public ::testing::Test {
 protected:
  std::vector<float> Call(const std::string& name, const std::vector<Arg>& args = {},
                          const std::vector<float>* prefill = nullptr) {
    calc_host::CallResult r = host_.Call(*kernel_, name, args, prefill);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // be used in a function that returns one.
    EXPECT_TRUE(r.called) << name;
    return r.out;
  }
  void SetCode(uint16_t market, const char* code) {
    calcplug_test::SetKernelCode(*kernel_, market, code);
  }
  // Answers the snapshot request with a book whose level k holds prices 10 + k (bids) and
  // 20 + k (asks), volumes 100 + k and 200 + k, and an outer volume of 4321.
  void AnswerBook(int32_t result) {
    // The result is captured by value, since the host runs this answer after AnswerBook has
    // returned.
    host_.Answer(fc::kReqQuote, [result](const fc::DataRequest& r) {
      auto* s = static_cast<fc::QuoteSnapshot*>(r.out);
      for (int k = 0; k < 10; ++k) {
        s->bid[k] = 10.0f + k;
        s->ask[k] = 20.0f + k;
        s->bid_volume[k] = 100u + k;
        s->ask_volume[k] = 200u + k;
      }
      s->outer_volume = 4321;
      return result;
    });
  }

  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
};

TEST_F(QuoteFunctions, BarFields) {
  // The values sit on the edges of the rules. Volumes are cut to whole hundreds: 12345 gives 123,
  // 99 gives 0 and 100 gives 1. A close 0.005 above the open counts as equal and also as up, while
  // 0.02 above is only up.
  kernel_->SetBars({Bar(10.0f, 10.005f, 12345, 1.5e6f, 9.5f), Bar(10.0f, 10.02f, 99, 7, 0),
                    Bar(11.0f, 10.5f, 100, 0, 0)});
  struct Row { const char* name; std::vector<float> expected; };
  const Row rows[] = {
      {"OPEN", {10.0f, 10.0f, 11.0f}},    {"O", {10.0f, 10.0f, 11.0f}},
      {"CLOSE", {10.005f, 10.02f, 10.5f}}, {"ZST_PRICE", {10.005f, 10.02f, 10.5f}},
      {"HIGH", {10.005f, 10.02f, 11.0f}}, {"LOW", {10.0f, 10.0f, 10.5f}},
      {"VOL", {123, 0, 1}},               {"ZST_VOLUME", {123, 0, 1}},
      {"Amount", {1.5e6f, 7, 0}},         {"SYS_CLEARP", {9.5f, 0, 0}},
      {"ISUP", {1, 1, 0}},                {"ISDOWN", {0, 0, 1}},
      {"ISEQUAL", {1, 0, 0}},
  };
  for (const Row& row : rows) EXPECT_EQ(Call(row.name), row.expected) << row.name;
  EXPECT_TRUE(host_.requests().empty());
}

TEST_F(QuoteFunctions, OpenInterestOnlyOutsideTheStockMarkets) {
  kernel_->SetBars({Bar(1, 1, 0, 5000), Bar(1, 1, 0, 6000)});
  struct Row { uint16_t market; std::vector<float> expected; };
  // Markets 0 and 1 read zero; market 13 returns the bars' amount field, 5000 and 6000.
  const Row rows[] = {{0, {0, 0}}, {1, {0, 0}}, {13, {5000, 6000}}};
  for (const Row& row : rows) {
    SetCode(row.market, "IF2401");
    EXPECT_EQ(Call("VOLINSTK"), row.expected) << row.market;
  }
}

TEST_F(QuoteFunctions, BarStatusMarksFirstAndLast) {
  struct Row { int32_t bars; std::vector<float> expected; };
  // A lone bar is both first and last, and the mark for last, 2, wins.
  const Row rows[] = {{0, {}}, {1, {2}}, {4, {1, 0, 0, 2}}};
  for (const Row& row : rows) {
    kernel_->SetBars(std::vector<fc::BarRecord>(row.bars, Bar(1, 1, 0)));
    EXPECT_EQ(Call("BARSTATUS"), row.expected) << row.bars;
  }
}

TEST_F(QuoteFunctions, VolumeUnitBySecurityType) {
  kernel_->SetBars({Bar(1, 1, 0), Bar(1, 1, 0)});
  struct Row { uint16_t market; const char* code; float unit; };
  const Row rows[] = {{1, "600000", 100}, {0, "000001", 100}, {0, "100213", 10},
                      {1, "010107", 10},  {1, "204001", 10}};
  for (const Row& row : rows) {
    SetCode(row.market, row.code);
    EXPECT_EQ(Call("VOLUNIT"), std::vector<float>(2, row.unit)) << row.market << row.code;
  }
}

TEST_F(QuoteFunctions, OrderBookLevelsFromOneSnapshotRequest) {
  kernel_->SetBars({Bar(1, 1, 0), Bar(1, 1, 0), Bar(1, 1, 0)});
  SetCode(1, "600000");
  AnswerBook(1);
  struct Row { const char* name; float n; float expected; };
  // Levels count from 1, drop their fraction and are held in range: 2.9 reads level 2, so 20 + 1 =
  // 21, and 0 or -3 reads level 1. The ask side stops at level 5, so ASKPRICE(7) gives 20 + 4 =
  // 24; the bid side goes on to level 10, so BIDPRICE(15) gives 10 + 9 = 19.
  const Row rows[] = {
      {"ASKPRICE", 7, 24},  {"ASKPRICE", 0, 20},  {"ASKPRICE", -3, 20}, {"ASKPRICE", 2.9f, 21},
      {"BIDPRICE", 7, 16},  {"BIDPRICE", 0, 10},  {"BIDPRICE", -3, 10}, {"BIDPRICE", 15, 19},
      {"ASKVOL", 5, 204},   {"ASKVOL", 9, 204},   {"BIDVOL", 10, 109},  {"BIDVOL", 1, 100},
  };
  for (const Row& row : rows) {
    const size_t before = host_.requests().size();
    EXPECT_EQ(Call(row.name, {Arg::Number(row.n)}), std::vector<float>(3, row.expected))
        << row.name << "(" << row.n << ")";
    // Three bars still cost a single request; the check is fatal because back() needs an entry.
    ASSERT_EQ(host_.requests().size(), before + 1);
    const calc_host::RecordedRequest& req = host_.requests().back();
    EXPECT_TRUE(req.ctx_set);
    EXPECT_EQ(req.request, fc::kReqQuote);
    EXPECT_EQ(req.code, "600000");
    EXPECT_EQ(req.market, 1);
    EXPECT_EQ(req.count, 1u);
    EXPECT_EQ(req.flag, 1);
    EXPECT_TRUE(req.dates_zero);
    EXPECT_EQ(req.extra, nullptr);
  }
  EXPECT_EQ(Call("BUYVOL"), std::vector<float>(3, 4321));
}

TEST_F(QuoteFunctions, RefusedSnapshotGivesZerosAndNoDataFunctionWritesNothing) {
  kernel_->SetBars({Bar(1, 1, 0), Bar(1, 1, 0)});
  // The host fills the book but refuses: the answer is not trusted, the values read zero.
  for (int32_t refused : {-1, 0}) {
    AnswerBook(refused);
    EXPECT_EQ(Call("BIDPRICE", {Arg::Number(1)}), std::vector<float>(2, 0)) << refused;
    EXPECT_EQ(Call("BUYVOL"), std::vector<float>(2, 0)) << refused;
  }

  kernel_->ctx().data_io = nullptr;
  const size_t before = host_.requests().size();
  const std::vector<float> prefill = {5, 6};
  // With no data function the prefill 5, 6 comes back untouched, unlike a refusal, which
  // overwrites the output with zeros.
  EXPECT_EQ(Call("ASKPRICE", {Arg::Number(1)}, &prefill), prefill);
  EXPECT_EQ(host_.requests().size(), before);
}

TEST_F(QuoteFunctions, NoBarsWritesNothingAndAsksNothing) {
  kernel_->SetBarCount(0);
  // A usable answer is in place, so the empty results come from the missing bars and not from a
  // refusal.
  AnswerBook(1);
  for (const char* name : {"OPEN", "VOL", "ISEQUAL", "VOLINSTK", "VOLUNIT", "ISBUYORDER"}) {
    EXPECT_TRUE(Call(name).empty()) << name;
  }
  EXPECT_TRUE(Call("BIDPRICE", {Arg::Number(1)}).empty());
  EXPECT_TRUE(host_.requests().empty());
}

TEST_F(QuoteFunctions, IsBuyOrderIsInvalidEverywhere) {
  kernel_->SetBars({Bar(1, 1, 0), Bar(1, 1, 0)});
  const std::vector<float> out = Call("ISBUYORDER");
  // The size is checked first, as the loop below would pass on an empty result.
  ASSERT_EQ(out.size(), 2u);
  for (float v : out) EXPECT_TRUE(calcplug::IsInvalidValue(v));
}

}  // namespace
