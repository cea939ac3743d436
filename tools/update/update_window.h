// MainFrame: the updater's one window. It shows the new version and its release notes, asks
// whether to update now, follows the download and the installation from the workers' messages,
// offers a retry after a failure and closes after a successful installation. Destroying it
// ends the updater's message loop (its destructor posts the quit message).
//
// The window reaches the manager through UpdateWindowHost, so tests can drive it alone.
// Its skin (main_frame.xml and its images) is compiled into the program.
//
// Thread safety: UI thread only. The workers reach it only through window messages (sent, so
// a worker waits for the handler; the transfer percentage is posted).
#pragma once

#include <memory>
#include <string>

#include "UIlib.h"
#include "tools/update/update_manager.h"
#include "tools/update/version_query.h"

namespace update {

// What the window needs of the manager.
class UpdateWindowHost {
 public:
  virtual ~UpdateWindowHost() = default;
  virtual const ServerVersionInfo& server_version() const = 0;
  virtual int files_to_fetch() const = 0;
  virtual int files_fetched() const = 0;
  virtual void StartDownload() = 0;
  virtual void StartInstall() = 0;
  virtual bool FinishUpdate() = 0;
  // The window exists: the workers' messages go to it from now on.
  virtual void AttachWindow(HWND hwnd) = 0;
};

// The window's states: which bottom panel shows.
enum class UpdateWindowState { kAsk = 0, kDownloading = 1, kInstalling = 2, kFailed = 3 };

// The layout's fixed parts: the window is the release-notes area plus this much high.
constexpr int kUpdateWindowWidth = 530;
constexpr int kUpdateWindowChrome = 254;
constexpr int kDescribeLineHeight = 28;

class MainFrame : public DuiLib::WindowImplBase {
 public:
  explicit MainFrame(UpdateWindowHost* host);
  // Posts the quit message (exit code 0): the updater's loop ends with its window.
  ~MainFrame() override;

  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  void OnFinalMessage(HWND hWnd) override;

  void SetState(UpdateWindowState state);
  void ResetProgress();
  void ShowDownloadProgress();
  void CloseWindow();
  void FlashWindow();

  UpdateWindowState state() const { return state_; }
  DuiLib::CWndShadow* shadow() const { return shadow_.get(); }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"LiveUpdate"; }
  DuiLib::CDuiString GetSkinFolder() override { return DuiLib::CDuiString(); }
  DuiLib::CDuiString GetSkinFile() override { return DuiLib::CDuiString(L"main_frame.xml"); }
  DuiLib::UILIB_RESOURCETYPE GetResourceType() const override { return DuiLib::UILIB_ZIPRESOURCE; }
  const wchar_t* GetResourceID() const override { return L"161"; }
  LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  void ShowPercent(int percent);
  void SetPhaseText(const wchar_t* text);

  UpdateWindowHost* const host_;
  std::unique_ptr<DuiLib::CWndShadow> shadow_;
  DuiLib::CRichEditUI* release_notes_ = nullptr;
  DuiLib::CLabelUI* version_label_ = nullptr;
  DuiLib::CLabelUI* phase_label_ = nullptr;
  DuiLib::CProgressUI* progress_ = nullptr;
  DuiLib::CLabelUI* percent_label_ = nullptr;
  int files_to_fetch_ = 0;
  int files_fetched_ = 0;
  int file_percent_ = 0;
  UpdateWindowState state_ = UpdateWindowState::kAsk;
};

// The skin compiled into the program: the zip of main_frame.xml and its images.
std::string UpdateSkinZip();

// The window as UpdateManager::Run uses it: made hidden, initialised, then centred, topmost
// and shown; its loop runs until the window is gone.
class MainFrameWindow : public UpdateWindow {
 public:
  explicit MainFrameWindow(UpdateManager& manager);
  ~MainFrameWindow() override;
  HWND Create() override;
  void RunMessageLoop() override;

 private:
  class ManagerHost;
  std::unique_ptr<ManagerHost> host_;
};

}  // namespace update
