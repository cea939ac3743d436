// Goals: all 5,000 names cold (table loads included) under 500 ms; a cached name under 2 us.
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "data_center/pinyin/py_name_mgr_impl.h"
#include "platform/respack/resource_pack.h"

namespace {

constexpr int kNames = 5000;

// Security-name-like texts: 2 to 8 characters drawn from characters common in names (several
// of them with more than one reading), now and then with Latin letters or a digit in front.
const std::vector<std::wstring>& Names() {
  static const std::vector<std::wstring> names = [] {
    const std::wstring chars =
        L"中国平安银行招商贵州茅台万科长江电力五粮液工商建设农业交通浦发兴业民生光大华夏北京上海深圳"
        L"广东浙江江苏科技股份集团控股能源医药生物化工汽车重工机械材料地产传媒通信软件电子信息新和乐行";
    std::mt19937 rng(20240601);
    std::vector<std::wstring> out;
    for (int i = 0; i < kNames; ++i) {
      std::wstring name;
      if (rng() % 10 == 0) name += (rng() % 2) ? L"ST" : L"N";
      int len = 2 + static_cast<int>(rng() % 7);
      for (int k = 0; k < len; ++k) name.push_back(chars[rng() % chars.size()]);
      if (rng() % 8 == 0) name.push_back(L'A' + static_cast<wchar_t>(rng() % 3));
      name += L"#" + std::to_wstring(i);  // every name distinct, so the cold pass misses the cache
      out.push_back(name);
    }
    return out;
  }();
  return names;
}

void UsePack() {
  platform::respack::SetPackPath(L"QRVLRes.dll", std::string(QRVL_BINARY_DIR) + "/QRVLRes.pak");
}

void BM_ColdInitialsAndFullPinyin(benchmark::State& state) {
  UsePack();
  const auto& names = Names();
  for (auto _ : state) {
    PyNameMgrImpl mgr;
    for (const std::wstring& n : names) {
      benchmark::DoNotOptimize(mgr.GetInitials(n.c_str()));
      benchmark::DoNotOptimize(mgr.GetFullPinyin(n.c_str()));
    }
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_ColdInitialsAndFullPinyin)->Unit(benchmark::kMillisecond);

void BM_CachedInitialsAndFullPinyin(benchmark::State& state) {
  UsePack();
  const auto& names = Names();
  PyNameMgrImpl mgr;
  for (const std::wstring& n : names) {
    mgr.GetInitials(n.c_str());
    mgr.GetFullPinyin(n.c_str());
  }
  size_t i = 0;
  for (auto _ : state) {
    const std::wstring& n = names[i++ % names.size()];
    benchmark::DoNotOptimize(mgr.GetInitials(n.c_str()));
    benchmark::DoNotOptimize(mgr.GetFullPinyin(n.c_str()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedInitialsAndFullPinyin)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
