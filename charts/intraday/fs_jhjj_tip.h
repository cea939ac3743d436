// CFsJhjjTip: the small window that explains the call-auction area of the intraday charts. A
// chart shows it when the mouse enters its call-auction area and hides it when the mouse
// leaves. Ticking "OptShowNomore" hides it for the rest of the process (nothing is saved).
//
// Thread safety: UI thread only.
#pragma once

#include "shell/frame_base.h"

class CFsJhjjTip : public duilib_base::FrameBase {
 public:
  CFsJhjjTip() = default;
  ~CFsJhjjTip() override;

  // Shows the window without the focus, unless the user asked for no more tips.
  void Show();
  void Hide();
  bool IsShown() const;
  // Moves the window to the screen point without resizing or activating it.
  void MoveTo(int x, int y);
  bool no_more() const { return m_bNoMore; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout\\jhjj_tip_frame\\jhjj_tip_frame.xml"; }
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 private:
  bool Exists() const;
  bool m_bNoMore = false;
};

// The process's tip, created with its window on the first call.
CFsJhjjTip* GetJhjjTip();
