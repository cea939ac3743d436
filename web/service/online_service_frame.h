// OnlineServiceFrame: the online customer-service chat, one window for the life of the main
// panel, hidden rather than closed and shown again with the page loaded afresh. A message from
// an agent while the window is in the background ("user.info" with type "kefu" and msg
// "kefuMsg") flashes it every second until the user activates it; then the owner hears message
// 1555 and the unread state clears. The chat opens no pop-up windows; its links leave through
// "open_browser".
//
// The page address carries the user's token: it is never logged whole.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "shell/frame_base.h"
#include "platform/threading/thread_checker.h"
#include "web/cef_web_ui.h"
#include "web/js_dialog_handler_base.h"

class OnlineServiceFrame : public duilib_base::FrameBase,
                           public cefrel::IOnBeforePopup,
                           public CJsDialogHandlerBase {
 public:
  // The flashing timer on the web control, and its step.
  static constexpr UINT kFlashTimer = 21000;
  static constexpr UINT kFlashStepMs = 1000;
  // Posted to the owner once the user looked at a flashed chat.
  static constexpr UINT kMsgChatSeen = 1555;

  // Creates the window hidden, without parent; `owner` (the main window) hears kMsgChatSeen
  // and gives the monitor the chat centres on.
  explicit OnlineServiceFrame(HWND owner);
  ~OnlineServiceFrame() override;

  // Shows the chat (recreating a destroyed window) and loads its page afresh.
  void ShowOnlineService();
  // Whether the chat is the foreground window now.
  bool IsForeground() const;

  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;
  bool OnBeforePopup(std::wstring url, CCefWebUI* control) override;

  CCefWebUI* web() const { return web_; }
  const std::wstring& page_url() const { return page_url_; }
  bool registered() const { return registered_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  void OnMinClick(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/online_service_frame/online_service_frame.xml"; }
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // The controls go with the window: the listeners and the timer leave first.
  LRESULT OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void CreateChatWindow();
  void PreparePage();
  bool OnWebNotify(void* param);
  void ReleaseWeb();

  HWND owner_ = nullptr;
  CCefWebUI* web_ = nullptr;
  std::wstring page_url_;
  bool registered_ = false;
  platform::ThreadChecker ui_thread_;
};
