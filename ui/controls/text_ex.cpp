/*
 * Draws wrapped text or markup, finds out how much room it needs, and turns mouse events over its
 * links into notifications. Painting markup fills the link rectangles, and the event handler tests
 * the pointer against them, so links respond from the last paint and not from the text itself.
 * Both size estimates go through one measuring routine that draws nothing and leaves the painted
 * links alone.
 */
#include "ui/controls/text_ex.h"

#include <cwchar>

namespace DuiLib {

CTextExUI::CTextExUI() {
  m_uTextStyle = DT_WORDBREAK | DT_EDITCONTROL;
  m_rcTextPadding.left = 0;
  m_rcTextPadding.right = 0;
}

const wchar_t* CTextExUI::GetClass() const { return L"TextUI"; }

LPVOID CTextExUI::GetInterface(const wchar_t* pstrName) {
  if (pstrName && wcscmp(pstrName, L"Text") == 0) return this;
  return CLabelUI::GetInterface(pstrName);
}

// The toolkit sends cursor events to controls that ask for them with this flag; without it the
// hand cursor in DoEvent would not be reached.
UINT CTextExUI::GetControlFlags() const { return (IsEnabled() && m_nLinks > 0) ? UIFLAG_SETCURSOR : 0; }

void CTextExUI::DoEvent(TEventUI& event) {
  // With the mouse switched off, mouse events go to the parent, so whatever lies behind the text
  // can still react.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  // Looks at the first m_nLinks rectangles and returns the first that holds the point, or -1.
  auto linkAt = [this](POINT pt) {
    for (int i = 0; i < m_nLinks; ++i)
      if (PtInRect(&m_rcLinks[i], pt)) return i;
    return -1;
  };
  if (event.Type == UIEVENT_SETCURSOR && linkAt(event.ptMouse) >= 0) {
    ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return;
  }
  // A press on a link is kept from the label; the notification is sent on the release.
  if ((event.Type == UIEVENT_BUTTONDOWN || (event.Type == UIEVENT_DBLCLICK && IsEnabled())) &&
      linkAt(event.ptMouse) >= 0) {
    Invalidate();
    return;
  }
  if (event.Type == UIEVENT_BUTTONUP && IsEnabled()) {
    const int i = linkAt(event.ptMouse);
    if (i >= 0) {
      // Nothing of the control is touched after this call, as the handler may change or close the
      // page.
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_LINK, static_cast<WPARAM>(i));
      return;
    }
  }
  if (event.Type == UIEVENT_CONTEXTMENU) return;
  // Repaints when the hovered link changes, and that move stops here. Moves that stay on the same
  // link, or off all of them, go on to the label.
  if (event.Type == UIEVENT_MOUSEMOVE && IsEnabled() && m_nLinks > 0) {
    const int hover = linkAt(event.ptMouse);
    if (hover != m_nHoverLink) {
      m_nHoverLink = hover;
      Invalidate();
      return;
    }
  }
  if (event.Type == UIEVENT_MOUSELEAVE && IsEnabled() && m_nLinks > 0 && m_nHoverLink != -1) {
    m_nHoverLink = -1;
    Invalidate();
  }
  CLabelUI::DoEvent(event);
}

void CTextExUI::Measure(RECT& rc) {
  // A memory device context is enough for DT_CALCRECT and needs no window. The null arrays and
  // local count keep the rectangles of the last paint intact.
  HDC dc = CreateCompatibleDC(nullptr);
  if (m_bShowHtml) {
    int links = 0;
    CRenderEngine::DrawHtmlText(dc, m_pManager, rc, m_sText.GetData(), 0, nullptr, nullptr, links,
                                m_uTextStyle | DT_CALCRECT);
  } else {
    CRenderEngine::DrawText(dc, m_pManager, rc, m_sText.GetData(), 0, m_iFont, m_uTextStyle | DT_CALCRECT);
  }
  DeleteDC(dc);
}

SIZE CTextExUI::EstimateTextSize() {
  const RECT pad = m_rcTextPadding;
  // With a fixed width of 200 and side paddings of 10, the text wraps between 10 and 190. If it
  // measures 150 wide, the result is 170. Without a manager nothing can be measured and the
  // paddings alone are returned.
  RECT rc{pad.left, 0, m_cxyFixed.cx - pad.right, m_cxyFixed.cy};
  if (m_pManager) Measure(rc);
  else rc = RECT{};
  return SIZE{rc.right - rc.left + pad.left + pad.right, rc.bottom - rc.top + pad.top + pad.bottom};
}

SIZE CTextExUI::EstimateSize(SIZE szAvailable) {
  if (m_pManager) {
    const RECT pad = m_rcTextPadding;
    // Automatic width measures in a 9999-wide box, so lines break where the text itself breaks,
    // and stores the result as the fixed width before the base class is asked. The height is not
    // changed here.
    RECT rc{pad.left, 0, (m_bAutoCalcWidth ? 9999 : m_cxyFixed.cx) - pad.right, 9999};
    Measure(rc);
    if (m_bAutoCalcWidth) m_cxyFixed.cx = pad.left + pad.right + (rc.right - rc.left);
  }
  return CControlUI::EstimateSize(szAvailable);
}

void CTextExUI::PaintText(HDC hDC) {
  if (m_sText.IsEmpty()) {
    // Drops the old links, so that rectangles from an earlier text can no longer be hit.
    m_nLinks = 0;
    return;
  }
  if (!m_pManager) return;
  // The default is stored in the member, so a later change of the manager's default colour does
  // not reach this control.
  if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
  if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
  RECT rc = GetTextRect();
  m_nLinks = kMaxLinks;
  const DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
  if (m_bShowHtml) {
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText.GetData(), color, m_rcLinks, m_sLinks, m_nLinks,
                                m_uTextStyle);
  } else {
    CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText.GetData(), color, m_iFont, m_uTextStyle);
  }
}

}  // namespace DuiLib
