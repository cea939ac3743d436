// The main index's fields aligned to the chart's bars by date, and the hand size, against
// scripted index bars and finance records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "plugins/calcplug/data_slot.h"
#include "plugins/calcplug/index_bars.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

// Checks how the main index's records are laid onto the chart's bars by date, and how the hand
// size and settlement are read. A test sets the kernel's bars, index_ and claimed_, then calls a
// function by name; Reply copies index_ into the request's buffer and returns claimed_
// independently of what it copied. The last test leaves the host out and compares DateSearch with
// a plain walk over the records.
constexpr float kUntouched = 42.0f;

// The hour is fixed, so intraday bars of one day differ only in their minute.
fc::BarRecord At(int day, int minute = 0) {
  fc::BarRecord b{};
  b.year = 2024;
  b.month = 5;
  b.day = static_cast<uint8_t>(day);
  b.hour = 10;
  b.minute = static_cast<uint8_t>(minute);
  return b;
}

// An index bar whose fields all derive from `v`.
fc::BarRecord IndexBar(int day, float v, int minute = 0) {
  // Each field gets its own offset or scale, so a mixed-up field shows: v = 20 gives open 20.1,
  // amount 20000, volume 2e7 and decline 21. Only close and advance share the plain value.
  fc::BarRecord b = At(day, minute);
  b.open = v + 0.1f;
  b.high = v + 0.2f;
  b.low = v + 0.3f;
  b.close = v;
  b.amount = v * 1000;
  b.volume = static_cast<int64_t>(v) * 1000000;
  b.advance = static_cast<uint16_t>(v);
  b.decline = static_cast<uint16_t>(v + 1);
  return b;
}

class IndexSeriesFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCode(1, "600000");
    kernel_->ctx().period = fc::kPDay;
    host_.Answer(fc::kPDay, [this](const fc::DataRequest& r) { return Reply(r); });
    host_.Answer(fc::kP5Min, [this](const fc::DataRequest& r) { return Reply(r); });
    host_.Answer(fc::kReqFinance, [this](const fc::DataRequest& r) {
      // The record is filled whatever claimed_ says, so a refusal is recognisable by the returned
      // count alone.
      static_cast<fc::FinanceRecord*>(r.out)->shares_per_hand = 100;
      return claimed_;
    });
  }
  int32_t Reply(const fc::DataRequest& r) {
    auto* out = static_cast<fc::BarRecord*>(r.out);
    // Limited by both sizes, so a long index_ cannot overrun the buffer and a short one leaves the
    // tail as the caller prepared it.
    const size_t n = std::min<size_t>(index_.size(), r.count);
    for (size_t j = 0; j < n; ++j) out[j] = index_[j];
    return claimed_;
  }
  void SetCode(uint16_t market, const char* code) {
    calcplug_test::SetKernelCode(*kernel_, market, code);
  }
  std::vector<float> Call(const std::string& name) {
    return calcplug_test::CallPrefilled(host_, *kernel_, name, {}, kUntouched);
  }

  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
  std::vector<fc::BarRecord> index_;
  // Starts at 0, which the functions treat as no answer; a test that expects index values must set
  // it first.
  int32_t claimed_ = 0;
};

TEST_F(IndexSeriesFunctions, FieldsAlignByDate) {
  // The index lacks the 3rd and reports no amount on the 6th.
  kernel_->SetBars({At(1), At(2), At(3), At(6), At(7)});
  index_ = {IndexBar(1, 10), IndexBar(2, 20), IndexBar(6, 60), IndexBar(7, 70)};
  // A zero amount is treated as missing: INDEXA repeats 20000 on the 6th, while the other fields
  // of the same record are still used and INDEXC gives 60.
  index_[2].amount = 0;
  claimed_ = 4;
  struct Row { const char* name; std::vector<float> expected; };
  const Row rows[] = {
      {"INDEXC", {10, 20, 20, 60, 70}},
      {"INDEXO", {10.1f, 20.1f, 20.1f, 60.1f, 70.1f}},
      {"INDEXH", {10.2f, 20.2f, 20.2f, 60.2f, 70.2f}},
      {"INDEXL", {10.3f, 20.3f, 20.3f, 60.3f, 70.3f}},
      {"INDEXA", {10000, 20000, 20000, 20000, 70000}},
      {"INDEXV", {1e7f, 2e7f, 2e7f, 6e7f, 7e7f}},
      {"INDEXADV", {10, 20, 20, 60, 70}},
      {"INDEXDEC", {11, 21, 21, 61, 71}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Call(row.name), row.expected) << row.name;
    const calc_host::RecordedRequest& r = host_.requests().back();
    EXPECT_EQ(r.request, fc::kPDay);
    EXPECT_EQ(r.code, "000001");
    EXPECT_EQ(r.market, 1);
    // The count asked is the number of chart bars, 5, not the 4 records the index has.
    EXPECT_EQ(r.count, 5u);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.ctx, &kernel_->ctx());
    EXPECT_EQ(r.extra, &kernel_->ctx());
  }
}

