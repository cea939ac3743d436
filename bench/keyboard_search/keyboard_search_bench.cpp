// Goal: a keystroke under 0.1 ms over 5,000 securities (codes, initials and names typed one
// character at a time, with the lift from a 20-row history). Anchor: a Python scan of the same
// list for the same keystrokes, run at the end; the ratio is printed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/shell/keyboard_search/keyboard_search_mgr.h"
#include "app/shell/keyboard_search/search_record_db.h"
#include "base/text/encoding.h"
#include "bench/common/median_reporter.h"
#include "data_center/pinyin/py_name_mgr_impl.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/respack/resource_pack.h"

namespace {

constexpr int kSecurities = 5000;

struct Scene {
  std::filesystem::path dir;
  std::unique_ptr<PyNameMgrImpl> pinyin;
  std::unique_ptr<data_center::CPTDBEngine> engine;
  std::unique_ptr<KeyBoardSearchMgr> mgr;
  std::vector<std::wstring> keystrokes;  // the text after each keystroke
  std::wstring db_path;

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

    // 300 securities typed by code (6 keys), by initials (up to 4) and by name (up to 3).
    std::ofstream list(dir / "list.txt");
    for (const auto& [code, name] : listed)
      list << WideToUtf8(code) << '\t' << WideToUtf8(pinyin->GetInitials(name.c_str())) << '\t'
           << WideToUtf8(name) << '\n';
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
    std::ofstream keys(dir / "keys.txt");
    for (const std::wstring& k : keystrokes) keys << WideToUtf8(k) << '\n';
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

class Reporter : public qrvl_bench::MedianReporter {
 public:
  Reporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (!Has("BM_Keystroke")) return;
    Scene& scene = TheScene();
    const std::string command = std::string("python3 ") + ANCHOR_SCRIPT + " " + (scene.dir / "list.txt").string() +
                                " " + (scene.dir / "keys.txt").string();
    double anchor_ns = 0;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char line[64] = {0};
      if (std::fgets(line, sizeof line, pipe)) anchor_ns = std::atof(line);
      ::pclose(pipe);
    }
    const double ours_us = Time("BM_Keystroke") * 1000.0 / static_cast<double>(scene.keystrokes.size());
    std::printf("keystroke: %.2f us (goal < 100 us); Python scan: %.2f us; anchor / ours = %.1f\n", ours_us,
                anchor_ns / 1000.0, anchor_ns > 0 ? anchor_ns / 1000.0 / ours_us : 0.0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Reporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
