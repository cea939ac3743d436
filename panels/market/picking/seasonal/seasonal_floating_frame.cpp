/*
 * Fits the curves to a symmetric percent grid and paints them in a child window. ShowData stores a
 * copy and invalidates the window; the drawing happens later, when WM_PAINT reaches OnPaint and
 * DrawCurves. The layout is computed afresh from the stored curves at each paint, so there is no
 * cached geometry to keep in step with them.
 */
#include "panels/market/picking/seasonal/seasonal_floating_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/floating_frame_messages.h"
#include "gdiplus.h"

namespace {

constexpr int kMarginX = 45;
constexpr int kMarginY = 20;
constexpr int kPlotHeight = 2 * (124 - kMarginY);  // 208
constexpr int kPlotWidth = 481 - 2 * kMarginX;     // 391
constexpr int kColumns = 13;
constexpr DWORD kGridColor = 0xFF292C3F;
constexpr DWORD kLabelColor = 0xFFBCBFC4;
constexpr int kLabelFont = 1200;

std::wstring PercentLabel(double v) {
  // The tolerance lets a grid value that is zero but for rounding print as a plain 0. Other values
  // lose their fraction in the cast, towards zero.
  if (std::fabs(v) <= 0.000001) return L"0";
  wchar_t buf[32];
  std::swprintf(buf, 32, L"%d%%", static_cast<int>(v));
  return buf;
}

}  // namespace

namespace seasonal {

CurveLayout LayOutCurves(const charts::LineChartSeries& curves) {
  double max_abs = 0;
  size_t max_count = 0;
  for (const auto& [color, values] : curves) {
    max_count = std::max(max_count, values.size());
    for (double v : values)
      if (v != kNoValue) max_abs = std::max(max_abs, std::fabs(v));
  }
  // A flat month (or none at all) would give no rows to divide the plot by; it is drawn on the
  // scale of a small move instead.
  if (max_abs == 0) max_abs = 0.4;
  // The scale is symmetric about zero and its top is an even whole percent. A largest move of 7.3
  // gives top 8 and span 16.
  double top = std::ceil(max_abs);
  if (static_cast<long long>(top) % 2 != 0) top += 1;
  double span = 2 * top;
  CurveLayout out;
  // Halving the span while doubling the step keeps the grid below eleven rows. Span 16 becomes 8
  // with step 2; span 52 becomes 6.5 with step 8, which rounds up to 7 rows. As top is at least 2,
  // there are at least 4 rows and the division below is never by zero.
  while (span >= 10) {
    span *= 0.5;
    out.step *= 2;
  }
  out.rows = static_cast<int>(std::ceil(span));
  out.row_height = kPlotHeight / out.rows;
  // Taken from the rounded row count, so the grid still covers the largest value: 7 rows of 8
  // percent reach 28 for a top of 26.
  out.top_value = out.rows * out.step * 0.5;
  const double bottom_value = -out.top_value;
  // One day has no neighbour to space from: its point stands at the left margin.
  out.column_width = max_count > 1 ? kPlotWidth / static_cast<int>(max_count - 1) : 0;
  for (int i = 0; i <= out.rows; ++i) {
    out.line_ys.push_back(static_cast<int>(i * out.row_height + kMarginY + 2.0));
    out.labels.push_back(PercentLabel(out.top_value - i * out.step));
  }
  // Computed from the whole-pixel row height, so the grid can end short of the full plot: 7 rows
  // of 29 pixels end at 225, not 230.
  out.bottom_y = static_cast<int>(out.rows * out.row_height + kMarginY + 2.0);
  for (const auto& [color, values] : curves) {
    std::vector<POINT> points;
    for (size_t j = 0; j < values.size(); ++j) {
      const double v = values[j];
      // A missing day is left out but j still counts it, so later days keep their x and the curve
      // bridges the gap.
      if (v == kNoValue) continue;
      points.push_back(POINT{static_cast<LONG>(static_cast<int>(j) * out.column_width + kMarginX),
                             static_cast<LONG>(out.bottom_y - (v - bottom_value) / out.step * out.row_height)});
    }
    out.curves.push_back(std::move(points));
  }
  return out;
}

}  // namespace seasonal

MarketSeasonalFloatingFrame::MarketSeasonalFloatingFrame(HWND parent) : parent_(parent) {
  Create(parent, L"MarketSeasonalFloatingFrame", WS_CHILD, WS_EX_NOACTIVATE, 0, 0, kWidth, kHeight);
}

DuiLib::CDuiString MarketSeasonalFloatingFrame::GetSkinFile() {
  return L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_seasonal_floating_frame.xml";
}

