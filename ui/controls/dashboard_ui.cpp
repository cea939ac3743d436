/*
 * Paints a round gauge by stacking filled shapes from the outside in: each smaller one in the
 * background colour covers the middle of the one before, and what stays visible forms the rings.
 * Ticks, numbers, needle, hub and caption go on top, so the drawing order is part of the result.
 * Angles are in degrees, clockwise from the right, with 90 pointing straight down. Each paint
 * works out all sizes again from the control's rectangle and leaves the face radius and needle
 * angle behind for tests.
 */
#include "ui/controls/dashboard_ui.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

#include "gdiplus.h"
#include "ui/controls/chart_text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Degrees grow clockwise because y grows downwards, which matches FillPie on a circle. 130 has a
// negative cosine and a positive sine, so it lies at the lower left.
Gdiplus::PointF OnEllipse(float cx, float cy, float rx, float ry, double degrees) {
  const double a = degrees * kPi / 180.0;
  return Gdiplus::PointF(static_cast<float>(cx + rx * std::cos(a)), static_cast<float>(cy + ry * std::sin(a)));
}

// Takes `by` off each side, so the centre stays put and nested circles remain concentric. Nothing
// stops the size from going below zero when the inset is too large.
Gdiplus::RectF Inset(const Gdiplus::RectF& r, float by) {
  return Gdiplus::RectF(r.X + by, r.Y + by, r.Width - 2 * by, r.Height - 2 * by);
}

}  // namespace

CDashboardUI::CDashboardUI() { m_iFont = 0; }
CDashboardUI::~CDashboardUI() = default;

const wchar_t* CDashboardUI::GetClass() const { return L"DashboardUI"; }

LPVOID CDashboardUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Dashboard") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

void CDashboardUI::SetPos(RECT rc, bool bNeedInvalidate) { CControlUI::SetPos(rc, bNeedInvalidate); }

void CDashboardUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CDashboardUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT dirty{};
  if (!IntersectRect(&dirty, &rcPaint, &m_rcItem)) return;
  const DWORD bk = GetBkColor();
  DuiLib::CRenderEngine::DrawColor(hDC, m_rcItem, bk);
  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);

  const int width = m_rcItem.right - m_rcItem.left;
  const int height = m_rcItem.bottom - m_rcItem.top;
  const int R = std::min(width, height) / 2;
  if (R <= 0) return;
  const float cx = static_cast<float>(m_rcItem.left + width / 2);
  const float cy = static_cast<float>(m_rcItem.top + height / 2);
  const Gdiplus::RectF square(cx - R, cy - R, 2.0f * R, 2.0f * R);
  // Each gap is counted to both sides of straight down. The defaults give a ring from 129 over 282
  // degrees and a dial from 130 over 280.
  const float ring_start = 90.0f + ringGap_, ring_sweep = 360.0f - 2 * ringGap_;
  const float dial_start = 90.0f + dialGap_, dial_sweep = 360.0f - 2 * dialGap_;
  Gdiplus::SolidBrush ring{Gdiplus::Color(ringColor_)};
  Gdiplus::SolidBrush back{Gdiplus::Color(bk)};

  g.FillPie(&ring, square, ring_start, ring_sweep);
  // This pie starts one degree later and ends one degree earlier than the ring, so a thin line
  // also closes both ends of the band. Covering the middle this way needs an opaque background
  // colour.
  g.FillPie(&back, Inset(square, static_cast<float>(edgeWidth_)), dial_start, dial_sweep);

  // The colour arc: green on the left through yellow at the top to red on the right.
  const Gdiplus::RectF arc = Inset(square, static_cast<float>(ringWidth_));
  const float half = arc.Width / 2 + 1;
  Gdiplus::LinearGradientBrush left(Gdiplus::RectF(arc.X, arc.Y, half, arc.Height), Gdiplus::Color(0xFFFFC75C),
                                    Gdiplus::Color(0xFF0FFF75), Gdiplus::LinearGradientModeVertical);
  Gdiplus::LinearGradientBrush right(Gdiplus::RectF(arc.X + arc.Width / 2, arc.Y, half, arc.Height),
                                     Gdiplus::Color(0xFFFFC75C), Gdiplus::Color(0xFFFF0000),
                                     Gdiplus::LinearGradientModeVertical);
  // The halves meet at the top: 130 + 140 = 270, and 270 + 140 = 410, which is 50 degrees, the
  // right end of the dial.
  g.FillPie(&left, arc, dial_start, 180.0f - dialGap_);
  g.FillPie(&right, arc, 270.0f, 180.0f - dialGap_);
  const Gdiplus::RectF inner = Inset(arc, static_cast<float>(arcWidth_));
  g.FillPie(&back, inner, dial_start, dial_sweep);

  const Gdiplus::RectF rim = Inset(inner, static_cast<float>(tickInset_));
  g.FillPie(&ring, rim, ring_start, ring_sweep);
  const Gdiplus::RectF face = Inset(rim, static_cast<float>(edgeWidth_));
  g.FillEllipse(&back, face);
  const float wf = face.Width, hf = face.Height;
  // For a 200-pixel square the insets leave 200 - 20 - 20 - 22 - 4 = 134, so r is 67.
  const int r = static_cast<int>(wf) / 2;
  faceRadius_ = r;

  // Whole degrees per major tick: 280 / 10 = 28, with 5.6 between minor ones. A sweep that is not
  // a multiple of 10 would end the ticks short of the arc, while the needle uses the full sweep.
  const int major = static_cast<int>(dial_sweep) / 10;
  const double minor = major / 5.0;
  Gdiplus::Pen major_pen(Gdiplus::Color(tickColor_), 2);
  Gdiplus::Pen minor_pen(Gdiplus::Color(tickColor_), 1);
  Gdiplus::Font number_font(L"微软雅黑", 14, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::SolidBrush number_brush{Gdiplus::Color(tickLabelColor_)};
  Gdiplus::StringFormat number_format;
  number_format.SetAlignment(Gdiplus::StringAlignmentNear);
  number_format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  for (int i = 0; i <= 10; ++i) {
    const double a = dial_start + i * major;
    g.DrawLine(&major_pen, OnEllipse(cx, cy, wf / 2 - tickInset_, hf / 2 - tickInset_, a), OnEllipse(cx, cy, wf / 2, hf / 2, a));
    if (i < 10) {
      for (int j = 1; j <= 4; ++j) {
        const double m = a + j * minor;
        g.DrawLine(&minor_pen, OnEllipse(cx, cy, wf / 2 - minorTickLength_, hf / 2 - minorTickLength_, m),
                   OnEllipse(cx, cy, wf / 2, hf / 2, m));
      }
    }
    // Small faces have no room for every number: only the odd ones are written.
    if (r >= 50 || i % 2 == 1) {
      const std::wstring text = std::to_wstring(static_cast<int>(std::lround(maxValue_ / 10 * i)));
      const float text_width = charts::MeasureStringByPath(number_font, nullptr, text).Width;
      Gdiplus::PointF anchor = OnEllipse(cx, cy, wf / 2 - tickInset_ - 10, hf / 2 - tickInset_ - 10, a);
      // The text starts at its anchor, so it is pulled left more with each tick: not at all for
      // tick 0, by 10/11 of its width for tick 10. That keeps the right-hand numbers inside the
      // face.
      anchor.X -= text_width * i / 11.0f;
      g.DrawString(text.c_str(), -1, &number_font, anchor, &number_format, &number_brush);
    }
  }

  // The needle's zero is fixed at the default start of the dial.
  const int v = std::max(1, static_cast<int>(value_ / maxValue_ * dial_sweep));
  const double angle = 130.0 + v;
  needleAngle_ = static_cast<float>(angle);
  const int c = static_cast<int>(0.9 * r);
  const int b = static_cast<int>(c * 0.1);
  const float tip_radius = static_cast<float>(static_cast<int>(c * 0.8));
  const Gdiplus::PointF tip = OnEllipse(cx, cy, tip_radius, tip_radius, angle);
  // needleWidth_ is an angle, not pixels: the two base points lie 50 degrees to either side of the
  // needle, on a small circle around the centre.
  const Gdiplus::PointF base1 = OnEllipse(cx, cy, static_cast<float>(b), static_cast<float>(b), angle - needleWidth_ / 2.0);
  const Gdiplus::PointF base2 = OnEllipse(cx, cy, static_cast<float>(b), static_cast<float>(b), angle + needleWidth_ / 2.0);
  const Gdiplus::PointF centre(cx, cy);
  Gdiplus::SolidBrush needle{Gdiplus::Color(needleColor_)};
  if (needleFilled_) {
    const Gdiplus::PointF polygon[] = {tip, base1, centre, base2, tip};
    g.FillPolygon(&needle, polygon, 5);
  } else {
    Gdiplus::Pen outline(Gdiplus::Color(needleColor_), 3);
    g.DrawLine(&outline, centre, base1);
    g.DrawLine(&outline, centre, base2);
    g.DrawLine(&outline, base1, tip);
    g.DrawLine(&outline, base2, tip);
  }
  // A face radius below 12 makes c less than 10 and b zero or less, and then there is no disc to
  // fill.
  if (b > 0) g.FillEllipse(&needle, cx - b, cy - b, 2.0f * b, 2.0f * b);
  const float hub = static_cast<float>(0.15 * c);
  Gdiplus::Pen hub_pen(Gdiplus::Color(needleColor_), 2);
  if (hub > 0) g.DrawEllipse(&hub_pen, cx - hub, cy - hub, 2 * hub, 2 * hub);

  // The caption's top corners lie just past the first major tick: 28 * 1.1 + 130 = 160.8 degrees,
  // mirrored for the right side. The cosine is negative there, so adding it gives the left edge.
  const double t = (dial_sweep / 10) * 1.1 + dial_start;
  const double rad = t * kPi / 180.0;
  RECT caption{static_cast<LONG>(cx + r * std::cos(rad)), static_cast<LONG>(cy + (hf / 2) * std::sin(rad)),
               static_cast<LONG>(cx - r * std::cos(rad)), m_rcItem.bottom};
  if (caption.right - caption.left > c) {
    DuiLib::CRenderEngine::DrawText(hDC, GetManager(), caption, GetText().GetData(), GetTextColor(), GetFont(),
                                    GetTextStyle());
  }
}
