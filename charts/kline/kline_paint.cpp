// CKLineChartPanelUI: painting in three layers. The static layer (frame, value and date axes,
// candles, overlay candles, gaps, the highest and lowest labels and the indicator outputs) is
// cached in a bitmap and rebuilt only after the layer-dirty flag was set; the dynamic layer
// (header, cursor badges and cross lines, region titles, interval, marks, rubber bands) is drawn
// over a copy of it on every paint; the button layer goes straight onto the window.
#include <windows.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

#include "charts/common/chart_draw.h"
#include "charts/common/chart_palette.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "gdiplus.h"
#include "win32/format.h"

namespace {

constexpr int kRise = static_cast<int>(kChartPalette[kPaletteRise] & 0xFFFFFF);
constexpr int kFall = static_cast<int>(kChartPalette[kPaletteFall] & 0xFFFFFF);
constexpr int kFlat = static_cast<int>(kChartPalette[kPaletteFlat] & 0xFFFFFF);

int PaletteRgb(int index) {
  return index >= 0 && index < 32 ? static_cast<int>(kChartPalette[index] & 0xFFFFFF) : kFlat;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

RECT LeftAxisColumn(const tagTREGION& r) { return RECT{r.rect.left, r.plot.top, r.plot.left - 5, r.rect.bottom}; }
RECT RightAxisColumn(const tagTREGION& r) { return RECT{r.plot.right + 5, r.plot.top, r.rect.right, r.rect.bottom}; }

// The pens and brushes of one candle pass, made once per pass rather than once per bar.
class CandleTools {
 public:
  HPEN Pen(int colour) {
    for (const auto& p : pens_) {
      if (p.first == colour) return p.second;
    }
    pens_.emplace_back(colour, CreateChartPen(colour, 1));
    return pens_.back().second;
  }
  HBRUSH Brush(int colour) {
    for (const auto& b : brushes_) {
      if (b.first == colour) return b.second;
    }
    brushes_.emplace_back(colour, CreateChartBrush(colour));
    return brushes_.back().second;
  }
  ~CandleTools() {
    for (const auto& p : pens_) DeleteObject(p.second);
    for (const auto& b : brushes_) DeleteObject(b.second);
  }

 private:
  std::vector<std::pair<int, HPEN>> pens_;
  std::vector<std::pair<int, HBRUSH>> brushes_;
};

// One candle with the chart's geometry: hollow when rising, filled otherwise.
void DrawCandle(HDC hdc, CandleTools& tools, int left, int cx, int right, int yOpen, int yHigh, int yLow, int yClose,
                int colour, bool hollow, int fillColour) {
  SelectObject(hdc, tools.Pen(colour));
  SelectObject(hdc, hollow ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : tools.Brush(fillColour));
  if (hollow) {
    MoveToEx(hdc, cx, yHigh, nullptr);
    LineTo(hdc, cx, std::min(yClose, yOpen));
    MoveToEx(hdc, cx, yLow, nullptr);
    LineTo(hdc, cx, std::max(yOpen, yClose) - 1);
  } else {
    MoveToEx(hdc, cx, yHigh, nullptr);
    LineTo(hdc, cx, yLow);
  }
  if (left == right || yOpen == yClose) {
    MoveToEx(hdc, left, yOpen, nullptr);
    LineTo(hdc, right, yClose);
  } else {
    Rectangle(hdc, left, std::min(yOpen, yClose), right + 1, std::max(yOpen, yClose));
  }
}

}  // namespace

void CKLineChartPanelUI::ReleaseLayer() {
  if (m_hLayerDC) DeleteDC(m_hLayerDC);
  if (m_hLayerBmp) DeleteObject(m_hLayerBmp);
  if (m_hChartFont) DeleteObject(m_hChartFont);
  m_hLayerDC = nullptr;
  m_hLayerBmp = nullptr;
  m_hChartFont = nullptr;
  m_szLayer = SIZE{0, 0};
}

void CKLineChartPanelUI::PaintChart(HDC hdc) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!hdc || !IsVisible()) return;
  const int w = m_rcStored.right - m_rcStored.left, h = m_rcStored.bottom - m_rcStored.top;
  if (w <= 0 || h <= 0 || (m_rcChart.right - m_rcChart.left) <= 0) return;
  if (!m_hChartFont) m_hChartFont = CreateChartFont(m_nFontHeight, FW_NORMAL, m_strFontFace.c_str());
  // The off-screen bitmap lives while the control keeps its size: a repaint allocates nothing.
  if (w != m_szLayer.cx || h != m_szLayer.cy || !m_hLayerDC) {
    HFONT font = m_hChartFont;
    m_hChartFont = nullptr;
    ReleaseLayer();
    m_hChartFont = font;
    m_hLayerDC = CreateCompatibleDC(hdc);
    m_hLayerBmp = CreateCompatibleBitmap(hdc, w, h);
    SelectObject(m_hLayerDC, m_hLayerBmp);
    m_szLayer = SIZE{w, h};
    m_bLayerDirty = true;
  }
  if (m_bLayerDirty) {
    m_bLayerDirty = false;
    SetBkMode(m_hLayerDC, TRANSPARENT);
    SelectObject(m_hLayerDC, m_hChartFont);
    HBRUSH back = CreateChartBrush(m_colours.background);
    FillRect(m_hLayerDC, &m_rcLocal, back);
    DeleteObject(back);
    PaintStaticLayer(m_hLayerDC);
    FeedChipPainterArea();
  }
  // The cached layer goes straight to the target and the moving parts are drawn over it there:
  // the target is already off-screen, and a second full-size copy through a scratch bitmap cost
  // a fifth of a repaint.
  BitBlt(hdc, left, top, w, h, m_hLayerDC, 0, 0, SRCCOPY);
  {
    ChartTargetScope scope(hdc, RECT{left, top, left + w, top + h}, m_hChartFont);
    PaintDynamicLayer(hdc);
    PaintDrawObjects(hdc);
  }
  PaintButtonLayer(hdc);
}

