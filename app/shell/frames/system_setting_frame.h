// SystemSettingFrame: the settings dialog of the main panel: the close behaviour (exit or
// minimise to the tray), starting with the desktop session, automatic login, and clearing the
// browser and data caches with a restart. Run modally: result 2 for a plain close or a saved
// page, 1 when the user confirmed clearing caches (the opener then restarts the program with
// the switches clearBrowserCache() and clearDataCache() ask for).
//
// The auto-start flag belongs to the application record, which the opener passes as AutoStart.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>

#include "shell/frame_base.h"

class SystemSettingFrame : public duilib_base::FrameBase {
 public:
  enum Result { kCacheCleared = 1, kClosed = 2 };
  // The application record's auto-start flag and the call that makes the desktop entry agree
  // with it (removed, then written again when on).
  struct AutoStart {
    std::function<bool()> get;
    std::function<void(bool)> set;
    std::function<void()> write;
  };

  explicit SystemSettingFrame(AutoStart auto_start) : auto_start_(std::move(auto_start)) {}

  bool closeToExit() const { return close_to_exit_; }
  bool autoStart() const { return auto_start_on_; }
  bool autoLogin() const { return auto_login_; }
  bool clearBrowserCache() const { return clear_browser_cache_; }
  bool clearDataCache() const { return clear_data_cache_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/sys_setting_frame/system_setting.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  void SaveSettings();
  void ConfirmClearCache();

  AutoStart auto_start_;
  DuiLib::COptionUI* auto_start_box_ = nullptr;
  DuiLib::COptionUI* auto_login_box_ = nullptr;
  DuiLib::COptionUI* mini_app_ = nullptr;
  DuiLib::COptionUI* close_app_ = nullptr;
  DuiLib::CTabLayoutUI* tabs_ = nullptr;
  DuiLib::COptionUI* clear_html_ = nullptr;
  DuiLib::COptionUI* clear_data_ = nullptr;
  bool close_to_exit_ = false;
  bool auto_start_on_ = false;
  bool auto_login_ = false;
  bool clear_browser_cache_ = false;
  bool clear_data_cache_ = false;
};
