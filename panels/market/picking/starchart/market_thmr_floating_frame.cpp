/*
 * Works out and paints the pop-up chart of one sector. SetData copies its input and has
 * LayOutThmrFloating turn it into pixel positions and label texts; WM_PAINT then draws from that
 * stored layout and the sector copy alone, without computing any values again. The layout step
 * needs no window, while OnPaint and its two helpers hold only drawing. SetData has to come before
 * the first ShowAt, because DrawChart indexes label lists that only the layout step fills.
 */
#include "panels/market/picking/starchart/market_thmr_floating_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/floating_frame_messages.h"
#include "gdiplus.h"

namespace {

constexpr int kLeft = 40;
constexpr int kTop = 90;
constexpr int kRight = 505;
constexpr int kBottom = 288;
// Sixteen lines bound fifteen gaps, one per recent day: 40 + 15 * 31 = 505, which is kRight. The
// rows close the same way, 90 + 9 * 22 = 288, which is kBottom, so an edge, a step and a count
// must change together.
constexpr int kColumns = 16;
constexpr int kColumnStep = 31;
constexpr int kRows = 10;
constexpr int kRowStep = 22;
constexpr int kHeatLabelStep = 4;
// Pixels per unit of heat: one label step of 4 times 5.5 gives 22, exactly one row, so the heat
// labels and the heat points agree.
constexpr float kHeatScale = 5.5f;
// Heats from 30 on lie above the chart: their days keep the point without a marker.
constexpr int kHighestHeat = 29;
constexpr int kMarkerHalf = 8;

constexpr DWORD kHeatColor = 0xFFE37B00;
constexpr DWORD kLimitColor = 0xFFFF0042;
constexpr DWORD kGridColor = 0xFF292C3F;
constexpr DWORD kAxisText = 0xFFBCBFC4;
constexpr DWORD kHeaderText = 0xFFE6E6E6;
constexpr DWORD kNameText = 0xFFF4F636;
constexpr DWORD kMarkerText = 0xFFFFFFFF;
// Font ids of the layout.
constexpr int kNameFont = 1;
constexpr int kHeaderFont = 2;
constexpr int kAxisFont = 3;

constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER;

RECT Square(POINT at) { return RECT{at.x - kMarkerHalf, at.y - kMarkerHalf, at.x + kMarkerHalf, at.y + kMarkerHalf}; }

// Turns a resting point into a marked one. The box is built from the point, so y has to be set
// first; a second call for the same point simply replaces the first.
void Mark(starchart::ThmrPoint& point, int y, int value) {
  point.at.y = y;
  point.marker = true;
  point.box = Square(point.at);
  point.label = std::to_wstring(value);
}

// Returns the first point of that day, or null for a day outside the chart. The pointer aims into
// the vector, so it is used only once both series are filled.
starchart::ThmrPoint* PointOf(std::vector<starchart::ThmrPoint>& points, int32_t day) {
  for (starchart::ThmrPoint& p : points)
    if (p.day == day) return &p;
  return nullptr;
}

void Text(HDC dc, DuiLib::CPaintManagerUI* manager, RECT rc, const std::wstring& text, DWORD color, int font,
          UINT style) {
  DuiLib::CRenderEngine::DrawText(dc, manager, rc, text.c_str(), color, font, style);
}

}  // namespace