void CKLineChartPanelUI::PaintStaticLayer(HDC hdc) {
  if (kline::IsIntradayPeriod(m_bars.Period()) || ShowBarCount() == 0) return;
  PaintPriceFrame(hdc);
  PaintValueAxes(hdc);
  PaintDateAxis(hdc);
  PaintCandles(hdc);
  if (m_bOverlayEnable && m_nShowMode == 0 && m_bars.Period() == kline::kPeriodDay) PaintOverlayCandles(hdc);
  if (m_nGapCount > 0) PaintGaps(hdc);
  PaintHighLow(hdc);
  PaintIndicators(hdc);
}

void CKLineChartPanelUI::PaintPriceFrame(HDC hdc) {
  const tagTREGION* main = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr;
  if (!main) return;
  const RECT column = m_rcChartArea;
  const int t = main->rect.top, b = m_rcDateStrip.top;
  DrawStyleLine(hdc, column.left, t, column.left, b, m_colours.gridV, PS_SOLID);
  DrawStyleLine(hdc, column.left, t, column.right - 5, t, m_colours.gridH, PS_SOLID);
  DrawStyleLine(hdc, column.right - 5, t, column.right - 5, b, m_colours.gridV, PS_SOLID);
  DrawStyleLine(hdc, column.left, b, column.right - 5, b, m_colours.gridH, PS_SOLID);
}

void CKLineChartPanelUI::PaintValueAxes(HDC hdc) {
  if (!m_pZBRegionList) return;
  for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) {
    const bool percent = i == 0 && m_bPercentAxis && m_nShowMode == 0 && m_bars.Period() == kline::kPeriodDay &&
                         !m_mapOverlay.empty();
    if (percent) {
      PaintPercentAxis(hdc, i);
    } else {
      PaintValueAxis(hdc, i);
    }
  }
}

