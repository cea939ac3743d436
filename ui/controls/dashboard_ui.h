// CDashboardUI: a round speedometer gauge: an outer ring open at the bottom, a colour arc from
// green through yellow to red, a dial face with 11 numbered major ticks, a needle at the
// current value and the control's own text under the hub. The owner writes the value and
// invalidates. UI thread only.
#pragma once

#include "UIlib.h"

class CDashboardUI : public DuiLib::CButtonUI {
 public:
  CDashboardUI();
  ~CDashboardUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  void SetValue(double value) { value_ = value; }
  double GetValue() const { return value_; }
  double GetMaxValue() const { return maxValue_; }

  // Geometry of the last paint, for tests.
  int faceRadius() const { return faceRadius_; }
  float needleAngle() const { return needleAngle_; }

 private:
  int ringGap_ = 39;
  int dialGap_ = 40;
  int ringWidth_ = 10;
  int edgeWidth_ = 2;
  int arcWidth_ = 10;
  int tickInset_ = 11;
  int minorTickLength_ = 5;
  double maxValue_ = 100.0;
  double value_ = 69.0;
  DWORD ringColor_ = 0xFF63646A;
  DWORD tickColor_ = 0xFFBCBFC4;
  DWORD tickLabelColor_ = 0xFFBCBFC4;
  DWORD needleColor_ = 0xFFF26134;
  int needleWidth_ = 100;
  bool needleFilled_ = true;
  int faceRadius_ = 0;
  float needleAngle_ = 0;
};
