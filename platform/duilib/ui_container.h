// Containers: CContainerUI owns its children (unless auto-destroy is off) and lays them out;
// the vertical, horizontal, tab and child layouts decide the child rectangles. A child's rectangle comes from the parent's
// rect less its inset, the children's padding, childpadding between siblings, fixed sizes,
// and min/max limits on stretched ones; floating children are placed by their pos.
// Not thread safe: UI thread only.
#pragma once

#include <vector>

#include "ui_control.h"

namespace DuiLib {

class CScrollBarUI;

// The list interface containers expose ("IContainer").
class IContainerUI {
 public:
  virtual ~IContainerUI() = default;
  virtual CControlUI* GetItemAt(int iIndex) const = 0;
  virtual int GetItemIndex(CControlUI* pControl) const = 0;
  virtual bool SetItemIndex(CControlUI* pControl, int iIndex) = 0;
  virtual int GetCount() const = 0;
  virtual bool Add(CControlUI* pControl) = 0;
  virtual bool AddAt(CControlUI* pControl, int iIndex) = 0;
  virtual bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) = 0;
  virtual bool RemoveAt(int iIndex, bool bDoNotDestroy = false) = 0;
  virtual void RemoveAll() = 0;
};

class CContainerUI : public CControlUI, public IContainerUI {
 public:
  CContainerUI();
  ~CContainerUI() override;

  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;

  CControlUI* GetItemAt(int iIndex) const override;
  int GetItemIndex(CControlUI* pControl) const override;
  bool SetItemIndex(CControlUI* pControl, int iIndex) override;
  // Puts the children in |order|, which must hold exactly the current children: one move of
  // the whole list where moving each child in turn would cost a search and a shift per child.
  bool SetItemOrder(const std::vector<CControlUI*>& order);
  // The same with the items' present positions: |order| must hold each of 0..count-1 once.
  bool SetItemOrderByIndex(const std::vector<int>& order);
  int GetCount() const override { return static_cast<int>(m_items.size()); }
  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  // Children removed, and those left when the container is destroyed, are deleted (auto
  // destroy); with delayed destroy a removed child's deletion waits until the current message
  // is handled, so a control can remove itself from its own handler. With auto-destroy off
  // the children belong to the caller: removing them, or destroying the container, only takes
  // them out of the tree (no manager, no parent) and the caller deletes them.
  bool IsAutoDestroy() const { return m_bAutoDestroy; }
  void SetAutoDestroy(bool b) { m_bAutoDestroy = b; }
  bool IsDelayedDestroy() const { return m_bDelayedDestroy; }
  void SetDelayedDestroy(bool b) { m_bDelayedDestroy = b; }

  RECT GetInset() const { return m_rcInset; }
  void SetInset(RECT rc);
  int GetChildPadding() const { return m_iChildPadding; }
  void SetChildPadding(int n);
  UINT GetChildAlign() const { return m_iChildAlign; }
  void SetChildAlign(UINT a) { m_iChildAlign = a; NeedUpdate(); }
  UINT GetChildVAlign() const { return m_iChildVAlign; }
  void SetChildVAlign(UINT a) { m_iChildVAlign = a; NeedUpdate(); }
  bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
  void SetMouseChildEnabled(bool b) { m_bMouseChildEnabled = b; }
  bool IsVScrollBarEnabled() const { return m_bVScroll; }
  bool IsHScrollBarEnabled() const { return m_bHScroll; }
  void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false);
  int GetScrollStepSize() const { return m_nScrollStepSize; }
  void SetScrollStepSize(int n) { if (n > 0) m_nScrollStepSize = n; }

  // Scrolling: the position is clamped to the range (content size less the visible size).
  // Containers that place their children themselves (virtual lists) override it; with
  // bNotify a change sends "scroll".
  SIZE GetScrollPos() const { return m_szScrollPos; }
  SIZE GetScrollRange() const { return m_szScrollRange; }
  virtual void SetScrollPos(SIZE szPos, bool bNotify = true);
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void HomeUp() { SetScrollPos(SIZE{m_szScrollPos.cx, 0}); }
  void EndDown() { SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollRange.cy}); }
  void LineLeft();
  void LineRight();
  void PageLeft();
  void PageRight();
  void HomeLeft() { SetScrollPos(SIZE{0, m_szScrollPos.cy}); }
  void EndRight() { SetScrollPos(SIZE{m_szScrollRange.cx, m_szScrollPos.cy}); }
  // Called by layouts with the content size they need (cx, cy) inside the client rectangle
  // rc (bars already taken off); updates the range and places the bars. A container whose
  // content is not made of real children (virtual lists) passes the size it pretends to have.
  void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);
  // The vertical bar shown while the content is taller than the container (vscrollbar="true").
  CScrollBarUI* GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
  // The horizontal bar along the bottom, shown while the content is wider (hscrollbar="true").
  CScrollBarUI* GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }

  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  void SetEnabled(bool bEnabled = true) override;
  void SetMouseEnabled(bool bEnable = true) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
  void DoEvent(TEventUI& event) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  // Opaque where the children that paint opaque cover `rect` between them.
  bool PaintsOpaque(const RECT& rect) const override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;

  // Finds the child control of this container with the name (depth first), or null.
  CControlUI* FindSubControl(const wchar_t* pstrSubControlName);

 protected:
  // Places a floating child from its pos, float percents and the parent's rect.
  virtual void SetFloatPos(int iIndex);
  RECT ContentRect(RECT rc) const;
  // Whether `rect`, inside the content, is covered whole by visible laid-out children, none
  // overlapping another there, each painting its part opaque.
  bool ChildrenCoverOpaque(const RECT& rect) const;
  // Takes a control that is not deleted here out of the tree.
  void Detach(CControlUI* p);

  std::vector<CControlUI*> m_items;
  RECT m_rcInset{};
  int m_iChildPadding = 0;
  UINT m_iChildAlign = DT_LEFT;
  UINT m_iChildVAlign = DT_TOP;
  bool m_bAutoDestroy = true;
  bool m_bDelayedDestroy = true;
  bool m_bMouseChildEnabled = true;
  bool m_bVScroll = false;
  bool m_bHScroll = false;
  int m_nScrollStepSize = 0;
  SIZE m_szScrollPos{};
  SIZE m_szScrollRange{};
  CScrollBarUI* m_pVerticalScrollBar = nullptr;
  bool m_bVBarShown = false;
  CScrollBarUI* m_pHorizontalScrollBar = nullptr;
  bool m_bHBarShown = false;
  // Showing one bar can make the other needed; this bounds the re-layouts that follow.
  int m_nBarRelayouts = 0;
};

class CVerticalLayoutUI : public CContainerUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

class CHorizontalLayoutUI : public CContainerUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

// Shows one child at a time; "tabselect" (wParam = new, lParam = old) on a change.
class CTabLayoutUI : public CContainerUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  void RemoveAll() override;
  int GetCurSel() const { return m_iCurSel; }
  bool SelectItem(int iIndex);
  bool SelectItem(CControlUI* pControl);
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;

 protected:
  int m_iCurSel = -1;
};

// Loads its content from another layout file ("xmlfile") when it is initialised.
class CChildLayoutUI : public CContainerUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void Init() override;
  void SetChildLayoutXML(const wchar_t* pXML) { m_pstrXMLFile = pXML; }
  CDuiString GetChildLayoutXML() const { return m_pstrXMLFile; }
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;

 private:
  CDuiString m_pstrXMLFile;
};

}  // namespace DuiLib
