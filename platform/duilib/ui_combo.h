// CComboUI: a closed list that shows its current item's text. Its items are
// CListLabelElementUIs (text, userdata, tag, height). SelectItem sends a synchronous
// "itemselect" (wParam = new, lParam = old); Up/Down, and the wheel with `scrollselect`, move the
// selection; a click or Alt+Down/F4 opens the drop-down, a popup list of the items as they are
// when it opens (`dropboxsize="w,h"`, 0 = the combo's width / 150 px). A click on an item there
// selects it and closes the drop-down; Esc and focus loss close it.
// Not thread safe: UI thread only.
#pragma once

#include "ui_list.h"

namespace DuiLib {

class CComboWnd;

class CComboUI : public CContainerUI, public IListOwnerUI {
 public:
  CComboUI();
  ~CComboUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  UINT GetControlFlags() const override { return IsEnabled() ? UIFLAG_TABSTOP : 0; }

  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  TListInfoUI* GetListInfo() override { return &m_ListInfo; }
  int GetCurSel() const override { return m_iCurSel; }
  bool SelectItem(int iIndex, bool bTakeFocus = false) override;
  bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override { return SelectItem(iIndex, bTakeFocus); }
  bool UnSelectItem(int iIndex, bool bOthers = false) override;
  bool IsMultiSelect() const override { return false; }

  // The current item's text (empty when none is selected).
  CDuiString GetText() const override;
  SIZE GetDropBoxSize() const { return m_szDropBox; }
  void SetDropBoxSize(SIZE sz) { m_szDropBox = sz; }
  bool GetScrollSelect() const { return m_bScrollSelect; }
  void SetScrollSelect(bool b) { m_bScrollSelect = b; }

  bool Activate() override;  // opens the drop-down
  bool IsDropped() const { return m_pWindow != nullptr; }
  HWND GetDropWindow() const;
  void CloseDropDown();

  void DoEvent(TEventUI& event) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void PaintText(HDC hDC) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;

 private:
  friend class CComboWnd;
  void Renumber();
  // The next selectable item from `from` in direction `step`, or -1.
  int NextSelectable(int from, int step) const;

  int m_iCurSel = -1;
  SIZE m_szDropBox{0, 150};
  bool m_bScrollSelect = true;
  RECT m_rcTextPadding{4, 0, 4, 0};
  TListInfoUI m_ListInfo;
  CComboWnd* m_pWindow = nullptr;
};

}  // namespace DuiLib
