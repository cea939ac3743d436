// CustomerServiceFrame: the customer-service page in a modal web window over the main window.
// Its address is the key's text with the version code, then "&" and the current seconds since
// 1970, so every open fetches the page afresh.
//
// The start-up makes it under the class name "CustomerServiceFrame" for the main panel, which
// creates the window and runs it modally; CreateAndLoad does both by itself.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "shell/frame_base.h"

class CCefWebUI;

class CustomerServiceFrame : public duilib_base::FrameBase {
 public:
  ~CustomerServiceFrame() override;

  // Creates the window over `main_window`, loads the page and runs it modally; the close code.
  UINT CreateAndLoad(HWND main_window);

  CCefWebUI* web() const { return web_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"frame_layout/customer_service_frame/customer_service_frame.xml";
  }
  void InitWindow() override;
  // The controls go with the window when the modal run ends.
  LRESULT OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  CCefWebUI* web_ = nullptr;
};
