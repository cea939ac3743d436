// GroupSettingFrame: the chooser that puts a main window into one of ten link groups
// ("group_0" .. "group_9"). A pick, or any other click, closes it; when it loses the focus
// (closing takes it away) it reports the current group to the window's handler. It deletes
// itself after its last message.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

#include "shell/frame_base.h"
#include "app/windows/multi_screen/group_handler.h"

class GroupSettingFrame : public duilib_base::FrameBase {
 public:
  GroupSettingFrame(int32_t group, multi_screen::IGroupHanlder* handler) : group_(group), handler_(handler) {}
  int32_t group() const { return group_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/group_setting_frame/group_setting.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  int32_t group_;
  multi_screen::IGroupHanlder* handler_;
  bool reported_ = false;
};
