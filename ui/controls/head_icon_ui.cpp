/*
 * Draws a picture clipped to a centred ellipse with a coloured outline around it. Attributes from
 * the layout fill in the image path, size and pen, and PaintBkImage loads the picture from its
 * file again on each paint.
 */
#include "ui/controls/head_icon_ui.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "base/files/app_paths.h"
#include "gdiplus.h"

namespace {

// The error_code overload makes an inaccessible path count as missing instead of throwing.
bool FileExists(const std::wstring& path) {
  std::wstring unix_path = path;
  std::replace(unix_path.begin(), unix_path.end(), L'\\', L'/');
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(DuiLib::WideToUtf8(unix_path)), ec);
}

}  // namespace

CHeadIconUI::~CHeadIconUI() = default;

const wchar_t* CHeadIconUI::GetClass() const { return L"HeadIconUI"; }

LPVOID CHeadIconUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"HeadIcon") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

void CHeadIconUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring name = pstrName;
  auto number = [&] { return static_cast<int>(wcstol(pstrValue, nullptr, 10)); };
  if (name == L"defaultbkimage") {
    m_sDefaultBkImage = pstrValue;
  } else if (name == L"bkimage") {
    // The path is tried as given, then below the image directory. If neither exists, the original
    // text is kept.
    std::wstring path = pstrValue;
    if (!FileExists(path)) {
      const std::wstring in_images = GetImageDir() + pstrValue;
      if (FileExists(in_images)) path = in_images;
    }
    SetBkImage(path.c_str());
    Invalidate();
  } else if (name == L"pencolor") {
    const wchar_t* p = pstrValue;
    while (*p && iswspace(*p)) ++p;
    // The leading # is optional; the hex digits are read as alpha, red, green, blue.
    if (*p == L'#') ++p;
    m_dwPenColor = static_cast<DWORD>(wcstoul(p, nullptr, 16));
  } else if (name == L"autopencolor") {
    m_bAutoPenColor = wcscmp(pstrValue, L"true") == 0;
  } else if (name == L"penwidth") {
    m_nPenWidth = number();
  } else if (name == L"drawwidth") {
    m_nDrawWidth = number();
  } else if (name == L"drawheight") {
    m_nDrawHeight = number();
  } else {
    CButtonUI::SetAttribute(pstrName, pstrValue);
  }
}

void CHeadIconUI::PaintBkImage(HDC hDC) {
  const RECT& r = m_rcItem;
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return;
  // The drawn size is capped by the control. A width of 60 in a 100-pixel control leaves 20 on
  // each side; in a 40-pixel one it becomes 40.
  const int w = std::min(width, m_nDrawWidth), h = std::min(height, m_nDrawHeight);
  const int left = r.left + (width - w) / 2, top = r.top + (height - h) / 2;
  // Read before anything is drawn over it: the colour under the control's corner.
  DWORD ring = m_dwPenColor;
  if (m_bAutoPenColor) {
    const COLORREF under = GetPixel(hDC, r.left + 1, r.top + 1);
    // COLORREF stores blue highest and GDI+ wants red there: 0x00302010 becomes 0xFF102030. A
    // failed GetPixel comes out as white.
    ring = 0xFF000000 | (GetRValue(under) << 16) | (GetGValue(under) << 8) | GetBValue(under);
  }
  std::wstring path = GetBkImage();
  std::replace(path.begin(), path.end(), L'\\', L'/');
  Gdiplus::Bitmap picture(path.c_str());
  // Without a readable picture the outline is left out too.
  if (path.empty() || picture.GetLastStatus() != Gdiplus::Ok) return;
  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::GraphicsPath circle;
  circle.AddEllipse(static_cast<float>(left), static_cast<float>(top), static_cast<float>(w), static_cast<float>(h));
  // The clip still holds when the outline is drawn. The pen is centred on the edge, so its outer
  // half is cut off and a width of 4 shows about 2.
  g.SetClip(&circle, Gdiplus::CombineModeReplace);
  g.DrawImage(&picture, left, top, w, h);
  Gdiplus::Pen pen(Gdiplus::Color(ring), static_cast<Gdiplus::REAL>(m_nPenWidth));
  g.DrawEllipse(&pen, static_cast<float>(left), static_cast<float>(top), static_cast<float>(w), static_cast<float>(h));
}
