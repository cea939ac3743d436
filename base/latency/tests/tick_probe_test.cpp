#include "base/latency/tick_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace base::latency {
namespace {

using std::chrono::milliseconds;

// One station of a quote's road. kArrive: a frame received `age` ago naming the security;
// kArriveUnscoped: the merge outside any frame (a file load, a test's store fill); kHide: a
// display took the security's quote `age` ago and painted without showing it.
enum class Op { kArrive, kArriveUnscoped, kShow, kHide, kPresent };
struct Step {
  Op op;
  int32_t market = 1;
  const char* code = "600000";
  int age_ms = 0;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  // Each sample, at least this old (ms), in order.
  std::vector<int> expected_at_least_ms;
};

void Take(const Step& s) {
  switch (s.op) {
    case Op::kArrive: {
      FrameScope frame(ProbeClock::now() - milliseconds(s.age_ms));
      Arrived(s.market, s.code);
      break;
    }
    case Op::kArriveUnscoped: Arrived(s.market, s.code); break;
    case Op::kShow: Shown(s.market, s.code); break;
    case Op::kHide: Hidden(s.market, s.code, ProbeClock::now() - milliseconds(s.age_ms)); break;
    case Op::kPresent: Presented(); break;
  }
}

class TickProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { EnableTickProbe(""); }
  void TearDown() override { DisableTickProbe(); }
};

