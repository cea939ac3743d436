// One mouse move over the ~2,000-control main frame, alternating between two grid cells so the
// hover control changes each time. Arg 0: the move message alone (the old path); arg 1: the
// router's move, which asks the window for the cursor first and keeps hover tracking armed.
// Goal: the second at most 20% above the first.
#include <benchmark/benchmark.h>

#include "UIlib.h"
#include "bench_markup.h"
#include "platform/gdi.h"
#include "platform/input.h"

namespace {

class Frame : public DuiLib::WindowImplBase {
 public:
  const wchar_t* GetWindowClassName() const override { return L"QrvlBenchMoveFrame"; }
  DuiLib::CDuiString GetSkinFile() override { return xml_; }
  std::wstring xml_ = duibench::MainFrameMarkup();
};

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

void BM_MouseMove(benchmark::State& state) {
  platform::gdi::SetBoxFontMode(false);
  const bool with_router = state.range(0) != 0;
  Frame frame;
  HWND hwnd = frame.Create(nullptr, L"bench", WS_POPUP, 0, 0, 0, 1600, 900);
  ::ShowWindow(hwnd, SW_SHOW);
  Pump();
  // Two cells of the grid, a row apart.
  const POINT at[2] = {{300, 200}, {420, 222}};
  int i = 0;
  for (auto _ : state) {
    const POINT p = at[i++ & 1];
    if (with_router) {
      platform::input::Move(p.x, p.y);
    } else {
      PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    }
    Pump();
  }
  state.SetLabel(with_router ? "set-cursor and hover tracking" : "move message only");
  DestroyWindow(hwnd);
  Pump();
}
BENCHMARK(BM_MouseMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
