/*
 * Edits and paints multi-line text held in one string with '\n' as the only line break. The caret
 * is an index into that string, and lines and columns are worked out from it by scanning. DoEvent
 * turns keys and clicks into edits or caret moves; user edits end in Changed, which scrolls,
 * repaints and notifies. Scrolling counts whole lines through m_iTopLine, and painting starts from
 * that line.
 */
#include "ui_rich_edit.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "ui_manager.h"
#include "ui_render.h"

namespace DuiLib {

using namespace std::string_view_literals;

const wchar_t* CRichEditUI::GetClass() const { return L"RichEditUI"; }

LPVOID CRichEditUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"RichEdit") == 0) return static_cast<CRichEditUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

UINT CRichEditUI::GetControlFlags() const {
  return IsEnabled() ? UIFLAG_TABSTOP | UIFLAG_SETCURSOR | UIFLAG_WANTRETURN : 0;
}

// Carriage returns go before the length limit is applied, so "a\r\nb" counts as three characters.
// The caret moves to the end, and no text change notification is sent from here, unlike with typed
// edits.
void CRichEditUI::SetText(const wchar_t* pstrText) {
  m_sText = pstrText ? pstrText : L"";
  m_sText.erase(std::remove(m_sText.begin(), m_sText.end(), L'\r'), m_sText.end());
  if (m_sText.size() > m_uMaxChar) m_sText.resize(m_uMaxChar);
  m_iCaret = static_cast<int>(m_sText.size());
  EnsureCaretVisible();
  Invalidate();
}

// Empty text is one line, and a trailing break adds an empty last line.
int CRichEditUI::GetLineCount() const {
  return 1 + static_cast<int>(std::count(m_sText.begin(), m_sText.end(), L'\n'));
}

int CRichEditUI::LineStart(int line) const {
  int start = 0;
  for (int i = 0; i < line; ++i) {
    size_t nl = m_sText.find(L'\n', static_cast<size_t>(start));
    if (nl == std::wstring::npos) return -1;
    start = static_cast<int>(nl) + 1;
  }
  return start;
}

int CRichEditUI::LineLength(int line) const {
  int start = LineStart(line);
  if (start < 0) return 0;
  size_t nl = m_sText.find(L'\n', static_cast<size_t>(start));
  return static_cast<int>((nl == std::wstring::npos ? m_sText.size() : nl) - static_cast<size_t>(start));
}

CDuiString CRichEditUI::GetLine(int nIndex, int nMaxLength) const {
  // LineStart returns 0 for a negative line, so without this check such an index would read the
  // first line.
  if (nIndex < 0) return CDuiString();
  int start = LineStart(nIndex);
  if (start < 0) return CDuiString();
  int len = LineLength(nIndex);
  if (nMaxLength >= 0) len = std::min(len, nMaxLength);
  return CDuiString(m_sText.substr(static_cast<size_t>(start), static_cast<size_t>(len)).c_str());
}

// Counts the breaks before the caret, so a caret right after a break belongs to the next line. It
// needs m_iCaret to stay between 0 and the text length.
int CRichEditUI::GetCaretLine() const {
  return static_cast<int>(std::count(m_sText.begin(), m_sText.begin() + m_iCaret, L'\n'));
}

void CRichEditUI::SetCaret(int pos) {
  m_iCaret = std::max(0, std::min(pos, GetTextLength()));
  EnsureCaretVisible();
  Invalidate();
}

int CRichEditUI::LineHeight() const {
  if (!m_pManager) return 16;
  TFontInfo* fi = m_pManager->GetFontInfo(m_iFont);
  // Callers divide by this height, so it must never be zero.
  return std::max(1, static_cast<int>(fi->tm.tmHeight));
}

