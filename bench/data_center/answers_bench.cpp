// The answer decoders' heavier paths.
// Goal: joining and decoding a day of 5,000 ticks from 10 pages into one answer within 2 ms.
// The chip reply is decoded through InflateChipData, which feeds zlib one byte in and one byte
// out per call; zlib's bulk inflate of the same bytes runs beside it for scale.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/net/tick_answers.h"
#include "data_center/security_id.h"
#include "data_center/structs/chip_records.h"
#include "data_center/structs/requests.h"
#include "data_center/structs/tick_records.h"
#include "testing/quote_server/quote_wire.h"

namespace {

using namespace data_center;
namespace wire = qrvl_testing::quote;

int64_t g_ticks = 0;
int64_t g_chips = 0;

void OnTicks(const structs::GetTickData_ans& ans, const structs::GetTickData_req&, const structs::ResultMsg&) {
  g_ticks += static_cast<int64_t>(ans.vTicks.size());
}
void OnChip(const structs::GetChip_ans& ans, const structs::GetChip_req&, const structs::ResultMsg&) {
  g_chips += ans.iCount;
}

// Ten full pages of one security and the empty page that closes its day.
std::vector<std::string> TickPages() {
  std::vector<std::string> frames;
  for (int page = 0; page <= 10; ++page) {
    std::vector<wire::Trade> trades;
    for (int i = 0; page < 10 && i < net::kTickPageSize; ++i) {
      wire::Trade t;
      t.security = 100600519;
      t.serial = page * net::kTickPageSize + i;
      t.time = 93000000 + t.serial;
      t.price = 1000000 + static_cast<uint32_t>(i);
      t.volume = 100 * (i % 50 + 1);
      t.direction = i % 3;
      trades.push_back(t);
    }
    frames.push_back(wire::TickPageReply(0, 93000, page * net::kTickPageSize, trades));
  }
  return frames;
}

void BM_JoinTickPages(benchmark::State& state) {
  DataCenterManager::GetInstance()->RegCallback(&OnTicks, "tickData");
  net::SetTickPageRequester([](int32_t, int32_t, int32_t) { return true; });
  const std::vector<std::string> frames = TickPages();
  g_ticks = 0;
  for (auto _ : state) {
    for (const std::string& frame : frames) net::DispatchByMsgType(frame);
  }
  if (g_ticks != static_cast<int64_t>(state.iterations()) * 5000) state.SkipWithError("ticks lost");
  state.SetItemsProcessed(g_ticks);
  net::SetTickPageRequester(nullptr);
}
BENCHMARK(BM_JoinTickPages)->Unit(benchmark::kMicrosecond);

wire::Chip BenchChip() {
  wire::Chip chip;
  chip.date = 20261217;
  chip.levels.resize(2000);
  for (size_t i = 0; i < chip.levels.size(); ++i) chip.levels[i] = {static_cast<uint32_t>(100000 + i), 5000 + static_cast<int64_t>(i)};
  return chip;
}

void BM_ChipReplyByteAtATime(benchmark::State& state) {
  DataCenterManager::GetInstance()->RegCallback(&OnChip, "getChip");
  const std::string frame = wire::ChipReply(1, 93000, BenchChip());
  g_chips = 0;
  for (auto _ : state) net::DispatchByMsgType(frame);
  if (g_chips != static_cast<int64_t>(state.iterations()) * 2000) state.SkipWithError("chip lost");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_ChipReplyByteAtATime)->Unit(benchmark::kMicrosecond);

// zlib's bulk inflate of the same compressed bytes into a buffer of the same size.
void BM_ChipZlibBulkInflate(benchmark::State& state) {
  const std::string frame = wire::ChipReply(1, 93000, BenchChip());
  const std::string stream = frame.substr(12 + 16, frame.size() - 12 - 16 - 4);
  const size_t capacity = (frame.size() - 12) * 10 + 1024;
  auto out = std::make_unique<uint8_t[]>(capacity);
  for (auto _ : state) {
    z_stream zs{};
    inflateInit2(&zs, 47);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    zs.avail_in = static_cast<uInt>(stream.size());
    zs.next_out = out.get();
    zs.avail_out = static_cast<uInt>(capacity);
    if (inflate(&zs, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(zs.total_out);
    inflateEnd(&zs);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_ChipZlibBulkInflate)->Unit(benchmark::kMicrosecond);

}  // namespace
