// Money flow, cloud series, the main index's counts and close and the trade-date answers against
// scripted host answers: what each function asks, and what it writes from short, refused and
// over-claimed answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/calcplug/data_slot.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

// Runs the plug-in's data-backed functions against a scripted host and checks both directions: the
// request that reached the host and the bars written from its answer. The fixture registers an
// answer for each request code it needs; a test sets script_, calls a function over an output
// prefilled with kUntouched, then compares the output and the last recorded request. The answers
// read script_ and index_ when they are asked, so both must be in place before Call. A bar that
// still holds kUntouched was left alone.
constexpr float kUntouched = 42.0f;
constexpr int32_t kBars = 10;

// Sets all four prices to the same close. Stock bars keep 0 because the tests using them depend on
// their dates, not on their prices.
fc::BarRecord DayBar(int day, float close = 0) {
  fc::BarRecord b{};
  b.year = 2024;
  b.month = 1;
  b.day = static_cast<uint8_t>(day);
  b.open = b.high = b.low = b.close = close;
  return b;
}

// What the host writes for one request: `written` records (never more than the count asked)
// and the count it claims.
struct Script {
  // Kept apart from the claim so that a row can script a host that says more, or less, than it
  // wrote. The defaults give a full, honest answer for kBars bars.
  int32_t written = kBars;
  int32_t claimed = kBars;
};

class HostDataFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<fc::BarRecord> bars;
    for (int d = 1; d <= kBars; ++d) bars.push_back(DayBar(d));
    kernel_->SetBars(bars);
    kernel_->ctx().period = fc::kPDay;
    kernel_->ctx().request_flag = 3;  // requests carry the context's flag, whatever it is
    SetCode(1, "600000");
    // Money flow: record i, field f holds 100 * i + f.
    for (uint16_t code = fc::kReqMoneyFlow; code <= fc::kReqMoneyFlowL2 + 2; ++code) {
      // The lambda captures the fixture rather than a copy of the script, so one registration
      // serves all rows of a table.
      host_.Answer(code, [this](const fc::DataRequest& r) {
        auto* out = static_cast<fc::MoneyFlowRecord*>(r.out);
        for (uint32_t i = 0; i < Written(r); ++i) {
          // The field number shows in the value: record 3 holds 302 in field 2 and 307 in field 7,
          // so reading a wrong field or record changes the result.
          for (int f = 0; f < 8; ++f) out[i].flow[f] = 100.0f * i + f;
        }
        return script_.claimed;
      });
    }
    // Whole series: bar i holds the request code + i / 10.
    for (uint16_t code : {212, 500, 543, 552, 607, 701, 805}) {
      host_.Answer(code, [this](const fc::DataRequest& r) {
        auto* out = static_cast<float*>(r.out);
        // Adding the request code makes a series from the wrong code visible: bar 3 of code 212 is
        // 212.3, of code 500 it is 500.3.
        for (uint32_t i = 0; i < Written(r); ++i) out[i] = r.request + i / 10.0f;
        return script_.claimed;
      });
    }
    // Index bars at the day period: the scripted records, advancing 10 + j, declining 50 + j.
    host_.Answer(fc::kPDay, [this](const fc::DataRequest& r) {
      auto* out = static_cast<fc::BarRecord*>(r.out);
      // Bounded by index_ as well, since a test may supply fewer index bars than the count asked.
      const uint32_t n = std::min<uint32_t>(Written(r), static_cast<uint32_t>(index_.size()));
      for (uint32_t j = 0; j < n; ++j) {
        out[j] = index_[j];
        // The counts replace whatever index_ holds, so they number the records by their place in
        // the answer, not by date.
        out[j].advance = static_cast<uint16_t>(10 + j);
        out[j].decline = static_cast<uint16_t>(50 + j);
      }
      return script_.claimed;
    });
    // Both codes answer with a single int32_t rather than a record per bar.
    for (uint16_t code : {fc::kReqIsYesterday, fc::kReqTradeDate}) {
      host_.Answer(code, [this](const fc::DataRequest& r) {
        if (Written(r) > 0) {
          *static_cast<int32_t*>(r.out) = r.request == fc::kReqIsYesterday ? 1 : 20240105;
        }
        return script_.claimed;
      });
    }
    // Filling index_ after the answers are registered works because they look at it only when a
    // request arrives. Day d closes at 3000 + d.
    for (int d = 1; d <= kBars; ++d) index_.push_back(DayBar(d, 3000.0f + d));
  }

  uint32_t Written(const fc::DataRequest& r) const {
    // The negative case is clamped before the cast, which would otherwise turn -1 into a huge
    // unsigned count. The cap at r.count keeps the answers inside the caller's buffer, whatever
    // the script says.
    return std::min<uint32_t>(static_cast<uint32_t>(std::max(script_.written, 0)), r.count);
  }
  void SetCode(uint16_t market, const char* code) {
    calcplug_test::SetKernelCode(*kernel_, market, code);
  }
  std::vector<float> Call(const std::string& name, std::vector<Arg> args = {}) {
    return calcplug_test::CallPrefilled(host_, *kernel_, name, args, kUntouched);
  }
  // Bars [0, n) from f, the rest untouched.
  static std::vector<float> Head(int32_t n, float (*f)(int32_t)) {
    // The result has kBars elements even for a short head, so it compares directly with a full
    // output.
    std::vector<float> v(kBars, kUntouched);
    for (int32_t i = 0; i < n && i < kBars; ++i) v[i] = f(i);
    return v;
  }

  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  // Declared after host_, which creates it; members are destroyed in reverse order, so the kernel
  // goes before its host.
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
  Script script_;
  std::vector<fc::BarRecord> index_;
};