RECT CRichEditUI::TextRect() const {
  return RECT{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
              m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
}

int CRichEditUI::VisibleLines() const {
  RECT rc = TextRect();
  // Counts fully visible lines, with a minimum of one so scrolling works before the control has a
  // size: 50 pixels at a line height of 16 give 3.
  return std::max(1, static_cast<int>(rc.bottom - rc.top) / LineHeight());
}

void CRichEditUI::ScrollTo(int topLine) {
  int maxTop = std::max(0, GetLineCount() - VisibleLines());
  int top = std::max(0, std::min(topLine, maxTop));
  if (top != m_iTopLine) {
    m_iTopLine = top;
    Invalidate();
  }
}

void CRichEditUI::EnsureCaretVisible() {
  int line = GetCaretLine();
  if (line < m_iTopLine) ScrollTo(line);
  else if (line >= m_iTopLine + VisibleLines()) ScrollTo(line - VisibleLines() + 1);
}

int CRichEditUI::ColumnX(int line, int column) const {
  if (!m_pManager || column <= 0) return 0;
  std::wstring text = GetLine(line, column).str();
  // Measures on a memory DC of its own, so caret positions can be found outside painting. The
  // width is that of the whole text before the column, not a sum of single characters.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, m_pManager->GetFont(m_iFont));
  SIZE sz{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &sz);
  SelectObject(dc, old);
  DeleteDC(dc);
  return sz.cx;
}

int CRichEditUI::ColumnFromX(int line, int x) const {
  int len = LineLength(line);
  int best = 0;
  for (int c = 1; c <= len; ++c) {
    // The click goes to the nearer side of a character. With characters 10 pixels wide the
    // midpoints are 5, 15, 25, so x = 14 gives column 1 and x = 15 gives column 2.
    int mid = (ColumnX(line, c - 1) + ColumnX(line, c)) / 2;
    if (x >= mid) best = c;
    else break;
  }
  return best;
}

RECT CRichEditUI::GetCaretRect() const {
  RECT rc = TextRect();
  int line = GetCaretLine();
  int column = m_iCaret - LineStart(line);
  int x = rc.left + ColumnX(line, column);
  int y = rc.top + (line - m_iTopLine) * LineHeight();
  return RECT{x, y, x + 1, y + LineHeight()};
}

void CRichEditUI::Changed() {
  EnsureCaretVisible();
  Invalidate();
  // Sent last, so a handler that reads the control sees the new text and caret.
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

void CRichEditUI::Insert(const std::wstring& s) {
  if (m_bReadOnly || !IsEnabled()) return;
  // SetMaxChar does not shorten existing text, so the text may already exceed the limit, and a
  // plain unsigned subtraction would wrap. Text that fits only in part is cut: limit 5 with 3
  // characters present takes "ab" from "abcd".
  size_t room = m_uMaxChar > m_sText.size() ? m_uMaxChar - m_sText.size() : 0;
  std::wstring add = s.substr(0, room);
  if (add.empty()) return;
  m_sText.insert(static_cast<size_t>(m_iCaret), add);
  m_iCaret += static_cast<int>(add.size());
  Changed();
}

void CRichEditUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The base call comes first because the visible line count below depends on the new rectangle.
  CControlUI::SetPos(rc, bNeedInvalidate);
  // Text set before the first layout scrolled against a one-line box; with the real height the
  // top line comes back as far as the text allows.
  ScrollTo(m_iTopLine);
  EnsureCaretVisible();
}

void CRichEditUI::DoEvent(TEventUI& event) {
  // With the mouse disabled, mouse events are handed to the parent instead of being handled here.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      ::SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
      return;
    case UIEVENT_CHAR: {
      wchar_t ch = event.chKey;
      if (ch == L'\r' || ch == L'\n') {
        // Enter arrives as '\r' but is stored as '\n', the only break the line functions look for.
        Insert(L"\n");
      } else if (ch == L'\b') {
        // Erasing does not pass through Insert, so read-only has to be checked here, and again for
        // VK_DELETE.
        if (m_bReadOnly || m_iCaret == 0) return;
        m_sText.erase(static_cast<size_t>(--m_iCaret), 1);
        Changed();
      } else if (ch >= 0x20 && ch != 0x7F) {
        Insert(std::wstring(1, ch));
      }
      return;
    }
    case UIEVENT_KEYDOWN: {
      const int line = GetCaretLine();
      const int column = m_iCaret - LineStart(line);
      switch (event.chKey) {
        case VK_LEFT: m_iCaret = std::max(0, m_iCaret - 1); break;
        case VK_RIGHT: m_iCaret = std::min(GetTextLength(), m_iCaret + 1); break;
        case VK_HOME: m_iCaret = LineStart(line); break;
        case VK_END: m_iCaret = LineStart(line) + LineLength(line); break;
        case VK_UP:
        case VK_DOWN: {
          int to = line + (event.chKey == VK_UP ? -1 : 1);
          if (to < 0 || to >= GetLineCount()) return;
          // The column is kept as a character count and cut to the target line: from column 8 to a
          // line of 3 characters the caret lands at column 3, and the next move starts from 3.
          m_iCaret = LineStart(to) + std::min(column, LineLength(to));
          break;
        }
        case VK_DELETE:
          if (m_bReadOnly || m_iCaret >= GetTextLength()) return;
          m_sText.erase(static_cast<size_t>(m_iCaret), 1);
          Changed();
          return;
        default:
          return;  // characters, Enter included, arrive as UIEVENT_CHAR
      }
      EnsureCaretVisible();
      Invalidate();
      return;
    }
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK: {
      if (m_pManager) m_pManager->SetFocus(this);
      RECT rc = TextRect();
      int line = m_iTopLine + (event.ptMouse.y - rc.top) / LineHeight();
      // A click below the last line selects that line, and LineStart never gets a line that does
      // not exist.
      line = std::max(0, std::min(line, GetLineCount() - 1));
      m_iCaret = LineStart(line) + ColumnFromX(line, event.ptMouse.x - rc.left);
      Invalidate();
      return;
    }
    case UIEVENT_SCROLLWHEEL:
      // The wheel delta is the signed high word. Without the cast, -120 would read as 65416 and
      // scroll up. Only the view moves; the caret stays where it is in the text.
      ScrollTo(m_iTopLine + (static_cast<int16_t>(HIWORD(event.wParam)) > 0 ? -3 : 3));
      return;
    default:
      CControlUI::DoEvent(event);
  }
}

void CRichEditUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName);
  DWORD clr = 0;
  // The limit is not applied to text already set, so maxchar has to come before text to shorten
  // it.
  if (n == L"maxchar"sv) SetMaxChar(static_cast<UINT>(wcstoul(pstrValue, nullptr, 10)));
  else if (n == L"readonly"sv) SetReadOnly(ParseBool(pstrValue));
  else if (n == L"font"sv) m_iFont = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else if (n == L"textcolor"sv) { if (ParseColor(pstrValue, &clr)) m_dwTextColor = clr; }
  else if (n == L"textpadding"sv) m_rcTextPadding = ParseRect(pstrValue);
  else if (n == L"text"sv) SetText(pstrValue);
  else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CRichEditUI::PaintText(HDC hDC) {
  if (!m_pManager) return;
  RECT rc = TextRect();
  // A text colour of zero means none was set, and the manager's default is used.
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  const int h = LineHeight();
  int saved = SaveDC(hDC);
  IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
  // One line beyond the fully visible ones is drawn so that a partly visible line shows at the
  // bottom; the clip rectangle cuts off the rest.
  for (int line = m_iTopLine, n = GetLineCount(); line < n && line < m_iTopLine + VisibleLines() + 1; ++line) {
    CDuiString text = GetLine(line);
    if (text.IsEmpty()) continue;
    RECT lr{rc.left, rc.top + (line - m_iTopLine) * h, rc.right, rc.top + (line - m_iTopLine + 1) * h};
    CRenderEngine::DrawText(hDC, m_pManager, lr, text, color, m_iFont, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
  }
  // Alpha is forced to opaque because DrawColor draws nothing at alpha zero, while DrawText
  // ignores alpha; a colour such as 0x00112233 would otherwise show text but no caret.
  if (IsFocused() && !m_bReadOnly) CRenderEngine::DrawColor(hDC, GetCaretRect(), 0xFF000000 | color);
  RestoreDC(hDC, saved);
}

}  // namespace DuiLib
