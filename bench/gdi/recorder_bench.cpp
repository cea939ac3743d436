// The recorder costs nothing measurable when none is alive: a GDI call pays one thread-local
// check. Compare a FillRect without a recorder, the bare check, and a FillRect being recorded.
#include <benchmark/benchmark.h>

#include <windows.h>

#include "platform/gdi_recorder.h"
#include "platform/win32/gdi/gdi_internal.h"

namespace {

void BM_RecorderCheckAlone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::gdi::internal::Recording());
}
BENCHMARK(BM_RecorderCheckAlone);

struct Target {
  Target() {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateCompatibleBitmap(dc, 8, 8);
    old = SelectObject(dc, bmp);
  }
  ~Target() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
};

void BM_FillRectNoRecorder(benchmark::State& state) {
  Target t;
  RECT r{0, 0, 1, 1};
  HBRUSH b = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (auto _ : state) FillRect(t.dc, &r, b);
}
BENCHMARK(BM_FillRectNoRecorder);

void BM_FillRectRecording(benchmark::State& state) {
  Target t;
  RECT r{0, 0, 1, 1};
  HBRUSH b = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  platform::gdi::Recorder rec;
  int n = 0;
  for (auto _ : state) {
    FillRect(t.dc, &r, b);
    if (++n == 100000) {
      rec.Clear();
      n = 0;
    }
  }
}
BENCHMARK(BM_FillRectRecording);

}  // namespace
