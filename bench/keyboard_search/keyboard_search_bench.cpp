// Goal: a keystroke under 0.1 ms at the 99th percentile over 6,000 securities (codes, initials
// and names typed one character at a time, with the lift from a 20-row history), and within 3x
// of the anchor. Anchor: what a programmer could write instead, three sorted vectors (codes,
// initials, names) answered by std::lower_bound, stopping at 20 prefix matches, over the same
// list for the same keystrokes in the same run. The ratios, both percentiles and the runs are printed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "shell/keyboard_search/search_record_db.h"
#include "base/text/encoding.h"
#include "bench/common/median_reporter.h"
#include "data_center/pinyin/py_name_mgr_impl.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/respack/resource_pack.h"

namespace {

constexpr int kSecurities = 6000;

struct Scene {
  std::filesystem::path dir;
  std::unique_ptr<PyNameMgrImpl> pinyin;
  std::unique_ptr<data_center::CPTDBEngine> engine;
  std::unique_ptr<KeyBoardSearchMgr> mgr;
  std::vector<std::wstring> keystrokes;  // the text after each keystroke
  std::wstring db_path;
  std::vector<data_center::MarketCodeInfo> entries[2];  // Shenzhen, Shanghai
  // The anchor's three lists: (text, listing) sorted by text.
  std::vector<std::pair<std::wstring, int>> by_code, by_initials, by_name;