namespace starchart {

// Builds the layout in passes: scale the right axis by the largest count, lay every day on the
// bottom line, lift the days that have values, then write the labels. History days that are not in
// recent_days are dropped.
ThmrFloatingLayout LayOutThmrFloating(int32_t day, const std::vector<int32_t>& recent_days, const SectorStarItem& sector,
                                      const std::vector<data_center::StarChartPoint>& history) {
  ThmrFloatingLayout out;
  int largest = sector.limitUpCount;
  for (const data_center::StarChartPoint& h : history) largest = std::max(largest, h.third);
  // Eight steps must reach the largest count, so an eighth of it is rounded up. With 20 the step
  // is 3, the axis runs from 24 down to 0 and the scale is 22 / 3 pixels per stock.
  out.limit_step = static_cast<int>(std::ceil(largest * 0.125));
  // No stock at the upper limit on any day: the axis reads 0 throughout and nothing is scaled.
  out.limit_scale = out.limit_step > 0 ? static_cast<float>(kRowStep) / static_cast<float>(out.limit_step) : 0.0f;

  for (size_t i = 0; i < recent_days.size(); ++i) {
    ThmrPoint point;
    point.day = recent_days[i];
    // 15 is about half a column, which puts a day in the middle of its gap: the first at x = 55,
    // the fifteenth at 489.
    point.at.x = kLeft + 15 + static_cast<int>(i) * kColumnStep;
    // Days without a value rest 3 pixels higher in the heat series than in the other, so that two
    // flat lines stay apart.
    point.at.y = kBottom - 3;
    out.heat.push_back(point);
    point.at.y = kBottom;
    out.limit.push_back(point);
  }
  // Heat 1 lies on the second line from the top and larger values lie lower: heat 5 gives 112 + 22
  // = 134, heat 29 gives 112 + 154 = 266.
  const auto heat_y = [](int heat) { return kTop + kRowStep + static_cast<int>((heat - 1) * kHeatScale); };
  // Counts grow upwards from the bottom line. With a step of 3, a count of 20 gives 288 - 146 =
  // 142, between the labels 21 at 134 and 18 at 156.
  const auto limit_y = [&out](int count) { return kBottom - static_cast<int>(count * out.limit_scale); };
  for (const data_center::StarChartPoint& h : history) {
    if (h.second <= kHighestHeat)
      if (ThmrPoint* p = PointOf(out.heat, h.first)) Mark(*p, heat_y(h.second), h.second);
    if (h.third > 0)
      if (ThmrPoint* p = PointOf(out.limit, h.first)) Mark(*p, limit_y(h.third), h.third);
  }
  // The shown day's own values stand over its history entry.
  if (!recent_days.empty() && recent_days.back() == day) {
    if (sector.heat <= kHighestHeat) Mark(out.heat.back(), heat_y(sector.heat), sector.heat);
    if (sector.limitUpCount > 0) Mark(out.limit.back(), limit_y(sector.limitUpCount), sector.limitUpCount);
  }

  for (int i = 0; i < kColumns; i += 2) {
    // Eight labels are made even when fewer days are known, since DrawChart reads all eight; a
    // missing day reads 00-00. Day 20240315 splits into 3 and 15 and reads 03-15.
    const int32_t d = static_cast<size_t>(i) < recent_days.size() ? recent_days[static_cast<size_t>(i)] : 0;
    wchar_t buf[16];
    std::swprintf(buf, 16, L"%02d-%02d", d / 100 % 100, d % 100);
    out.date_labels.push_back(buf);
  }
  for (int j = 0; j < kRows; ++j) {
    // The top line carries the axis title instead of a number, so values start at the second line:
    // 1, 5, 9 and so on to 33 on the left, 8 steps down to 0 on the right.
    out.left_labels.push_back(j == 0 ? L"热度" : std::to_wstring(kHeatLabelStep * (j - 1) + 1));
    out.right_labels.push_back(j == 0 ? L"涨停" : std::to_wstring(8 * out.limit_step - (j - 1) * out.limit_step));
  }
  return out;
}

}  // namespace starchart

MarketThmrFloatingFrame::MarketThmrFloatingFrame(HWND parent) : parent_(parent) {
  Create(parent, kClassName, WS_CHILD, WS_EX_NOACTIVATE, 0, 0, kWidth, kHeight);
}

DuiLib::CDuiString MarketThmrFloatingFrame::GetSkinFile() {
  return L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_thmr_floating_frame.xml";
}

void MarketThmrFloatingFrame::SetData(int32_t day, const std::vector<int32_t>& recent_days, const SectorStarItem& sector,
                                      const std::vector<data_center::StarChartPoint>& history) {
  day_ = day;
  recent_days_ = recent_days;
  sector_ = sector;
  history_ = history;
  layout_ = starchart::LayOutThmrFloating(day_, recent_days_, sector_, history_);
  // No erase is asked for, because OnPaint fills the whole window itself.
  if (IsWindow(m_hWnd)) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void MarketThmrFloatingFrame::ShowAt(int x, int y) {
  if (!IsWindow(m_hWnd)) return;
  ::ShowWindow(m_hWnd, SW_HIDE);
  MoveWindow(m_hWnd, x, y, kWidth, kHeight, TRUE);
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  InvalidateRect(m_hWnd, nullptr, FALSE);
}

void MarketThmrFloatingFrame::Hide() {
  if (IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
}

bool MarketThmrFloatingFrame::IsShown() const { return IsWindow(m_hWnd) && IsWindowVisible(m_hWnd); }

// WM_PAINT ends here, so the base class does not paint over the chart. Other messages go first to
// the shared floating frame handler, which can call Hide, and reach the base only if it leaves
// them.
LRESULT MarketThmrFloatingFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_PAINT) {
    OnPaint();
    return 0;
  }
  LRESULT result = 0;
  if (duilib_base::HandleFloatingFrameMessage(m_hWnd, parent_, uMsg, wParam, lParam, [this] { Hide(); }, result))
    return result;
  return FrameBase::HandleMessage(uMsg, wParam, lParam);
}

void MarketThmrFloatingFrame::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hWnd, &ps);
  HBRUSH brush = CreateSolidBrush(RGB(0x1D, 0x20, 0x2C));
  HGDIOBJ old_brush = SelectObject(dc, brush);
  Rectangle(dc, 0, 0, kWidth, kHeight);
  // The old brush goes back before the delete, because GDI does not free an object that is still
  // selected into a device context.
  SelectObject(dc, old_brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  DrawHeader(dc);
  DrawChart(dc);
  EndPaint(m_hWnd, &ps);
}

