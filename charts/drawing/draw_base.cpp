/*
 * Keeps a drawing object's anchor points as time and price, and turns them into pixels through the
 * store's owner whenever they are drawn, hit-tested or moved. Edits go the other way, from pixels
 * back to time and price, and are dropped when they leave the store's region. Serialize saves and
 * restores the style and points as text records, whose order must be the same in both directions.
 * The line and label helpers draw in the object's colour and put back what they selected into the
 * DC.
 */
#include "charts/drawing/draw_base.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "charts/drawing/data_keep.h"
#include "charts/drawing/draw_obj_mgr.h"
#include "win32/wingdi.h"

namespace {

// Leading sign and digits, as the C conversions read them; 0 when there are none.
int64_t LeadingInteger(const wchar_t* text) {
  const wchar_t* p = text;
  while (*p == L' ' || *p == L'\t') ++p;
  bool negative = false;
  // Either sign is stepped over, but only a minus sets the flag.
  if (*p == L'-' || *p == L'+') negative = *p++ == L'-';
  uint64_t v = 0;
  while (*p >= L'0' && *p <= L'9') {
    // Digits that could push v * 10 + 9 past 64 bits are stepped over without being added, so v
    // cannot wrap.
    if (v < (UINT64_MAX - 9) / 10) v = v * 10 + static_cast<uint64_t>(*p - L'0');
    ++p;
  }
  // The cap keeps both the cast to signed and the negation in range.
  if (v > static_cast<uint64_t>(INT64_MAX)) v = static_cast<uint64_t>(INT64_MAX);
  return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

}  // namespace

CDrawBase::CDrawBase() = default;
CDrawBase::~CDrawBase() = default;

bool CDrawBase::ReadInt(IDataKeep& file, int32_t* value) {
  int64_t v = 0;
  if (!ReadInt64(file, &v)) return false;
  *value = static_cast<int32_t>(static_cast<uint32_t>(v));  // "%d" of a COLORREF wraps
  return true;
}

// Fails only when the record cannot be read, and then leaves `value` alone. A record without
// leading digits counts as 0.
bool CDrawBase::ReadInt64(IDataKeep& file, int64_t* value) {
  wchar_t buf[kNumberChars];
  if (!file.ReadRecord(buf, kNumberChars)) return false;
  *value = LeadingInteger(buf);
  return true;
}

bool CDrawBase::ReadDouble(IDataKeep& file, double* value) {
  wchar_t buf[kNumberChars];
  if (!file.ReadRecord(buf, kNumberChars)) return false;
  // wcstod also accepts "inf" and "nan" and overflows to infinity; such values become 0 so that
  // they never reach the coordinate conversions.
  const double v = std::wcstod(buf, nullptr);
  *value = std::isfinite(v) ? v : 0;
  return true;
}

bool CDrawBase::WriteInt(IDataKeep& file, int64_t value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%" PRId64, value);
  return file.WriteRecord(std::wstring(buf, buf + std::strlen(buf)));
}

bool CDrawBase::WriteDouble(IDataKeep& file, double value) {
  // Room for the largest double: 309 digits, sign, point, six decimals and the terminator need 318
  // characters.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%f", value);  // LC_NUMERIC stays "C" in this program
  return file.WriteRecord(std::wstring(buf, buf + std::strlen(buf)));
}

bool CDrawBase::Serialize(IDataKeep& file, bool write) {
  if (write) {
    // The count is clamped before it is written, so it matches the point records that follow and
    // passes the range check on reading. A count of -1 is saved as 0.
    const int n = m_count < 0 ? 0 : (m_count > kMaxPoints ? kMaxPoints : m_count);
    // The colour goes out as a signed number: 0xFFFFFFFF is written as -1, and the casts on
    // reading restore it.
    bool ok = WriteInt(file, static_cast<int32_t>(m_color)) && WriteInt(file, m_width) && WriteInt(file, m_type) &&
              WriteInt(file, n);
    for (int i = 0; ok && i < n; ++i) ok = WriteInt(file, m_points[i].time) && WriteDouble(file, m_points[i].price);
    return ok;
  }
  int32_t colour = 0, width = 0, type = 0, n = 0;
  if (!ReadInt(file, &colour) || !ReadInt(file, &width) || !ReadInt(file, &type) || !ReadInt(file, &n)) return false;
  // Checked before any member changes, because the count bounds the writes into m_points. A
  // failure among the points comes later, when style and count are already replaced.
  if (n < 0 || n > kMaxPoints) return false;
  m_color = static_cast<COLORREF>(colour);
  m_width = width;
  m_type = type;
  m_count = n;
  for (int i = 0; i < n; ++i) {
    if (!ReadInt64(file, &m_points[i].time) || !ReadDouble(file, &m_points[i].price)) return false;
  }
  return true;
}

// One point with a negative coordinate is enough, unless that axis is allowed to run off. Points
// whose time is not positive are skipped, here as in drawing and hit-testing.
bool CDrawBase::IsOffChart(CDrawObjMgr& store) {
  IRectMapData* owner = store.owner();
  if (owner == nullptr) return true;
  for (int i = 0; i < m_count && i < kMaxPoints; ++i) {
    if (m_points[i].time <= 0) continue;
    if (owner->TimeToX(m_points[i].time) < 0 && !m_allowOffX) return true;
    if (owner->PriceToY(m_points[i].price) < 0 && !m_allowOffY) return true;
  }
  return false;
}

void CDrawBase::DrawAnchors(HDC hdc, CDrawObjMgr& store) {
  IRectMapData* owner = store.owner();
  if (hdc == nullptr || owner == nullptr) return;
  for (int i = 0; i < m_count && i < kMaxPoints; ++i) {
    if (m_points[i].time <= 0) continue;
    const int x = owner->TimeToX(m_points[i].time);
    const int y = owner->PriceToY(m_points[i].price);
    // Inverting shows on any background, and a second call at the same place restores the pixels.
    // For an anchor at (100, 50) the square covers 97-102 by 47-52.
    PatBlt(hdc, x - 3, y - 3, 6, 6, DSTINVERT);
  }
}

int CDrawBase::HitAnchor(const POINT& pt, CDrawObjMgr& store) {
  IRectMapData* owner = store.owner();
  if (owner == nullptr) return -1;
  for (int i = 0; i < m_count && i < kMaxPoints; ++i) {
    if (m_points[i].time <= 0) continue;
    const double dx = owner->TimeToX(m_points[i].time) - pt.x;
    const double dy = owner->PriceToY(m_points[i].price) - pt.y;
    // The radius is inclusive, and the lowest index wins where anchors overlap. Offsets of 3 and 5
    // give about 5.8 and hit; 5 and 4 give about 6.4 and miss.
    if (std::sqrt(dx * dx + dy * dy) <= 6) return i;
  }
  return -1;
}

void CDrawBase::MoveBy(const POINT& offset, CDrawObjMgr& store) {
  IRectMapData* owner = store.owner();
  if (owner == nullptr) return;
  const RECT& r = store.region();
  // New positions are collected here first, so a point that leaves the region or has no valid time
  // cancels the whole move and the shape is not distorted. The borders count as outside: with
  // right at 500, x 499 passes and 500 does not.
  TimePricePoint moved[kMaxPoints];
  const int n = m_count < kMaxPoints ? m_count : kMaxPoints;
  for (int i = 0; i < n; ++i) {
    const int x = owner->TimeToX(m_points[i].time) + offset.x;
    const int y = owner->PriceToY(m_points[i].price) + offset.y;
    if (!(r.left < x && x < r.right && r.top < y && y < r.bottom)) return;
    const int64_t t = owner->XToTime(x);
    if (t <= 0) return;
    moved[i] = TimePricePoint{t, owner->YToPrice(y)};
  }
  for (int i = 0; i < n; ++i) m_points[i] = moved[i];
}

void CDrawBase::SetPoint(const POINT& pt, int index, CDrawObjMgr& store) {
  IRectMapData* owner = store.owner();
  // The index is checked against GetPointCount() as well as the array size; m_count itself is not
  // changed here.
  if (owner == nullptr || index < 0 || index >= GetPointCount() || index >= kMaxPoints) return;
  const RECT& r = store.region();
  if (!(r.left < pt.x && pt.x < r.right && r.top < pt.y && pt.y < r.bottom)) return;
  const int64_t t = owner->XToTime(pt.x);
  if (t <= 0) return;
  m_points[index] = TimePricePoint{t, owner->YToPrice(pt.y)};
}

void CDrawBase::DrawStyledLine(HDC hdc, const POINT& a, const POINT& b, int style) {
  if (hdc == nullptr) return;
  // GDI draws dashed and dotted cosmetic pens only at width 1, so m_width applies to solid lines
  // alone.
  HPEN pen = CreatePen(style, style == PS_SOLID ? m_width : 1, m_color);
  HGDIOBJ old = SelectObject(hdc, pen);
  MoveToEx(hdc, a.x, a.y, nullptr);
  LineTo(hdc, b.x, b.y);
  // The old pen goes back first, since a pen still selected into a DC must not be deleted.
  SelectObject(hdc, old);
  DeleteObject(pen);
}

void CDrawBase::DrawLabel(HDC hdc, int x, int y, const std::wstring& text) {
  if (hdc == nullptr) return;
  HFONT font = CreateFontW(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
  HGDIOBJ old_font = SelectObject(hdc, font);
  const int old_mode = SetBkMode(hdc, TRANSPARENT);
  const COLORREF old_colour = SetTextColor(hdc, m_color);
  // The alignment is not set here, so the DC's current one decides which corner of the text (x, y)
  // is.
  TextOutW(hdc, x, y, text.c_str(), static_cast<int>(text.size()));
  SetTextColor(hdc, old_colour);
  SetBkMode(hdc, old_mode);
  SelectObject(hdc, old_font);
  DeleteObject(font);
}
