// The window that MessageBoxW shows in the running program: a small modal toolkit window built
// from inline markup (the skin may not be loaded yet, as at the disk check), with the caption,
// the text and the buttons of the box's type. The entry installs it as the dialogs' handler
// when windows are presented on a display; headless runs keep the default answers.
// Thread safety: UI thread (the thread that opens the box).
#pragma once

#include <string>
#include <vector>

#include "shell/frame_base.h"
#include "platform/dialogs.h"

class MessageBoxWindow : public duilib_base::FrameBase {
 public:
  explicit MessageBoxWindow(const platform::dialogs::MessageBoxRequest& request);

  // The button ids of the box's type, left to right (IDOK, IDCANCEL, IDYES, IDNO, ...).
  static std::vector<int> ButtonsOf(UINT type);
  // The answer the window closed with; 0 while it is open. Closing it otherwise answers the
  // cancelling button (IDCANCEL, else IDNO, else IDOK).
  int answer() const { return answer_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return DuiLib::CDuiString(markup_.c_str()); }
  void OnClick(DuiLib::TNotifyUI& msg) override;
  LRESULT OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  std::wstring markup_;
  std::vector<int> buttons_;
  int answer_ = 0;
};

// Shows the window modally and returns its answer.
int ShowMessageBoxWindow(const platform::dialogs::MessageBoxRequest& request);
// Makes MessageBoxW show the window.
void InstallMessageBoxWindow();
