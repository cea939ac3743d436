#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/md5.h"
#include "src/logmgr/client_log_mgr.h"
#include "src/logmgr/fw_log.h"

namespace {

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
  static fw::log::ClientLogMgr manager(std::vector<std::wstring>{});
  static const bool ready = manager.Init(L"/dev/null", 0x500000, 0);
  benchmark::DoNotOptimize(ready);
  int n = 0;
  for (auto _ : state) fw::log::LogInfo(L"quote %s updated %d times", L"600519", ++n);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DisabledLogCall);

}  // namespace

BENCHMARK_MAIN();