TEST_F(IndexSeriesFunctions, IntradayBarsTakeTheirDaysRecordsInOrder) {
  kernel_->ctx().period = fc::kP5Min;
  SetCode(0, "000002");
  kernel_->SetBars({At(9, 5), At(9, 10), At(9, 15), At(10, 5)});
  // The leading record of the 8th has no bar and must be skipped. The three bars of the 9th then
  // take 2, 3 and 4 in turn, rather than all taking the first record of that day.
  index_ = {IndexBar(8, 1), IndexBar(9, 2, 5), IndexBar(9, 3, 10), IndexBar(9, 4, 15)};
  claimed_ = 4;
  // The 10th is beyond the index's answer: the 9th's last close carries on.
  EXPECT_EQ(Call("INDEXC"), (std::vector<float>{2, 3, 4, 4}));
  EXPECT_EQ(host_.requests().back().request, fc::kP5Min);
  EXPECT_EQ(host_.requests().back().code, "399001");
  EXPECT_EQ(host_.requests().back().market, 0);
}

TEST_F(IndexSeriesFunctions, ShortRefusedAndAbsentAnswers) {
  kernel_->SetBars({At(1), At(2), At(3), At(4)});
  index_ = {IndexBar(1, 10), IndexBar(2, 20), IndexBar(3, 30), IndexBar(4, 40)};
  struct Row { int32_t claimed; std::vector<float> expected; };
  // With 2 claimed, bars 2 and 3 repeat 20 although the buffer also holds 30 and 40. An answer of
  // 0 or -1 gives zeros here, not the prefill.
  const Row rows[] = {
      {4, {10, 20, 30, 40}},
      {400, {10, 20, 30, 40}},  // more than asked: only the records asked for
      {2, {10, 20, 20, 20}},    // the host wrote four but claims two
      {0, {0, 0, 0, 0}},
      {-1, {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    claimed_ = row.claimed;
    EXPECT_EQ(Call("INDEXC"), row.expected) << row.claimed;
  }
  // Taken before the data function is removed; the later comparisons with it prove that neither
  // the missing function nor an empty chart sends a request.
  const size_t asked = host_.requests().size();
  const fc::DataIOFn registered = calcplug::GetDataIO();
  calcplug::SetDataIO(nullptr);
  EXPECT_EQ(Call("INDEXC"), std::vector<float>(4, 0));
  EXPECT_EQ(Call("BHTRADEUNIT"), std::vector<float>(4, 0));
  calcplug::SetDataIO(registered);
  EXPECT_EQ(host_.requests().size(), asked);

  kernel_->SetBarCount(0);
  EXPECT_TRUE(Call("INDEXC").empty());
  EXPECT_TRUE(Call("BHTRADEUNIT").empty());
  EXPECT_EQ(host_.requests().size(), asked);
}

TEST_F(IndexSeriesFunctions, HandSizeAndSettlement) {
  std::vector<fc::BarRecord> bars = {At(1), At(2)};
  bars[0].settlement = 3.5f;
  bars[1].settlement = 3.75f;
  kernel_->SetBars(bars);
  // The finance request is for one record, and a claim of 1 makes its hand size of 100 fill both
  // bars.
  claimed_ = 1;
  EXPECT_EQ(Call("BHTRADEUNIT"), (std::vector<float>{100, 100}));
  const calc_host::RecordedRequest& r = host_.requests().back();
  EXPECT_EQ(r.request, fc::kReqFinance);
  EXPECT_EQ(r.count, 1u);
  EXPECT_EQ(r.code, "600000");
  EXPECT_EQ(r.ctx, &kernel_->ctx());
  // With the finance answer refused the hand size drops to 0, yet BHTRADEAVE still returns 3.5 and
  // 3.75 because it takes the settlement from the kernel's own bars.
  claimed_ = -1;
  EXPECT_EQ(Call("BHTRADEUNIT"), (std::vector<float>{0, 0}));
  EXPECT_EQ(Call("BHTRADEAVE"), (std::vector<float>{3.5f, 3.75f}));
}

// The sorted search finds what walking the records from the cursor finds, duplicates and
// missing dates included.
TEST(DateSearch, FindsTheFirstRecordFromTheCursorWithTheDate) {
  // A fixed seed keeps the sequence the same on each run. Forty draws from six days guarantee
  // duplicates in no date order.
  std::mt19937 rng(52);
  std::uniform_int_distribution<int> day(1, 6);
  std::vector<fc::BarRecord> records;
  for (int j = 0; j < 40; ++j) records.push_back(At(day(rng)));
  records.push_back(fc::BarRecord{});  // a zeroed record matches no bar's date
  // Built only after the last push_back, since growing the vector could move the records and
  // invalidate the pointer passed here.
  calcplug::DateSearch search(records.data(), static_cast<int32_t>(records.size()));
  const int32_t n = static_cast<int32_t>(records.size());
  for (int d = 1; d <= 7; ++d) {  // the 7th is never present
    // Runs up to and including n, so a cursor just past the last record is covered too; it must
    // give -1.
    for (int32_t from = 0; from <= n; ++from) {
      // The plain walk is the reference: the first index at or after the cursor with the date, or
      // n if there is none, which maps to -1.
      int32_t walk = from;
      while (walk < n && !(records[walk].year == 2024 && records[walk].day == d)) ++walk;
      EXPECT_EQ(search.Find(At(d), from), walk < n ? walk : -1) << d << " from " << from;
    }
  }
}

}  // namespace
