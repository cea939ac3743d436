// Loading an indicator-data file of 100,000 items: the checked header and the record fill from
// memory, and the whole load of a first file on disk (inflate, the unpacked copy beside it, the
// fill). Goal: the whole load under 10 ms.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/text/encoding.h"
#include "testing/http_server/http_test_server.h"
#include "webapi/zbdata_file_loader.h"

namespace {

// Builds an indicator file in memory, then times filling a record straight from those bytes and
// loading the same content from a gzip file on disk. Put writes each number lowest byte first,
// whatever the machine's own byte order, and needs at + sizeof(T) to stay within the string. Both
// benchmarks start each pass with an empty record, so the table size checked is that pass's own
// work.
template <class T>
void Put(std::string& out, size_t at, T value) {
  for (size_t i = 0; i < sizeof(T); ++i)
    out[at + i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
}

// One part: 100,000 items of 32 bytes, keys 0 to 99,999, part count 1.
std::string IndicatorFile(int32_t items) {
  const int32_t stride = 32;
  const size_t area = static_cast<size_t>(items) * stride;
  // The layout is a 28-byte header, the items and an 8-byte tail: 100,000 items give 28 +
  // 3,200,000 + 8 = 3,200,036 bytes. Bytes that no Put reaches stay zero.
  std::string out(28 + area + 8, '\0');
  Put<int32_t>(out, 0, 28);
  Put<int32_t>(out, 4, items);
  Put<int64_t>(out, 8, static_cast<int64_t>(area));
  Put<int32_t>(out, 20, stride);
  // The area size is stored twice, in 64 bits at offset 8 and in 32 bits here, which holds for up
  // to 67,108,863 items.
  Put<int32_t>(out, 24, static_cast<int32_t>(area));
  for (int32_t i = 0; i < items; ++i) {
    // Item 3 starts at 28 + 96 = 124, so its values 20000003, 3000 and 3 land at 132, 140 and 148.
    const size_t at = 28 + static_cast<size_t>(i) * stride;
    Put<int32_t>(out, at + 8, 20000000 + i);
    Put<int64_t>(out, at + 16, i * 1000LL);
    Put<int32_t>(out, at + 24, i);
  }
  Put<int32_t>(out, 28 + area, 1);
  return out;
}

void BM_AddZbDataFileItems(benchmark::State& state) {
  const std::string file = IndicatorFile(static_cast<int32_t>(state.range(0)));
  // This points into file's own buffer, so file must stay alive and unchanged through the loop.
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  for (auto _ : state) {
    data_web_signal::GetZbDataShxRsp rsp;
    // The expected 100000 repeats the Arg below; change both together.
    if (!AddZbDataFileItems(data, file.size(), rsp) || rsp.table.size() != 100000u) {
      state.SkipWithError("items not loaded");
      break;
    }
    benchmark::DoNotOptimize(rsp);
  }
}
BENCHMARK(BM_AddZbDataFileItems)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadZbDataShxFile(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("qrvl_zb_bench_" + std::to_string(::getpid())) / "work" / "zb";
  std::filesystem::create_directories(dir);
  const std::filesystem::path gz = dir / "shx_100600000_0.dat.gz";
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the first load.
  std::ofstream(gz, std::ios::binary)
      << qrvl_testing::GzipForTest(IndicatorFile(static_cast<int32_t>(state.range(0))));
  HttpRequestFileInfo info;
  info.url = L"http://127.0.0.1:1/zb/100600000/shx_100600000_0.dat.gz";
  info.localPath = Utf8ToWide(gz.string());
  for (auto _ : state) {
    data_web_signal::GetZbDataShxRsp rsp;
    // Starting from 0 means a 1 afterwards can only come from this pass's load.
    int ok = 0;
    LoadZbDataShxFile(info, rsp, ok, L"http://127.0.0.1:1", L"http://127.0.0.1:2");
    if (ok != 1 || rsp.table.size() != 100000u) {
      state.SkipWithError("file not loaded");
      break;
    }
    benchmark::DoNotOptimize(rsp);
  }
  // Two steps up from work/zb is the directory named after the process id, so everything created
  // here goes. Failures leave the loop by break, not return, to reach this line.
  std::filesystem::remove_all(dir.parent_path().parent_path());
}
BENCHMARK(BM_LoadZbDataShxFile)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
