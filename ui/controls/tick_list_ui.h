// CTickListUI and its row CTickListContainerElementUI: the tick (trade detail) lists of the
// detail pages. The arrow keys and the wheel scroll line by line and move a marked row (a row
// whose state is exactly UISTATE_HOT), telling the page the direction with "mousewheel"
// (wParam 0 down, 1 up); a double click anywhere on a row reaches the list as one "dbclick";
// rows can be told not to paint their normal, hot or selected background colours.
// UI thread only.
#pragma once

#include "UIlib.h"

class CTickListUI : public DuiLib::CListUI {
 public:
  ~CTickListUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // The last row marked exactly hot, or -1.
  int GetSelectedIndex() const;
  // The first row containing the point, or -1.
  int HitIndex(POINT pt) const;
  void ScrollAndMark(bool down);

 private:
  void Announce(bool up);
};

class CTickListContainerElementUI : public DuiLib::CListContainerElementUI {
 public:
  ~CTickListContainerElementUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DrawItemBk(HDC hDC, const RECT& rcItem) override;

  UINT GetState() const { return m_uState; }
  void SetState(UINT state) { m_uState = state; }
  // The row ends a framed order group of that side ("showbuytopborder", "showselltopborder").
  bool ShowsBuyTopBorder() const { return m_bBuyTopBorder; }
  bool ShowsSellTopBorder() const { return m_bSellTopBorder; }

 private:
  UINT m_uState = 0;
  bool m_bNoBk = false;        // "drawbkinalternatebk"
  bool m_bDrawHotBk = true;    // "drawhoverbk"
  bool m_bDrawSelectedBk = true;  // "drawselectedbk"
  bool m_bBuyTopBorder = false;
  bool m_bSellTopBorder = false;
};
