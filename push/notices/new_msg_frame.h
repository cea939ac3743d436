// NewMsgFrame: the small strip shown beside the tray icon while the tray blinks for unread
// messages. A click on it asks the owner (the main window) to open the customer-service chat
// (message 1554); its "ignorebtn" clears the unread state for every observer; moving off it
// hides it.
//
// The start-up makes it under the class name "NewMsgFrame"; the main window hands it its own
// window through INewMsgNotice::SetOwnerWindow, which creates the hidden strip.
//
// Thread safety: UI thread only.
#pragma once

#include "shell/frame_base.h"
#include "platform/threading/thread_checker.h"
#include "push/notice_frames.h"

class NewMsgFrame : public duilib_base::FrameBase, public INewMsgNotice {
 public:
  static constexpr int kWidth = 221;
  static constexpr int kHeight = 46;
  static constexpr int kLeftOfCursor = 100;
  static constexpr int kAboveCursor = 46;

  explicit NewMsgFrame(HWND owner = nullptr);

  // INewMsgNotice.
  void SetOwnerWindow(HWND owner) override;
  // Topmost, its top-left corner kLeftOfCursor left of and kAboveCursor above the cursor,
  // shown without taking the focus.
  void ShowAtCursor() override;
  bool IsCursorInside() const override;
  void HideNotice() override;

  // Hides the strip and tells every unread observer that nothing is unread.
  void Ignore();

  void* GetInterface(const wchar_t* name) override;

  void OnIgnore(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/new_msg_notice_frame.xml"; }
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  HWND owner_ = nullptr;
  platform::ThreadChecker ui_thread_;
};
