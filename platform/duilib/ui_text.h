// CTextUI: a label whose markup links send "link"; the link under the mouse is drawn in the
// window's link hover colour.
// Not thread safe: UI thread only.
#pragma once

#include "ui_label.h"

namespace DuiLib {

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

}  // namespace DuiLib
