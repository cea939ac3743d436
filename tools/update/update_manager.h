// UpdateManager: the updater's one manager. It reads the command line into the edition
// settings, owns the single-instance mutex and the two workers (download and install), each
// woken by its own auto-reset event, finds the installation and the cache folder, reads the
// versions, asks the version service and decides whether the update window is shown.
//
// The update window comes through UpdateEnvironment::window_factory; the download and install
// jobs through UpdateEnvironment's jobs. Every bounded wait (the shut-down's waits for the
// workers, the pauses of the jobs) goes through UpdateEnvironment::wait, so tests spend no real
// time on them.
//
// Thread safety: Init, Run and the shut-down run on the main thread (checked in debug builds).
// StartDownload and StartInstall may be called from any thread. The jobs run on their workers;
// only one of them works on the release at a time, since the window starts the install only
// after the download has reported.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/threading/thread_checker.h"
#include "tools/update/update_download.h"
#include "tools/update/update_list.h"
#include "tools/update/update_settings.h"
#include "tools/update/version_query.h"
#include "win32/types.h"

namespace update {

class UpdateManager;

// The update window as Run sees it.
class UpdateWindow {
 public:
  virtual ~UpdateWindow() = default;
  // Makes and shows the window; null when it cannot be made.
  virtual HWND Create() = 0;
  // Runs the message loop until the window is gone.
  virtual void RunMessageLoop() = 0;
};
using UpdateWindowFactory = std::function<std::unique_ptr<UpdateWindow>(UpdateManager&)>;

// Messages to the update window. Sent (the worker waits for the window): the install's end
// (0 or -1, 0) and progress (files to install, files replaced), a verified file (files to
// fetch, files fetched) and the download's end (files to fetch, files fetched or -1). Posted
// from a transfer: its percentage (percent, 0).
constexpr UINT kUmInstallDone = 1001;
constexpr UINT kUmInstallProgress = 1002;
constexpr UINT kUmFileDone = 1003;
constexpr UINT kUmDownloadDone = 1004;
constexpr UINT kUmFilePercent = 2003;

// Receives the window messages in place of the window (tests); `posted` for 2003.
using MessageHook = std::function<void(UINT message, WPARAM wparam, LPARAM lparam, bool posted)>;

// Waits for `handle` at most `ms` milliseconds (WaitForSingleObject's results); a null handle
// is a plain pause. The jobs' pauses wait on the manager's pause_event(), which the shut-down
// sets, so a pause ends early when the updater closes.
using WaitFunction = std::function<DWORD(HANDLE handle, DWORD ms)>;
DWORD RealWait(HANDLE handle, DWORD ms);

struct UpdateEnvironment {
  std::wstring module_dir;    // the running updater's folder: its log, the default cache
  std::wstring program_name;  // message box titles
  UpdateEndpoints endpoints;
  WaitFunction wait = &RealWait;
  UpdateWindowFactory window_factory;  // none: no window can be shown, Run ends
  // The jobs of the two workers; none: the manager's own DownloadFiles and InstallFiles.
  std::function<void()> download_job;
  std::function<void()> install_job;
  MessageHook message_hook;  // none: the messages go to the window, when there is one
  DownloadLimits limits;
  std::string ca_file;  // authorities for the version service; empty: the system's
};

// The environment of the running program: its own folder and name, the endpoints setting.
UpdateEnvironment ProcessEnvironment();

constexpr DWORD kWorkerStopWaitMs = 3000;
constexpr int kQueryAttempts = 3;
constexpr int kDownloadPasses = 3;
constexpr DWORD kClientEndWaitMs = 3000;
constexpr DWORD kMoveRetryWaitMs = 300;

class UpdateManager {
 public:
  explicit UpdateManager(UpdateEnvironment environment);
  // Stops the workers: each is woken and waited for at most kWorkerStopWaitMs; one still in
  // its job is left to end with the process.
  ~UpdateManager();
  UpdateManager(const UpdateManager&) = delete;
  UpdateManager& operator=(const UpdateManager&) = delete;

  // The command line, the workers, the folders; false ends the program.
  bool Init(const std::vector<std::wstring>& args);
  // The version check and, when an update is due, the window and its loop.
  void Run();

  bool ParseCommandLine(const std::vector<std::wstring>& args);
  bool PrepareFolders();
  bool ReadVersions();
  bool QueryVersion();
  bool CompareVersion() const;

  void StartDownload();
  void StartInstall();

