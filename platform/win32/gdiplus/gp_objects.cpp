// GDI+ value objects: start-up, pens, gradient brushes, font families, fonts and string formats.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <gdiplus.h>

namespace Gdiplus {

// Fills in the plain value objects that drawing code reads: gradient axes, pen colours and dashes,
// family names and fonts. The font constructors reduce their input to a family, size, unit and
// style; PixelSize turns size and unit into pixels, and GetHeight and ToLogFont build on that. The
// generic families and formats are shared instances made on first use, so callers must not delete
// them. Start-up just checks its pointers and hands out the token 1; nothing else here looks at
// it.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
  if (!token || !input) return InvalidParameter;
  *token = 1;
  return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

LinearGradientBrush::LinearGradientBrush(const RectF& r, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : c1_(c1), c2_(c2) {
  // The rectangle becomes an axis from p1_ to p2_. For X 10, Y 0, Width 100, Height 40 the
  // backward diagonal runs from (110, 0) to (10, 40); an unlisted mode value falls back to
  // horizontal.
  switch (mode) {
    case LinearGradientModeVertical:
      p1_ = PointF(r.X, r.Y);
      p2_ = PointF(r.X, r.Y + r.Height);
      break;
    case LinearGradientModeForwardDiagonal:
      p1_ = PointF(r.X, r.Y);
      p2_ = PointF(r.X + r.Width, r.Y + r.Height);
      break;
    case LinearGradientModeBackwardDiagonal:
      p1_ = PointF(r.X + r.Width, r.Y);
      p2_ = PointF(r.X, r.Y + r.Height);
      break;
    default:
      p1_ = PointF(r.X, r.Y);
      p2_ = PointF(r.X + r.Width, r.Y);
      break;
  }
}

// A null brush fails both casts and leaves the default colour, opaque black. A gradient
// contributes just its first colour.
Pen::Pen(const Brush* brush, REAL width) : width_(width) {
  if (auto* solid = dynamic_cast<const SolidBrush*>(brush)) {
    solid->GetColor(&color_);
  } else if (auto* grad = dynamic_cast<const LinearGradientBrush*>(brush)) {
    Color cs[2];
    grad->GetLinearColors(cs);
    color_ = cs[0];
  }
}

Status Pen::SetDashPattern(const REAL* pattern, INT count) {
  if (!pattern || count <= 0 || count > 64) return InvalidParameter;
  for (INT i = 0; i < count; ++i) {
    // The negated test refuses NaN along with zero and negatives. Nothing is stored until the
    // whole pattern has passed, so a refused call leaves the pen as it was.
    if (!(pattern[i] > 0)) return InvalidParameter;
  }
  pattern_.assign(pattern, pattern + count);
  dash_ = DashStyleCustom;
  return Ok;
}

std::vector<REAL> Pen::DashLengths() const {
  switch (dash_) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    // Empty, and so solid, if the custom style was set without a pattern ever being given.
    case DashStyleCustom: return pattern_;
    default: return {};
  }
}

FontFamily::FontFamily(const WCHAR* name, void*) : name_(name ? name : L"") {}

Status FontFamily::GetFamilyName(WCHAR name[LF_FACESIZE], LANGID) const {
  if (!name) return InvalidParameter;
  size_t n = std::min<size_t>(name_.size(), LF_FACESIZE - 1);
  wmemcpy(name, name_.c_str(), n);
  name[n] = 0;
  return Ok;
}

const FontFamily* FontFamily::GenericSansSerif() {
  static const FontFamily* f = new FontFamily(L"Microsoft YaHei");
  return f;
}

const FontFamily* FontFamily::GenericSerif() {
  static const FontFamily* f = new FontFamily(L"SimSun");
  return f;
}

namespace {
INT StyleOf(const LOGFONTW& lf) {
  INT s = FontStyleRegular;
  if (lf.lfWeight >= FW_SEMIBOLD) s |= FontStyleBold;
  if (lf.lfItalic) s |= FontStyleItalic;
  if (lf.lfUnderline) s |= FontStyleUnderline;
  if (lf.lfStrikeOut) s |= FontStyleStrikeout;
  return s;
}
}  // namespace

Font::Font(HDC dc) : Font(dc, static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT))) {}

Font::Font(HDC dc, HFONT font) {
  LOGFONTW lf{};
  if (!font || !GetObjectW(font, sizeof lf, &lf)) {
    lf.lfHeight = -12;
    wcscpy(lf.lfFaceName, L"Microsoft YaHei");
  }
  *this = Font(dc, &lf);
}

// A positive height counts as 1.12 em, the ratio GetHeight also uses: 28 gives 25. Zero or a null
// lf gives 12.
Font::Font(HDC, const LOGFONTW* lf) {
  LOGFONTW l{};
  if (lf) l = *lf;
  family_ = l.lfFaceName;
  // A GDI height: negative = em size in px, positive = cell height.
  size_ = l.lfHeight < 0 ? static_cast<REAL>(-l.lfHeight)
          : l.lfHeight > 0 ? static_cast<REAL>(l.lfHeight) * 100 / 112
                           : 12.0f;
  unit_ = UnitPixel;
  style_ = StyleOf(l);
}

Font::Font(const WCHAR* family, REAL em_size, INT style, Unit unit, void*)
    : family_(family ? family : L""), size_(em_size), style_(style), unit_(unit) {}

Font::Font(const FontFamily* family, REAL em_size, INT style, Unit unit)
    : family_(family ? family->name() : L""), size_(em_size), style_(style), unit_(unit) {}

Status Font::GetFamily(FontFamily* family) const {
  if (!family) return InvalidParameter;
  *family = FontFamily(family_.c_str());
  return Ok;
}

REAL Font::PixelSize() const {
  switch (unit_) {
    case UnitPoint: return size_ * 96.0f / 72.0f;
    case UnitInch: return size_ * 96.0f;
    default: return size_;
  }
}

// A 9 point font is 12 px, so its height at 96 dpi is 13.44.
REAL Font::GetHeight(REAL dpi) const { return PixelSize() * 1.12f * dpi / 96.0f; }

LOGFONTW Font::ToLogFont() const {
  LOGFONTW lf{};
  // Negative marks an em height. The minimum of 1 keeps a tiny font from producing 0, which GDI
  // takes as a request for a default size.
  lf.lfHeight = -std::max(1, static_cast<int>(std::lround(PixelSize())));
  lf.lfWeight = (style_ & FontStyleBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style_ & FontStyleItalic) ? 1 : 0;
  lf.lfUnderline = (style_ & FontStyleUnderline) ? 1 : 0;
  lf.lfStrikeOut = (style_ & FontStyleStrikeout) ? 1 : 0;
  // The zeroed struct supplies the terminator when a long name is cut.
  wcsncpy(lf.lfFaceName, family_.c_str(), LF_FACESIZE - 1);
  return lf;
}

Status Font::GetLogFontW(void*, LOGFONTW* lf) const {
  if (!lf) return InvalidParameter;
  *lf = ToLogFont();
  return Ok;
}

const StringFormat* StringFormat::GenericTypographic() {
  static const StringFormat* f = [] {
    auto* s = new StringFormat(StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
    s->SetTrimming(StringTrimmingNone);
    return s;
  }();
  return f;
}

const StringFormat* StringFormat::GenericDefault() {
  static const StringFormat* f = new StringFormat();
  return f;
}

}  // namespace Gdiplus
