// COptionUI: a selectable button, optionally in a group of which one is selected.
// Not thread safe: UI thread only.
#pragma once

#include "ui_button.h"

namespace DuiLib {

class COptionUI : public CButtonUI {
 public:
  COptionUI() = default;
  ~COptionUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;

  const wchar_t* GetGroup() const { return m_sGroupName; }
  void SetGroup(const wchar_t* pStrGroupName = nullptr);
  bool IsSelected() const { return m_bSelected; }
  // Selects or clears; "selectchanged" only on a real change. In a group, selecting clears the
  // others silently, and only the option that becomes selected reports.
  virtual void Selected(bool bSelected, bool bTriggerEvent = true);
  void SetSelectedImage(const wchar_t* p) { m_sSelectedImage = p; Invalidate(); }
  void SetSelectedTextColor(DWORD c) { m_dwSelectedTextColor = c; }
  void SetSelectedBkColor(DWORD c) { m_dwSelectedBkColor = c; }
  int GetBindTabLayoutIndex() const { return m_iBindTabIndex; }
  void SetBindTabLayoutName(const wchar_t* p) { m_sBindTabLayoutName = p; }

  SIZE EstimateSize(SIZE szAvailable) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

 protected:
  void SelectBoundTab();

  bool m_bSelected = false;
  CDuiString m_sGroupName;
  CDuiString m_sSelectedImage;
  DWORD m_dwSelectedTextColor = 0;
  DWORD m_dwSelectedBkColor = 0;
  int m_iBindTabIndex = -1;
  CDuiString m_sBindTabLayoutName;
};

}  // namespace DuiLib
