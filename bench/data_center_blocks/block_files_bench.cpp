// The block-file store's hot paths.
// Goals: a generated 5 MB "sector_SecuritySample.xml" parsed within 100 ms; the blocks of
// each of 5,000 securities looked up (GetBlocksByCode) as one batch.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/block_xml_parsers.h"
#include "data_center/blocks/tests/sample_generator.h"

namespace {

using namespace data_center;

// About 5 MB: 1,400 blocks of 110 members drawn from 2,500 codes per market.
const std::string& FiveMegabyteSample() {
  // Generated on the first call and then shared, so all benchmarks here read the same text and
  // none generates it inside a timed loop.
  static const std::string sample = data_center_testing::GenerateSecuritySample(1400, 110, 2500);
  return sample;
}

void BM_ParseSecuritySample(benchmark::State& state) {
  const std::string& sample = FiveMegabyteSample();
  const KindNameMap kinds = MakeKindNames();
  for (auto _ : state) {
    // The parser is handed a writable pointer, so each iteration gives it a fresh copy and the
    // shared sample stays intact. The copy is part of the measured time.
    std::vector<char> buffer(sample.begin(), sample.end());
    // No length is passed to the parser, and the range copied from the string leaves out its
    // terminator.
    buffer.push_back('\0');
    SecuritySampleTables tables;
    benchmark::DoNotOptimize(ParseSecuritySample(buffer.data(), kinds, &tables));
    benchmark::DoNotOptimize(tables.blocks_by_security.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.size()));
  state.counters["MB"] = static_cast<double>(sample.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ParseSecuritySample)->Unit(benchmark::kMillisecond);

// Puts the sample on disk and points a store at it. The process id keeps parallel runs apart, but
// two instances in one process would share a folder, and the first destroyed would delete it for
// both.
class StoreFolder {
 public:
  StoreFolder() {
    dir_ = std::filesystem::temp_directory_path() /
           ("bench_blocks_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // store is initialised.
    std::ofstream(dir_ / "sector_SecuritySample.xml", std::ios::binary) << FiveMegabyteSample();
    store_.Init(Utf8ToWide(dir_.string()) + L"/", Utf8ToWide(dir_.string()) + L"/");
  }
  ~StoreFolder() { std::filesystem::remove_all(dir_); }
  BlockFileData& store() { return store_; }

 private:
  std::filesystem::path dir_;
  BlockFileData store_;
};

void BM_ReloadSecuritySampleFromFile(benchmark::State& state) {
  StoreFolder folder;
  std::vector<BlockInfo> all;
  for (auto _ : state) {
    // Reading the file, parsing it and listing the blocks are all timed, unlike the parse
    // benchmark, which works from memory.
    folder.store().Reload(L"sector_SecuritySample.xml");
    benchmark::DoNotOptimize(folder.store().GetBlks("ALL_BLOCK", all));
  }
  // Size of the list left by the last iteration, not a sum over iterations.
  state.counters["blocks"] = static_cast<double>(all.size());
}
BENCHMARK(BM_ReloadSecuritySampleFromFile)->Unit(benchmark::kMillisecond);

void BM_GetBlocksByCode5000(benchmark::State& state) {
  StoreFolder folder;
  // Loaded once outside the loop, so only lookups are timed.
  folder.store().Reload(L"sector_SecuritySample.xml");
  std::vector<std::pair<int16_t, std::string>> securities;
  char code[16];
  // Each pass adds one security per market, 5,000 in all: 600000 to 602499 under market 1 and
  // 000001 to 002500 under market 0.
  for (int i = 0; i < 2500; ++i) {
    std::snprintf(code, sizeof(code), "%06d", 600000 + i);
    securities.emplace_back(int16_t{1}, code);
    std::snprintf(code, sizeof(code), "%06d", 1 + i);
    securities.emplace_back(int16_t{0}, code);
  }
  std::vector<BlockInfo> out;
  for (auto _ : state) {
    size_t found = 0;
    // The same output vector serves every lookup, and summing the results keeps them in use.
    for (const auto& s : securities) found += folder.store().GetBlocksByCode(s.first, s.second, out);
    benchmark::DoNotOptimize(found);
  }
  // The item rate counts single lookups, while the reported time is for the whole batch of 5,000.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * securities.size()));
}
BENCHMARK(BM_GetBlocksByCode5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
