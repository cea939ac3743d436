/*
 * Turns mouse and keyboard input into a click and paints the button to match its state. DoEvent
 * keeps the pushed, captured and hot bits in m_uButtonState, and a release inside the button or a
 * Space or Enter press calls Activate, which sends the notification. PaintText and
 * PaintStatusImage read the same bits to pick colours and images.
 */
#include "ui_button.h"

#include <cwchar>
#include <string>
#include <string_view>

#include "ui_manager.h"
#include "ui_render.h"

namespace DuiLib {

using namespace std::string_view_literals;

CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

const wchar_t* CButtonUI::GetClass() const { return L"ButtonUI"; }

LPVOID CButtonUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Button") == 0) return static_cast<CButtonUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

UINT CButtonUI::GetControlFlags() const {
  return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

// The base class can refuse, and then no click is sent. With a non-zero report id the paint window
// also gets a message, after the click notification has returned.
bool CButtonUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (m_pManager) {
    m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    if (m_iClickReportId != 0 && m_pManager->GetPaintWindow())
      SendMessageW(m_pManager->GetPaintWindow(), WM_DUI_CLICKREPORT, 0,
                   static_cast<LPARAM>(m_iClickReportId));
  }
  return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  // Dropping the captured bit also cancels a press in progress: the later button-up finds it clear
  // and does not activate.
  if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
  // Both bounds are exclusive markers, so only mouse events are passed to the parent. Keyboard and
  // focus events still reach the switch.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else CLabelUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      Invalidate();
      break;
    case UIEVENT_KEYDOWN:
      if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
        Activate();
        return;
      }
      break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      // A press outside the rectangle or on a disabled button sets no bits. A double click counts
      // as a second press, so its release clicks again, and unlike a plain press it also goes on
      // to the label.
      if (PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      if (event.Type == UIEVENT_DBLCLICK) break;
      return;
    case UIEVENT_MOUSEMOVE:
      // Dragging off the button clears only the pushed bit. Captured stays set, so moving back in
      // shows it pushed again.
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        if (PtInRect(&m_rcItem, event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
        else m_uButtonState &= ~static_cast<UINT>(UISTATE_PUSHED);
        Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      // Captured proves that the press began on this button. The bits are cleared before Activate,
      // so a click handler sees the button already released.
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        bool inside = PtInRect(&m_rcItem, event.ptMouse) != 0;
        m_uButtonState &= ~static_cast<UINT>(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        if (inside) Activate();
      }
      return;
    case UIEVENT_SETCURSOR:
      ::SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed()) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      break;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        m_uButtonState &= ~static_cast<UINT>(UISTATE_HOT);
        Invalidate();
      }
      break;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

// Names not matched here go to the label. A colour that fails to parse keeps the old value.
void CButtonUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName);
  DWORD clr = 0;
  if (n == L"normalimage"sv) SetNormalImage(pstrValue);
  else if (n == L"hotimage"sv) SetHotImage(pstrValue);
  else if (n == L"hotforeimage"sv) m_sHotForeImage = pstrValue;
  else if (n == L"pushedimage"sv) SetPushedImage(pstrValue);
  else if (n == L"pushedforeimage"sv) m_sPushedForeImage = pstrValue;
  else if (n == L"focusedimage"sv) SetFocusedImage(pstrValue);
  else if (n == L"disabledimage"sv) SetDisabledImage(pstrValue);
  else if (n == L"hottextcolor"sv) { if (ParseColor(pstrValue, &clr)) SetHotTextColor(clr); }
  else if (n == L"pushedtextcolor"sv) { if (ParseColor(pstrValue, &clr)) SetPushedTextColor(clr); }
  else if (n == L"focusedtextcolor"sv) { if (ParseColor(pstrValue, &clr)) SetFocusedTextColor(clr); }
  else if (n == L"hotbkcolor"sv) { if (ParseColor(pstrValue, &clr)) m_dwHotBkColor = clr; }
  else if (n == L"menu"sv) m_bMenuUsed = ParseBool(pstrValue);
  else CLabelUI::SetAttribute(pstrName, pstrValue);
}

// The label paints with m_dwTextColor, so the state colour is swapped in and must be restored, or
// it would stick after the state ends. Pushed beats hot and hot beats focused, but 0 means unset:
// a button both pushed and hot with no pushed colour uses the hot one.
void CButtonUI::PaintText(HDC hDC) {
  DWORD saved = m_dwTextColor;
  if ((m_uButtonState & UISTATE_PUSHED) != 0 && m_dwPushedTextColor) m_dwTextColor = m_dwPushedTextColor;
  else if ((m_uButtonState & UISTATE_HOT) != 0 && m_dwHotTextColor) m_dwTextColor = m_dwHotTextColor;
  else if (IsFocused() && m_dwFocusedTextColor) m_dwTextColor = m_dwFocusedTextColor;
  CLabelUI::PaintText(hDC);
  m_dwTextColor = saved;
}

// One state is chosen, and if its image is missing or fails to draw, the normal and foreground
// images are used. A pushed button without a pushed image thus shows the normal image, even when a
// hot image is set.
void CButtonUI::PaintStatusImage(HDC hDC) {
  if (!IsEnabled()) {
    if (!m_sDisabledImage.IsEmpty() && DrawImage(hDC, m_sDisabledImage)) return;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    if (!m_sPushedImage.IsEmpty() && DrawImage(hDC, m_sPushedImage)) {
      if (!m_sPushedForeImage.IsEmpty()) DrawImage(hDC, m_sPushedForeImage);
      return;
    }
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    // Filled before the images so that it lies beneath them, including the normal image when there
    // is no hot one.
    if (m_dwHotBkColor) CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwHotBkColor);
    if (!m_sHotImage.IsEmpty() && DrawImage(hDC, m_sHotImage)) {
      if (!m_sHotForeImage.IsEmpty()) DrawImage(hDC, m_sHotForeImage);
      return;
    }
  } else if (IsFocused()) {
    if (!m_sFocusedImage.IsEmpty() && DrawImage(hDC, m_sFocusedImage)) return;
  }
  if (!m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
  if (!m_sForeImage.IsEmpty()) DrawImage(hDC, m_sForeImage);
}

}  // namespace DuiLib
