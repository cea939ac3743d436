// Switching the main window between two pages with 30 tags open (the page selected, its tag
// activated, the market area shown), beside the market tab layout's own select of the same two
// pages in the same run. Goal: under 2 ms per switch. The ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <windows.h>

#include "UIlib.h"
#include "app/shell/page_controller/main_panel_controller.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "bench/common/page_area.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace {

using qrvl_bench::kPageAreaMarkup;

// The page area of a headless window with 30 placeholder pages and their tags.
class Scene {
 public:
  Scene() {
    RegisterCommonControls();
    RegisterSingleDetailTabLayout();
    host_ = qrvl_bench::CreateHostWindow(L"qrvl_page_switch_bench_host", 1600, 900, WS_POPUP);
    pm_.Init(host_);
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root = builder.Create(kPageAreaMarkup, nullptr, nullptr, &pm_);
    pm_.AttachDialog(root);
    root->SetPos(RECT{0, 0, 1600, 900}, false);
    // The casts are unchecked and bar is used at once, so kPageAreaMarkup must hold these names
    // with these control types.
    auto* bar = static_cast<CTagTabLayoutUI*>(pm_.FindControl(L"global_page_tag"));
    bar->SetAvailableWidth(1600);
    market_ = static_cast<DuiLib::CTabLayoutUI*>(pm_.FindControl(L"main_market_tab"));
    MainPanelController::Services services;
    // A usage callback that does nothing, so no usage reporting is timed with a switch.
    services.usage = [](int, int) {};
    controller_ = new MainPanelController(nullptr, services);
    // The scene's own reference, given back by Release() in the destructor.
    controller_->AddRef();
    controller_->SetContainers(static_cast<DuiLib::CTabLayoutUI*>(pm_.FindControl(L"global_page_tag_tablayout")),
                               market_);
    controller_->SetPageTagBar(bar);
    // Types 1 to 31 without 11 make 30 pages, the tag count BM_SwitchTwoPagesWith30Tags insists
    // on. Type 31 is asked for last, so the first timed switch to 5 is a real change too.
    for (uint16_t type = 1; type <= 31; ++type) {
      if (type != 11) controller_->SwitchToPage(type, nullptr, nullptr, 0);
    }
    tags_ = bar->GetCount();
  }
  ~Scene() {
    // The controller goes first, while the window and the controls it was given still exist: pm_
    // is a member and is destroyed after this body.
    controller_->Detach();
    controller_->Release();
    DestroyWindow(host_);
  }
  bool Switch(uint16_t type) { return controller_->SwitchToPage(type, nullptr, nullptr, 0); }
  // Goes to the tab layout directly, past SwitchToPage(). The panel's lookup in the controller's
  // map is part of the anchor's time.
  void Select(uint16_t type) { market_->SelectItem(controller_->GetPagePanelMap().Get(type)); }
  int tags() const { return tags_; }

 private:
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CTabLayoutUI* market_ = nullptr;
  MainPanelController* controller_ = nullptr;
  int tags_ = 0;
};

void BM_TabLayoutSelectTwoPages(benchmark::State& state) {
  Scene scene;
  bool odd = false;
  for (auto _ : state) {
    // odd starts false, so the passes select 5, 4, 5, 4 and so on, and no pass asks for the page
    // already selected.
    scene.Select(odd ? 4 : 5);
    odd = !odd;
  }
}
BENCHMARK(BM_TabLayoutSelectTwoPages)->Unit(benchmark::kMicrosecond);

void BM_SwitchTwoPagesWith30Tags(benchmark::State& state) {
  Scene scene;
  // Another tag count would not be the stated load, so the run is marked as failed before the loop
  // and no pass is timed.
  if (scene.tags() != 30) state.SkipWithError("the scene does not hold 30 tags");
  bool odd = false;
  for (auto _ : state) {
    if (!scene.Switch(odd ? 4 : 5)) state.SkipWithError("a switch failed");
    odd = !odd;
  }
}
// RatioReporter prints these times as microseconds, with the 2 ms goal as 2000 us, so the unit
// here and its text change together.
BENCHMARK(BM_SwitchTwoPagesWith30Tags)->Unit(benchmark::kMicrosecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (Has("BM_HeldPageDownStep"))
      std::printf("held Page Down, one step: %.1f us CPU (goal < 200 us)\n", Time("BM_HeldPageDownStep"));
    // Results are found by name: these must equal the function names given to BENCHMARK above.
    const std::string ours = "BM_SwitchTwoPagesWith30Tags", anchor = "BM_TabLayoutSelectTwoPages";
    if (HavePair(ours, anchor)) {
      std::printf("page switch with 30 tags: %.1f us CPU (goal < 2000 us), tab layout select %.1f us CPU, ratio %.1fx\n",
                  Time(ours), Time(anchor), Time(ours) / Time(anchor));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
