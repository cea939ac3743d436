// Text controls: CLabelUI (one text in a font and colour, aligned, optionally markup),
// CTextUI (a label whose markup links send "link"; the link under the mouse is drawn in the
// window's link hover colour), CButtonUI (state images and "click"),
// COptionUI (a selectable button, optionally in a group) and CCheckBoxUI.
// Not thread safe: UI thread only.
#pragma once

#include "ui_control.h"

namespace DuiLib {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;

  void SetTextStyle(UINT uStyle);
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD dwTextColor);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD dwTextColor);
  DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  void SetFont(int index);
  int GetFont() const { return m_iFont; }
  RECT GetTextPadding() const { return m_rcTextPadding; }
  void SetTextPadding(RECT rc);
  bool IsShowHtml() const { return m_bShowHtml; }
  void SetShowHtml(bool bShowHtml = true);
  bool IsAutoCalcWidth() const { return m_bAutoCalcWidth; }
  void SetAutoCalcWidth(bool b);
  void SetText(const wchar_t* pstrText) override;

  SIZE EstimateSize(SIZE szAvailable) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void PaintText(HDC hDC) override;

 protected:
  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
  RECT m_rcTextPadding{};
  bool m_bShowHtml = false;
  bool m_bAutoCalcWidth = false;
};

class CTextUI : public CLabelUI {
 public:
  static constexpr int kMaxLinks = 8;
  CTextUI();
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  UINT GetControlFlags() const override;
  // The link text of link i (as written in {a text}), or null.
  CDuiString* GetLinkContent(int iIndex);
  int GetLinkCount() const { return m_nLinks; }
  RECT GetLinkRect(int i) const { return m_rcLinks[i]; }
  void DoEvent(TEventUI& event) override;
  void PaintText(HDC hDC) override;

 protected:
  int m_nLinks = 0;
  RECT m_rcLinks[kMaxLinks]{};
  CDuiString m_sLinks[kMaxLinks];
  // Which {a} of the markup each link rect belongs to (a wrapped link has several rects).
  int m_iLinkOrdinal[kMaxLinks]{};
  int m_nHoverLink = -1;  // the {a} ordinal under the mouse, or -1
};

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  UINT GetControlFlags() const override;
  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;
  void DoEvent(TEventUI& event) override;

  const wchar_t* GetNormalImage() const { return m_sNormalImage; }
  void SetNormalImage(const wchar_t* p) { m_sNormalImage = p; Invalidate(); }
  void SetHotImage(const wchar_t* p) { m_sHotImage = p; Invalidate(); }
  void SetPushedImage(const wchar_t* p) { m_sPushedImage = p; Invalidate(); }
  void SetFocusedImage(const wchar_t* p) { m_sFocusedImage = p; Invalidate(); }
  void SetDisabledImage(const wchar_t* p) { m_sDisabledImage = p; Invalidate(); }
  void SetHotTextColor(DWORD c) { m_dwHotTextColor = c; }
  void SetPushedTextColor(DWORD c) { m_dwPushedTextColor = c; }
  void SetFocusedTextColor(DWORD c) { m_dwFocusedTextColor = c; }
  UINT GetButtonState() const { return m_uButtonState; }

  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void PaintText(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;

 protected:
  UINT m_uButtonState = 0;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  DWORD m_dwHotBkColor = 0;
  CDuiString m_sNormalImage, m_sHotImage, m_sHotForeImage, m_sPushedImage, m_sPushedForeImage,
      m_sFocusedImage, m_sDisabledImage;
};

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

class CCheckBoxUI : public COptionUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetCheck(bool bCheck) { Selected(bCheck); }
  bool GetCheck() const { return IsSelected(); }
};

}  // namespace DuiLib
