// CMenuElementExUI: the item of the program's skinned menus. A layout can keep the list's
// selected-item image from being drawn behind a selected item ("drawselectedimage" other than
// exactly "true"). When its sub-menu opens, the toolkit's menu element already sends
// "POP_CHILD_MENU" (wParam = the live sub-menu window) so the owner can fill it.
//
// An item may carry an icon of a fixed size, drawn in the check column and vertically centred:
// its normal image, and its hot image while the mouse is over the item. As a separator ("line
// item") it draws only a horizontal line of its colour inside its padding and takes no clicks.
// Attributes: "iconsize" "w,h", "iconnormal", "iconhot" (image strings), "lineitem" "true",
// "linepadding" "l,t,r,b", "linecolor" "#AARRGGBB".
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
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  bool IsDrawSelectedImage() const { return m_bDrawSelectedImage; }

  void SetIconSize(SIZE size) { m_iconSize = size; }
  SIZE GetIconSize() const { return m_iconSize; }
  void SetIconImages(const wchar_t* normal, const wchar_t* hot);
  const DuiLib::CDuiString& GetIconNormal() const { return m_iconNormal; }
  const DuiLib::CDuiString& GetIconHot() const { return m_iconHot; }

  void SetLineType(bool line) { m_bLine = line; }
  bool IsLineType() const { return m_bLine; }
  void SetLinePadding(RECT padding) { m_linePadding = padding; }
  RECT GetLinePadding() const { return m_linePadding; }
  void SetLineColor(DWORD color) { m_lineColor = color; }
  DWORD GetLineColor() const { return m_lineColor; }
  bool IsHot() const { return m_bHot; }

 private:
  bool m_bDrawSelectedImage = true;
  SIZE m_iconSize{0, 0};
  DuiLib::CDuiString m_iconNormal;
  DuiLib::CDuiString m_iconHot;
  bool m_bLine = false;
  RECT m_linePadding{0, 0, 0, 0};
  DWORD m_lineColor = 0xFF171717;
  bool m_bHot = false;
};
