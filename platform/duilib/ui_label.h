// CLabelUI: one text in a font and colour, aligned, optionally markup. The base of the other
// text controls.
// Not thread safe: UI thread only.
#pragma once

#include "ui_control.h"

namespace DuiLib {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;

  void SetTextStyle(UINT uStyle);
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD dwTextColor);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD dwTextColor);
  DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  void SetFont(int index);
  int GetFont() const { return m_iFont; }
  RECT GetTextPadding() const { return m_rcTextPadding; }
  void SetTextPadding(RECT rc);
  bool IsShowHtml() const { return m_bShowHtml; }
  void SetShowHtml(bool bShowHtml = true);
  bool IsAutoCalcWidth() const { return m_bAutoCalcWidth; }
  void SetAutoCalcWidth(bool b);
  void SetText(const wchar_t* pstrText) override;
  void SetTextBeforeLayout(const wchar_t* pstrText) override;

  SIZE EstimateSize(SIZE szAvailable) override;
  // The width the text takes on one line in at most `available` pixels, padding not counted:
  // what EstimateSize sizes an auto-width label by. Kept while the text, the fonts and the
  // markup stay, so asking again costs nothing.
  LONG MeasureTextWidth(LONG available);
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void PaintText(HDC hDC) override;

 protected:
  // The control's rectangle less the text padding: where the text goes.
  RECT GetTextRect() const;
  // Cuts `rc` to what the text takes in `style` (DT_CALCRECT is added), markup or plain.
  void CalcTextRect(RECT& rc, UINT style);
  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
  RECT m_rcTextPadding{};
  bool m_bShowHtml = false;
  bool m_bAutoCalcWidth = false;

 private:
  // The text width last measured and what it was measured with: a layout pass asks again and
  // again while the text stays.
  struct MeasuredWidth {
    bool valid = false;
    CDuiString text;
    int font = 0;
    bool html = false;
    LONG available = 0;
    const CPaintManagerUI* manager = nullptr;
    uint32_t font_generation = 0;
    bool box_fonts = false;
    LONG width = 0;
  };
  MeasuredWidth m_measured;
};

}  // namespace DuiLib