void CKLineChartPanelUI::PaintValueAxis(HDC hdc, int region) {
  const tagTREGION* r = m_pZBRegionList->GetRegion(region);
  const RegionGrid* grid = GridOf(region);
  if (!r || !grid) return;
  const double M = r->max_value, m = r->min_value;
  if ((Near(M, 0) && Near(m, 0)) || M == DBL_MAX || m == DBL_MAX || M == kZBNoMax || m == kZBNoMin) return;
  RECT leftCol = LeftAxisColumn(*r), rightCol = RightAxisColumn(*r);
  const int height = leftCol.bottom - leftCol.top;
  if (height < 40) return;
  int64_t divisor = 1;
  std::wstring unit;
  int spacing = 36;
  if (region == 0) {
    unit = GetUnitDivisorLarge((M + m) / 2, &divisor);
    spacing = unit.empty() ? 36 : 60;
  } else {
    unit = GetUnitDivisor(std::max(std::fabs(M), std::fabs(m)), &divisor);
  }
  if (divisor == 0) divisor = 1;
  if (!unit.empty()) {
    RECT rl = leftCol;
    DrawChartText(hdc, &rl, unit, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, m_colours.valueLabel);
    RECT rr = rightCol;
    rr.left += 5;
    DrawChartText(hdc, &rr, unit, DT_LEFT | DT_BOTTOM | DT_SINGLELINE, m_colours.valueLabel);
  }
  const int decimals = GetRegionDecimals(region, false);
  const std::wstring format = platform::FormatW(L"%%.%dlf", decimals);
  if (M == m || std::fabs(grid->stepPixels) <= 1e-6) {
    const int mid = (leftCol.top + leftCol.bottom) / 2;
    RECT box{leftCol.left, mid - 15, leftCol.right, mid + 15};
    const std::wstring text = platform::FormatW(format.c_str(), m / static_cast<double>(divisor));
    DrawChartText(hdc, &box, text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, m_colours.valueLabel);
    if (m_bRightAxisLabels) {
      RECT rbox{rightCol.left + 5, mid - 15, rightCol.right, mid + 15};
      DrawChartText(hdc, &rbox, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_colours.valueLabel);
    }
    return;
  }
  const int k = std::max(1, height / spacing);
  int start = grid->steps / k;
  int stride = k == 2 ? start - 1 : start;
  if (grid->steps < start + stride) start = grid->steps / 2;
  stride = std::max(1, stride);
  const int half = region == 0 ? 8 : 6;
  for (int j = start; j <= grid->steps; j += stride) {
    const int y = static_cast<int>(r->plot.bottom - j * grid->stepPixels);
    RECT box{leftCol.left, y - half, leftCol.right, y + half};
    if (box.top < leftCol.top || box.bottom > leftCol.bottom) continue;
    const double value = (j * grid->stepValue + m) / static_cast<double>(divisor);
    const std::wstring text = platform::FormatW(format.c_str(), value);
    DrawChartText(hdc, &box, text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, m_colours.valueLabel);
    if (m_bRightAxisLabels) {
      RECT rbox{rightCol.left + 5, y - half, rightCol.right, y + half};
      DrawChartText(hdc, &rbox, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_colours.valueLabel);
    }
    DrawStyleLine(hdc, m_rcChartArea.left, y, rightCol.left, y, m_colours.gridH, PS_SOLID);
  }
}

void CKLineChartPanelUI::PaintPercentAxis(HDC hdc, int region) {
  const tagTREGION* r = m_pZBRegionList->GetRegion(region);
  const RegionGrid* grid = GridOf(region);
  if (!r || !grid) return;
  const double M = r->max_value, m = r->min_value;
  if (Near(M, 0) && Near(m, 0)) return;
  const auto base = m_bars.Shown() ? m_bars.Shown()->find(m_view.RememberedFirstKey()) : KLineBarMap::const_iterator();
  if (!m_bars.Shown() || base == m_bars.Shown()->end()) return;
  const double b = base->second.dOpen;
  if (b <= 0) return;
  const RECT leftCol = LeftAxisColumn(*r), rightCol = RightAxisColumn(*r);
  const int colHeight = std::max(1, static_cast<int>(leftCol.bottom - leftCol.top));
  const double f = M == m ? 0 : (r->plot.bottom - r->plot.top) / (M - m);
  const int y0 = r->plot.bottom - static_cast<int>((b - m) * f);
  const int p = static_cast<int>((M - m) / b * 100 / colHeight * grid->stepPixels);
  auto label = [&](int y, const std::wstring& text) {
    RECT lb{leftCol.left, y - 8, leftCol.right, y + 8};
    DrawChartText(hdc, &lb, text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, m_colours.valueLabel);
    RECT rb{rightCol.left + 5, y - 8, rightCol.right, y + 8};
    DrawChartText(hdc, &rb, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_colours.valueLabel);
    DrawStyleLine(hdc, m_rcChartArea.left, y, rightCol.left, y, m_colours.gridH, PS_SOLID);
  };
  label(y0, L"0");
  const int u = static_cast<int>(static_cast<double>(y0 - leftCol.top) / colHeight * (grid->steps - 1));
  for (int k = 1; k <= u; ++k) {
    label(static_cast<int>(y0 - k * grid->stepPixels), platform::FormatW(L"%d%%", k * p));
  }
  for (int k = 1; k <= grid->steps - u - 1; ++k) {
    label(static_cast<int>(y0 + k * grid->stepPixels), platform::FormatW(L"-%d%%", k * p));
  }
}

