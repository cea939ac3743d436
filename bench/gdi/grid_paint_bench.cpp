// A quote-grid-like scene: 40 columns x 15 visible rows with CJK names, painted into a memory
// bitmap with real fonts. Goal: a full repaint under 4 ms with cached layouts; the second case
// changes every text before each repaint, so nothing comes from the layout cache.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/gdi.h"

namespace {

constexpr int kCols = 40;
constexpr int kRows = 15;
constexpr int kCellW = 64;
constexpr int kCellH = 24;

const wchar_t* const kNames[] = {L"浦发银行", L"平安银行", L"万科Ａ", L"贵州茅台", L"中国石化", L"招商银行",
                                 L"宁德时代", L"比亚迪", L"五粮液", L"中信证券", L"东方财富", L"隆基绿能"};

class Grid {
 public:
  Grid() {
    platform::gdi::SetBoxFontMode(false);
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(dc_, kCols * kCellW, kRows * kCellH);
    old_bmp_ = SelectObject(dc_, bmp_);
    font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
    old_font_ = SelectObject(dc_, font_);
    bg_ = CreateSolidBrush(RGB(0x10, 0x10, 0x18));
    alt_ = CreateSolidBrush(RGB(0x18, 0x18, 0x22));
    line_ = CreatePen(PS_SOLID, 1, RGB(0x30, 0x30, 0x40));
    old_pen_ = SelectObject(dc_, line_);
    SetBkMode(dc_, TRANSPARENT);
    texts_.resize(kCols * kRows);
    Fill(0);
  }
  ~Grid() {
    SelectObject(dc_, old_font_);
    SelectObject(dc_, old_pen_);
    SelectObject(dc_, old_bmp_);
    DeleteObject(font_);
    DeleteObject(bg_);
    DeleteObject(alt_);
    DeleteObject(line_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }

  // Cell texts for a "tick": names in column 0, prices and percentages elsewhere.
  void Fill(int tick) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        wchar_t buf[32];
        if (c == 0) {
          swprintf(buf, 32, L"%ls", kNames[(r + tick) % 12]);
        } else if (c == 1) {
          swprintf(buf, 32, L"%06d", 600000 + r * 7 + tick);
        } else {
          // Distinct for ~25 ticks, longer than the layout cache keeps 600 texts a tick.
          swprintf(buf, 32, L"%.2f%%", ((r * 131 + c * 17 + tick * 7919) % 200000) / 100.0 - 1000.0);
        }
        texts_[r * kCols + c] = buf;
      }
    }
  }

  void Paint() {
    RECT all{0, 0, kCols * kCellW, kRows * kCellH};
    FillRect(dc_, &all, bg_);
    for (int r = 0; r < kRows; ++r) {
      if (r % 2) {
        RECT row{0, r * kCellH, kCols * kCellW, (r + 1) * kCellH};
        FillRect(dc_, &row, alt_);
      }
      MoveToEx(dc_, 0, (r + 1) * kCellH - 1, nullptr);
      LineTo(dc_, kCols * kCellW, (r + 1) * kCellH - 1);
      for (int c = 0; c < kCols; ++c) {
        const std::wstring& t = texts_[r * kCols + c];
        SetTextColor(dc_, t[0] == L'-' ? RGB(0, 0xC0, 0) : RGB(0xFF, 0x40, 0x40));
        RECT cell{c * kCellW + 2, r * kCellH, (c + 1) * kCellW - 2, (r + 1) * kCellH};
        DrawTextW(dc_, t.c_str(), -1, &cell, DT_SINGLELINE | DT_VCENTER | (c < 2 ? DT_LEFT : DT_RIGHT) | DT_END_ELLIPSIS);
      }
    }
  }

 private:
  HDC dc_;
  HBITMAP bmp_;
  HFONT font_;
  HBRUSH bg_, alt_;
  HPEN line_;
  HGDIOBJ old_bmp_, old_font_, old_pen_;
  std::vector<std::wstring> texts_;
};

void BM_GridRepaintCachedLayouts(benchmark::State& state) {
  Grid grid;
  grid.Paint();  // warm the layout cache
  for (auto _ : state) grid.Paint();
}
BENCHMARK(BM_GridRepaintCachedLayouts)->Unit(benchmark::kMillisecond);

void BM_GridRepaintAllTextsChanged(benchmark::State& state) {
  Grid grid;
  int tick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    grid.Fill(++tick);
    state.ResumeTiming();
    grid.Paint();
  }
}
BENCHMARK(BM_GridRepaintAllTextsChanged)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
