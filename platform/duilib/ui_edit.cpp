/*
 * Keeps a single-line edit's text together with two positions, a caret and an anchor; the span
 * between them is the selection, and equal values mean there is none. DoEvent turns typing, keys
 * and mouse into changes of these three. Typed and pasted text both go through Insert, which
 * filters and caps it. User edits end in Changed, which repaints and sends the notification,
 * whereas SetText and SetSel only repaint. PaintText and CharFromX both measure the string from
 * Shown, starting at TextRect's left edge, so clicks, selection and caret share one coordinate
 * base.
 */
#include "ui_edit.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "ui_manager.h"
#include "ui_render.h"
#include "ui_resource_manager.h"
#include "ui_string.h"

namespace DuiLib {

using namespace std::string_view_literals;

CEditUI::CEditUI() {
  // CharFromX and the caret drawing measure from the left edge of TextRect, which matches DT_LEFT.
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  m_rcTextPadding = {4, 3, 4, 3};
}

const wchar_t* CEditUI::GetClass() const { return L"EditUI"; }

// Other names go down to the base, so "Label" is answered there. The cast matters because the
// caller gets an untyped pointer.
LPVOID CEditUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Edit") == 0) return static_cast<CEditUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CEditUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR | UIFLAG_TABSTOP : 0; }

// Null counts as empty, and text over the limit is cut: with a limit of 3, "abcd" becomes "abc"
// with caret and anchor at 3. Both positions are reset because the old ones could lie past the new
// end.
void CEditUI::SetText(const wchar_t* pstrText) {
  std::wstring t = pstrText ? pstrText : L"";
  if (t.size() > m_uMaxChar) t.resize(m_uMaxChar);
  m_sText = t;
  m_iCaret = m_iAnchor = static_cast<int>(t.size());
  Invalidate();
}

CDuiString CEditUI::GetTipValue() const { return CResourceManager::GetInstance().TextOrSelf(m_sTipValue); }

// Clamps both positions to the text; a negative end means the end of the text. With 5 characters,
// SetSel(2, -1) gives anchor 2 and caret 5. A start beyond the end is kept, leaving the caret left
// of the anchor.
void CEditUI::SetSel(int start, int end) {
  int len = m_sText.GetLength();
  m_iAnchor = std::max(0, std::min(start, len));
  m_iCaret = end < 0 ? len : std::max(0, std::min(end, len));
  Invalidate();
}

CDuiString CEditUI::GetSelText() const {
  // The caret may stand on either side of the anchor, so the span is ordered before it is cut out.
  int a = std::min(m_iAnchor, m_iCaret), b = std::max(m_iAnchor, m_iCaret);
  return m_sText.Mid(a, b - a);
}

// Returns whether anything was removed, and leaves the call to Changed to the caller.
bool CEditUI::DeleteSelection() {
  if (m_iAnchor == m_iCaret) return false;
  int a = std::min(m_iAnchor, m_iCaret), b = std::max(m_iAnchor, m_iCaret);
  m_sText.str().erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
  // Both positions move to the gap, since the larger one could now lie past the end of the
  // shortened text.
  m_iCaret = m_iAnchor = a;
  return true;
}

// Filters first, then replaces the selection, then cuts the input to the room left. With a limit
// of 5 and "cd" selected in "abcd", inserting "1234" removes "cd", finds room for 3 and gives
// "ab123" with the caret at 5.
void CEditUI::Insert(const std::wstring& s) {
  std::wstring add;
  for (wchar_t c : s) {
    if (m_bNumberOnly && (c < L'0' || c > L'9')) continue;
    if (c < 0x20 || c == 0x7F) continue;
    add += c;
  }
  // Input that is refused entirely leaves the selection as it was.
  if (add.empty()) return;
  bool changed = DeleteSelection();
  // Room is counted after the deletion, so replaced characters make space for new ones. SetMaxChar
  // does not shorten existing text, so the limit can be below the length; the comparison keeps the
  // unsigned subtraction from wrapping.
  size_t room = m_uMaxChar > m_sText.str().size() ? m_uMaxChar - m_sText.str().size() : 0;
  if (add.size() > room) add.resize(room);
  if (!add.empty()) {
    m_sText.str().insert(static_cast<size_t>(m_iCaret), add);
    m_iCaret += static_cast<int>(add.size());
    m_iAnchor = m_iCaret;
    changed = true;
  }
  if (changed) Changed();
}

RECT CEditUI::TextRect() const {
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.right -= m_rcTextPadding.right;
  rc.top += m_rcTextPadding.top;
  rc.bottom -= m_rcTextPadding.bottom;
  return rc;
}

std::wstring CEditUI::Shown() const {
  std::wstring shown = m_sText.str();
  // One mask character per real one, so caret and anchor indexes fit the masked string too.
  if (m_bPasswordMode) shown.assign(shown.size(), m_cPasswordChar);
  return shown;
}

// Measures ever longer prefixes until the middle of a character lies right of x. For two
// characters ending at 10 and 20 pixels, dx 14 gives 1 and dx 15 gives 2, as (10 + 20 + 1) / 2 is
// 15.
int CEditUI::CharFromX(int x) const {
  if (!m_pManager) return 0;
  std::wstring shown = Shown();
  int dx = x - TextRect().left;
  if (dx <= 0 || shown.empty()) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, m_pManager->GetFont(m_iFont));
  int best = static_cast<int>(shown.size());
  int prev = 0;
  for (int i = 1; i <= static_cast<int>(shown.size()); ++i) {
    SIZE sz{};
    GetTextExtentPoint32W(dc, shown.c_str(), i, &sz);
    // The caret goes before a character clicked on its left half, after it on its right half.
    if (dx < (prev + sz.cx + 1) / 2) {
      best = i - 1;
      break;
    }
    prev = sz.cx;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return best;
}

bool CEditUI::CopySelection() const {
  if (m_bPasswordMode || m_iAnchor == m_iCaret) return false;
  std::wstring text = GetSelText().str();
  HWND owner = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  bool ok = false;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (mem) {
    auto* dst = static_cast<wchar_t*>(GlobalLock(mem));
    if (dst) {
      std::copy(text.begin(), text.end(), dst);
      dst[text.size()] = L'\0';
      GlobalUnlock(mem);
      ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    }
    // A successful SetClipboardData hands the memory to the system, so it is freed here only on
    // failure.
    if (!ok) GlobalFree(mem);
  }
  CloseClipboard();
  return ok;
}

void CEditUI::Copy() { CopySelection(); }

void CEditUI::Cut() {
  if (m_bReadOnly || !IsEnabled()) return;
  // A failed copy stops the cut, so text is not deleted without having reached the clipboard.
  if (!CopySelection()) return;
  if (DeleteSelection()) Changed();
}

void CEditUI::Paste() {
  if (m_bReadOnly || !IsEnabled()) return;
  HWND owner = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
  if (!OpenClipboard(owner)) return;
  std::wstring text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    const auto* src = static_cast<const wchar_t*>(GlobalLock(h));
    if (src) {
      size_t n = GlobalSize(h) / sizeof(wchar_t);
      // The memory block can be larger than the text, so copying stops at the first null, or at
      // the end of the block if there is none.
      text.assign(src, std::find(src, src + n, L'\0'));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  // A single-line edit takes the first line only.
  size_t eol = text.find_first_of(L"\r\n");
  if (eol != std::wstring::npos) text.resize(eol);
  Insert(text);
}

void CEditUI::Changed() {
  Invalidate();
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

void CEditUI::DoEvent(TEventUI& event) {
  // With the mouse turned off, mouse events go to the parent, or are dropped if there is none.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      ::SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
      return;
    case UIEVENT_SETFOCUS:
      CLabelUI::DoEvent(event);
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SETFOCUS);
      return;
    case UIEVENT_KILLFOCUS:
      CLabelUI::DoEvent(event);
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_KILLFOCUS);
      return;
    case UIEVENT_CHAR: {
      wchar_t ch = event.chKey;
      // Handled before the read-only test, so a read-only edit still reports Return.
      if (ch == L'\r' || ch == L'\n') {
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
        return;
      }
      if (m_bReadOnly || !IsEnabled()) return;
      if (ch == L'\b') {
        // A selection is removed alone; otherwise the character before the caret goes. In "abc"
        // with the caret at 2, index 1 is erased and both positions become 1.
        if (!DeleteSelection()) {
          if (m_iCaret == 0) return;
          m_sText.str().erase(static_cast<size_t>(m_iCaret - 1), 1);
          m_iAnchor = --m_iCaret;
        }
        Changed();
        return;
      }
      if (ch < 0x20 || ch == 0x7F) return;
      Insert(std::wstring(1, ch));
      return;
    }
    case UIEVENT_KEYDOWN: {
      int len = m_sText.GetLength();
      bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
      if (ctrl) {
        switch (event.chKey) {
          case 'A': SetSelAll(); return;
          case 'C': Copy(); return;
          case 'X': Cut(); return;
          case 'V': Paste(); return;
          default: break;
        }
      }
      // With anchor 1 and caret 4, Left goes to 1 and Right to 4 instead of stepping to 3 or 5.
      bool collapse = !shift && m_iAnchor != m_iCaret;
      int selStart = std::min(m_iAnchor, m_iCaret), selEnd = std::max(m_iAnchor, m_iCaret);
      switch (event.chKey) {
        // Without shift, an arrow over a selection lands on the selection's edge.
        case VK_LEFT: m_iCaret = collapse ? selStart : std::max(0, m_iCaret - 1); break;
        case VK_RIGHT: m_iCaret = collapse ? selEnd : std::min(len, m_iCaret + 1); break;
        case VK_HOME: m_iCaret = 0; break;
        case VK_END: m_iCaret = len; break;
        case VK_DELETE:
          if (m_bReadOnly) return;
          if (!DeleteSelection()) {
            if (m_iCaret >= len) return;
            m_sText.str().erase(static_cast<size_t>(m_iCaret), 1);
          }
          Changed();
          return;
        default:
          return;  // VK_PROCESSKEY and the rest: the characters follow as WM_CHAR
      }
      // With Shift the anchor stays, so the selection stretches between it and the moved caret.
      if (!shift) m_iAnchor = m_iCaret;
      Invalidate();
      return;
    }
    case UIEVENT_BUTTONDOWN:
      if (m_pManager) m_pManager->SetFocus(this);
      m_iCaret = CharFromX(event.ptMouse.x);
      if ((event.wKeyState & MK_SHIFT) == 0) m_iAnchor = m_iCaret;
      m_bSelecting = true;
      Invalidate();
      return;
    case UIEVENT_DBLCLICK:
      if (m_pManager) m_pManager->SetFocus(this);
      // Ends the drag begun by the first press; otherwise a mouse move before the release would
      // shrink the full selection.
      m_bSelecting = false;
      SetSelAll();
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_bSelecting) {
        int caret = CharFromX(event.ptMouse.x);
        if (caret != m_iCaret) {
          m_iCaret = caret;
          Invalidate();
        }
      }
      return;
    case UIEVENT_BUTTONUP:
      m_bSelecting = false;
      return;
    default:
      CLabelUI::DoEvent(event);
  }
}

void CEditUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName);
  DWORD clr = 0;
  if (n == L"readonly"sv) SetReadOnly(ParseBool(pstrValue));
  else if (n == L"password"sv) SetPasswordMode(ParseBool(pstrValue));
  else if (n == L"maxchar"sv) SetMaxChar(static_cast<UINT>(wcstoul(pstrValue, nullptr, 10)));
  else if (n == L"tipvalue"sv) SetTipValue(pstrValue);
  else if (n == L"tipvaluecolor"sv) { if (ParseColor(pstrValue, &clr)) m_dwTipValueColor = clr; }
  else if (n == L"numberonly"sv) SetNumberOnly(ParseBool(pstrValue));
  else if (n == L"passwordchar"sv) { if (*pstrValue) m_cPasswordChar = *pstrValue; }
  else CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CEditUI::PaintStatusImage(HDC) {}

// Paints in layers: selection background, text, then caret. The tip stands in for all of them
// while the edit is empty and unfocused.
void CEditUI::PaintText(HDC hDC) {
  if (!m_pManager) return;
  RECT rc = TextRect();
  std::wstring shown = Shown();
  if (shown.empty() && !IsFocused()) {
    CDuiString tip = GetTipValue();
    if (!tip.IsEmpty()) CRenderEngine::DrawText(hDC, m_pManager, rc, tip, m_dwTipValueColor, m_iFont, m_uTextStyle);
    return;
  }
  HGDIOBJ old = SelectObject(hDC, m_pManager->GetFont(m_iFont));
  // Measures with whatever font hDC holds, so each use must sit between selecting the edit's font
  // and restoring the old one.
  auto widthOf = [&](int n) {
    SIZE sz{};
    if (n > 0) GetTextExtentPoint32W(hDC, shown.c_str(), n, &sz);
    return static_cast<int>(sz.cx);
  };
  TFontInfo* fi = m_pManager->GetFontInfo(m_iFont);
  int h = fi ? fi->tm.tmHeight : 12;
  int top = rc.top + (rc.bottom - rc.top - h) / 2;
  if (IsFocused() && m_iAnchor != m_iCaret) {
    int a = std::min(m_iAnchor, m_iCaret), b = std::max(m_iAnchor, m_iCaret);
    CRenderEngine::DrawColor(hDC, RECT{rc.left + widthOf(a), top, rc.left + widthOf(b), top + h},
                             m_pManager->GetDefaultSelectedBkColor());
  }
  SelectObject(hDC, old);
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  if (!IsEnabled()) color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  CRenderEngine::DrawText(hDC, m_pManager, rc, shown.c_str(), color, m_iFont, m_uTextStyle);
  if (IsFocused() && !m_bReadOnly) {
    old = SelectObject(hDC, m_pManager->GetFont(m_iFont));
    int x = rc.left + widthOf(m_iCaret);
    SelectObject(hDC, old);
    CRenderEngine::DrawColor(hDC, RECT{x, top, x + 1, top + h}, 0xFF000000 | color);
  }
}

}  // namespace DuiLib
