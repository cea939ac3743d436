// DuiLib::CTextExUI: the program's multi-line text: a label that wraps its text, may draw the
// toolkit's markup with clickable links ("link" with the link's index in wParam), and measures
// how tall its text is at its fixed width (EstimateTextSize), which the message boxes size
// themselves by. Unlike the toolkit's CTextUI it draws and measures its text as written (a text
// that happens to be a text-table key is shown as the key), takes its padding unscaled, and
// starts with the style word-break | edit-control and no left or right padding.
// A layout names it with the element TextEx (RegisterCommonControls).
// Not thread safe: UI thread only.
#pragma once

#include "UIlib.h"

namespace DuiLib {

class CTextExUI : public CLabelUI {
 public:
  static constexpr int kMaxLinks = 8;
  CTextExUI();
  ~CTextExUI() override = default;

  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  UINT GetControlFlags() const override;
  void DoEvent(TEventUI& event) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void PaintText(HDC hDC) override;

  // The room the text needs laid out within the fixed width: (measured width + left and right
  // padding, measured height + top and bottom padding). Set the fixed width first.
  SIZE EstimateTextSize();

  int GetLinkCount() const { return m_nLinks; }
  RECT GetLinkRect(int i) const { return (i >= 0 && i < kMaxLinks) ? m_rcLinks[i] : RECT{}; }
  int GetHoverLink() const { return m_nHoverLink; }

 private:
  // Measures the raw text inside `rc` (from its top-left); `rc` receives the measured extent.
  void Measure(RECT& rc);

  int m_nLinks = 0;
  RECT m_rcLinks[kMaxLinks]{};
  CDuiString m_sLinks[kMaxLinks];
  int m_nHoverLink = -1;
};

}  // namespace DuiLib
