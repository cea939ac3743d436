// A colour swatch control that lives in a shared library of its own, the way a control library
// shipped beside the program does. The library links none of the platform libraries: every
// toolkit and GDI call it makes resolves to the program's copy, so its handles, DCs and
// registration share the program's tables.
#pragma once

#include "UIlib.h"

namespace swatch {

class CSwatchUI : public DuiLib::CControlUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  UINT GetControlFlags() const override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  COLORREF GetSwatchColor() const { return color_; }
  int GetClickCount() const { return clicks_; }
  // GDI objects alive while the last paint held its own DC, bitmap and brush.
  int GetObjectsDuringPaint() const { return objects_during_paint_; }

 private:
  COLORREF color_ = RGB(0, 0, 0);
  bool pressed_ = false;
  int clicks_ = 0;
  int objects_during_paint_ = 0;
};

}  // namespace swatch

// Adds <Swatch> to the program's control factory.
extern "C" void SwatchRegisterControls();
