// CRichEditUI: windowless plain multi-line text. Enter breaks the line; "textchanged" follows
// every change; `maxchar` bounds the length (a line break counts as one character); `readonly`
// refuses edits. Lines are not wrapped. The view scrolls vertically (the wheel, or following
// the caret) so the caret always stays in view.
// Not thread safe: UI thread only.
#pragma once

#include <string>

#include "ui_control.h"

namespace DuiLib {

class CRichEditUI : public CControlUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  UINT GetControlFlags() const override;

  void SetText(const wchar_t* pstrText) override;
  // The native control follows the text.
  void SetTextBeforeLayout(const wchar_t* pstrText) override { SetText(pstrText); }
  CDuiString GetText() const override { return CDuiString(m_sText.c_str()); }
  int GetTextLength() const { return static_cast<int>(m_sText.size()); }
  int GetLineCount() const;
  // Line `nIndex` without its line break, cut to `nMaxLength` characters when that is >= 0;
  // empty for a line that does not exist.
  CDuiString GetLine(int nIndex, int nMaxLength = -1) const;
  void SetMaxChar(UINT n) { m_uMaxChar = n; }
  UINT GetMaxChar() const { return m_uMaxChar; }
  void SetReadOnly(bool b) { m_bReadOnly = b; }
  bool IsReadOnly() const { return m_bReadOnly; }
  int GetCaret() const { return m_iCaret; }
  void SetCaret(int pos);
  // The line of the caret, and the first line in view.
  int GetCaretLine() const;
  int GetFirstVisibleLine() const { return m_iTopLine; }
  // Where the caret is drawn, in client coordinates.
  RECT GetCaretRect() const;

  void DoEvent(TEventUI& event) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void PaintText(HDC hDC) override;

 private:
  void Insert(const std::wstring& s);
  void Changed();
  int LineHeight() const;
  int VisibleLines() const;
  RECT TextRect() const;
  int LineStart(int line) const;
  int LineLength(int line) const;
  int ColumnX(int line, int column) const;
  int ColumnFromX(int line, int x) const;
  void EnsureCaretVisible();
  void ScrollTo(int topLine);

  std::wstring m_sText;
  int m_iCaret = 0;
  int m_iTopLine = 0;
  UINT m_uMaxChar = 0x7FFFFFFF;
  bool m_bReadOnly = false;
  int m_iFont = -1;
  DWORD m_dwTextColor = 0;
  RECT m_rcTextPadding{2, 2, 2, 2};
};

}  // namespace DuiLib
