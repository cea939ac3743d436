/*
 * Draws slanted shapes with GDI+ from the controls' rectangles. The single label fills one
 * four-cornered shape. The segmented bar keeps segments, texts and captions in three lists, which
 * its setters copy and DoPaint combines by index; widths are worked out at each paint from a
 * value's share of the sum. The setters may be called in any order, with redraw true on the last
 * one for a single repaint.
 */
#include "ui/controls/polygon_label_ui.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>

#include "gdiplus.h"
#include "ui/controls/chart_text.h"

namespace {

void Smooth(Gdiplus::Graphics& g) {
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
}

}  // namespace

CPolygonLabelUI::~CPolygonLabelUI() = default;

void CPolygonLabelUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  CLabelUI::SetAttribute(pstrName, pstrValue);
  if (wcscasecmp(pstrName, L"clippadding") == 0) clipPadding_ = charts::ParseFourInts(pstrValue);
}

void CPolygonLabelUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT dirty{};
  if (!IntersectRect(&dirty, &rcPaint, &m_rcItem)) return;
  Gdiplus::Graphics g(hDC);
  Smooth(g);
  const RECT& r = m_rcItem;
  // The top edge is cut on the left and the bottom edge on the right, so both sides lean the same
  // way: a width of 100 with paddings of 10 gives a top from 10 to 100 and a bottom from 0 to 90.
  // The base class is not asked to paint, so the label's own text does not appear.
  const Gdiplus::PointF shape[] = {
      Gdiplus::PointF(static_cast<float>(r.left + clipPadding_.left), static_cast<float>(r.top)),
      Gdiplus::PointF(static_cast<float>(r.left), static_cast<float>(r.bottom)),
      Gdiplus::PointF(static_cast<float>(r.right - clipPadding_.right), static_cast<float>(r.bottom)),
      Gdiplus::PointF(static_cast<float>(r.right), static_cast<float>(r.top))};
  Gdiplus::SolidBrush brush{Gdiplus::Color(GetBkColor())};
  g.FillPolygon(&brush, shape, 4, Gdiplus::FillModeAlternate);
}

CPolygonMultiLabelUI::~CPolygonMultiLabelUI() = default;

const wchar_t* CPolygonMultiLabelUI::GetClass() const { return L"PolygonMultiLabelUI"; }

LPVOID CPolygonMultiLabelUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"PolygonMultiLabel") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

void CPolygonMultiLabelUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
}

void CPolygonMultiLabelUI::SetItems(const std::vector<SegmentItem>& items, bool redraw) {
  segments_ = items;
  if (redraw) Invalidate();
}

void CPolygonMultiLabelUI::SetSegmentTexts(const std::vector<SegmentText>& texts, bool redraw) {
  texts_ = texts;
  if (redraw) Invalidate();
}

void CPolygonMultiLabelUI::SetCaptions(const std::vector<SegmentText>& captions, int offset, bool redraw) {
  captions_ = captions;
  captionOffset_ = offset;
  if (redraw) Invalidate();
}

void CPolygonMultiLabelUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT dirty{};
  if (!IntersectRect(&dirty, &rcPaint, &m_rcItem)) return;
  CControlUI::DoPaint(hDC, rcPaint);
  const int n = static_cast<int>(segments_.size());
  double sum = 0;
  for (const auto& s : segments_) sum += s.value;
  // Shares need a positive sum, and the negated test also stops a NaN. The bitmap below needs a
  // positive size.
  if (n == 0 || !(sum > 0) || rcPaint.right <= 0 || rcPaint.bottom <= 0) return;

  // Composed off-screen and copied in one operation, so the bar never flickers half drawn.
  Gdiplus::Bitmap canvas(rcPaint.right, rcPaint.bottom, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics g(&canvas);
    Smooth(g);
    const RECT& r = m_rcItem;
    // What is left for the segments after n - 1 gaps of 5 pixels: 310 wide with three segments
    // leaves 300, so the values 1, 1 and 2 get 75, 75 and 150 and span 0 to 75, 80 to 155 and 160
    // to 310 along the top.
    const int available = (r.right - r.left) - 5 * n + 5;
    int x = r.left;
    auto draw_text = [&](const SegmentText& t, int w, float left_x, float e, bool caption) {
      LOGFONTW lf{};
      std::unique_ptr<Gdiplus::Font> font;
      if (t.font && GetObjectW(t.font, sizeof lf, &lf)) font = std::make_unique<Gdiplus::Font>(hDC, &lf);
      else font = std::make_unique<Gdiplus::Font>(hDC);
      Gdiplus::RectF bounds;
      g.MeasureString(t.text.c_str(), -1, font.get(), Gdiplus::PointF(0, 0), Gdiplus::StringFormat::GenericTypographic(),
                      &bounds);
      // A text that does not fit is left out whole rather than cut.
      if (std::lround(bounds.Width) >= w) return;
      const float tx = (e - left_x - bounds.Width) * 0.5f + left_x - 4;
      const float ty = caption ? static_cast<float>(r.top - captionOffset_)
                               : r.top - ((r.bottom - r.top) - std::lround(bounds.Height)) * 0.5f + 1;
      Gdiplus::SolidBrush brush{Gdiplus::Color(t.color)};
      g.DrawString(t.text.c_str(), -1, font.get(), Gdiplus::PointF(tx, ty), Gdiplus::StringFormat::GenericTypographic(),
                   &brush);
    };
    for (int i = 0; i < n; ++i) {
      const int w = static_cast<int>(segments_[i].value / sum * available);
      const int e = x + w;
      // Inner edges lean 5 pixels to the left at the bottom while the two ends of the bar stay
      // upright. The max keeps a first segment narrower than 5 from reaching past the bar's left
      // edge.
      const int bottom_left = i > 0 ? x - 5 : x;
      const int bottom_right = i < n - 1 ? std::max(static_cast<int>(r.left), e - 5) : e;
      const Gdiplus::PointF shape[] = {Gdiplus::PointF(static_cast<float>(x), static_cast<float>(r.top)),
                                       Gdiplus::PointF(static_cast<float>(bottom_left), static_cast<float>(r.bottom)),
                                       Gdiplus::PointF(static_cast<float>(bottom_right), static_cast<float>(r.bottom)),
                                       Gdiplus::PointF(static_cast<float>(e), static_cast<float>(r.top))};
      Gdiplus::SolidBrush brush{Gdiplus::Color(segments_[i].color)};
      g.FillPolygon(&brush, shape, 4, Gdiplus::FillModeAlternate);
      // Texts are matched by index, so a list of another length is ignored, for instance while new
      // segments wait for their texts.
      if (static_cast<int>(texts_.size()) == n) draw_text(texts_[i], w, static_cast<float>(bottom_left), static_cast<float>(e), false);
      if (static_cast<int>(captions_.size()) == n)
        draw_text(captions_[i], w, static_cast<float>(bottom_left), static_cast<float>(e), true);
      x = e + 5;
    }
  }
  // Pixels not drawn on stay transparent, so the control's own background shows between the
  // segments.
  Gdiplus::Graphics out(hDC);
  out.DrawImage(&canvas, 0, 0);
}