void CKLineChartPanelUI::PaintDateAxis(HDC hdc) {
  int lastDrawn = INT_MAX;
  const tagTREGION* main = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr;
  const int frameTop = main ? main->rect.top : m_rcChartArea.top;
  const std::vector<DateLabel>& labels = m_view.DateLabels();
  for (size_t k = labels.size(); k-- > 0;) {
    const DateLabel& label = labels[k];
    if (label.x == INT_MAX) continue;
    const bool newest = lastDrawn == INT_MAX;
    if (!newest && lastDrawn - label.x <= 69) continue;
    const int edge = newest ? m_rcChartArea.right - label.x : label.x - m_rcChartArea.left;
    if (edge > 69) DrawStyleLine(hdc, label.x, frameTop, label.x, m_rcDateStrip.top, m_colours.gridV, PS_SOLID);
    RECT box{label.x, m_rcDateStrip.top, label.x + 70, m_rcDateStrip.bottom};
    DrawChartText(hdc, &box, label.text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, m_colours.dateLabel);
    lastDrawn = label.x;
  }
}

void CKLineChartPanelUI::PaintCandles(HDC hdc) {
  m_vecVisibleKeys.clear();
  ClearQXEventTexts();
  const tagTREGION* main = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr;
  const int n = ShowBarCount();
  const int first = std::max(m_view.First(), 0), last = std::min(m_view.Last(), n - 1);
  CandleTools tools;
  const HGDIOBJ oldPen = GetCurrentObject(hdc, OBJ_PEN), oldBrush = GetCurrentObject(hdc, OBJ_BRUSH);
  for (int i = first; i <= last; ++i) {
    const KLineBar& bar = *GetShowBar(i);
    m_vecVisibleKeys.push_back(GetShowBarKey(i));
    const int l = IndexToX(i), cx = IndexToCenterX(i);
    const int r = 2 * cx - l;
    const int yo = RegionValueToY(bar.dOpen, 0), yh = RegionValueToY(bar.dHigh, 0);
    const int yl = RegionValueToY(bar.dLow, 0), yc = RegionValueToY(bar.dClose, 0);
    if (l == INT_MAX || yo == INT_MAX || yh == INT_MAX || yl == INT_MAX || yc == INT_MAX) continue;
    int colour = kFlat;
    bool rising = false;
    if (Near(bar.dOpen, bar.dClose)) {
      colour = bar.dClose > bar.dPreClose ? kRise : bar.dClose < bar.dPreClose ? kFall : kFlat;
    } else if (bar.dOpen > bar.dClose) {
      colour = kFall;
    } else {
      colour = kRise;
      rising = true;
    }
    DrawCandle(hdc, tools, l, cx, r, yo, yh, yl, yc, colour, rising, kFall);
    PlaceBarMarks(i, cx, yl, yh);
    if (m_nShowMode == 0 && main && !m_bars.QXRecords().empty()) {
      // Ex-rights marks: one window per trading day (the first bar of each date).
      const KLineBar* before = i > 0 ? GetShowBar(i - 1) : nullptr;
      if (before && before->iDate == bar.iDate && !kline::IsDayLikePeriod(m_bars.Period())) continue;
      int64_t end = INT64_MAX;
      for (int j = i + 1; j < n; ++j) {
        if (GetShowBar(j)->iDate != bar.iDate) {
          end = GetShowBar(j)->iDate;
          break;
        }
      }
      std::vector<QXEventMark> marks;
      BuildQXEventTexts(bar.iDate, end, &marks);
      for (QXEventMark& mark : marks) {
        mark.rect = RECT{cx - 7, main->plot.bottom - 15, cx + 7, main->plot.bottom};
        m_vecQXEventMarks.push_back(std::move(mark));
      }
    }
  }
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
}

