// FeedbackFrame: the feedback form in a modal web window over the main window. The page closes
// the form with "click.id" (after a submission, for one); the window's close button closes it
// with code 2. The page address carries the user's token and is never logged whole.
//
// The start-up makes it under the class name "FeedbackFrame" for the main panel, which creates
// the window and runs it modally; FeedbackFrame(main) and ShowFeedback do both by themselves.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "shell/frame_base.h"
#include "web/js_dialog_handler_base.h"

class CCefWebUI;

class FeedbackFrame : public duilib_base::FrameBase, public CJsDialogHandlerBase {
 public:
  // Creates the window over `main_window` when given.
  explicit FeedbackFrame(HWND main_window = nullptr);
  ~FeedbackFrame() override;

  // Centres the window and runs it modally; the close code.
  UINT ShowFeedback();

  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;

  CCefWebUI* web() const { return web_; }
  const std::wstring& page_url() const { return page_url_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/feedback_frame/feedback_frame.xml"; }
  // Registers "click.id" and loads the page, once the controls exist.
  void InitWindow() override;
  // The controls go with the window (a modal run ends so): the listener leaves first.
  LRESULT OnDestroy(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void ReleaseWeb();

  CCefWebUI* web_ = nullptr;
  std::wstring page_url_;
  bool registered_ = false;
};