void MarketSeasonalFloatingFrame::ShowData(int x, int y, const charts::LineChartSeries& curves) {
  if (!IsWindow(m_hWnd)) return;
  ::ShowWindow(m_hWnd, SW_HIDE);
  // The copy lets the caller's curves go away before the paint comes.
  curves_ = curves;
  MoveWindow(m_hWnd, x, y, kWidth, kHeight, TRUE);
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  InvalidateRect(m_hWnd, nullptr, FALSE);
}

void MarketSeasonalFloatingFrame::Hide() {
  if (IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
}

bool MarketSeasonalFloatingFrame::IsShown() const { return IsWindow(m_hWnd) && IsWindowVisible(m_hWnd); }

LRESULT MarketSeasonalFloatingFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Painting does not end the handling: the message still goes to the shared handler and, if that
  // does not take it, to FrameBase.
  if (uMsg == WM_PAINT) OnPaint();
  LRESULT result = 0;
  if (duilib_base::HandleFloatingFrameMessage(m_hWnd, parent_, uMsg, wParam, lParam, [this] { Hide(); }, result))
    return result;
  return FrameBase::HandleMessage(uMsg, wParam, lParam);
}

void MarketSeasonalFloatingFrame::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hWnd, &ps);
  SetBkMode(dc, TRANSPARENT);
  HBRUSH brush = CreateSolidBrush(RGB(29, 32, 44));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(65, 70, 99));
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  Rectangle(dc, 0, 0, kWidth, kHeight);
  // The old objects go back first, because a pen or brush must not be deleted while it is selected
  // into a device context.
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
  DeleteObject(brush);
  DrawCurves(dc);
  EndPaint(m_hWnd, &ps);
}

void MarketSeasonalFloatingFrame::DrawCurves(HDC dc) {
  const seasonal::CurveLayout layout = seasonal::LayOutCurves(curves_);
  constexpr int mx = kMarginX;
  constexpr int my = kMarginY;
  for (size_t i = 0; i < layout.line_ys.size(); ++i) {
    const int y = layout.line_ys[i];
    DuiLib::CRenderEngine::DrawLine(dc, RECT{mx, y, 481 - mx, y}, 1, kGridColor);
    RECT left{0, y - 6, mx - 5, y + 6};
    DuiLib::CRenderEngine::DrawText(dc, &m_PaintManager, left, layout.labels[i].c_str(), kLabelColor, kLabelFont,
                                    DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    RECT right{481 - mx + 5, y - 6, kWidth, y + 6};
    DuiLib::CRenderEngine::DrawText(dc, &m_PaintManager, right, layout.labels[i].c_str(), kLabelColor, kLabelFont,
                                    DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
  // The vertical lines divide the plot into 13 equal parts of 391 / 13 = 30 pixels, whatever the
  // number of days, so they do not mark days.
  const int col_step = kPlotWidth / kColumns;
  for (int i = 0; i <= kColumns; ++i) {
    const int x = i * col_step + mx;
    DuiLib::CRenderEngine::DrawLine(dc, RECT{x, my + 2, x, layout.bottom_y}, 1, kGridColor);
  }
  Gdiplus::Graphics g(dc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  size_t series = 0;
  for (const auto& [color, values] : curves_) {
    // The layout holds one point list per series in the same order, empty ones included, so the
    // index must advance before the skip below.
    const std::vector<POINT>& pts = layout.curves[series++];
    if (pts.empty()) continue;
    // A curve needs at least two points, so a single day is drawn as a dot 3 pixels wide.
    if (pts.size() == 1) {
      Gdiplus::SolidBrush dot{Gdiplus::Color(color)};
      g.FillEllipse(&dot, static_cast<Gdiplus::REAL>(pts[0].x) - 1.5f, static_cast<Gdiplus::REAL>(pts[0].y) - 1.5f, 3.0f,
                    3.0f);
      continue;
    }
    std::vector<Gdiplus::Point> gp;
    gp.reserve(pts.size());
    for (const POINT& p : pts) gp.emplace_back(static_cast<INT>(p.x), static_cast<INT>(p.y));
    Gdiplus::Pen pen(Gdiplus::Color(color), 1.5f);
    g.DrawCurve(&pen, gp.data(), static_cast<INT>(gp.size()), 0.1f);
  }
}

SeasonalFloatingWindow::SeasonalFloatingWindow(HWND parent)
    : frame_(std::make_unique<MarketSeasonalFloatingFrame>(parent)) {}

SeasonalFloatingWindow::~SeasonalFloatingWindow() = default;

void SeasonalFloatingWindow::ShowData(int x, int y, const charts::LineChartSeries& values) { frame_->ShowData(x, y, values); }

void SeasonalFloatingWindow::Hide() { frame_->Hide(); }

std::unique_ptr<ILineChartFloatingWindow> MakeSeasonalFloatingWindow(HWND parent) {
  return std::make_unique<SeasonalFloatingWindow>(parent);
}