TEST_F(TickProbeTest, RecordsFromArrivalToThePresentAfterTheShow) {
  const Case cases[] = {
      {"whole road", {{Op::kArrive, 1, "600000", 50}, {Op::kShow}, {Op::kPresent}}, {50}},
      {"a present before the show records nothing yet",
       {{Op::kArrive, 1, "600000", 30}, {Op::kPresent}, {Op::kShow}, {Op::kPresent}}, {30}},
      {"shown without a quote", {{Op::kShow}, {Op::kPresent}}, {}},
      {"a merge outside a frame is not a tick", {{Op::kArriveUnscoped}, {Op::kShow}, {Op::kPresent}}, {}},
      {"the oldest unshown quote counts",
       {{Op::kArrive, 1, "600000", 80}, {Op::kArrive, 1, "600000", 10}, {Op::kShow}, {Op::kPresent}}, {80}},
      {"a second show of the same quote adds nothing",
       {{Op::kArrive, 1, "600000", 20}, {Op::kShow}, {Op::kShow}, {Op::kPresent}, {Op::kPresent}}, {20}},
      {"the market is part of the security",
       {{Op::kArrive, 0, "600000", 20}, {Op::kShow, 1, "600000"}, {Op::kPresent}}, {}},
      {"one present takes every shown security",
       {{Op::kArrive, 1, "600000", 40}, {Op::kArrive, 0, "000001", 60}, {Op::kShow, 0, "000001"},
        {Op::kShow, 1, "600000"}, {Op::kPresent}},
       {60, 40}},
      {"a quote painted off screen is not counted when its row comes into view later",
       {{Op::kArrive, 1, "600000", 50}, {Op::kHide}, {Op::kPresent}, {Op::kShow}, {Op::kPresent}}, {}},
      {"a show before the present is on screen all the same",
       {{Op::kArrive, 1, "600000", 50}, {Op::kHide}, {Op::kShow}, {Op::kPresent}}, {50}},
      {"a quote that arrived after the take still waits",
       {{Op::kArrive, 1, "600000", 30}, {Op::kHide, 1, "600000", 100}, {Op::kPresent}, {Op::kShow}, {Op::kPresent}},
       {30}},
      {"only the hidden security is dropped",
       {{Op::kArrive, 1, "600000", 50}, {Op::kArrive, 0, "000001", 40}, {Op::kHide, 0, "000001"}, {Op::kPresent},
        {Op::kShow, 1, "600000"}, {Op::kShow, 0, "000001"}, {Op::kPresent}},
       {50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DisableTickProbe();
    EnableTickProbe("");
    for (const Step& s : c.steps) Take(s);
    const std::vector<int64_t> samples = TickProbeSamples();
    ASSERT_EQ(samples.size(), c.expected_at_least_ms.size());
    for (size_t i = 0; i < samples.size(); ++i) {
      EXPECT_GE(samples[i], c.expected_at_least_ms[i] * 1000);
      // Bounded above by the test's own run time, which is far below a minute.
      EXPECT_LT(samples[i], c.expected_at_least_ms[i] * 1000 + 60'000'000);
    }
  }
}

// Two quotes of an off-screen row, one taken by the display and one after it: the later one
// counts from its own arrival, not from the dropped one's.
TEST_F(TickProbeTest, AHiddenSecurityWaitsFromItsFirstQuoteAfterTheTake) {
  Take({Op::kArrive, 1, "600000", 5000});
  Take({Op::kArrive, 1, "600000", 20});
  Hidden(1, "600000", ProbeClock::now() - milliseconds(3000));
  Presented();
  EXPECT_TRUE(TickProbeSamples().empty());
  Shown(1, "600000");
  Presented();
  const std::vector<int64_t> samples = TickProbeSamples();
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_GE(samples[0], 20'000);
  EXPECT_LT(samples[0], 3'000'000);
}

TEST_F(TickProbeTest, NestedFrameRestoresTheOuterArrival) {
  const ProbeClock::time_point outer_arrival = ProbeClock::now() - milliseconds(500);
  {
    FrameScope outer(outer_arrival);
    { FrameScope inner(ProbeClock::now()); }
    Arrived(1, "600000");
  }
  Arrived(1, "600001");  // after both scopes: no frame
  Shown(1, "600000");
  Shown(1, "600001");
  Presented();
  const std::vector<int64_t> samples = TickProbeSamples();
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_GE(samples[0], 500'000);
}

TEST_F(TickProbeTest, OffRecordsNothing) {
  DisableTickProbe();
  Take({Op::kArrive, 1, "600000", 10});
  Shown(1, "600000");
  Presented();
  EnableTickProbe("");
  Shown(1, "600000");  // the quote that came while off was never stamped
  Presented();
  EXPECT_TRUE(TickProbeSamples().empty());
}

// The decoding thread stamps while the UI thread shows and presents: every quote is counted
// exactly once, whichever side comes first.
TEST_F(TickProbeTest, StampsFromOneThreadAndPresentsFromAnother) {
  constexpr int kCodes = 2000;
  const auto code_of = [](int i) { return std::to_string(600000 + i); };
  std::thread decoder([&] {
    for (int i = 0; i < kCodes; ++i) {
      FrameScope frame(ProbeClock::now());
      Arrived(1, code_of(i));
    }
  });
  for (int i = 0; i < kCodes; ++i) {
    Shown(1, code_of(i));
    if (i % 16 == 0) Presented();
  }
  decoder.join();
  for (int i = 0; i < kCodes; ++i) Shown(1, code_of(i));  // what the UI thread met before its stamp
  Presented();
  EXPECT_EQ(static_cast<size_t>(kCodes), TickProbeSamples().size());
}

TEST_F(TickProbeTest, WritesWholeBatchesToItsFile) {
  char dir_template[] = "/tmp/tick_probe_test.XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string path = std::string(dir_template) + "/samples";
  DisableTickProbe();
  EnableTickProbe(path);
  // Each line: the latency and the present's time.
  const auto lines = [&] {
    std::ifstream in(path);
    std::vector<std::pair<long long, long long>> out;
    for (long long v, at; in >> v >> at;) out.emplace_back(v, at);
    return out;
  };
  const auto micros = [](ProbeClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
  };
  const long long start = micros(ProbeClock::now());
  for (int i = 0; i < 150; ++i) {
    const std::string code = std::to_string(600000 + i);
    Take({Op::kArrive, 1, code.c_str(), 5});
    Shown(1, code);
    Presented();
    if (i == 98) {
      EXPECT_TRUE(lines().empty()) << "a batch is written only when whole";
    }
  }
  const long long end = micros(ProbeClock::now());
  const auto written = lines();
  ASSERT_EQ(written.size(), 100u);
  const std::vector<int64_t> samples = TickProbeSamples();
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(written[i].first, samples[i]);
    EXPECT_GE(written[i].second, start);
    EXPECT_LE(written[i].second, end);
    if (i > 0) {
      EXPECT_GE(written[i].second, written[i - 1].second) << "presents in order";
    }
  }
  std::remove(path.c_str());
  rmdir(dir_template);
}

}  // namespace
}  // namespace base::latency
