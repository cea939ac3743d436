// CContainerOptionUI: a container (a card, a row) that behaves like an option button: clicking
// selects it, alone or as one of a named group in the paint manager in which selecting one
// deselects the others. It paints its own selected and hovered background colours and reports
// "selectchanged", "killfocus" (to the members it deselects), "mouseenter" / "mouseleave"
// (wParam = a const CDuiString* with its name, valid during the notice) and "dbclick".
// UI thread only.
#pragma once

#include "UIlib.h"

class CContainerOptionUI : public DuiLib::CContainerUI {
 public:
  ~CContainerOptionUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  bool Activate() override;
  void SetManager(DuiLib::CPaintManagerUI* pManager, DuiLib::CControlUI* pParent, bool bInit = true) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void PaintBkColor(HDC hDC) override;
  virtual void Selected(bool bSelected);

  bool IsSelected() const { return m_bSelected; }
  bool IsHovered() const { return m_bHovered; }
  const wchar_t* GetGroup() const { return m_sGroupName; }
  DWORD GetSelectedBkColor() const { return m_dwSelectedBkColor; }
  DWORD GetHoveredBkColor() const { return m_dwHoveredBkColor; }
  void SetGroup(const wchar_t* pStrGroupName);

 private:
  bool m_bSelected = false;
  bool m_bHovered = false;
  DuiLib::CDuiString m_sGroupName;
  DuiLib::CDuiString m_sNotifiedName;  // what mouse notices point at
  DWORD m_dwSelectedBkColor = 0;
  DWORD m_dwHoveredBkColor = 0;
};
