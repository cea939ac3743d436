// MarketMsgCenterPanel: the message-centre web page. The page tells the message centre how many
// of the user's messages are unread (msgcenter.notify_unread_msg_count), and while the page is
// visible each change of the unread state tells its window (message 1130) to stop the tray's
// new-message blinking. It reports how long it was on screen.
//
// Thread safety: UI thread only; the message centre calls its observers there, and the unread
// observer checks it in every build.
#pragma once

#include "panels/market/overview/webpages/web_page_base.h"
#include "platform/threading/thread_checker.h"
#include "push/msg_center.h"

namespace webpages {

// What the page's window is told on an unread change while the page is visible.
inline constexpr UINT kStopNewMsgBlink = 1130;

class MarketMsgCenterPanel : public WebPageOf<>, public IPushMsgData, public IPushMsgUI, public IUserChanged {
 public:
  explicit MarketMsgCenterPanel(const PageCreateContext& context);
  ~MarketMsgCenterPanel() override;

  void OnUnReadMsg(bool has_unread, const std::string& text) override;
  void OnPushMsg(const CStringA& text) override;
  void OnUserChanged() override {}

 private:
  bool OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) override;
  bool InitPage() override;

  std::shared_ptr<int64_t> shown_since_ = std::make_shared<int64_t>(0);
  platform::ThreadChecker ui_thread_;
};

}  // namespace webpages