void CKLineChartPanelUI::ScaleOverlays() {
  if (m_mapOverlay.empty() || !m_bars.Shown() || m_bars.Shown()->empty()) return;
  const auto base = m_bars.Shown()->find(m_view.RememberedFirstKey());
  for (auto& entry : m_mapOverlay) {
    KLineOverlay& o = entry.second;
    const KLineBarMap& bars = *o.shown;
    if (bars.empty()) continue;
    if (base != m_bars.Shown()->end()) {
      auto it = bars.find(m_view.RememberedFirstKey());
      if (it == bars.end()) {
        it = bars.begin();
        if (it->first > m_view.EndKey()) it = bars.end();
      }
      if (it != bars.end() && it->second.dOpen > 0) {
        o.ratio = static_cast<float>(base->second.dOpen / it->second.dOpen);
      }
    }
    if (o.ratio < 1e-7f) continue;
    // Aligned with the main bars from the newest end.
    for (int i = std::max(m_view.First(), 0); i <= m_view.Last() && i < ShowBarCount(); ++i) {
      const auto it = bars.find(GetShowBarKey(i));
      if (it == bars.end()) continue;
      m_dAxisMax = std::max(m_dAxisMax, o.ratio * it->second.dHigh);
      m_dAxisMin = std::min(m_dAxisMin, o.ratio * it->second.dLow);
    }
  }
}

void CKLineChartPanelUI::PaintOverlayCandles(HDC hdc) {
  CandleTools tools;
  const HGDIOBJ oldPen = GetCurrentObject(hdc, OBJ_PEN), oldBrush = GetCurrentObject(hdc, OBJ_BRUSH);
  for (const auto& entry : m_mapOverlay) {
    const KLineOverlay& o = entry.second;
    if (o.market == m_nMarket && o.code == m_strCodeA) continue;
    const int colour = PaletteRgb(o.colorSlot);
    for (int i = std::max(m_view.First(), 0); i <= m_view.Last() && i < ShowBarCount(); ++i) {
      const auto it = o.shown->find(GetShowBarKey(i));
      if (it == o.shown->end()) continue;
      const KLineBar& b = it->second;
      const double k = o.ratio;
      const int l = IndexToX(i), cx = IndexToCenterX(i), r = 2 * cx - l;
      const int yo = RegionValueToY(b.dOpen * k, 0), yh = RegionValueToY(b.dHigh * k, 0);
      const int yl = RegionValueToY(b.dLow * k, 0), yc = RegionValueToY(b.dClose * k, 0);
      if (l == INT_MAX || yo == INT_MAX || yh == INT_MAX || yl == INT_MAX || yc == INT_MAX) continue;
      const bool cross = Near(b.dOpen, b.dClose);
      DrawCandle(hdc, tools, l, cx, r, yo, yh, yl, yc, cross ? kFlat : colour, !cross && b.dClose > b.dOpen, colour);
    }
  }
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
}

void CKLineChartPanelUI::PaintGaps(HDC hdc) {
  const int n = ShowBarCount();
  std::map<int, double> rising, falling;  // bar before the gap -> open edge
  const int first = std::max(m_view.First(), 0), last = std::min(m_view.Last(), n - 1);
  for (int i = first; i <= last && i + 1 < n; ++i) {
    const KLineBar& next = *GetShowBar(i + 1);
    for (auto it = rising.begin(); it != rising.end();) {
      const KLineBar& k = *GetShowBar(it->first);
      if (it->second <= next.dLow) {
        ++it;
      } else if (k.dHigh < next.dLow) {
        it->second = next.dLow;
        ++it;
      } else {
        it = rising.erase(it);
      }
    }
    for (auto it = falling.begin(); it != falling.end();) {
      const KLineBar& k = *GetShowBar(it->first);
      if (next.dHigh <= it->second) {
        ++it;
      } else if (next.dHigh < k.dLow) {
        it->second = next.dHigh;
        ++it;
      } else {
        it = falling.erase(it);
      }
    }
    const KLineBar& bar = *GetShowBar(i);
    if (bar.dHigh < next.dLow) rising[i] = next.dLow;
    if (next.dHigh < bar.dLow) falling[i] = next.dHigh;
  }
  std::vector<int> order;
  for (const auto& g : rising) order.push_back(g.first);
  for (const auto& g : falling) order.push_back(g.first);
  std::sort(order.rbegin(), order.rend());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  HFONT font = CreateChartFont(15, FW_BOLD, L"宋体");
  ScopedSelect fontGuard(hdc, font, true);
  HPEN pen = CreateChartPen(0x71737B, 1);
  ScopedSelect penGuard(hdc, pen, true);
  HBRUSH brush = CreateChartBrush(0x71737B);
  ScopedSelect brushGuard(hdc, brush, true);
  int drawn = 0;
  for (int k : order) {
    for (int kind = 0; kind < 2 && drawn < m_nGapCount; ++kind) {
      const std::map<int, double>& gaps = kind == 0 ? rising : falling;
      const auto it = gaps.find(k);
      if (it == gaps.end()) continue;
      const KLineBar& bar = *GetShowBar(k);
      const double lower = kind == 0 ? bar.dHigh : it->second;
      const double upper = kind == 0 ? it->second : bar.dLow;
      const int cx = IndexToCenterX(k);
      const int yU = RegionValueToY(upper, 0), yL = RegionValueToY(lower, 0);
      if (cx == INT_MAX || yU == INT_MAX || yL == INT_MAX) continue;
      Rectangle(hdc, cx, yU, m_rcPrice.right - 5, yL);
      const std::wstring text = kind == 0 ? platform::FormatW(L"%.2f-%.2f", lower, upper)
                                          : platform::FormatW(L"%.2f-%.2f", upper, lower);
      const int x = 2 * cx - IndexToX(k) + 4;
      RECT box = kind == 0 ? RECT{x, yL + 1, m_rcPrice.right, yL + 17} : RECT{x, yU - 18, m_rcPrice.right, yU - 2};
      DrawChartText(hdc, &box, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, 0xD9E8FF);
      ++drawn;
    }
    if (drawn >= m_nGapCount) break;
  }
}

