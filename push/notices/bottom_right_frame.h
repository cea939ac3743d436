// BottomRightFrame: the notice above the bottom-right corner of the main window's screen for a
// pushed message. One page of its tab "pop_win_tab" per kind: the picture notice (page 0, the
// downloaded picture with a banner link), the five monitoring alerts (pages 1-5) and the unread
// customer-service message (page 6), each alert with a "more" button that opens its page
// through the page-tag handler of the owner window (the main panel) and hides the notice. A new
// message replaces what a shown notice holds; hiding keeps the window for the next one.
//
// The start-up makes it under the class name "BottomRightFrame"; the main window hands it its
// own window through IBottomRightNotice::SetOwnerWindow, which creates the hidden notice.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "shell/frame_base.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "push/notice_frames.h"

namespace global {
class IPageTagHandler;
}

class BottomRightFrame : public duilib_base::FrameBase,
                         public sigslot::has_slots<>,
                         public IBottomRightNotice {
 public:
  static constexpr int kWidth = 452;
  static constexpr int kHeight = 282;
  // The notice's bottom edge stays this far above the bottom of the work area.
  static constexpr int kAboveWorkBottom = 34;

  // With an owner the hidden window is created at once; without one it waits for
  // SetOwnerWindow.
  explicit BottomRightFrame(HWND owner = nullptr);
  ~BottomRightFrame() override;

  // IBottomRightNotice.
  void SetOwnerWindow(HWND owner) override;
  void ShowNotifyWindow(const std::string& message) override;
  int32_t CurrentPageIndex() const override;
  void HideNotice() override;

  void* GetInterface(const wchar_t* name) override;

  // What the shown notice holds.
  const std::string& link() const { return link_; }
  bool link_enabled() const { return link_enabled_; }
  int32_t kind() const { return kind_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  void OnBanner(DuiLib::TNotifyUI& msg);
  void OnOptionalMore(DuiLib::TNotifyUI& msg);
  void OnShareholderMore(DuiLib::TNotifyUI& msg);
  void OnPrivatePlacementMore(DuiLib::TNotifyUI& msg);
  void OnForeignCapitalMore(DuiLib::TNotifyUI& msg);
  void OnSeniorExecutiveMore(DuiLib::TNotifyUI& msg);
  void OnUnreadMore(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/bottom_right_frame/bottom_right_frame.xml"; }
  void InitWindow() override;

 private:
  void CreateNoticeWindow();
  void Hide();
  // The owner window's page-tag handler; the default one when the owner has none.
  global::IPageTagHandler* Pages() const;
  // Right edge on the work area's of the monitor nearest the owner, bottom kAboveWorkBottom
  // above it; the primary monitor's work area when the monitor cannot be read.
  void Place();

  HWND owner_ = nullptr;
  std::string link_;     // ANSI
  std::string title_;    // ANSI
  std::string content_;  // ANSI
  int32_t kind_ = -1;
  bool link_enabled_ = false;
  platform::ThreadChecker ui_thread_;
};
