#include "ui/controls/menu_element_ex_ui.h"

#include <cwchar>

using namespace DuiLib;

CMenuElementExUI::~CMenuElementExUI() = default;

const wchar_t* CMenuElementExUI::GetClass() const { return L"MenuElementExUI"; }

LPVOID CMenuElementExUI::GetInterface(const wchar_t* pstrName) {
  if (wcscasecmp(pstrName, L"MenuElementEx") == 0) return this;
  return CMenuElementUI::GetInterface(pstrName);
}

void CMenuElementExUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  if (wcscmp(pstrName, L"drawselectedimage") == 0) m_bDrawSelectedImage = wcscmp(pstrValue, L"true") == 0;
  else CMenuElementUI::SetAttribute(pstrName, pstrValue);
}

void CMenuElementExUI::DrawItemBk(HDC hDC, const RECT& rcItem) { DrawItemBkImages(hDC, rcItem, m_bDrawSelectedImage); }
