// PublicOfferingFrame: the web page of a security's public-fund changes for one report date, in
// a modal window over the main window, which opens it on the K-line chart's notification
// "dui_msgtype_kline_public_offering". The page closes the window with "click.id" (its command
// then goes to the shared bridge handling); "close_btn" closes it too.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <string>

#include "shell/frame_base.h"
#include "web/js_dialog_handler_base.h"

class CCefWebUI;

class PublicOfferingFrame : public duilib_base::FrameBase, public CJsDialogHandlerBase {
 public:
  // Creates the window over |parent| (the layout gives the size).
  explicit PublicOfferingFrame(HWND parent);
  ~PublicOfferingFrame() override;

  // Centres the window, loads the page of |reportDate| ("yyyy-mm-dd") and |code| when the web
  // control exists, and runs the modal loop; |beforeModal| sees the frame just before it.
  UINT ShowPage(const std::wstring& reportDate, const std::wstring& code,
                const std::function<void(DuiLib::WindowImplBase*)>& beforeModal = nullptr);
  // Registers the frame for "click.id" on its web control; a failure is logged.
  void RegClickIdCallback();

  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;

  CCefWebUI* web() const { return web_; }
  bool registered() const { return registered_; }
  const std::wstring& pageUrl() const { return page_url_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"panel_layout/market_hushenpanel/market_hushen_tool_panel/public_frame.xml";
  }
  void InitWindow() override;
  // The listener leaves its web control before the controls go with the window.
  LRESULT OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  // The bridge's two steps, apart so that a test can stand in for them.
  virtual bool RegisterListener();
  virtual void UnregisterListener();

 private:
  CCefWebUI* web_ = nullptr;
  bool registered_ = false;
  std::wstring page_url_;
};
