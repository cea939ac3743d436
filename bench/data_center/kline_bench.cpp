// K-line and minute-line decoding.
// Goal: a 1,000-bar daily page decoded into its RegKLine_ans (paging included) within 0.3 ms.
// The minute push is a full trading day: 241 points with their bars.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/net/kline_answers.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/structs/kline_records.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/requests.h"
#include "data_center/trade_date.h"
#include "testing/quote_server/quote_wire.h"

namespace {

using namespace data_center;
namespace wire = qrvl_testing::quote;

// Running total of bars delivered. The callbacks only add to it and nothing resets it between
// iterations, so the DoNotOptimize after the loop gives the work a visible result.
int64_t g_bars = 0;
int64_t g_minutes = 0;

void OnKLine(const structs::RegKLine_ans& ans, const structs::RegKLine_req&, const structs::ResultMsg&) {
  g_bars += static_cast<int64_t>(ans.mapBars.size());
}
void OnMinutes(const structs::GetMinData_ans& ans, const structs::GetMinData_req&, const structs::ResultMsg&) {
  // A minute that arrives as both an item and a bar counts twice, so this is a measure of work and
  // not a count of minutes.
  g_minutes += static_cast<int64_t>(ans.vItems.size() + ans.mapBars.size());
}

// Times run evenly from first_time: Bars(1000, 30000001, 1) ends at 30001000, and Bars(241, 0, 1)
// covers 0 to 240. Bar 0 has pre_close 100000, open 100010, high 100210, low 99810 and close
// 100060, so open and close stay between low and high.
std::vector<wire::Bar> Bars(int n, int32_t first_time, int32_t step) {
  std::vector<wire::Bar> bars;
  for (int i = 0; i < n; ++i) {
    wire::Bar b;
    b.time = first_time + i * step;
    b.pre_close = 100000 + static_cast<uint32_t>(i);
    b.open = b.pre_close + 10;
    b.high = b.open + 200;
    b.low = b.open - 200;
    b.close = b.open + 50;
    b.volume = 1000000 + i;
    b.amount = 99000000 + i;
    bars.push_back(b);
  }
  return bars;
}

void BM_DailyPage1000(benchmark::State& state) {
  DataCenterManager::GetInstance()->RegCallback(&OnKLine, "regKLine");
  // Accepts any page request without sending one or writing the int32_t output, so no connection
  // is needed.
  net::SetKLinePageRequester([](const structs::RegKLine_req&, int32_t*) { return true; });
  const std::string frame = wire::BarsReply(1, 0, 0, 90, 100600519, Bars(1000, 30000001, 1));
  for (auto _ : state) {
    net::DispatchByMsgType(frame);
    // Each iteration must start from an empty cache as the first did; the clear is inside the
    // measured time.
    net::DayRangeCache().clear();
  }
  // The requester outlives this function, so the stub is taken out again.
  net::SetKLinePageRequester(nullptr);
  benchmark::DoNotOptimize(g_bars);
}
BENCHMARK(BM_DailyPage1000)->Unit(benchmark::kMicrosecond);

void BM_MinutePushFullDay(benchmark::State& state) {
  DataCenterManager::GetInstance()->RegCallback(&OnMinutes, "rtMinData");
  SetCurrentTradeDate(20240610);
  const std::string frame = wire::MinutePush(120, 100600519, Bars(241, 0, 1));
  for (auto _ : state) net::DispatchByMsgType(frame);
  benchmark::DoNotOptimize(g_minutes);
}
BENCHMARK(BM_MinutePushFullDay)->Unit(benchmark::kMicrosecond);

}  // namespace
