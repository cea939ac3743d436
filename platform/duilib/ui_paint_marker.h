// Brackets a control's paint with the recorder's control markers, so tests can ask what a
// named control drew. Costs one thread-local check when no recorder is alive.
#pragma once

#include "platform/gdi_recorder.h"
#include "ui_control.h"
#include "ui_xml.h"

namespace DuiLib {

inline void PaintChild(CControlUI* child, HDC hDC, const RECT& rcPaint) {
  if (platform::gdi::Recorder::Current() == nullptr) {
    child->DoPaint(hDC, rcPaint);
    return;
  }
  platform::gdi::begin_control(WideToUtf8(child->GetName().str()), WideToUtf8(child->GetClass()),
                               child->GetPos());
  child->DoPaint(hDC, rcPaint);
  platform::gdi::end_control();
}

}  // namespace DuiLib
