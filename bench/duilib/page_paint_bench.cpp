// Painting a 1600x900 page of the main-frame tree into its window, real fonts.
// Goal: under 15 ms per full paint.
#include <benchmark/benchmark.h>

#include "UIlib.h"
#include "bench_markup.h"
#include "platform/gdi.h"

namespace {

class Frame : public DuiLib::WindowImplBase {
 public:
  const wchar_t* GetWindowClassName() const override { return L"QrvlBenchFrame"; }
  DuiLib::CDuiString GetSkinFile() override { return xml_; }
  std::wstring xml_ = duibench::MainFrameMarkup();
};

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

void BM_PaintPage(benchmark::State& state) {
  platform::gdi::SetBoxFontMode(false);
  Frame frame;
  HWND hwnd = frame.Create(nullptr, L"bench", WS_POPUP, 0, 0, 0, 1600, 900);
  ::ShowWindow(hwnd, SW_SHOW);
  Pump();
  for (auto _ : state) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
  }
  DestroyWindow(hwnd);
  Pump();
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);

}  // namespace