void CKLineChartPanelUI::PaintHighLow(HDC hdc) {
  const int n = ShowBarCount();
  if (m_nLowestIndex < 0 || m_nLowestIndex >= n || m_nHighestIndex < 0 || m_nHighestIndex >= n) return;
  const std::wstring format = platform::FormatW(L"%%.%dlf", GetRegionDecimals(0, false));
  auto mark = [&](int index, double value, int lift) {
    const int y = RegionValueToY(value, 0), cx = IndexToCenterX(index);
    if (y == INT_MAX || cx == INT_MAX) return;
    const bool toLeft = cx + 100 > m_rcPrice.right;
    const int x = toLeft ? cx - 20 : cx + 20;
    DrawArrowLine(hdc, m_colours.highLow, x, y - lift, cx, y, 30);
    const std::wstring text = platform::FormatW(format.c_str(), value);
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    const int tx = toLeft ? x - 2 - size.cx : x + 2;
    TextOutColor(hdc, tx, y - lift - size.cy / 2, m_colours.highLow, text);
  };
  const KLineBar& low = *GetShowBar(m_nLowestIndex);
  const KLineBar& high = *GetShowBar(m_nHighestIndex);
  mark(m_nLowestIndex, low.dLow, 0);
  if (!(m_nHighestIndex == m_nLowestIndex && RegionValueToY(high.dHigh, 0) == RegionValueToY(low.dLow, 0))) {
    mark(m_nHighestIndex, high.dHigh, 5);
  }
}

// ---- dynamic layer ---------------------------------------------------------------------------

void CKLineChartPanelUI::PaintDynamicLayer(HDC hdc) {
  PaintHeader(hdc);
  if (ShowBarCount() == 0 && !kline::IsIntradayPeriod(m_bars.Period())) {
    PaintEmptyGrid(hdc);
    return;
  }
  if (kline::IsIntradayPeriod(m_bars.Period())) return;
  PaintCursorBadges(hdc);
  PaintRegionTitles(hdc);
  PaintIntervalHighlight(hdc);
  PaintMarks(hdc);
  PaintRubberBands(hdc);
}

void CKLineChartPanelUI::PaintHeader(HDC hdc) {
  if (m_nShowMode == 0) {
    if (m_rcHeader.bottom > m_rcHeader.top) {
      DrawStyleLine(hdc, m_rcHeader.left, m_rcHeader.top, m_rcHeader.right, m_rcHeader.top, 0x000000, PS_SOLID);
      DrawStyleLine(hdc, m_rcHeader.left, m_rcHeader.bottom - 1, m_rcHeader.right, m_rcHeader.bottom - 1, 0x000000,
                    PS_SOLID);
    }
    return;
  }
  PaintCompactHeader(hdc);
}

void CKLineChartPanelUI::PaintEmptyGrid(HDC hdc) {
  const tagTREGION* main = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr;
  const int frameTop = main ? main->rect.top : m_rcChartArea.top;
  for (int y = m_rcDateStrip.top; y > frameTop + 25; y -= 25) {
    DrawStyleLine(hdc, m_rcChartArea.left + 70, y, m_rcChartArea.right - 60, y, m_colours.gridH, PS_SOLID);
  }
}

