/*
 * Translates toolkit pointer events into window messages, with 0 for an event that is not shared,
 * and hands them to the grid by a direct call.
 */
#include "ui/grid/grid_pointer.h"

namespace grid_pointer {

UINT MessageFor(int event_type) {
  switch (event_type) {
    case DuiLib::UIEVENT_MOUSEMOVE: return WM_MOUSEMOVE;
    case DuiLib::UIEVENT_BUTTONDOWN: return WM_LBUTTONDOWN;
    case DuiLib::UIEVENT_BUTTONUP: return WM_LBUTTONUP;
    case DuiLib::UIEVENT_RBUTTONDOWN: return WM_RBUTTONDOWN;
    case DuiLib::UIEVENT_RBUTTONUP: return WM_RBUTTONUP;
    case DuiLib::UIEVENT_DBLCLICK: return WM_LBUTTONDBLCLK;
    default: return 0;
  }
}

void Send(GridCtrl& grid, UINT message, const DuiLib::TEventUI& event) {
  // MAKELPARAM keeps 16 bits per coordinate; a reader must sign-extend them, so x = -5 travels as
  // 0xFFFB.
  grid.ProcessMsg(message, event.wParam, MAKELPARAM(event.ptMouse.x, event.ptMouse.y));
}

bool Forward(GridCtrl& grid, const DuiLib::TEventUI& event) {
  const UINT message = MessageFor(event.Type);
  if (message == 0) return false;
  Send(grid, message, event);
  return true;
}

}  // namespace grid_pointer