void MarketThmrFloatingFrame::DrawHeader(HDC dc) {
  {
    // The block ends the GDI+ object before the GDI text calls below use the same device context.
    Gdiplus::Graphics g(dc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::SolidBrush heat{Gdiplus::Color(kHeatColor)};
    Gdiplus::SolidBrush limit{Gdiplus::Color(kLimitColor)};
    g.FillEllipse(&heat, 277.0f, 44.0f, 10.0f, 10.0f);
    g.FillEllipse(&limit, 370.0f, 44.0f, 10.0f, 10.0f);
  }
  DuiLib::CPaintManagerUI* pm = &m_PaintManager;
  Text(dc, pm, RECT{27, 16, 170, 36}, sector_.sectorName, kNameText, kNameFont, kLine);
  Text(dc, pm, RECT{27, 42, 60, 60}, L"涨幅", kHeaderText, kHeaderFont, kLine);
  Text(dc, pm, RECT{292, 42, 360, 60}, L"热度 " + std::to_wstring(sector_.heat), kHeaderText, kHeaderFont, kLine);
  Text(dc, pm, RECT{385, 42, 460, 60}, L"涨停数 " + std::to_wstring(sector_.limitUpCount), kHeaderText, kHeaderFont,
       kLine);
  wchar_t change[32];
  // The ratio is in hundredths of a percent: 523 reads 5.23%. The colour is red from 1 up, green
  // below 0 and grey between.
  std::swprintf(change, 32, L"%.2f%%", sector_.changeRatio / 100.0);
  const DWORD color = sector_.changeRatio >= 1 ? 0xFFBF2128 : sector_.changeRatio < 0 ? 0xFF00E33F : 0xFFBABABA;
  Text(dc, pm, RECT{62, 42, 120, 60}, change, color, kHeaderFont, kLine);
}

// Paints back to front: grid and axis labels, then the heat series, then the upper-limit series,
// which therefore covers heat where they meet.
void MarketThmrFloatingFrame::DrawChart(HDC dc) {
  DuiLib::CPaintManagerUI* pm = &m_PaintManager;
  for (int i = 0; i < kColumns; ++i) {
    const int x = kLeft + i * kColumnStep;
    DuiLib::CRenderEngine::DrawLine(dc, RECT{x, kTop, x, kBottom}, 1, kGridColor);
    if (i % 2 == 0)
      Text(dc, pm, RECT{x, 293, x + 40, 313}, layout_.date_labels[static_cast<size_t>(i / 2)], kAxisText, kAxisFont,
           kLine);
  }
  for (int j = 0; j < kRows; ++j) {
    const int y = kTop + j * kRowStep;
    DuiLib::CRenderEngine::DrawLine(dc, RECT{kLeft, y, kRight, y}, 1, kGridColor);
    Text(dc, pm, RECT{0, y - 8, kLeft - 5, y + 8}, layout_.left_labels[static_cast<size_t>(j)], kAxisText, kAxisFont,
         kLine | DT_RIGHT);
    Text(dc, pm, RECT{kRight + 5, y - 8, kRight + 30, y + 8}, layout_.right_labels[static_cast<size_t>(j)], kAxisText,
         kAxisFont, kLine);
  }
  for (const auto* series : {&layout_.heat, &layout_.limit}) {
    const DWORD color = series == &layout_.heat ? kHeatColor : kLimitColor;
    if (series->empty()) continue;
    {
      Gdiplus::Graphics g(dc);
      g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
      std::vector<Gdiplus::Point> points;
      points.reserve(series->size());
      for (const starchart::ThmrPoint& p : *series) points.emplace_back(static_cast<INT>(p.at.x), static_cast<INT>(p.at.y));
      Gdiplus::Pen pen(Gdiplus::Color(color), 2.0f);
      // DrawLines needs at least two points; a single day still gets its dot.
      if (points.size() > 1) g.DrawLines(&pen, points.data(), static_cast<INT>(points.size()));
      Gdiplus::SolidBrush dot{Gdiplus::Color(color)};
      for (const starchart::ThmrPoint& p : *series)
        if (p.marker)
          g.FillEllipse(&dot, static_cast<Gdiplus::REAL>(p.box.left), static_cast<Gdiplus::REAL>(p.box.top),
                        static_cast<Gdiplus::REAL>(p.box.right - p.box.left),
                        static_cast<Gdiplus::REAL>(p.box.bottom - p.box.top));
    }
    // The numbers come after the GDI+ block has closed, so they lie on top of their dots.
    for (const starchart::ThmrPoint& p : *series)
      if (p.marker) Text(dc, pm, p.box, p.label, kMarkerText, kAxisFont, kLine | DT_CENTER);
  }
}
