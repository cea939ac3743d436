// HomeAdvertFrame: the home advert window, fed by the one banner reply it waits for. The reply
// with the awaited request id (and only the first) is kept in the user data store; when its
// adverts are to be shown at start and at least one picture is ready, the window shows them in
// its carousel, and a click on an advert with a link opens that link (http and https only) and
// closes the window.
//
// The main window makes its window after its data start and asks for the home banner
// (AwaitAdverts, then DataWeb::GetHomeBanner); its carousel is the layout's "homeAdvertBk".
// Tests may give the request and the carousel directly (set_awaited_id, set_carousel).
//
// Thread safety: UI thread, except OnHomeBanner: the web client's hub emits on its own threads,
// so the slot only reads the awaited id, takes the one reply, stores it and posts the window
// message 4024 (posted, not sent: a destructor waiting on the slot must not wait on the UI
// thread in turn). The window work happens on the UI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/frame_base.h"
#include "push/notice_frames.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

class CPictureRotationUI;

namespace data_web_signal {
struct GetBannerRsp;
}

class HomeAdvertFrame : public duilib_base::FrameBase, public IHomeAdvertNotice, public sigslot::has_slots<> {
 public:
  // Custom message: the stored reply is ready to be shown.
  static constexpr UINT kMsgAdvertsReady = 4024;

  // Connects to the banner hub's home-banner signal.
  HomeAdvertFrame();
  ~HomeAdvertFrame() override;

  static constexpr int kWidth = 600;
  static constexpr int kHeight = 400;

  void* GetInterface(const wchar_t* name) override;
  bool AwaitAdverts(HWND owner, int64_t request_id) override;
  void set_awaited_id(int64_t id) { awaited_id_.store(id); }
  void set_carousel(CPictureRotationUI* carousel) { carousel_ = carousel; }

  // The banner hub's slot: (success flag, reply).
  void OnHomeBanner(int success, data_web_signal::GetBannerRsp& reply);

  const std::vector<std::string>& links() const { return links_; }
  const std::vector<std::wstring>& images() const { return images_; }
  bool listening() const { return listening_.load(); }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  void OnAdvertClick(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/home_advert_frame/home_advert_frame.xml"; }
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  // The carousel goes with the window.
  LRESULT OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void Rebuild();

  CPictureRotationUI* carousel_ = nullptr;
  std::vector<std::string> links_;     // ANSI, one per shown advert, empty without a link
  std::vector<std::wstring> images_;  // local picture paths
  std::atomic<int64_t> awaited_id_{0};
  std::atomic<bool> listening_{false};
  platform::ThreadChecker ui_thread_;
};
