/*
 * Draws a pie from the slices collected by AddItem: each value's share of the sum becomes an
 * angle, and an optional hole in the middle turns the pie into a ring. DoPaint works everything
 * out afresh from the slices and attribute values. AddItem and ClearItems do not ask for a
 * repaint, so a change shows at the next one.
 */
#include "ui/controls/chart_pie_ui.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "gdiplus.h"
#include "ui/controls/chart_text.h"

CChartPieUI::~CChartPieUI() = default;

const wchar_t* CChartPieUI::GetClass() const { return L"ChartPieUI"; }

bool CChartPieUI::AddItem(double value, const wchar_t* label, DWORD color) {
  m_slices.push_back(PieItem{label ? label : L"", value, color});
  return true;
}

bool CChartPieUI::ClearItems() {
  m_slices.clear();
  return true;
}

void CChartPieUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
  const std::wstring name = pstrName;
  auto number = [&] { return static_cast<int>(wcstol(pstrValue, nullptr, 10)); };
  if (name == L"font") m_iFont = number();
  else if (name == L"hollowradius") m_nHollowRadius = number();
  else if (name == L"markheight") m_nMarkHeight = number();
  else if (name == L"markwidth") m_nMarkWidth = number();
  else if (name == L"marktextwidth") m_nMarkTextWidth = number();
  else if (name == L"hollow") m_bHollow = charts::IsTrueText(pstrValue);
  else if (name == L"hollowbkcolor") m_dwHollowBkColor = charts::ParseArgb(pstrValue);
  else if (name == L"spiltcolor") m_dwSplitColor = charts::ParseArgb(pstrValue);
  else if (name == L"bordercolor1") m_dwBorderColor1 = charts::ParseArgb(pstrValue);
  else if (name == L"bordercolor2") m_dwBorderColor2 = charts::ParseArgb(pstrValue);
}

void CChartPieUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT dirty{};
  if (!IntersectRect(&dirty, &rcPaint, &m_rcItem)) return;
  CControlUI::DoPaint(hDC, rcPaint);
  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  const RECT& r = m_rcItem;
  const int side = m_nMarkWidth + m_nMarkTextWidth;
  // The last 4 px are for a 2 px border on both sides. An item of 300 by 200 with a side of 40 and
  // a mark height of 10 leaves 216 by 176, so d is 176 and the circle is centred in the spare
  // width.
  const int avail_w = r.right - r.left - 2 * side - 4;
  const int avail_h = r.bottom - r.top - 2 * m_nMarkHeight - 4;
  const int d = std::min(avail_w, avail_h);
  if (d <= 0) return;
  const int x0 = r.left + side + (avail_w - d) / 2;
  const int y0 = r.top + m_nMarkHeight + (avail_h - d) / 2;
  Gdiplus::SolidBrush border1{Gdiplus::Color(m_dwBorderColor1)};
  Gdiplus::SolidBrush border2{Gdiplus::Color(m_dwBorderColor2)};
  g.FillEllipse(&border1, x0, y0, d + 4, d + 4);
  // One pixel further in than the first ellipse, as the pie is again, so both border colours stay
  // visible as thin rings.
  g.FillEllipse(&border2, x0 + 1, y0 + 1, d + 2, d + 2);

  double sum = 0;
  for (const auto& s : m_slices) sum += s.value;
  // Shares of a total of zero or less mean nothing: the border alone is drawn.
  if (sum <= 0) return;
  // GDI+ measures angles clockwise from the x axis, so -90 starts at twelve o'clock; 25 out of 100
  // then sweeps 90 degrees to three o'clock.
  float start = -90.0f;
  for (const auto& s : m_slices) {
    const float sweep = static_cast<float>(s.value / sum * 360.0);
    Gdiplus::SolidBrush brush{Gdiplus::Color(s.color)};
    g.FillPie(&brush, static_cast<float>(x0 + 2), static_cast<float>(y0 + 2), static_cast<float>(d),
              static_cast<float>(d), start, sweep);
    start += sweep;
  }
  if (m_bHollow && m_nHollowRadius > 0) {
    const int radius = m_nHollowRadius;
    // Centres the hole: d = 176 and a radius of 50 leave 38 px of ring on both sides.
    const int o = (d - 2 * radius) / 2;
    Gdiplus::SolidBrush hole{Gdiplus::Color(m_dwHollowBkColor)};
    g.FillEllipse(&border1, x0 + 2 + o - 1, y0 + 2 + o - 1, 2 * radius + 2, 2 * radius + 2);
    g.FillEllipse(&hole, x0 + 2 + o, y0 + 2 + o, 2 * radius, 2 * radius);
  }
}
