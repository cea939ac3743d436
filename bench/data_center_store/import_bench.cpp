// Importing a downloaded security master of 15,000 records (goal: under 100 ms), from the gzip
// file in the cache's "data/TEMP/" to the three cache files of each market written.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/data_files/data_file_writer.h"

namespace {

namespace df = qrvl_testing::data_files;
namespace fs = std::filesystem;

// Times the engine importing one gzip file over and over. The records are generated, compressed
// and written beneath a temporary root named after the process id, and the engine is pointed at
// that root's cache and home folders, all before the timed loop. Each pass hands over the same
// file name, and a non-empty list of failures marks the run as an error.
void BM_ImportSecurityInfo15000(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("import_bench_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "home");
  std::vector<int32_t> ids;
  // The three id ranges never overlap (100600000 to 100606999, 200000001 to 200007000, 800880001
  // to 800881000), so all 15,000 ids are distinct.
  for (int32_t i = 0; i < 7000; ++i) ids.push_back(100600000 + i);
  for (int32_t i = 0; i < 7000; ++i) ids.push_back(200000001 + i);
  for (int32_t i = 0; i < 1000; ++i) ids.push_back(800880001 + i);
  const df::DataFileSet set = df::MakeDataFileSet(1, ids, 20261217);
  df::WriteFiles(root / "cache" / "data" / "TEMP",
                 {{"SecurityInfo.dat.gz", df::Gzip(df::SecurityInfoBytes(set.securities))}});
  data_center::CPTDBEngine engine;
  engine.Init(Utf8ToWide((root / "cache").string()) + L"/", Utf8ToWide((root / "home").string()) + L"/");
  for (auto _ : state) {
    std::vector<std::wstring> failed = engine.ImportDataFiles({L"SecurityInfo.dat.gz"});
    if (!failed.empty()) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(failed);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
  fs::remove_all(root);
}
BENCHMARK(BM_ImportSecurityInfo15000)->Unit(benchmark::kMillisecond);

}  // namespace
