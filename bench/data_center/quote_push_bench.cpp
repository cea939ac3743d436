// The pushed-quote decoders.
// Goal: pushes 100 and 110 decoded and published at 1 M items per second or more on one core,
// the store excluded (a store that merges nothing). The full-market ALL of 5,000 x 96 cells
// (inflate, rows, merge into a plain store) and an ADD changing 5% of the cells run beside
// zlib's bare uncompress of the same payloads for scale.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/net/full_market_answers.h"
#include "data_center/net/quote_push_answers.h"
#include "data_center/structs/quote_push_records.h"
#include "testing/quote_server/quote_wire.h"

namespace {

using namespace data_center;
namespace wire = qrvl_testing::quote;

constexpr int32_t kBase = 100000000;
constexpr int32_t kKind = 0x20000000;
constexpr int kRows = 5000;
constexpr int kColumns = 96;

// Merges nothing: the decoders' own cost.
class NullStore : public MarketStore {
 public:
  bool Init(const std::wstring&, const std::wstring&) override { return true; }
  bool Reload(const std::vector<std::wstring>&) override { return true; }
};

// Keeps each row's prices by code, the least a real merge does.
class PlainStore : public NullStore {
 public:
  void UpdateType2StockSimple(const std::vector<structs::StockHqItem>& items, const structs::QuoteMergeInfo&) override {
    for (const structs::StockHqItem& item : items) {
      structs::HStockHq& hq = quotes_[item.sCode];
      hq.dNowPrice = item.price.dNowPrice;
      hq.lVolume = item.price.lVolume;
      hq.dAmount = item.price.dAmount;
    }
  }

 private:
  std::map<std::string, structs::HStockHq> quotes_;
};

std::string BodyOf(const std::string& frame) { return frame.substr(12, frame.size() - 16); }

// A market of 5,000 rows whose cells look like quotes: ids, prices near each other, volumes,
// many zero columns.
wire::Matrix Market(uint32_t seed) {
  std::mt19937 rng(seed);
  wire::Matrix m;
  m.rows = kRows;
  m.columns = kColumns;
  m.cells.assign(static_cast<size_t>(kRows * kColumns), 0);
  for (int r = 0; r < kRows; ++r) {
    int32_t* row = &m.cells[static_cast<size_t>(r * kColumns)];
    row[0] = kBase + 600000 + r;
    const int32_t price = 50000 + static_cast<int32_t>(rng() % 500000);
    for (int c = 1; c <= 5; ++c) row[c] = price + static_cast<int32_t>(rng() % 1000);
    row[8] = static_cast<int32_t>(rng() % 100000000);
    row[10] = static_cast<int32_t>(rng());
    for (int c = 12; c < 62; c += 3) row[c] = static_cast<int32_t>(rng() % 100000);
  }
  return m;
}

// 5% of the cells (outside the id column) take new values.
wire::Matrix Changed(const wire::Matrix& m, uint32_t seed) {
  std::mt19937 rng(seed);
  wire::Matrix next = m;
  for (size_t i = 0; i < next.cells.size(); ++i)
    if (i % kColumns != 0 && rng() % 100 < 5) next.cells[i] += 1 + static_cast<int32_t>(rng() % 100);
  return next;
}

void Dispatch(const std::string& body, int32_t type) {
  net::HandleFullMarketData(reinterpret_cast<const uint8_t*>(body.data()), static_cast<int32_t>(body.size() + 4), type);
}

void BareUncompress(benchmark::State& state, const std::string& payload, size_t size) {
  const std::string zipped = wire::Deflate(payload);
  std::vector<uint8_t> out(std::max<size_t>(size, 5242880));
  for (auto _ : state) {
    uLongf made = static_cast<uLongf>(out.size());
    uncompress(out.data(), &made, reinterpret_cast<const Bytef*>(zipped.data()), static_cast<uLong>(zipped.size()));
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_FullMarketAll(benchmark::State& state) {
  PlainStore store;
  DataCenterManager::GetInstance()->SetMarketStore(&store);
  const std::string body = BodyOf(wire::FullMarketAll(kBase, kKind, Market(1)));
  for (auto _ : state) Dispatch(body, kKind);
  state.SetItemsProcessed(state.iterations() * kRows);
  DataCenterManager::GetInstance()->SetMarketStore(nullptr);
}
BENCHMARK(BM_FullMarketAll)->Unit(benchmark::kMicrosecond);

void BM_FullMarketAllBareUncompress(benchmark::State& state) {
  const wire::Matrix m = Market(1);
  BareUncompress(state, std::string(reinterpret_cast<const char*>(m.cells.data()), m.cells.size() * 4), m.cells.size() * 4);
}
BENCHMARK(BM_FullMarketAllBareUncompress)->Unit(benchmark::kMicrosecond);

void BM_FullMarketAdd5Percent(benchmark::State& state) {
  PlainStore store;
  DataCenterManager::GetInstance()->SetMarketStore(&store);
  const wire::Matrix m = Market(1);
  const wire::Matrix next = Changed(m, 2);
  const std::string all = BodyOf(wire::FullMarketAll(kBase, kKind, m));
  // There and back, so that every iteration applies a real 5% change.
  const std::string forth = BodyOf(wire::FullMarketAdd(kBase, kKind, m, next));
  const std::string back = BodyOf(wire::FullMarketAdd(kBase, kKind, next, m));
  Dispatch(all, kKind);
  bool there = false;
  for (auto _ : state) {
    Dispatch(there ? back : forth, kKind);
    there = !there;
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  DataCenterManager::GetInstance()->SetMarketStore(nullptr);
}
BENCHMARK(BM_FullMarketAdd5Percent)->Unit(benchmark::kMicrosecond);

void BM_FullMarketAddBareUncompress(benchmark::State& state) {
  const wire::Matrix m = Market(1);
  BareUncompress(state, wire::ChangeSet(m, Changed(m, 2)), 0);
}
BENCHMARK(BM_FullMarketAddBareUncompress)->Unit(benchmark::kMicrosecond);

// Pushes 100 and 110 in turn over 1,000 securities.
void BM_SnapshotAndDepthPushes(benchmark::State& state) {
  NullStore store;
  DataCenterManager::GetInstance()->SetMarketStore(&store);
  std::vector<std::string> bodies;
  for (int i = 0; i < 1000; ++i) {
    wire::Snapshot s;
    s.security = kBase + 600000 + i;
    s.time = 93005000;
    s.pre_close = s.open = s.high = s.low = s.last = 100000 + static_cast<uint32_t>(i);
    s.volume = 1000000;
    s.amount = 100000000;
    bodies.push_back(BodyOf(wire::SnapshotPush(s)));
    wire::Depth d;
    d.security = s.security;
    for (int l = 0; l < 10; ++l) d.bids[l] = d.asks[l] = {s.last, 100};
    bodies.push_back(BodyOf(wire::DepthPush(d)));
  }
  for (auto _ : state) {
    for (size_t i = 0; i < bodies.size(); i += 2) {
      const auto* b = reinterpret_cast<const uint8_t*>(bodies[i].data());
      net::HandlePriceSnapshotPush(-1, 0, b, static_cast<int32_t>(bodies[i].size() + 4));
      const auto* d = reinterpret_cast<const uint8_t*>(bodies[i + 1].data());
      net::HandleDepthPush(-1, 0, d, static_cast<int32_t>(bodies[i + 1].size() + 4));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bodies.size()));
  DataCenterManager::GetInstance()->SetMarketStore(nullptr);
}
BENCHMARK(BM_SnapshotAndDepthPushes)->Unit(benchmark::kMicrosecond);

}  // namespace
