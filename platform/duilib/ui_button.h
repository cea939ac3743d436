// CButtonUI: a label with state images (normal, hot, pushed, focused, disabled) that sends
// "click".
// Not thread safe: UI thread only.
#pragma once

#include "ui_label.h"

namespace DuiLib {

// Input changes the state bits and painting reads them, so a subclass that overrides DoEvent
// should keep passing events on, or the state images stop following the mouse.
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
  // Image setters request a repaint themselves.
  void SetNormalImage(const wchar_t* p) { m_sNormalImage = p; Invalidate(); }
  void SetHotImage(const wchar_t* p) { m_sHotImage = p; Invalidate(); }
  const wchar_t* GetHotImage() const { return m_sHotImage; }
  void SetPushedImage(const wchar_t* p) { m_sPushedImage = p; Invalidate(); }
  void SetFocusedImage(const wchar_t* p) { m_sFocusedImage = p; Invalidate(); }
  void SetDisabledImage(const wchar_t* p) { m_sDisabledImage = p; Invalidate(); }
  // The colour setters only store the value, so a change shows at the next repaint.
  void SetHotTextColor(DWORD c) { m_dwHotTextColor = c; }
  void SetPushedTextColor(DWORD c) { m_dwPushedTextColor = c; }
  void SetFocusedTextColor(DWORD c) { m_dwFocusedTextColor = c; }
  UINT GetButtonState() const { return m_uButtonState; }

  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void PaintText(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;

 protected:
  // A set of UISTATE_ bits, not a single value: pushed, captured and hot can be set together.
  // Disabling the button resets it to 0.
  UINT m_uButtonState = 0;
  // For these four colours 0 means not set, so painting falls back to another colour or skips the
  // fill.
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  DWORD m_dwHotBkColor = 0;
  CDuiString m_sNormalImage, m_sHotImage, m_sHotForeImage, m_sPushedImage, m_sPushedForeImage,
      m_sFocusedImage, m_sDisabledImage;
};

}  // namespace DuiLib
