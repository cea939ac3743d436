/*
 * Fills, measures and paints the hover tips. A setter stores new content, measures it with the tip
 * font and derives m_width and m_height; UpdateWindowSize turns these into m_rcClient and the real
 * window size, and a repaint follows. WM_PAINT calls the virtual DrawContent, so the colour tip
 * shares the buffering, font and frame and replaces only the content. Measuring and painting must
 * agree on font and insets, or the text no longer fits.
 */
#include "ui/controls/tool_tips.h"

namespace {

constexpr int kMeasureWidth = 210;
constexpr int kMeasureHeight = 1000;
constexpr int kGap = 5;     // left inset and the gap between colour pieces
constexpr int kVInset = 4;  // top and bottom inset

// 0xRRGGBB (top byte ignored) to a GDI colour.
COLORREF FromRgb(int rgb) {
  // A default such as 0xFF414663 is a negative int, so it goes unsigned before the shifts. RGB
  // then puts red in the lowest byte: 0x414663 becomes 0x634641.
  const auto v = static_cast<uint32_t>(rgb);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

bool CreatePopup(duilib_base::FrameBase* tip, HWND owner, const wchar_t* name) {
  return tip->Create(owner, name, WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, kMeasureWidth, kMeasureHeight) != nullptr;
}

}  // namespace

bool CKToolTip::CreateTipWindow(HWND owner, const wchar_t* name) { return CreatePopup(this, owner, name); }

HFONT CKToolTip::CreateTipFont() const {
  return CreateFontW(m_fontHeight, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, m_fontFace.c_str());
}

void CKToolTip::SetTipText(const std::wstring& text) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!IsWindow(m_hWnd) || text == m_tipText) return;
  m_tipText = text;
  HDC dc = GetDC(m_hWnd);
  HFONT font = CreateTipFont();
  HGDIOBJ old = SelectObject(dc, font);
  RECT rc{0, 0, kMeasureWidth, kMeasureHeight};
  // DT_CALCRECT draws nothing and moves rc.bottom to the end of the wrapped text, so
  // kMeasureHeight does not limit the result.
  DrawTextW(dc, m_tipText.c_str(), -1, &rc, DT_EDITCONTROL | DT_CALCRECT | DT_WORDBREAK | DT_VCENTER);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(m_hWnd, dc);
  // The 10 matches DrawContent's two side insets of kGap: 220 - 5 - 5 gives the 210 measured here,
  // so the painted lines break at the same words.
  m_width = kMeasureWidth + 10;
  m_height = rc.bottom - rc.top + 2 * kVInset;
  UpdateWindowSize();
  // Needed even after the resize: a new text of the same size changes no window dimension, so the
  // resize alone would not bring a repaint.
  InvalidateRect(m_hWnd, nullptr, FALSE);
  UpdateWindow(m_hWnd);  // paints now, not when the loop is next idle
}

void CKToolTip::UpdateWindowSize() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!IsWindow(m_hWnd)) return;
  m_rcClient = RECT{0, 0, m_width, m_height};
  // SWP_NOMOVE makes the two zeros ignored. Without SWP_NOZORDER the tip is also raised, while
  // SWP_NOACTIVATE leaves the focus where it was.
  SetWindowPos(m_hWnd, HWND_TOP, 0, 0, m_width, m_height, SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CKToolTip::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_ERASEBKGND) return 1;
  if (uMsg != WM_PAINT) return FrameBase::HandleMessage(uMsg, wParam, lParam);
  // Drawn off screen, then copied in one go, so a moving tip never flickers.
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(m_hWnd, &ps);
  HDC mem = CreateCompatibleDC(dc);
  // Made from dc, not mem: a new memory DC holds a monochrome bitmap, and one compatible with it
  // would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(dc, m_width, m_height);
  HGDIOBJ old_bmp = SelectObject(mem, bmp);
  SetBkMode(mem, TRANSPARENT);
  HFONT font = CreateTipFont();
  HGDIOBJ old_font = SelectObject(mem, font);
  DrawContent(mem);
  BitBlt(dc, 0, 0, m_width, m_height, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old_font);
  SelectObject(mem, old_bmp);
  DeleteObject(font);
  DeleteObject(bmp);
  DeleteDC(mem);
  EndPaint(m_hWnd, &ps);
  return 0;
}

