// CChartPieUI: a pie (or, with "hollow", a ring) of value shares inside a two-tone circular
// border, drawn clockwise from twelve o'clock with anti-aliased GDI+. No text, no events.
// UI thread only.
#pragma once

#include <vector>

#include "UIlib.h"

class CChartPieUI : public DuiLib::CControlUI {
 public:
  struct PieItem {
    DuiLib::CDuiString label;
    double value = 0;
    DWORD color = 0;
  };

  ~CChartPieUI() override;
  const wchar_t* GetClass() const override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  // Appends a slice; the caller invalidates after filling.
  bool AddItem(double value, const wchar_t* label, DWORD color);
  bool ClearItems();
  // The slices in drawing order, for the pages that fill them and their tests.
  const std::vector<PieItem>& Items() const { return m_slices; }

 private:
  std::vector<PieItem> m_slices;
  int m_iFont = -1;
  bool m_bHollow = false;
  int m_nHollowRadius = 0;
  DWORD m_dwHollowBkColor = 0;
  DWORD m_dwSplitColor = 0;
  DWORD m_dwBorderColor1 = 0;
  DWORD m_dwBorderColor2 = 0;
  int m_nMarkHeight = 0;
  int m_nMarkWidth = 0;
  int m_nMarkTextWidth = 0;
};
