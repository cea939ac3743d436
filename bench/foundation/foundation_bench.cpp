/*
 * Times MD5 hashing, narrow-to-wide text conversion, a log call below the active level and LZMA
 * unpacking. Inputs are prepared before the timed loops, and both LZMA decoders read the same
 * cached block, so their figures compare like with like. MD5 and LZMA each have a library anchor;
 * when the runs end, the reporter finds project and anchor results by benchmark name and prints
 * their ratio. A renamed benchmark or changed argument therefore has to be carried into the
 * reporter's table.
 */
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>
}

#include "base/lzma/lzma_decompress.h"
#include "base/text/encoding.h"
#include "base/util/md5.h"
#include "bench/common/median_reporter.h"
#include "src/logmgr/client_log_mgr.h"
#include "src/logmgr/fw_log.h"

namespace {

// Fills the buffer with a repeatable pattern: bytes 0, 1 and 2 are 7, 138 and 13 (269 modulo 256).
// As 131 is odd, the pattern goes through all 256 byte values before it repeats.
std::string Payload(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i * 131 + 7);
  return s;
}

void BM_Md5Ours(benchmark::State& state) {
  const std::string data = Payload(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Md5Hex(data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5Ours)->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_Md5OpenSsl(benchmark::State& state) {
  const std::string data = Payload(static_cast<size_t>(state.range(0)));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  for (auto _ : state) {
    EVP_Digest(data.data(), data.size(), digest, &len, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5OpenSsl)->Arg(64)->Arg(4096)->Arg(1 << 20);

// Stock names as the code tables carry them: a few Chinese characters in GBK.
void BM_ShortGbkToWide(benchmark::State& state) {
  const std::vector<std::string> names = {WideToAnsi(L"贵州茅台"), WideToAnsi(L"平安银行"),
                                          WideToAnsi(L"中国石油"), WideToAnsi(L"招商银行")};
  size_t i = 0;
  // The mask works as a modulo only because there are four names, a power of two: i = 5 picks
  // names[1].
  for (auto _ : state) benchmark::DoNotOptimize(AnsiToWide(names[i++ & 3]));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ShortGbkToWide);

void BM_ShortAsciiToWide(benchmark::State& state) {
  const std::string code = "SH600519";
  for (auto _ : state) benchmark::DoNotOptimize(AnsiToWide(code));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ShortAsciiToWide);

// The default level is ERROR, so an INFO call is below it.
void BM_DisabledLogCall(benchmark::State& state) {
  // Both statics are set up once, though the benchmark library may call this function several
  // times while it settles the iteration count.
  static fw::log::ClientLogMgr manager(std::vector<std::wstring>{});
  static const bool ready = manager.Init(L"/dev/null", 0x500000, 0);
  benchmark::DoNotOptimize(ready);
  int n = 0;
  for (auto _ : state) fw::log::LogInfo(L"quote %s updated %d times", L"600519", ++n);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DisabledLogCall);

void* LzmaAlloc(void*, size_t size) { return std::malloc(size); }
// The SDK may hand a null pointer to its free callback, which std::free accepts.
void LzmaFree(void*, void* p) { std::free(p); }
ISzAlloc g_lzma_alloc = {LzmaAlloc, LzmaFree};

// A data-file-like block: records of digits and a few names, packed the way the downloads
// carry them (5 property bytes, the stream, the end marker; no size). Argument: unpacked KiB.
struct LzmaBlock {
  std::vector<uint8_t> plain;
  std::vector<uint8_t> packed;
};

// Builds a block on first request and caches it by its size in KiB. The returned reference stays
// valid as more sizes are added, because std::map does not move its elements.
const LzmaBlock& Block(size_t kib) {
  static std::map<size_t, LzmaBlock> blocks;
  auto it = blocks.find(kib);
  if (it != blocks.end()) return it->second;
  LzmaBlock b;
  std::mt19937 rng(7);
  static const char* const kWords[] = {"600519", "000001", "SH", "SZ", "bank", "power", "tech", "pharma"};
  while (b.plain.size() < kib * 1024) {
    char line[96];
    // The longest line is 28 characters, two six-letter words, 2999.99 and 99999 with separators
    // and newline, so it fits the buffer and n is the length really written.
    int n = std::snprintf(line, sizeof(line), "%s|%s|%u.%02u|%u\n", kWords[rng() % 8], kWords[rng() % 8],
                          static_cast<unsigned>(rng() % 3000), static_cast<unsigned>(rng() % 100),
                          static_cast<unsigned>(rng() % 100000));
    b.plain.insert(b.plain.end(), line, line + n);
  }
  // The last record usually overshoots, so it is cut to give exactly the requested size, 65536
  // bytes for 64 KiB.
  b.plain.resize(kib * 1024);
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = 5;
  // 4 MiB, as large as the biggest block registered below, so matches can reach back across the
  // whole block.
  props.dictSize = 1 << 22;
  b.packed.resize(b.plain.size() + b.plain.size() / 2 + 1024);
  // In: the room left after the property bytes. Out: the stream's real length, which the resize
  // after encoding relies on.
  SizeT dest_len = b.packed.size() - LZMA_PROPS_SIZE;
  SizeT props_size = LZMA_PROPS_SIZE;
  // The properties go to the front of the buffer and the stream right behind them. The argument 1
  // requests the end marker, which tells a decoder where to stop since no size is stored.
  LzmaEncode(b.packed.data() + LZMA_PROPS_SIZE, &dest_len, b.plain.data(), b.plain.size(), &props,
             b.packed.data(), &props_size, 1, nullptr, &g_lzma_alloc, &g_lzma_alloc);
  b.packed.resize(LZMA_PROPS_SIZE + dest_len);
  return blocks.emplace(kib, std::move(b)).first->second;
}

// The project's decoder as callers use it: no size guess, so the output grows from the packed size.
void BM_LzmaDecompressOurs(benchmark::State& state) {
  const LzmaBlock& b = Block(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // A fresh vector in each pass keeps the cost of growing the output inside the measurement.
    std::vector<uint8_t> out;
    if (!DecompressLzmaToVector(b.packed.data(), static_cast<int>(b.packed.size()), out) ||
        out.size() != b.plain.size()) {
      state.SkipWithError("decode failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.plain.size()));
}
BENCHMARK(BM_LzmaDecompressOurs)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Anchor: the SDK's one-shot decode into a buffer that already has the exact unpacked size.
void BM_LzmaDecompressSdkOneShot(benchmark::State& state) {
  const LzmaBlock& b = Block(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // The spare byte keeps the buffer from filling at the last real byte, so the decoder reads on
    // to the end marker, and a stream that unpacks to more than expected shows up in dest_len.
    std::vector<uint8_t> out(b.plain.size() + 1);
    // Both lengths are overwritten by the decoder with what it produced and consumed, so they are
    // set again in each pass.
    SizeT dest_len = out.size();
    SizeT src_len = b.packed.size() - LZMA_PROPS_SIZE;
    ELzmaStatus status;
    SRes res = LzmaDecode(out.data(), &dest_len, b.packed.data() + LZMA_PROPS_SIZE, &src_len, b.packed.data(),
                          LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status, &g_lzma_alloc);
    if (res != SZ_OK || dest_len != b.plain.size()) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.plain.size()));
}
BENCHMARK(BM_LzmaDecompressSdkOneShot)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Each project figure beside its anchor, in CPU time of the one thread that does the work.
class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    // Label, project benchmark, anchor. Names carry the argument as a plain number, so 1 << 20
    // appears as 1048576.
    const char* const pairs[][3] = {
        {"MD5 1 MiB", "BM_Md5Ours/1048576", "BM_Md5OpenSsl/1048576"},
        {"LZMA 64 KiB", "BM_LzmaDecompressOurs/64", "BM_LzmaDecompressSdkOneShot/64"},
        {"LZMA 4 MiB", "BM_LzmaDecompressOurs/4096", "BM_LzmaDecompressSdkOneShot/4096"},
    };
    for (const auto& p : pairs) {
      if (HavePair(p[1], p[2])) {
        // Below 1 means the project's code is faster: 3 against 2 prints 1.50x. The times are
        // divided unconverted, so both benchmarks of a pair must be registered with the same unit.
        std::printf("%s: ours %.1f %s, anchor %.1f %s (%s), ratio %.2fx\n", p[0], Time(p[1]), Unit(p[1]).c_str(),
                    Time(p[2]), Unit(p[2]).c_str(), p[2], Time(p[1]) / Time(p[2]));
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
