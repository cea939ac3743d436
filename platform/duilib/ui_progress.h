// CProgressUI: a horizontal bar whose fore image is drawn over the share of its width that
// the value takes between min and max (the background image stays whole). Attributes `min`,
// `max`, `value` and the common `foreimage`; the value is kept inside [min, max].
// Not thread safe: UI thread only.
#pragma once

#include "ui_label.h"

namespace DuiLib {

class CProgressUI : public CLabelUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;

  int GetMinValue() const { return m_nMin; }
  void SetMinValue(int nMin);
  int GetMaxValue() const { return m_nMax; }
  void SetMaxValue(int nMax);
  int GetValue() const { return m_nValue; }
  void SetValue(int nValue);
  // The width the fore image covers now, in pixels.
  int GetFilledWidth() const;

  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void PaintStatusImage(HDC hDC) override;

 private:
  int m_nMin = 0;
  int m_nMax = 100;
  int m_nValue = 0;
};

}  // namespace DuiLib
