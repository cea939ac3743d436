/*
 * Judges each left release against the remembered press and reports it either as a click or as a
 * drag release. Apart from the drag release, events go on to the base option after the callbacks,
 * so its own selection handling still runs.
 */
#include "watchlist/zxg_tab_option.h"

#include <cstdlib>

#include "watchlist/zxg_tab_layout.h"

void COptionExUI::DoEvent(DuiLib::TEventUI& event) {
  switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
      if (PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
        left_down_ = true;
        down_x_ = event.ptMouse.x;
      }
      break;
    case DuiLib::UIEVENT_BUTTONUP:
      if (left_down_) {
        left_down_ = false;
        // Only sideways distance counts: pressed at x 100, a release at 102 is still a click, one
        // at 103 or 97 is a drag.
        if (std::abs(event.ptMouse.x - down_x_) > kDragSlop) {
          POINT screen = event.ptMouse;
          if (m_pManager && m_pManager->GetPaintWindow()) ClientToScreen(m_pManager->GetPaintWindow(), &screen);
          // The button must not select on this release: it was a drag, not a click.
          m_uButtonState &= ~static_cast<UINT>(UISTATE_PUSHED | UISTATE_CAPTURED);
          Invalidate();
          if (on_drag_release_) on_drag_release_(this, screen);
          // Leaves before the base class sees this release, as its handling could select the tab.
          return;
        }
        if (PtInRect(&m_rcItem, event.ptMouse) && on_click_) on_click_(this);
      }
      break;
    case DuiLib::UIEVENT_RBUTTONUP:
      if (PtInRect(&m_rcItem, event.ptMouse) && on_right_click_) on_right_click_(this);
      break;
    default:
      break;
  }
  DuiLib::COptionUI::DoEvent(event);
}

void RegisterZxgTabControls() {
  DUI_REGISTER_CONTROL(COptionExUI);
  DUI_REGISTER_CONTROL(CDelButtonExUI);
  DUI_REGISTER_CONTROL(CContainerzxgExUI);
  DUI_REGISTER_CONTROL(CZXGTabLayoutUI);
}
