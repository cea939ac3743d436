// CMenuElementExUI: the item of the program's skinned menus. A layout can keep the list's
// selected-item image from being drawn behind a selected item ("drawselectedimage" other than
// exactly "true"). When its sub-menu opens, the toolkit's menu element already sends
// "POP_CHILD_MENU" (wParam = the live sub-menu window) so the owner can fill it.
// UI thread only.
#pragma once

#include "UIlib.h"

class CMenuElementExUI : public DuiLib::CMenuElementUI {
 public:
  ~CMenuElementExUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DrawItemBk(HDC hDC, const RECT& rcItem) override;

  bool IsDrawSelectedImage() const { return m_bDrawSelectedImage; }

 private:
  bool m_bDrawSelectedImage = true;
};