  Scene() {
    platform::respack::SetPackPath(L"QRVLRes.dll", std::string(QRVL_BINARY_DIR) + "/QRVLRes.pak");
    dir = std::filesystem::temp_directory_path() / ("qrvl_kbsearch_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    pinyin = std::make_unique<PyNameMgrImpl>();
    engine = std::make_unique<data_center::CPTDBEngine>();
    engine->SetRoots(dir, dir);
    mgr = std::make_unique<KeyBoardSearchMgr>(pinyin.get());
    engine->SetKeyboardSearchHooks({[this]() -> data_center::KeyboardSearchIndex* { return mgr.get(); }, nullptr});

    const std::wstring chars =
        L"中国平安银行招商贵州茅台万科长江电力五粮液工商建设农业交通浦发兴业民生光大华夏北京上海深圳"
        L"广东浙江江苏科技股份集团控股能源医药生物化工汽车重工机械材料地产传媒通信软件电子信息新和乐行";
    std::mt19937 rng(20261218);
    std::vector<data_center::MarketCodeInfo> sz, sh;
    std::vector<std::pair<std::wstring, std::wstring>> listed;  // code, name
    for (int i = 0; i < kSecurities; ++i) {
      std::wstring name;
      const int len = 2 + static_cast<int>(rng() % 4);
      for (int k = 0; k < len; ++k) name.push_back(chars[rng() % chars.size()]);
      data_center::MarketCodeInfo info;
      const bool shanghai = i % 2 == 0;
      char code[8];
      std::snprintf(code, sizeof code, "%06d", shanghai ? 600000 + i : 1 + i);
      info.sCode = code;
      info.sName = WideToAnsi(name);
      info.shtType = shanghai ? 2 : 7;
      (shanghai ? sh : sz).push_back(info);
      listed.emplace_back(Utf8ToWide(code), name);
    }
    engine->UpdateMarketCodes(0, 1, "", sz);
    engine->UpdateMarketCodes(1, 1, "", sh);
    entries[0] = sz;
    entries[1] = sh;

    // The user's 20 newest picks.
    db_path = Utf8ToWide((dir / "userinfo2.dat").string());
    InitSearchRecordDB(db_path);
    for (int i = 0; i < 20; ++i) {
      const auto& [code, name] = listed[static_cast<size_t>(i) * 97];
      SearchResultItem item;
      item.market = static_cast<int16_t>(code[0] == L'6' ? 1 : 0);
      item.code = code;
      item.name = name;
      SaveSearchRecord(db_path, L"bench", item, 1766016000000 + i);
    }

    for (size_t i = 0; i < listed.size(); ++i) {
      const auto& [code, name] = listed[i];
      by_code.emplace_back(code, static_cast<int>(i));
      for (const std::wstring& initials : KeyBoardSearchMgr::SplitWStringBySpace(pinyin->GetInitials(name.c_str())))
        by_initials.emplace_back(initials, static_cast<int>(i));
      by_name.emplace_back(name, static_cast<int>(i));
    }
    for (auto* list : {&by_code, &by_initials, &by_name}) std::sort(list->begin(), list->end());

    // 300 securities typed by code (6 keys), by initials (up to 4) and by name (up to 3).
    for (int s = 0; s < 300; ++s) {
      const auto& [code, name] = listed[rng() % listed.size()];
      std::wstring text;
      switch (s % 3) {
        case 0: text = code; break;
        case 1: text = KeyBoardSearchMgr::SplitWStringBySpace(pinyin->GetInitials(name.c_str()))[0].substr(0, 4); break;
        default: text = name.substr(0, 3); break;
      }
      for (size_t n = 1; n <= text.size(); ++n) keystrokes.push_back(text.substr(0, n));
    }
  }
  ~Scene() { std::filesystem::remove_all(dir); }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// One iteration types every keystroke of the list in order (so the first characters, which
// have the most candidates, count as often as they are typed); the figure is per keystroke.
void BM_Keystroke(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<KeyboardSearchHit> hits;
  for (auto _ : state) {
    for (const std::wstring& text : scene.keystrokes) {
      scene.mgr->Search(text, hits, scene.db_path, L"bench");
      benchmark::DoNotOptimize(hits.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.keystrokes.size()));
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

// What a code-table change costs the UI thread: the whole index built again.
void BM_RebuildIndex(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    scene.mgr->BeginBuild();
    for (int market = 0; market < 2; ++market)
      for (size_t i = 0; i < scene.entries[market].size(); ++i)
        scene.mgr->BuildIndexItem(market, static_cast<int>(i), scene.entries[market][i]);
    scene.mgr->EndBuildIndex();
    // As the engine's feed ends: the build holds the engine's lists as they stand.
    scene.mgr->SetListsVersion(scene.engine->KeyboardListsVersion());
  }
}
BENCHMARK(BM_RebuildIndex)->Unit(benchmark::kMillisecond);

// The anchor: up to 20 listings whose code, initials or name starts with the text.
void AnchorSearch(const Scene& scene, const std::wstring& text, std::vector<int>& hits) {
  hits.clear();
  for (const auto* list : {&scene.by_code, &scene.by_initials, &scene.by_name}) {
    auto it = std::lower_bound(list->begin(), list->end(), std::make_pair(text, -1));
    for (; it != list->end() && hits.size() < KeyBoardSearchMgr::kMaxHits && it->first.compare(0, text.size(), text) == 0;
         ++it)
      hits.push_back(it->second);
  }
}

void BM_PrefixAnchor(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<int> hits;
  for (auto _ : state) {
    for (const std::wstring& text : scene.keystrokes) {
      AnchorSearch(scene, text, hits);
      benchmark::DoNotOptimize(hits.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.keystrokes.size()));
}
BENCHMARK(BM_PrefixAnchor)->Unit(benchmark::kMillisecond);

struct Percentiles {
  double p50 = 0;
  double p99 = 0;
};
Percentiles Of(std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us[us.size() * 99 / 100]};
}

// Each keystroke timed alone over |rounds| rounds, ours and the anchor's one after the other for
// the same text, so that both see the same load: the percentiles in microseconds.
std::pair<Percentiles, Percentiles> KeystrokePercentiles(Scene& scene, int rounds) {
  std::vector<double> ours, anchor;
  std::vector<KeyboardSearchHit> hits;
  std::vector<int> anchor_hits;
  using Clock = std::chrono::steady_clock;
  for (int r = 0; r < rounds; ++r) {
    for (const std::wstring& text : scene.keystrokes) {
      auto start = Clock::now();
      scene.mgr->Search(text, hits, scene.db_path, L"bench");
      ours.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      start = Clock::now();
      AnchorSearch(scene, text, anchor_hits);
      benchmark::DoNotOptimize(anchor_hits.data());
      anchor.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  return {Of(ours), Of(anchor)};
}

class Reporter : public qrvl_bench::MedianReporter {
 public:
  Reporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (!HavePair("BM_Keystroke", "BM_PrefixAnchor")) return;
    Scene& scene = TheScene();
    const double keys = static_cast<double>(scene.keystrokes.size());
    const double ours_us = Time("BM_Keystroke") * 1000.0 / keys;
    const double anchor_us = Time("BM_PrefixAnchor") * 1000.0 / keys;
    constexpr int kRounds = 5;
    const auto [ours, anchor] = KeystrokePercentiles(scene, kRounds);
    std::printf("keystroke over %d securities: %.2f us, median of %d runs (anchor %.2f us); ours / anchor = %.2f "
                "(goal <= 3)\n",
                kSecurities, ours_us, Runs("BM_Keystroke"), anchor_us, ours_us / anchor_us);
    std::printf("keystroke alone, %d rounds of %zu: p50 %.2f us, p99 %.2f us (goal p99 < 100 us); anchor p50 %.2f us, "
                "p99 %.2f us; p99 ours / anchor = %.2f (goal <= 3)\n",
                kRounds, scene.keystrokes.size(), ours.p50, ours.p99, anchor.p50, anchor.p99, ours.p99 / anchor.p99);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Reporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
