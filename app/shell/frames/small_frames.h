// The about box and the disclaimer: modal windows of the user menu.
//
// AboutVelkFrame shows the program's version. Its version text also hides a test entry: the
// fifth click on it sends "menu_rmjc_test" as an item click to the owner's paint manager and
// closes the box.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "shell/frame_base.h"

class AboutVelkFrame : public duilib_base::FrameBase {
 public:
  static constexpr int kClicksForTest = 5;

  // |owner_pm| receives the test entry's notification, filed under |owner_virtual_wnd|.
  explicit AboutVelkFrame(DuiLib::CPaintManagerUI* owner_pm = nullptr, std::wstring owner_virtual_wnd = L"")
      : owner_pm_(owner_pm), owner_virtual_wnd_(std::move(owner_virtual_wnd)) {}

  int clicks() const { return clicks_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/about_frame/about_velk_frame.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  DuiLib::CPaintManagerUI* owner_pm_;
  std::wstring owner_virtual_wnd_;
  int clicks_ = 0;
};

class DiscalimerFrame : public duilib_base::FrameBase {
 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/discalimer_frame/discalimer_frame.xml"; }
  void Notify(DuiLib::TNotifyUI& msg) override;
};
