/*
 * Draws a label's markup and turns its links into hover and click behaviour. PaintText runs the
 * text through MarkLinks, lets the renderer fill in link rectangles and contents, then strips the
 * ordinals again with TakeLinkOrdinal. DoEvent works from those results, so links react only after
 * a paint, and a change of the hovered ordinal asks for another paint. Two numberings are in play:
 * the index of a rectangle, and the ordinal of an {a} tag, which the rectangles of a wrapped link
 * share.
 */
#include "ui_text.h"

#include <cwchar>
#include <string>

#include "ui_manager.h"
#include "ui_render.h"

namespace DuiLib {

namespace {

// Marks where a link's own text starts after the ordinal this control slips into each {a}.
constexpr wchar_t kLinkMark = L'\x1';

// Rewrites markup so that every {a arg} carries its ordinal ({a <mark>n<mark>arg}) and the
// hovered one's text is wrapped in the hover colour. Literal and unclosed braces stay as they
// are, mirroring how the markup is read when drawn.
std::wstring MarkLinks(const std::wstring& in, int hover, DWORD hoverColor) {
  // With hover 0, {a x}Go{/a} gains a marked 0 before x, a {c} colour tag before Go and a {/c}
  // before {/a}; links with another ordinal gain only their number.
  std::wstring out;
  out.reserve(in.size() + 32);
  int ordinal = 0;
  bool inHover = false;
  for (size_t i = 0; i < in.size();) {
    wchar_t open = in[i];
    if (open != L'{' && open != L'<') {
      out += in[i++];
      continue;
    }
    wchar_t close = open == L'{' ? L'}' : L'>';
    // A doubled opening bracket is copied as a pair, so its second half is not taken for the start
    // of a tag.
    if (i + 1 < in.size() && in[i + 1] == open) {
      out.append(in, i, 2);
      i += 2;
      continue;
    }
    size_t end = in.find(close, i + 1);
    if (end == std::wstring::npos) {
      out += in[i++];
      continue;
    }
    std::wstring tag = in.substr(i + 1, end - i - 1);
    size_t sp = tag.find(L' ');
    std::wstring name = tag.substr(0, sp);
    if (name == L"a") {
      std::wstring arg = sp == std::wstring::npos ? L"" : tag.substr(sp + 1);
      size_t first = arg.find_first_not_of(L' ');
      arg = first == std::wstring::npos ? L"" : arg.substr(first);
      out += open;
      out += L"a ";
      out += kLinkMark;
      out += std::to_wstring(ordinal);
      out += kLinkMark;
      out += arg;
      out += close;
      if (ordinal == hover) {
        wchar_t color[16];
        swprintf(color, 16, L"c #%08X", static_cast<unsigned>(hoverColor));
        out += open;
        out += color;
        out += close;
        inHover = true;
      }
      ++ordinal;
    } else {
      // The colour is closed before the link so that the tags nest.
      if (name == L"/a" && inHover) {
        out += open;
        out += L"/c";
        out += close;
        inHover = false;
      }
      out.append(in, i, end - i + 1);
    }
    i = end + 1;
  }
  return out;
}

// Splits "<mark>n<mark>text" back into the ordinal and the link's own text.
int TakeLinkOrdinal(CDuiString& link) {
  std::wstring& s = link.str();
  if (s.empty() || s[0] != kLinkMark) return -1;
  size_t end = s.find(kLinkMark, 1);
  if (end == std::wstring::npos) return -1;
  // wcstol stops at the second mark, which is not a digit: a marked 2 followed by "home" returns 2
  // and leaves "home".
  int n = static_cast<int>(wcstol(s.c_str() + 1, nullptr, 10));
  s.erase(0, end + 1);
  return n;
}

}  // namespace

CTextUI::CTextUI() {
  m_uTextStyle = DT_WORDBREAK;
  m_bShowHtml = true;
}

const wchar_t* CTextUI::GetClass() const { return L"TextUI"; }

LPVOID CTextUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Text") == 0) return static_cast<CTextUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CTextUI::GetControlFlags() const {
  return (IsEnabled() && m_nLinks > 0) ? UIFLAG_SETCURSOR : 0;
}

CDuiString* CTextUI::GetLinkContent(int i) {
  // The pointer refers to the control's own array, which a later paint refills.
  return (i >= 0 && i < m_nLinks) ? &m_sLinks[i] : nullptr;
}

void CTextUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  if (event.Type == UIEVENT_SETCURSOR) {
    bool onLink = false;
    for (int i = 0; i < m_nLinks; ++i) onLink = onLink || PtInRect(&m_rcLinks[i], event.ptMouse);
    ::SetCursor(LoadCursorW(nullptr, onLink ? IDC_HAND : IDC_ARROW));
    return;
  }
  if (event.Type == UIEVENT_BUTTONUP && IsEnabled()) {
    for (int i = 0; i < m_nLinks; ++i) {
      if (PtInRect(&m_rcLinks[i], event.ptMouse)) {
        // Sends the rectangle index, which is what GetLinkContent takes, not the ordinal.
        m_pManager->SendNotify(this, DUI_MSGTYPE_LINK, static_cast<WPARAM>(i));
        return;
      }
    }
  }
  // A hover left over from text that no longer has links also gets in here, so that it can be
  // cleared.
  if ((event.Type == UIEVENT_MOUSEMOVE || event.Type == UIEVENT_MOUSELEAVE) &&
      (m_nLinks > 0 || m_nHoverLink >= 0)) {
    int hover = -1;
    if (event.Type == UIEVENT_MOUSEMOVE) {
      for (int i = 0; i < m_nLinks; ++i)
        if (PtInRect(&m_rcLinks[i], event.ptMouse)) hover = m_iLinkOrdinal[i];
    }
    if (hover != m_nHoverLink) {
      m_nHoverLink = hover;
      Invalidate();
    }
  }
  CLabelUI::DoEvent(event);
}

void CTextUI::PaintText(HDC hDC) {
  if (!m_pManager) return;
  CDuiString text = GetText();
  m_nLinks = 0;
  if (text.IsEmpty()) return;
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  if (!IsEnabled())
    color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  RECT rc = GetTextRect();
  // Goes in as the capacity of the arrays and is read afterwards as the number of entries filled.
  m_nLinks = kMaxLinks;
  if (m_bShowHtml) {
    std::wstring marked = MarkLinks(text.str(), m_nHoverLink, m_pManager->GetDefaultLinkHoverFontColor());
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, marked.c_str(), color, m_rcLinks, m_sLinks,
                                m_nLinks, m_uTextStyle);
    // Removes the ordinals so that GetLinkContent returns the link's own text.
    for (int i = 0; i < m_nLinks; ++i) m_iLinkOrdinal[i] = TakeLinkOrdinal(m_sLinks[i]);
  } else {
    m_nLinks = 0;
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_iFont, m_uTextStyle);
  }
}

}  // namespace DuiLib
