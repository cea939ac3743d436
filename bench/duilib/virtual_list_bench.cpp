// One wheel step of a 300-px virtual list of 10,000 items of 30 px (11 item containers, each
// refilled with a label), beside laying out again a plain vertical layout of 11 such labels.
// Goal: the scroll step under 100 us.
#include <benchmark/benchmark.h>

#include <string>

#include "UIlib.h"

namespace {

class BenchLabelAdapter : public DuiLib::IVirtualAdapter {
 public:
  int GetCount() override { return 10000; }
  int GetItemHeight() override { return 30; }
  void FillItem(int index, DuiLib::CControlUI* pFirstChild, DuiLib::CContainerUI* pItem) override {
    auto* label = static_cast<DuiLib::CLabelUI*>(pFirstChild);
    if (!label) {
      label = new DuiLib::CLabelUI;
      pItem->Add(label);
    }
    label->SetText(std::to_wstring(index).c_str());
  }
};

void BM_VirtualListScrollStep(benchmark::State& state) {
  BenchLabelAdapter adapter;
  DuiLib::CVirtualListUI list;
  list.SetAdapter(&adapter);
  list.SetPos(RECT{0, 0, 200, 300}, false);
  int i = 0;
  for (auto _ : state) {
    // Down for a while, then back up, so the position never sticks at an end.
    if ((i++ / 1000) % 2 == 0) list.LineDown();
    else list.LineUp();
  }
  state.SetLabel(std::to_string(list.GetCount()) + " containers");
}
BENCHMARK(BM_VirtualListScrollStep)->Unit(benchmark::kMicrosecond);

void BM_VerticalLayoutOf11Labels(benchmark::State& state) {
  DuiLib::CVerticalLayoutUI box;
  for (int i = 0; i < 11; ++i) {
    auto* label = new DuiLib::CLabelUI;
    label->SetFixedHeight(30);
    label->SetText(std::to_wstring(i).c_str());
    box.Add(label);
  }
  int i = 0;
  for (auto _ : state) {
    box.SetPos(RECT{0, 0, 200, 300 + (i++ & 1)}, false);
  }
}
BENCHMARK(BM_VerticalLayoutOf11Labels)->Unit(benchmark::kMicrosecond);

}  // namespace
