/*
 * Runs a tab's close button, icon and mouse notices on top of the toolkit's option control. DoInit
 * widens the text padding to make room for the button, DoPaint places and draws it, and DoEvent
 * tests the mouse against the rectangle that the last paint stored. DoEvent also keeps the button
 * and drag states, then hands what it has not consumed to the base class. Size and padding must be
 * set before DoInit, since later changes do not adjust the text padding.
 */
#include "ui/controls/close_tab_ui.h"

#include <cwchar>

#include "ui/controls/chart_text.h"

using namespace DuiLib;

namespace {
constexpr const wchar_t* kHomeIcon = L"file = 'util/pagetag_home.png' dest = '4,4,18,18' source='0,0,14,14'";
constexpr const wchar_t* kTabIconHot = L"file = 'util/pagetag.png' dest = '4,4,18,18' source='14,0,28,14'";
constexpr const wchar_t* kTabIcon = L"file = 'util/pagetag.png' dest = '4,4,18,18' source='0,0,14,14'";

// The two limits are markers, not events, so both are excluded.
bool IsMouseEvent(int type) { return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND; }
}  // namespace

CCloseTabUI::~CCloseTabUI() = default;

const wchar_t* CCloseTabUI::GetClass() const { return L"CloseTabUI"; }

LPVOID CCloseTabUI::GetInterface(const wchar_t* pstrName) {
  if (wcscasecmp(pstrName, L"CloseTab") == 0) return this;
  return COptionUI::GetInterface(pstrName);
}

// Type 0 has one icon and ignores |hot|; with type -1 the background image is not touched.
void CCloseTabUI::UpdateIcon(bool hot) {
  if (m_nTabType == 0) SetBkImage(kHomeIcon);
  else if (m_nTabType == 1) SetBkImage(hot ? kTabIconHot : kTabIcon);
}

void CCloseTabUI::Selected(bool bSelected, bool bTriggerEvent) {
  UpdateIcon(bSelected);
  COptionUI::Selected(bSelected, bTriggerEvent);
}

void CCloseTabUI::DoInit() {
  RECT padding = GetTextPadding();
  // With a 16 px button and side paddings 4 and 6, the text gives up 26 px on the right. Every
  // call adds this again, so it must run once per tab.
  padding.right += m_szCloseBtn.cx + m_rcCloseBtnPadding.left + m_rcCloseBtnPadding.right;
  SetTextPadding(padding);
  SetKeyboardEnabled(false);
  // Shown from the start, not only after the first mouse event.
  UpdateIcon(IsSelected());
}

void CCloseTabUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  if (wcscasecmp(pstrName, L"closebtnnormalimage") == 0) m_sCloseBtnNormalImage = pstrValue;
  else if (wcscasecmp(pstrName, L"closebtnhotimage") == 0) m_sCloseBtnHotImage = pstrValue;
  else if (wcscasecmp(pstrName, L"closebtnpushedimage") == 0) m_sCloseBtnPushedImage = pstrValue;
  else if (wcscasecmp(pstrName, L"closebtnpadding") == 0) m_rcCloseBtnPadding = charts::ParseFourInts(pstrValue);
  else if (wcscasecmp(pstrName, L"closebtnsize") == 0) {
    RECT r = charts::ParseFourInts(pstrValue);
    // Only the first two numbers count: "16,14" is 16 wide and 14 high.
    m_szCloseBtn = SIZE{r.left, r.top};
  } else if (wcscasecmp(pstrName, L"tabtype") == 0) {
    int type = static_cast<int>(wcstol(pstrValue, nullptr, 10));
    // Other numbers leave the type as it was. The icon itself changes at the next UpdateIcon, not
    // here.
    if (type == 0 || type == 1) m_nTabType = type;
  }
  // The base also receives the attributes handled above.
  COptionUI::SetAttribute(pstrName, pstrValue);
}

void CCloseTabUI::DoEvent(TEventUI& event) {
  // With the mouse disabled the tab is transparent to it: the parent gets the event and no state
  // here changes.
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (m_pParent) m_pParent->DoEvent(event);
    else COptionUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      m_bButtonDown = true;
      break;
    case UIEVENT_MOUSEMOVE:
      if (m_bButtonDown) m_bDragging = true;
      break;
    case UIEVENT_BUTTONUP:
      if (m_bDragging) {
        m_bDragging = false;
        m_bButtonDown = false;
      }
      break;
    default:
      break;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      Invalidate();
      break;
    case UIEVENT_DBLCLICK:
      OnDoubleClick(this);
      break;
    case UIEVENT_RBUTTONUP:
      if (GetMessageExtraInfo() != kInjectedInputMark) OnRightClick(this);
      break;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_BUTTONUP: {
      // Moving or pressing shows the hot icon; a release falls back to the selection state, so a
      // selected tab stays hot.
      UpdateIcon(event.Type != UIEVENT_BUTTONUP || IsSelected());
      // Before the first paint the rectangle is empty and PtInRect fails, so the event counts as
      // outside the button.
      if (PtInRect(&m_rcCloseBtn, event.ptMouse)) {
        if (event.Type == UIEVENT_BUTTONDOWN) {
          m_nCloseBtnState = 2;
          // While this is set, moves over the button keep the pressed image instead of going back
          // to the hot one.
          m_bClosePressed = true;
        } else if (event.Type == UIEVENT_MOUSEMOVE && !m_bClosePressed) {
          m_nCloseBtnState = 1;
        }
        Invalidate();
        if (event.Type == UIEVENT_BUTTONUP) {
          m_bClosePressed = false;
          OnCloseClick(this);
          // Returning here keeps the base from taking the release as a click on the tab.
          return;
        }
        // The base does not see a press on the button, so it does not start a click that would
        // select the tab.
        if (event.Type == UIEVENT_BUTTONDOWN) return;
      } else {
        m_nCloseBtnState = 0;
        m_bClosePressed = false;
        Invalidate();
      }
      break;
    }
    case UIEVENT_MOUSELEAVE:
      m_nCloseBtnState = 0;
      m_bClosePressed = false;
      m_bDragging = false;
      m_bButtonDown = false;
      if (!IsSelected()) UpdateIcon(false);
      Invalidate();
      break;
    default:
      break;
  }
  COptionUI::DoEvent(event);
}

// The base paints first so that the button lies on top. With the item's right edge at 200, a 16 px
// button and side paddings 4 and 6, the button spans 174..190, inside the 26 px that DoInit
// reserved. The rectangle is stored even when there is no image to draw, so the button still
// reacts to the mouse.
void CCloseTabUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  COptionUI::DoPaint(hDC, rcPaint);
  int right = m_rcItem.right - m_rcCloseBtnPadding.right - m_rcCloseBtnPadding.left;
  m_rcCloseBtn = RECT{right - m_szCloseBtn.cx, m_rcItem.top + m_rcCloseBtnPadding.top, right,
                      m_rcItem.top + m_rcCloseBtnPadding.top + m_szCloseBtn.cy - m_rcCloseBtnPadding.bottom};
  const CDuiString& image = m_nCloseBtnState == 1   ? m_sCloseBtnHotImage
                            : m_nCloseBtnState == 2 ? m_sCloseBtnPushedImage
                                                    : m_sCloseBtnNormalImage;
  if (!image.IsEmpty() && m_pManager)
    CRenderEngine::DrawImageString(hDC, m_pManager, m_rcCloseBtn, rcPaint, image);
}
