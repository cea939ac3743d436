// ThmrTipFrame: the help tip the sector star chart shows below its tip button while the mouse
// is over it. Made on the first hover and then only moved, shown and hidden.
//
// Thread safety: UI thread only.
#pragma once

#include "shell/frame_base.h"

class ThmrTipFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kTitle = L"Themora提示";
  static constexpr int kWidth = 516;
  static constexpr int kHeight = 93;

  // Creates the hidden window over |parent|.
  bool CreateOver(HWND parent);
  // Moves the window to (x, y) of the screen and shows it without taking the focus.
  void MoveTo(int x, int y);
  void Hide();
  bool IsShown() const;

 protected:
  DuiLib::CDuiString GetSkinFile() override;
};
