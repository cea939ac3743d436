// CTagTabLayoutUI: the strip of page tags (CCloseTabUI children) in the title area of the main
// windows. The strip decides how wide its tabs are and which fit: when they do not, the last
// ones are hidden and a show button (a 28 px image, not a control) is drawn after the last
// visible tab; a release on it raises OnShowBtnClick with the strip, on which the owner opens a
// menu of GetHiddenItems and brings one back with ShowHiddenItemAt. Layout happens lazily at
// paint time from the available width the owner keeps current with SetAvailableWidth.
// The hidden list does not own its tabs: they stay children of the strip.
// UI thread only.
#pragma once

#include <vector>

#include "UIlib.h"

class CTagTabLayoutUI : public DuiLib::CHorizontalLayoutUI {
 public:
  static constexpr int kShowBtnWidth = 28;

  ~CTagTabLayoutUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  bool Add(DuiLib::CControlUI* pControl) override;
  bool Remove(DuiLib::CControlUI* pControl, bool bDoNotDestroy = false) override;
  // Also through these the removed tabs leave the hidden list, which must never hold a
  // deleted tab.
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  // The width the strip may take; ignored unless above 0.
  void SetAvailableWidth(int width);
  int GetAvailableWidth() const { return m_nAvailWidth; }
  std::vector<DuiLib::CControlUI*> GetHiddenItems() const { return m_hidden; }
  // Swaps hidden tab `index` (into GetHiddenItems) with the last visible tab and selects it.
  void ShowHiddenItemAt(int index);
  // The hidden tab with exactly this name and this user data (ignoring case), if any.
  void ShowHiddenItem(const DuiLib::CDuiString& name, const DuiLib::CDuiString& userData);
  // While a tab is dragged: swaps it with the tab under the point (never the first tab).
  void DragItemTo(int x, int y);

  bool IsOverflow() const { return m_bOverflow; }
  int GetVisibleCount() const { return m_nVisibleCount; }
  int GetTabWidth() const { return m_nTabWidth; }
  const RECT& GetShowBtnRect() const { return m_rcShowBtn; }

  DuiLib::CEventSource OnShowBtnClick;

 private:
  bool NeedOverflow();
  void ResizeItems();
  void ExpandToAvailWidth();
  void ShrinkToItems();

  int m_nMinWidth = 60;
  DuiLib::CDuiString m_sShowBtnNormalImage;
  DuiLib::CDuiString m_sShowBtnHotImage;
  DuiLib::CDuiString m_sShowBtnPushedImage;
  RECT m_rcShowBtn{};
  int m_nShowBtnState = 0;  // 0 normal, 1 hot, 2 pushed
  bool m_bShowBtnPressed = false;
  bool m_bOverflow = false;
  int m_nFirstLeft = 0;
  int m_nTabWidth = 0;
  int m_nVisibleCount = 0;
  std::vector<DuiLib::CControlUI*> m_hidden;
  int m_nAvailWidth = 0;
  bool m_bLaidOut = false;
  bool m_bExpanded = false;
};
