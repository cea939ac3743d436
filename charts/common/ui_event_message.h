// The window message a chart control's own input handling takes for a toolkit event that
// carries nothing but its point: key releases, moves, leaves, presses and double clicks.
// Keys pressed, the wheel and the cursor each chart maps itself. WM_NULL for any other event.
#pragma once

#include <windows.h>

#include "UIlib.h"

namespace charts {

inline UINT PlainEventMessage(int ui_event) {
  switch (ui_event) {
    case DuiLib::UIEVENT_KEYUP: return WM_KEYUP;
    case DuiLib::UIEVENT_MOUSEMOVE: return WM_MOUSEMOVE;
    case DuiLib::UIEVENT_MOUSELEAVE: return WM_MOUSELEAVE;
    case DuiLib::UIEVENT_BUTTONDOWN: return WM_LBUTTONDOWN;
    case DuiLib::UIEVENT_BUTTONUP: return WM_LBUTTONUP;
    case DuiLib::UIEVENT_RBUTTONDOWN: return WM_RBUTTONDOWN;
    case DuiLib::UIEVENT_RBUTTONUP: return WM_RBUTTONUP;
    case DuiLib::UIEVENT_DBLCLICK: return WM_LBUTTONDBLCLK;
    default: return WM_NULL;
  }
}

}  // namespace charts