void CKLineChartPanelUI::PaintCursorBadges(HDC hdc) {
  int bar = m_nCursorBar != INT_MAX ? m_nCursorBar : XToIndex(m_ptMouse.x);
  if (bar == INT_MAX || !GetShowBar(bar)) return;
  const int region = m_nCursorBar != INT_MAX || m_nHoverRegion == INT_MAX ? 0 : m_nHoverRegion;
  const KLineBar& b = *GetShowBar(bar);
  const int x = m_nCursorBar != INT_MAX ? IndexToCenterX(bar) : m_ptMouse.x;
  if (x == INT_MAX) return;
  std::wstring date;
  if (kline::IsDayLikePeriod(m_bars.Period())) {
    date = platform::FormatW(L"%.4d-%.2d-%.2d/%s", b.iDate / 10000, b.iDate / 100 % 100, b.iDate % 100,
                             GetWeekdayChar(b.iDate / 10000, b.iDate / 100 % 100, b.iDate % 100));
  } else {
    date = platform::FormatW(L"%.2d-%.2d %.2d:%.2d", b.iDate / 100 % 100, b.iDate % 100, b.shtMinute / 60,
                             b.shtMinute % 60);
  }
  auto badge = [&](RECT box, const std::wstring& text, int fill, int colour) {
    HBRUSH border = CreateChartBrush(m_colours.badgeBorder);
    FillRect(hdc, &box, border);
    DeleteObject(border);
    RECT inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    HBRUSH inside = CreateChartBrush(fill);
    FillRect(hdc, &inner, inside);
    DeleteObject(inside);
    DrawChartText(hdc, &inner, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, colour);
  };
  badge(RECT{x - 50, m_rcDateStrip.top, x + 50, m_rcDateStrip.bottom - 1}, date, m_colours.dateBadgeFill,
        m_colours.dateBadgeText);
  const tagTREGION* r = m_pZBRegionList ? m_pZBRegionList->GetRegion(region) : nullptr;
  if (!r) return;
  int y = m_ptMouse.y;
  double value = DBL_MAX;
  if (m_bFollowClose && m_nCursorBar != INT_MAX) {
    value = b.dClose;
    y = RegionValueToY(value, region);
  } else {
    value = RegionYToValue(region, y);
  }
  if (value == DBL_MAX || y == INT_MAX) return;
  int64_t divisor = 1;
  const double mid = (r->max_value + r->min_value) / 2;
  if (region == 0) {
    GetUnitDivisorLarge(mid, &divisor);
  } else {
    GetUnitDivisor(mid, &divisor);
  }
  if (divisor == 0) divisor = 1;
  const std::wstring format = platform::FormatW(L"%%.%dlf", GetRegionDecimals(region, false));
  const std::wstring text = platform::FormatW(format.c_str(), value / static_cast<double>(divisor));
  const RECT leftCol = LeftAxisColumn(*r);
  badge(RECT{leftCol.left, y - 18, leftCol.right, y}, text, m_colours.valueBadgeFill, m_colours.valueBadgeText);
  if (m_bRightAxisLabels) {
    const RECT rightCol = RightAxisColumn(*r);
    badge(RECT{rightCol.left, y - 18, rightCol.right, y}, text, m_colours.valueBadgeFill, m_colours.valueBadgeText);
  }
  if (!CBaseLine::s_bCrossCursorOn) return;
  for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) {
    const tagTREGION* each = m_pZBRegionList->GetRegion(i);
    DrawStyleLine(hdc, x, each->plot.top, x, each->plot.bottom, m_colours.badgeBorder, PS_DOT);
  }
  DrawStyleLine(hdc, r->plot.left, y, r->plot.right, y, m_colours.badgeBorder, PS_DOT);
}