  // The download job: the file list, the comparison, up to kDownloadPasses passes, and
  // kUmDownloadDone at the end. False when the list could not be fetched or was refused
  // (files fetched is then -1).
  bool DownloadFiles();
  // One pass over the entries that must be fetched; returns files fetched.
  int DownloadPass();
  // Fetches `url` (UTF-8) into the native path, at most `max_bytes`; logs a failure.
  bool FetchUpdateFile(const std::string& url, const std::string& local_path, uint64_t max_bytes);
  // The install job: ends this installation's client, moves the verified files in and, when
  // all moved, re-makes the shortcuts; kUmInstallDone at the end.
  void InstallFiles();
  // Moves every ready file into the installation (a second try after kMoveRetryWaitMs);
  // returns the number that failed.
  int ReplaceFiles();
  // After a successful installation (main thread): deletes the cache and starts the installed
  // client.
  bool FinishUpdate();
  // The installed client: <install dir>/bin/<executable name>.
  std::wstring ClientPath() const;
  // Set by the shut-down; every pause of the jobs waits on it.
  HANDLE pause_event() const { return stop_event_; }
  // A copy of the file list, taken under its lock.
  UpdateFileList FileListSnapshot();
  // Appends an entry to the daily log beside the updater.
  void WriteLog(const std::wstring& message) const;

  const EditionSettings& settings() const { return command_line_.settings; }
  const std::wstring& install_dir() const { return install_dir_; }
  const std::wstring& cache_dir() const { return cache_dir_; }
  const std::wstring& download_base_url() const { return download_base_url_; }
  const std::wstring& download_folder_url() const { return download_folder_url_; }
  const std::wstring& current_version() const { return current_version_; }
  const std::wstring& stored_version() const { return stored_version_; }
  const ServerVersionInfo& server_version() const { return server_version_; }
  HWND window() const { return window_.load(); }
  // Called by the window while it is made, before it starts a job: a job started then
  // already reports to it.
  void AttachWindow(HWND hwnd) { window_ = hwnd; }
  // Guards the release's file list; a step that works on the list holds it from start to end.
  std::mutex& list_lock() { return list_lock_; }
  // The download's counts, read by the window: files that must be fetched, and files fetched
  // and verified (-1 when the file list could not be fetched).
  int files_to_fetch() const { return files_to_fetch_.load(); }
  int files_fetched() const { return files_fetched_.load(); }
  void SetFileCounts(int to_fetch, int fetched) {
    files_to_fetch_ = to_fetch;
    files_fetched_ = fetched;
  }
  const UpdateEnvironment& environment() const { return env_; }

 private:
  struct Worker;
  bool StartWorker(std::shared_ptr<Worker>* worker, std::function<void()> job);
  void StopWorker(std::shared_ptr<Worker>* worker);
  void ShowError(const std::wstring& text) const;
  void SendToWindow(UINT message, WPARAM wparam, LPARAM lparam);
  void PostToWindow(UINT message, WPARAM wparam, LPARAM lparam);
  bool RefuseList(const std::wstring& why);
  void Pause(DWORD ms);

  const UpdateEnvironment env_;
  platform::ThreadChecker main_thread_;
  CommandLine command_line_;
  std::wstring install_dir_;
  std::wstring cache_dir_;
  std::wstring download_base_url_;
  std::wstring download_folder_url_;
  std::wstring current_version_;
  std::wstring stored_version_;
  ServerVersionInfo server_version_;
  HANDLE mutex_ = nullptr;
  std::atomic<HWND> window_{nullptr};
  // Set by the shut-down: a running download job abandons its transfer and its passes, so
  // the worker ends within its wait instead of outliving the manager.
  std::atomic<bool> stopping_{false};
  HANDLE stop_event_ = nullptr;
  std::mutex list_lock_;
  UpdateFileList file_list_;
  std::atomic<int> files_to_fetch_{0};
  std::atomic<int> files_fetched_{0};
  std::shared_ptr<Worker> install_;
  std::shared_ptr<Worker> download_;
};

// The App Paths "Path" value of `exe_name` in HKEY_LOCAL_MACHINE; false when the key or the
// value is missing.
bool FindInstallDir(const std::wstring& exe_name, std::wstring* dir);
// "CacheDir" of [Update] in `install_dir`/server.ini, trimmed; `fallback` when missing.
std::wstring ReadCacheDir(const std::wstring& install_dir, const std::wstring& fallback);
// "CurrentVersion" of [VersionInfo] in `install_dir`/data/update/version.ini, trimmed; "0"
// when the file or the key is missing.
std::wstring ReadStoredVersion(const std::wstring& install_dir);

}  // namespace update
