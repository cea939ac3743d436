// CEditUI: a windowless single-line edit. It draws its own text, caret and selection and takes
// WM_CHAR input, so IME commits (VK_PROCESSKEY followed by WM_CHARs) land like typing. A press
// places the caret at the clicked character, a drag or shift+arrows select, a double click
// selects all; Ctrl+A/C/X/V work through the clipboard (nothing is copied out of a password
// edit). Sends "textchanged", "return", "setfocus" and "killfocus".
// Not thread safe: UI thread only.
#pragma once

#include "ui_label.h"

namespace DuiLib {

class CEditUI : public CLabelUI {
 public:
  CEditUI();
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  UINT GetControlFlags() const override;

  void SetText(const wchar_t* pstrText) override;
  // The native control follows the text.
  void SetTextBeforeLayout(const wchar_t* pstrText) override { SetText(pstrText); }
  CDuiString GetText() const override { return m_sText; }
  void SetMaxChar(UINT n) { m_uMaxChar = n; }
  UINT GetMaxChar() const { return m_uMaxChar; }
  void SetReadOnly(bool b) { m_bReadOnly = b; Invalidate(); }
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetPasswordMode(bool b) { m_bPasswordMode = b; Invalidate(); }
  bool IsPasswordMode() const { return m_bPasswordMode; }
  void SetNumberOnly(bool b) { m_bNumberOnly = b; }
  bool IsNumberOnly() const { return m_bNumberOnly; }
  void SetTipValue(const wchar_t* p) { m_sTipValue = p; Invalidate(); }
  CDuiString GetTipValue() const;
  // Selection [start, end) in characters; the caret sits at end.
  void SetSel(int start, int end);
  void SetSelAll() { SetSel(0, m_sText.GetLength()); }
  int GetCaret() const { return m_iCaret; }
  CDuiString GetSelText() const;
  // Clipboard commands; each is refused where readonly or password forbids it.
  void Copy();
  void Cut();
  void Paste();
  // The caret position (0..length) nearest to client x.
  int CharFromX(int x) const;

  void DoEvent(TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

 private:
  void Insert(const std::wstring& s);
  bool DeleteSelection();
  void Changed();
  RECT TextRect() const;
  std::wstring Shown() const;
  bool CopySelection() const;

  UINT m_uMaxChar = 255;
  bool m_bReadOnly = false;
  bool m_bPasswordMode = false;
  bool m_bNumberOnly = false;
  wchar_t m_cPasswordChar = L'*';
  CDuiString m_sTipValue;
  DWORD m_dwTipValueColor = 0xFFBAC0C5;
  int m_iCaret = 0;
  int m_iAnchor = 0;
  bool m_bSelecting = false;  // the button went down here and a drag selects
};

}  // namespace DuiLib