TEST_F(HostDataFunctions, MoneyFlowAndCloudSeriesAskAndRead) {
  // The constants 2 and 7 are the record fields the two functions are expected to read.
  auto big_in = [](int32_t i) { return 100.0f * i + 2; };
  auto small_out = [](int32_t i) { return 100.0f * i + 7; };
  auto series = [](uint16_t code) {
    std::vector<float> v(kBars);
    for (int i = 0; i < kBars; ++i) v[i] = code + i / 10.0f;
    return v;
  };
  const std::vector<float> untouched(kBars, kUntouched);
  struct Row {
    const char* name;
    std::vector<Arg> args;
    Script script;
    int request;  // -1: nothing asked
    std::vector<float> expected;
  };
  // The claimed count decides what is written: 4 fills bars 0 to 3, 99 is cut to the 10 asked, 0
  // and -1 write nothing. With 3 written and 10 claimed the rest must read 0, so the answer buffer
  // has to be zeroed before the request. For the L2 functions, argument 1.5 is cut to 1 and asks
  // 165, 2 asks 166, 9 is held at 167, 500 asks code 500 as a plain series, and 0 or -3 asks
  // nothing.
  const Row rows[] = {
      {"SYS_BIGIN", {}, {}, 164, Head(kBars, +big_in)},
      {"SYS_SMALLOUT", {}, {4, 4}, 164, Head(4, +small_out)},
      {"SYS_BIGIN", {}, {kBars, 99}, 164, Head(kBars, +big_in)},  // claims more than asked
      {"SYS_BIGIN", {}, {kBars, -1}, 164, untouched},
      {"SYS_BIGIN", {}, {kBars, 0}, 164, untouched},
      {"SYS_BIGIN", {}, {3, kBars}, 164, [&] {  // claims records it left zeroed
         std::vector<float> v = Head(3, +big_in);
         for (int i = 3; i < kBars; ++i) v[i] = 0;
         return v;
       }()},
      {"L2_BIGIN", {Arg::Number(2)}, {}, 166, Head(kBars, +big_in)},
      {"L2_BIGIN", {Arg::Number(1.5f)}, {}, 165, Head(kBars, +big_in)},
      {"L2_BIGIN", {Arg::Number(9)}, {}, 167, Head(kBars, +big_in)},
      {"L2_SMALLOUT", {Arg::Number(3)}, {5, 5}, 167, Head(5, +small_out)},
      {"L2_BIGIN", {Arg::Number(500)}, {}, 500, series(500)},
      {"L2_BIGIN", {Arg::Number(0)}, {}, -1, untouched},
      {"L2_SUPERIN", {Arg::Number(-3)}, {}, -1, untouched},
      {"YUN_VIVATRI", {}, {}, 212, series(212)},
      {"YUN_STAFF", {Arg::Number(3.9f)}, {}, 543, series(543)},
      {"YUN_CI", {Arg::Number(2)}, {6, 6}, 552,
       [&] { auto v = series(552); std::fill(v.begin() + 6, v.end(), kUntouched); return v; }()},
      {"YUN_EMOTION", {Arg::Number(1)}, {kBars, -1}, 701, untouched},
      {"YUN_DATA", {Arg::Number(5)}, {kBars, 1000}, 805, series(805)},
      {"GPJYVALUE", {Arg::Number(7), Arg::Number(1), Arg::Number(2)}, {}, 607, series(607)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " asks " + std::to_string(row.request));
    script_ = row.script;
    // Counted before the call because the host keeps the requests of earlier rows; a function that
    // asks nothing would otherwise be judged by the previous row's request.
    const size_t before = host_.requests().size();
    EXPECT_EQ(Call(row.name, row.args), row.expected);
    if (row.request < 0) {
      EXPECT_EQ(host_.requests().size(), before);
      continue;
    }
    // Fatal on purpose: without a new request, back() below would be stale, or undefined on an
    // empty list.
    ASSERT_EQ(host_.requests().size(), before + 1);
    const calc_host::RecordedRequest& r = host_.requests().back();
    EXPECT_EQ(r.request, row.request);
    EXPECT_EQ(r.code, "600000");
    EXPECT_EQ(r.market, 1);
    EXPECT_EQ(r.count, static_cast<uint32_t>(kBars));
    EXPECT_EQ(r.flag, 3);
    EXPECT_TRUE(r.dates_zero);
    EXPECT_EQ(r.ctx, &kernel_->ctx());
    // These requests pass the context a second time as the extra argument, while ADVANCE, DECLINE
    // and STKINDI pass null there.
    EXPECT_EQ(r.extra, &kernel_->ctx());
  }
}

