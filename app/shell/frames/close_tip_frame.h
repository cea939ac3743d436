// PopcloseAppTipFrame: the question the main window asks on closing while the user's close type
// is "exit" and the question is still wanted: exit or minimise to the tray, "do not ask again",
// and a carousel of exit banners whose images may open a web page.
//
// Thread safety: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "shell/frame_base.h"
#include "webapi/web_records.h"

// The exit-banner reply as the login kept it.
struct ExitBannerState {
  bool show = false;        // the service asked for banners
  bool downloaded = false;  // at least one image reached a local file
  bool useCached = false;   // show the images cached by earlier runs instead
  std::vector<data_web_signal::BannerItem> entries;
};

class PopcloseAppTipFrame : public duilib_base::FrameBase {
 public:
  // Fills the carousel from |reply|: the cached images ("cache_exit_bk" files of |banner_dir|)
  // or the downloaded ones, whose folder then keeps nothing else. Nothing without "exitBk".
  void PrepareExitBanners(const ExitBannerState& reply, const std::wstring& banner_dir);
  // <app data>/work/Exit/
  static std::wstring DefaultBannerDir();

  bool cancelled() const { return cancelled_; }
  const std::vector<std::wstring>& images() const { return images_; }
  const std::vector<std::string>& links() const { return links_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"IDR_CLOSE_TIP_FRAME_XML"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  void Confirm();
  void OpenLink(size_t index);

  DuiLib::COptionUI* close_app_ = nullptr;
  DuiLib::COptionUI* mini_app_ = nullptr;
  DuiLib::COptionUI* not_prompt_ = nullptr;
  DuiLib::CControlUI* exit_bk_ = nullptr;
  bool cancelled_ = false;
  std::vector<std::wstring> images_;
  std::vector<std::string> links_;  // ANSI, per image; empty opens nothing
};
