// Building a main-frame-sized tree (~2,000 controls) from markup and laying it out.
// Goal: under 50 ms per build.
#include <benchmark/benchmark.h>

#include "UIlib.h"
#include "bench_markup.h"

namespace {

void BM_BuildMainFrame(benchmark::State& state) {
  const std::wstring xml = duibench::MainFrameMarkup();
  int controls = 0;
  for (auto _ : state) {
    // Manager and builder are made afresh in each pass, so their construction and teardown are
    // timed with the build.
    DuiLib::CPaintManagerUI pm;
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(xml.c_str(), nullptr, nullptr, &pm);
    pm.AttachDialog(root);
    root->SetPos(RECT{0, 0, 1600, 900}, false);
    // The search runs inside the timed loop and counts towards the reported time; the counter
    // keeps the last pass's figure.
    controls = static_cast<int>(pm.FindSubControlsByClass(nullptr, L"LabelUI").size());
    benchmark::DoNotOptimize(root);
  }
  state.counters["labels"] = controls;
}
BENCHMARK(BM_BuildMainFrame)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State& state) {
  const std::wstring xml = duibench::MainFrameMarkup();
  for (auto _ : state) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(xml.c_str());
    benchmark::DoNotOptimize(root);
    // With no manager attached, the loop has to delete the tree itself, and that deletion is timed
    // too.
    delete root;
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