TEST_F(HostDataFunctions, AdvanceAndDeclineFillTheLastBarsFromTheMainIndex) {
  struct Row { const char* name; uint16_t market; const char* index; Script script;
               int32_t first; float base; };
  // A short answer is aligned to the end of the chart: 7 records claimed for 10 bars start at bar
  // 10 - 7 = 3. A first of kBars stands for an answer that writes nothing.
  const Row rows[] = {
      {"ADVANCE", 1, "000001", {7, 7}, 3, 10},
      {"DECLINE", 0, "399001", {7, 7}, 3, 50},
      {"ADVANCE", 1, "000001", {kBars, 99}, 0, 10},
      {"ADVANCE", 1, "000001", {kBars, -1}, kBars, 10},
      {"DECLINE", 1, "000001", {kBars, 0}, kBars, 50},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " claims " + std::to_string(row.script.claimed));
    // The market selects the index asked for: market 1 leads to 000001 and market 0 to 399001,
    // whatever the stock's own code.
    SetCode(row.market, row.market == 0 ? "000002" : "600000");
    script_ = row.script;
    std::vector<float> expected(kBars, kUntouched);
    // For ADVANCE with 7 records, bar 3 expects 10 and bar 9 expects 16. The bars before first
    // keep the prefill.
    for (int32_t i = row.first; i < kBars; ++i) expected[i] = row.base + (i - row.first);
    EXPECT_EQ(Call(row.name), expected);
    const calc_host::RecordedRequest& r = host_.requests().back();
    EXPECT_EQ(r.request, fc::kPDay);
    EXPECT_EQ(r.code, row.index);
    EXPECT_EQ(r.market, row.market);
    EXPECT_EQ(r.count, static_cast<uint32_t>(kBars));
    EXPECT_EQ(r.flag, 3);
    EXPECT_EQ(r.ctx, &kernel_->ctx());
    EXPECT_EQ(r.extra, nullptr);
  }
}

