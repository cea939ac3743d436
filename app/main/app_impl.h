// The application object: Init starts the process-wide services in a fixed order, Run runs the
// UI, Uninit releases what Init started. The main window calls OnMainWndDestroy once its last
// message was handled, and that stops the services in the shut-down order while the UI loop
// still turns. The services are reached through AppServices (app_services.h).
//
// Thread safety: UI thread only (the program's main thread).
#pragma once

#include <cstdint>
#include <string>

#include "app/main/app_services.h"
#include "app/main_window/main_wnd_destroy_handler.h"
#include "platform/threading/thread_checker.h"
#include "win32/types.h"

class App {
 public:
  virtual ~App() = default;
  virtual bool Init() = 0;
  virtual void Uninit() = 0;
  virtual int Run() = 0;
};


// The process-wide application record: the auto-start flag (true when created).
struct AppData {
  bool auto_start = true;
  // Makes the autostart entry agree with the flag: removed, then written again when set.
  void WriteAutoStartValue();
};
AppData* GetAppData();          // null until created
AppData* GetOrCreateAppData();
void DeleteAppData();

// True when the user may write 100 MiB or less on the disk of `path` (whole MiB, rounded
// down). False when the free space cannot be read.
bool IsDiskSpaceLow(const std::wstring& path, const AppServices& services);

class AppImpl : public App, public IMainWndDestroyHandler {
 public:
  AppImpl(HINSTANCE instance, AppServices services);
  ~AppImpl() override;

  bool Init() override;
  void Uninit() override;
  int Run() override;
  void OnMainWndDestroy() override;

  bool inited() const { return inited_; }
  HINSTANCE instance() const { return instance_; }

 private:
  void CheckDiskSpace();
  void InitData();

  HINSTANCE instance_;
  AppServices services_;
  bool inited_ = false;
  platform::ThreadChecker thread_checker_;
};
