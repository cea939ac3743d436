/*
 * Draws text notes and picture marks that hang on a single anchor, and tests mouse hits against a
 * box around them. A note's box is computed from character counts during Draw and kept for
 * HitTest, while a mark's box comes from a fixed size set together with its type. The note also
 * saves its text after the base class's records, and reading must follow the same order.
 */
#include "charts/drawing/draw_text_image.h"

#include <cstring>
#include <string>
#include <vector>

#include "UIlib.h"
#include "base/text/encoding.h"
#include "charts/drawing/data_keep.h"
#include "charts/drawing/draw_pixels.h"
#include "gdiplus.h"
#include "src/logmgr/fw_log.h"

namespace {

constexpr int kImageToolRising = 55;
constexpr wchar_t kLineBreak = 0x000D;

}  // namespace

// ---- CDrawText ----

CDrawText::CDrawText() {
  // These sizes match the cell that Draw uses for its box, so font and box must change together.
  m_font.lfHeight = kLineHeight;
  m_font.lfWidth = kCharWidth;
  m_font.lfWeight = FW_NORMAL;
  m_font.lfCharSet = DEFAULT_CHARSET;
  std::wcsncpy(m_font.lfFaceName, L"宋体", LF_FACESIZE - 1);
}

int CDrawText::CountWideChars(const std::wstring& line) {
  int n = 0;
  for (wchar_t c : line) {
    // The mask keeps one 16-bit unit, so the split into high and low byte also holds where wchar_t
    // is wider. The first test below covers U+4E00 to U+9FFF.
    const unsigned unit = static_cast<unsigned>(c) & 0xFFFF;
    const unsigned high = unit >> 8, low = unit & 0xFF;
    if ((high >= 0x4E && high <= 0x9F) || low < 0x20) ++n;
  }
  return n;
}

std::vector<std::wstring> CDrawText::SplitLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kLineBreak) continue;
    lines.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  // A text ending in a break gets no extra empty line, but breaks in a row do: "a", break, break,
  // "b" gives "a", an empty line and "b".
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A null hdc skips the painting but still measures the box, so HitTest works after either kind of
// call.
void CDrawText::Draw(HDC hdc, const RECT&, CDrawObjMgr& store) {
  const POINT p = drawing::AnchorPixel(*this, 0, store);
  const std::vector<std::wstring> lines = SplitLines(m_text);
  int widest = 0;
  HFONT font = hdc ? CreateFontIndirectW(&m_font) : nullptr;
  HGDIOBJ old_font = hdc ? SelectObject(hdc, font) : nullptr;
  const int old_mode = hdc ? SetBkMode(hdc, TRANSPARENT) : 0;
  const COLORREF old_colour = hdc ? SetTextColor(hdc, m_color) : 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    const int n = static_cast<int>(lines[k].size());
    // One spare cell is added per line. Two Latin letters and one ideograph make 3 + 1 + 1 = 5
    // cells, or 60 pixels.
    const int cells = n + CountWideChars(lines[k]) + 1;
    if (cells > widest) widest = cells;
    RECT rc{p.x, static_cast<LONG>(p.y + k * kLineHeight), p.x + cells * kCharWidth,
            static_cast<LONG>(p.y + (k + 1) * kLineHeight)};
    if (hdc) DrawTextW(hdc, lines[k].c_str(), n, &rc, DT_SINGLELINE | DT_VCENTER);
  }
  if (hdc) {
    SetTextColor(hdc, old_colour);
    SetBkMode(hdc, old_mode);
    // The old font goes back first, because a GDI font must not be deleted while it is selected
    // into a device context.
    SelectObject(hdc, old_font);
    DeleteObject(font);
  }
  m_boxWidth = widest * kCharWidth;
  m_boxHeight = static_cast<int32_t>(lines.size()) * kLineHeight;
}

bool CDrawText::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  *anchor = HitAnchor(pt, store);
  if (m_boxWidth <= 0 || m_boxHeight <= 0) return false;
  // The anchor is read afresh and only the size is remembered, so a moved note is hit at its new
  // place.
  const POINT p = drawing::AnchorPixel(*this, 0, store);
  return pt.x >= p.x && pt.x <= p.x + m_boxWidth && pt.y >= p.y && pt.y <= p.y + m_boxHeight;
}

bool CDrawText::Serialize(IDataKeep& file, bool write) {
  if (!CDrawBase::Serialize(file, write)) return false;
  // Cutting to one less than the read buffer leaves room for the terminator.
  if (write) return file.WriteRecord(m_text.substr(0, kMaxTextChars));
  std::vector<wchar_t> buf(kTextChars, L'\0');
  if (!file.ReadRecord(buf.data(), buf.size())) return false;
  // The text ends at the first null character, not at the buffer's size. A failed read returns
  // earlier and leaves the old text in place.
  m_text = buf.data();
  return true;
}

// ---- CDrawImage ----

CDrawImage::CDrawImage() = default;
// Defined here because the header only forward-declares Gdiplus::Image, and unique_ptr needs the
// complete type to delete it.
CDrawImage::~CDrawImage() = default;

void CDrawImage::OnTypeSet() {
  const wchar_t* name = m_type == kImageToolRising ? L"draw_layout/images/red.png" : L"draw_layout/images/green.png";
  // Set before loading, so the mark can still be hit when its picture is missing.
  m_placeWidth = 10;
  m_placeHeight = 12;
  std::string bytes;
  if (!DuiLib::CPaintManagerUI::LoadSkinFile(name, &bytes)) {
    fw::log::LogWarning(L"CDrawImage::OnTypeSet picture %s not found", name);
    return;
  }
  Gdiplus::Bitmap* picture = Gdiplus::Bitmap::FromMemory(bytes.data(), bytes.size(), WideToUtf8(name));
  if (picture == nullptr || picture->GetWidth() == 0) {
    delete picture;
    fw::log::LogWarning(L"CDrawImage::OnTypeSet picture %s unreadable", name);
    return;
  }
  // From here on m_picture owns the bitmap; until then each failure path has to delete it.
  m_picture.reset(picture);
}

void CDrawImage::Draw(HDC hdc, const RECT&, CDrawObjMgr& store) {
  if (hdc == nullptr || !m_picture) return;
  const POINT p = drawing::AnchorPixel(*this, 0, store);
  Gdiplus::Graphics graphics(hdc);
  graphics.DrawImage(m_picture.get(), static_cast<INT>(p.x - m_placeWidth / 2), static_cast<INT>(p.y),
                     static_cast<INT>(m_picture->GetWidth()), static_cast<INT>(m_picture->GetHeight()));
}

bool CDrawImage::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  *anchor = -1;
  const POINT p = drawing::AnchorPixel(*this, 0, store);
  // For an anchor at (200, 100) and a 10 x 12 mark, half is 10 and the box spans x 190 to 210 and
  // y 95 to 117.
  const int half = m_placeWidth / 2 + 5;
  return pt.x >= p.x - half && pt.x <= p.x + half && pt.y >= p.y - 5 && pt.y <= p.y + m_placeHeight + 5;
}