void CKLineChartPanelUI::PaintIntervalHighlight(HDC hdc) {
  if (m_nIntervalBeginKey == 0 || m_nIntervalEndKey == 0 || !m_bars.Shown()) return;
  auto indexOf = [&](int64_t key) {
    const int at = m_bars.ShownPosition(key);
    return at < 0 ? INT_MAX : at;
  };
  const int a = indexOf(m_nIntervalBeginKey), b = indexOf(m_nIntervalEndKey);
  if (a == INT_MAX || b == INT_MAX) return;
  int x1 = 0, x2 = 0;
  if (m_bIntervalCenterLines) {
    x1 = IndexToCenterX(a);
    x2 = IndexToCenterX(b);
  } else {
    x1 = IndexToX(a) == INT_MAX ? INT_MAX
                                : std::max(static_cast<int>(m_rcPrice.left),
                                           static_cast<int>(IndexToX(a) - m_view.BodyFifth() / 2));
    x2 = IndexToCenterX(b) == INT_MAX ? INT_MAX : static_cast<int>(IndexToCenterX(b) + m_view.SlotWidth() / 2);
  }
  if (x1 == INT_MAX || x2 == INT_MAX) return;
  const tagTREGION* main = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr;
  const int t = (main ? main->rect.top : m_rcChartArea.top) + (m_nShowMode == 1 ? 0 : 20);
  const int bottom = m_rcDateStrip.top;
  m_nIntervalX1 = x1;
  m_nIntervalX2 = x2;
  DrawStyleLine(hdc, x1, t, x1, bottom, m_colours.interval, PS_DOT);
  DrawStyleLine(hdc, x2, t, x2, bottom, m_colours.interval, PS_DOT);
  m_rcIntervalGrab1 = RECT{x1 - 2, t, x1 + 3, bottom};
  m_rcIntervalGrab2 = RECT{x2 - 2, t, x2 + 3, bottom};
  if (m_bIntervalHandles) {
    const int mid = (t + bottom) / 2;
    for (int x : {x1, x2}) {
      RECT handle{x - 5, mid - 5, x + 6, mid + 6};
      HBRUSH brush = CreateChartBrush(m_colours.interval);
      FillRect(hdc, &handle, brush);
      DeleteObject(brush);
    }
  }
  Gdiplus::Graphics g(hdc);
  const int c = m_colours.intervalFill;
  Gdiplus::SolidBrush fill(Gdiplus::Color(20, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
  g.FillRectangle(&fill, std::min(x1, x2), t, std::abs(x2 - x1), bottom - t);
}

void CKLineChartPanelUI::PaintMarks(HDC hdc) {
  if (m_nShowMode != 0) return;
  int lastLeft = INT_MAX;
  for (size_t k = m_vecQXEventMarks.size(); k-- > 0;) {
    const QXEventMark& mark = m_vecQXEventMarks[k];
    if (lastLeft != INT_MAX && std::abs(lastLeft - mark.rect.left) <= 7) continue;
    const bool hot = m_ptMouse.x >= mark.rect.left && m_ptMouse.x < mark.rect.right &&
                     m_ptMouse.y >= mark.rect.top && m_ptMouse.y < mark.rect.bottom;
    HFONT font = CreateChartFont(hot ? 22 : 19, FW_NORMAL, m_strFontFace.c_str());
    ScopedSelect guard(hdc, font, true);
    RECT box = mark.rect;
    DrawChartText(hdc, &box, L"q", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFF0000);
    lastLeft = mark.rect.left;
  }
  PaintEventMarks(hdc);
}

void CKLineChartPanelUI::PaintRubberBands(HDC hdc) {
  if (m_nShowMode == 1) return;
  auto box = [&](POINT a, POINT b) {
    DrawStyleLine(hdc, a.x, a.y, b.x, a.y, m_colours.rubberBand, PS_DOT);
    DrawStyleLine(hdc, b.x, a.y, b.x, b.y, m_colours.rubberBand, PS_DOT);
    DrawStyleLine(hdc, b.x, b.y, a.x, b.y, m_colours.rubberBand, PS_DOT);
    DrawStyleLine(hdc, a.x, b.y, a.x, a.y, m_colours.rubberBand, PS_DOT);
  };
  const bool set = m_ptPress.x != INT_MAX && m_ptMouse.x != INT_MAX;
  if (m_bLButtonDown && set && (m_ptPress.x != m_ptMouse.x || m_ptPress.y != m_ptMouse.y)) box(m_ptPress, m_ptMouse);
  if (m_bRBDragging && m_ptRBStart.x != INT_MAX && m_ptMouse.x != INT_MAX) box(m_ptRBStart, m_ptMouse);
}

void CKLineChartPanelUI::PaintButtonLayer(HDC hdc) {
  if (m_bTabBarPresent && m_nShowMode == 0) m_tabBar.Paint(hdc);
  if (kline::IsIntradayPeriod(m_bars.Period()) || ShowBarCount() == 0) return;
  if (m_pZBRegionList) m_pZBRegionList->PaintButtons(hdc);
  PaintHeaderButtons(hdc);
}
