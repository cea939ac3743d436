// OpenAccountFrame: the account-opening page in a modal web window over the main window.
//
// The start-up makes it under the class name "OpenAccountFrame" for the main panel, which
// creates the window and runs it modally; CreateAndLoad does both by itself.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "shell/frame_base.h"

class CCefWebUI;

class OpenAccountFrame : public duilib_base::FrameBase {
 public:
  ~OpenAccountFrame() override;

  // Creates the window over `main_window`, loads the page and runs it modally; the close code.
  UINT CreateAndLoad(HWND main_window);

  CCefWebUI* web() const { return web_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"frame_layout/open_account_frame.xml";
  }
  void InitWindow() override;
  // The controls go with the window when the modal run ends.
  LRESULT OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  CCefWebUI* web_ = nullptr;
};