TEST_F(HostDataFunctions, StkindiAlignsTheIndexCloseByDate) {
  // The stock was suspended on the 3rd; the index has every day but the 6th, and its close on
  // the 8th is missing (0).
  std::vector<fc::BarRecord> bars;
  for (int d : {1, 2, 4, 5, 6, 7, 8}) bars.push_back(DayBar(d));
  kernel_->SetBars(bars);
  index_.clear();
  for (int d : {1, 2, 3, 4, 5, 7, 8}) index_.push_back(DayBar(d, d == 8 ? 0.0f : 3000.0f + d));
  struct Row { Script script; std::vector<float> expected; };
  // A bar takes the close of the record with its own date, and otherwise repeats the previous
  // bar's value. In the three-day row the bar on the 4th gets 3002, not 3003: the record of the
  // 3rd matches no bar, so it is never carried forward. A zero close counts as missing, hence 3007
  // on the 8th.
  const Row rows[] = {
      {{7, 7}, {3001, 3002, 3004, 3005, 3005, 3007, 3007}},
      {{7, 500}, {3001, 3002, 3004, 3005, 3005, 3007, 3007}},
      {{3, 3}, {3001, 3002, 3002, 3002, 3002, 3002, 3002}},  // only the first three days
      {{7, 0}, std::vector<float>(7, kUntouched)},
      {{7, -1}, std::vector<float>(7, kUntouched)},
  };
  for (const Row& row : rows) {
    script_ = row.script;
    EXPECT_EQ(Call("STKINDI", {Arg::Text("000001"), Arg::Text("CLOSE"), Arg::Number(0)}),
              row.expected)
        << row.script.claimed;
    const calc_host::RecordedRequest& r = host_.requests().back();
    EXPECT_EQ(r.request, fc::kPDay);
    EXPECT_EQ(r.code, "000001");
    EXPECT_EQ(r.count, 7u);
    EXPECT_EQ(r.extra, nullptr);
  }
}

TEST_F(HostDataFunctions, TradeDateAnswersFillEveryBar) {
  struct Row { const char* name; Script script; float expected; };
  // One answer is spread over all bars. The date exceeds 2^24, where a float holds only even
  // integers, so 20240105 becomes 20240104; the cast gives the expected value the same rounding. A
  // refused or empty answer yields 0 here instead of leaving the prefill.
  const Row rows[] = {
      {"ISYESTERDAY", {1, 1}, 1},
      {"TRADEDATE", {1, 1}, static_cast<float>(20240105)},
      {"TRADEDATE", {1, -1}, 0},
      {"ISYESTERDAY", {0, 0}, 0},
  };
  for (const Row& row : rows) {
    script_ = row.script;
    EXPECT_EQ(Call(row.name), std::vector<float>(kBars, row.expected)) << row.name;
    const calc_host::RecordedRequest& r = host_.requests().back();
    EXPECT_EQ(r.request, row.name[0] == 'I' ? fc::kReqIsYesterday : fc::kReqTradeDate);
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(r.code, "600000");
  }
}

TEST_F(HostDataFunctions, WithoutTheRegisteredDataFunctionNothingIsAsked) {
  // The data function is shared state outside the fixture, so it is saved here and put back below.
  // The checks between are non-fatal, so a failure still reaches the restore.
  const fc::DataIOFn registered = calcplug::GetDataIO();
  calcplug::SetDataIO(nullptr);
  const std::vector<float> untouched(kBars, kUntouched);
  for (const char* name : {"SYS_BIGIN", "ADVANCE", "DECLINE", "YUN_VIVATRI"}) {
    EXPECT_EQ(Call(name), untouched) << name;
  }
  for (const char* name : {"L2_BIGIN", "L2_MIDOUT", "YUN_STAFF"}) {
    EXPECT_EQ(Call(name, {Arg::Number(2)}), untouched) << name;
  }
  EXPECT_EQ(Call("L2_BIGIN", {Arg::Number(500)}), untouched);
  EXPECT_EQ(Call("STKINDI", {Arg::Text("1"), Arg::Text("C"), Arg::Number(0)}), untouched);
  // The trade-date answers say 0 when nobody can answer.
  EXPECT_EQ(Call("TRADEDATE"), std::vector<float>(kBars, 0));
  EXPECT_TRUE(host_.requests().empty());
  // Restored before the empty-chart checks, so that an empty request list there is owed to the bar
  // count and not to the absent function.
  calcplug::SetDataIO(registered);

  // No bars: nothing asked, nothing written.
  kernel_->SetBarCount(0);
  EXPECT_TRUE(Call("SYS_BIGIN").empty());
  EXPECT_TRUE(Call("L2_BIGIN", {Arg::Number(2)}).empty());
  EXPECT_TRUE(Call("ADVANCE").empty());
  EXPECT_TRUE(host_.requests().empty());
}

}  // namespace
