// CScrollBarUI: a stand-alone scroll bar (vertical, or horizontal with hor="true") with two
// arrow buttons, a track and a thumb. Pressing a button or the track moves the value and keeps
// repeating on a control timer while held; dragging the thumb follows the mouse. Each change
// sends "scroll" with wParam = the new value.
// Not thread safe: UI thread only.
#pragma once

#include "ui_control.h"

namespace DuiLib {
class CContainerUI;
}

namespace DuiLib {

class CScrollBarUI : public CControlUI {
 public:
  static constexpr UINT kRepeatTimer = 0x5C01;

  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  bool IsHorizontal() const { return m_bHorizontal; }
  int GetScrollRange() const { return m_nRange; }
  void SetScrollRange(int nRange);
  int GetScrollPos() const { return m_nScrollPos; }
  // Without `bNotify` nothing is sent and the owner is not moved (the owner syncs the bar).
  void SetScrollPos(int nPos, bool bNotify = true);
  // The container this bar scrolls; its moves go to the owner, which reports "scroll".
  void SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }
  CContainerUI* GetOwner() const { return m_pOwner; }
  int GetLineSize() const { return m_nLineSize; }
  void SetLineSize(int n) { if (n > 0) m_nLineSize = n; }
  RECT GetThumbRect() const { return m_rcThumb; }
  RECT GetButton1Rect() const { return m_rcButton1; }
  RECT GetButton2Rect() const { return m_rcButton2; }

  SIZE EstimateSize(SIZE szAvailable) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

 private:
  enum Part { kNone, kButton1, kButton2, kTrackBefore, kTrackAfter, kThumb };
  void Step(Part part);
  void Layout();

  CContainerUI* m_pOwner = nullptr;
  bool m_bHorizontal = false;
  int m_nRange = 100;
  int m_nScrollPos = 0;
  int m_nLineSize = 8;
  bool m_bShowButton1 = true;
  bool m_bShowButton2 = true;
  RECT m_rcButton1{}, m_rcButton2{}, m_rcThumb{};
  Part m_pressed = kNone;
  POINT m_ptDrag{};
  int m_nDragStartPos = 0;
  CDuiString m_sThumbImage, m_sRailImage, m_sButton1Image, m_sButton2Image, m_sBkNormalImage;
};

}  // namespace DuiLib