void CKToolTip::DrawFrame(HDC dc) const {
  DuiLib::CRenderEngine::DrawColor(dc, m_rcClient, m_bkColor);
  RECT frame = m_rcClient;
  frame.right -= 1;
  frame.bottom -= 1;
  HPEN pen = CreatePen(PS_SOLID, 1, FromRgb(m_borderColor));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

void CKToolTip::DrawContent(HDC dc) {
  DrawFrame(dc);
  RECT rc = m_rcClient;
  rc.left += kGap;
  rc.right -= kGap;
  rc.top += kVInset;
  rc.bottom -= kVInset;
  SetTextColor(dc, FromRgb(m_textColor));
  DrawTextW(dc, m_tipText.c_str(), -1, &rc, DT_EDITCONTROL | DT_WORDBREAK | DT_VCENTER);
}

void CColorToolTip::SetColorItems(const std::vector<ColorTipItem>& items) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!IsWindow(m_hWnd) || items == m_items) return;
  m_items = items;
  std::wstring all;
  for (const ColorTipItem& item : m_items) all += item.text;
  HDC dc = GetDC(m_hWnd);
  HFONT font = CreateTipFont();
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, all.c_str(), static_cast<int>(all.size()), &extent);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(m_hWnd, dc);
  m_width = kGap * (static_cast<int>(m_items.size()) + 1) + extent.cx;
  m_height = extent.cy + 2 * kVInset;
  UpdateWindowSize();
  InvalidateRect(m_hWnd, nullptr, FALSE);
  UpdateWindow(m_hWnd);  // paints now, not when the loop is next idle
}

void CColorToolTip::DrawContent(HDC dc) {
  DrawFrame(dc);
  int x = m_rcClient.left + kGap;
  const int y = m_rcClient.top + kVInset;
  for (const ColorTipItem& item : m_items) {
    SetTextColor(dc, item.color == -1 ? RGB(255, 255, 255) : FromRgb(item.color));
    const int n = static_cast<int>(item.text.size());
    TextOutW(dc, x, y, item.text.c_str(), n);
    SIZE extent{};
    GetTextExtentPoint32W(dc, item.text.c_str(), n, &extent);
    // Follows the width formula of SetColorItems: texts 30 and 40 wide start at 5 and 40 and leave
    // x at 85, which is 5 * 3 + 70, the window width.
    x += extent.cx + kGap;
  }
}

namespace {
// The process-wide tip of one kind. It is never deleted: a static destructor must not destroy
// windows at exit, and the process ends with the tip anyway.
template <class Tip>
Tip* MakeTip(HWND owner, const wchar_t* name) {
  auto* tip = new Tip();
  // Goes through the free function because CCustomMarketTrendToolTip is not a CKToolTip and has no
  // CreateTipWindow. The result is ignored; without a window the text and colour setters return at
  // their IsWindow test.
  CreatePopup(tip, owner, name);
  return tip;
}
}  // namespace

CKToolTip* GetKToolTip(HWND owner) {
  static CKToolTip* tip = MakeTip<CKToolTip>(owner, L"KToolTip");
  return tip;
}

CColorToolTip* GetColorToolTip(HWND owner) {
  static CColorToolTip* tip = MakeTip<CColorToolTip>(owner, L"ColorToolTip");
  return tip;
}

CCustomMarketTrendToolTip* GetCustomMarketTrendToolTip(HWND owner) {
  static CCustomMarketTrendToolTip* tip = MakeTip<CCustomMarketTrendToolTip>(owner, L"CustomMarketTrendToolTip");
  return tip;
}
