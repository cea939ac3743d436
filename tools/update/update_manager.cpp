/*
 * Drives an update from start to finish. Init parses the arguments, starts two idle worker threads
 * and prepares the folders; Run then asks the version service and, if a newer release exists,
 * shows the window. StartDownload and StartInstall only set a worker's event, and the jobs report
 * back through window messages. The download job fills file_list_ and marks verified files ready;
 * the install job moves the ready ones from the cache into the installation. Both work on the list
 * under list_lock_, while stopping_ and stop_event_ cut their transfers and pauses short at
 * shut-down.
 */
#include "tools/update/update_manager.h"

#include <cwctype>

#include "base/text/encoding.h"
#include "tools/update/curl_http_client.h"
#include "tools/update/update_files.h"
#include "tools/update/update_install.h"
#include "tools/update/update_log.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/mutex.h"
#include "win32/profile.h"
#include "win32/registry.h"
#include "win32/sync.h"
#include "win32/threads.h"
#include "win32/winuser.h"

namespace update {

namespace {

constexpr wchar_t kAppPathsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr DWORD kProfileChars = 259;

std::wstring TrimSpace(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
  while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::wstring ProfileString(const wchar_t* section, const wchar_t* key, const wchar_t* fallback,
                           const std::wstring& file) {
  wchar_t buffer[kProfileChars + 1] = {0};
  GetPrivateProfileStringW(section, key, fallback, buffer, kProfileChars + 1, file.c_str());
  return TrimSpace(buffer);
}

}  // namespace

// Nobody sets the event made for a null handle, so that wait lasts the full time and returns
// WAIT_TIMEOUT.
DWORD RealWait(HANDLE handle, DWORD ms) {
  if (handle == nullptr) {
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const DWORD result = WaitForSingleObject(never, ms);
    CloseHandle(never);
    return result;
  }
  return WaitForSingleObject(handle, ms);
}

UpdateEnvironment ProcessEnvironment() {
  UpdateEnvironment env;
  env.module_dir = GetModuleDir();
  std::wstring name = GetModulePath();
  name = name.empty() ? L"update" : name.substr(name.rfind(L'/') + 1);
  const size_t dot = name.rfind(L'.');
  // "update.exe" becomes "update". A name whose only dot comes first, such as ".update", is kept
  // whole, since cutting there would leave nothing.
  env.program_name = dot == 0 || dot == std::wstring::npos ? name : name.substr(0, dot);
  env.endpoints = LoadUpdateEndpoints();
  return env;
}

// A worker's state is shared with its thread, so a thread left inside its job after the
// shut-down gave up waiting never touches a destroyed manager.
struct UpdateManager::Worker {
  std::atomic<bool> running{true};
  // Auto-reset: each wake-up is used up by one pass of Loop, and signals that arrive while a job
  // runs merge into a single further run.
  HANDLE event = nullptr;
  HANDLE thread = nullptr;
  std::function<void()> job;

  // Takes ownership of the heap-allocated shared_ptr in param: the copy in self keeps the Worker
  // alive for as long as the thread runs, even after StopWorker has dropped the manager's
  // reference.
  static DWORD WINAPI Loop(LPVOID param) {
    std::shared_ptr<Worker> self = *static_cast<std::shared_ptr<Worker>*>(param);
    delete static_cast<std::shared_ptr<Worker>*>(param);
    for (;;) {
      if (WaitForSingleObject(self->event, INFINITE) != WAIT_OBJECT_0 || !self->running) return 0;
      if (self->job) self->job();
    }
  }
};

// The stop event is manual-reset, so once set it ends the pauses of both workers, and later ones
// too.
UpdateManager::UpdateManager(UpdateEnvironment environment)
    : env_(std::move(environment)), stop_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

UpdateManager::~UpdateManager() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(main_thread_);
  // The flag is set before the event, so a job woken from a pause already sees it. The stop event
  // is closed only after both workers were waited for, because their pauses use it. The waits run
  // one after the other, up to 3 seconds each.
  stopping_ = true;
  if (stop_event_ != nullptr) SetEvent(stop_event_);
  StopWorker(&install_);
  StopWorker(&download_);
  if (stop_event_ != nullptr) CloseHandle(stop_event_);
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool UpdateManager::StartWorker(std::shared_ptr<Worker>* worker, std::function<void()> job) {
  auto w = std::make_shared<Worker>();
  w->job = std::move(job);
  w->event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (w->event == nullptr) return false;
  // Loop deletes this holder once the thread runs. If CreateThread fails nobody else will, hence
  // the delete below. The caller's pointer is set only on success.
  auto* param = new std::shared_ptr<Worker>(w);
  w->thread = CreateThread(nullptr, 0, &Worker::Loop, param, 0, nullptr);
  if (w->thread == nullptr) {
    delete param;
    CloseHandle(w->event);
    return false;
  }
  *worker = std::move(w);
  return true;
}

void UpdateManager::StopWorker(std::shared_ptr<Worker>* worker) {
  if (!*worker) return;
  Worker& w = **worker;
  // Must come before SetEvent: a thread woken with the flag still true would run its job again
  // instead of leaving the loop.
  w.running = false;
  SetEvent(w.event);
  env_.wait(w.thread, kWorkerStopWaitMs);
  CloseHandle(w.thread);
  CloseHandle(w.event);
  worker->reset();
}

// The qualified call is needed because this member hides the free function of the same name.
void UpdateManager::WriteLog(const std::wstring& message) const { update::WriteLog(env_.module_dir, message); }

void UpdateManager::ShowError(const std::wstring& text) const {
  MessageBoxW(nullptr, text.c_str(), env_.program_name.c_str(), MB_OK | MB_ICONERROR);
}

// The arguments come first because PrepareFolders needs the edition's mutex and executable names.
// The workers sleep until StartDownload or StartInstall signals them, so starting them before the
// folders are known does no work.
bool UpdateManager::Init(const std::vector<std::wstring>& args) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(main_thread_);
  if (!ParseCommandLine(args)) return false;
  std::function<void()> install_job = env_.install_job;
  if (!install_job) install_job = [this] { InstallFiles(); };
  std::function<void()> download_job = env_.download_job;
  if (!download_job) download_job = [this] { DownloadFiles(); };
  if (!StartWorker(&install_, install_job) || !StartWorker(&download_, download_job)) return false;
  return PrepareFolders();
}

bool UpdateManager::ParseCommandLine(const std::vector<std::wstring>& args) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(main_thread_);
  return ParseUpdaterArguments(args, env_.endpoints, &command_line_);
}

bool FindInstallDir(const std::wstring& exe_name, std::wstring* dir) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kAppPathsKey + exe_name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  wchar_t buffer[1024] = {0};
  // Counted in bytes, with one character held back so that the zeroed buffer stays terminated. A
  // longer value makes the query fail, and the function returns false.
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  DWORD type = 0;
  const LSTATUS status =
      RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  *dir = std::wstring(buffer, wcsnlen(buffer, size / sizeof(wchar_t)));
  return !dir->empty();
}

std::wstring ReadCacheDir(const std::wstring& install_dir, const std::wstring& fallback) {
  return ProfileString(L"Update", L"CacheDir", fallback.c_str(), install_dir + L"/server.ini");
}

std::wstring ReadStoredVersion(const std::wstring& install_dir) {
  const std::wstring value =
      ProfileString(L"VersionInfo", L"CurrentVersion", L"last", install_dir + L"/data/update/version.ini");
  // "last" is only the fallback that marks a missing entry; callers see "0" instead.
  return value == L"last" ? L"0" : value;
}

bool UpdateManager::PrepareFolders() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(main_thread_);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, settings().mutex_name.c_str());
  if (mutex == nullptr) return false;
  // Read directly after CreateMutexW, before another call can change the last error. An existing
  // mutex still yields a valid handle, which has to be closed here.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return false;
  }
  // Kept open until the destructor; a second updater of the same edition fails at the check above
  // as long as the handle exists.
  mutex_ = mutex;
  if (!FindInstallDir(settings().exe_name, &install_dir_)) {
    ShowError(L"没找到安装目录，请重新安装！");
    return false;
  }
  download_base_url_ = settings().download_base_url;
  const std::wstring fallback = env_.module_dir + L"/data/update";
  cache_dir_ = ReadCacheDir(install_dir_, fallback);
  while (cache_dir_.size() > 1 && (cache_dir_.back() == L'/' || cache_dir_.back() == L'\\')) cache_dir_.pop_back();
  // A blank value would put the cache, and the probe, at the root of the file system.
  if (cache_dir_.empty() || cache_dir_ == L"/") cache_dir_ = fallback;
  if (!ProbeWritable(cache_dir_)) {
    ShowError(L"权限不足，请以管理员身份运行！");
    return false;
  }
  return ReadVersions();
}

bool UpdateManager::ReadVersions() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(main_thread_);
  stored_version_ = ReadStoredVersion(install_dir_);
  current_version_ = NormaliseVersion(command_line_.current_version);
  WriteLog(L"current version " + current_version_ + L", installed release " + stored_version_ + L"\n");
  return true;
}

// One attempt: it succeeds only with status 200 and a body that ParseVersionReply accepts. Run
// does the repeating, up to kQueryAttempts times with no pause in between.
bool UpdateManager::QueryVersion() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(main_thread_);
  RestOptions options;
  options.ca_file = env_.ca_file;
  const RestResponse response = RestClient::Request(settings().query_url, &options,
                                                    [this](const std::wstring& m) { WriteLog(m); });
  if (response.status != 200) {
    WriteLog(L"version query failed, status " + std::to_wstring(response.status) + L"\n");
    return false;
  }
  if (!ParseVersionReply(response.body, &server_version_)) {
    WriteLog(L"version reply rejected\n");
    return false;
  }
  return true;
}

bool UpdateManager::CompareVersion() const {
  return IsServerNewer(current_version_, stored_version_, server_version_);
}

void UpdateManager::Run() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(main_thread_);
  std::unique_ptr<UpdateWindow> window = env_.window_factory ? env_.window_factory(*this) : nullptr;
  bool answered = false;
  for (int attempt = 0; attempt < kQueryAttempts && !answered; ++attempt) answered = QueryVersion();
  if (!answered || !CompareVersion()) return;
  // Must be set before a download can start, as DownloadFiles builds its URLs from it. A base
  // ending in "/search" and the upgrade code "u7" give ".../search/u7".
  download_folder_url_ = download_base_url_ + L"/" + server_version_.upgrade_code;
  WriteLog(L"update " + current_version_ + L" -> " + server_version_.version_code + L" (" +
           server_version_.upgrade_code + L")\n");
  // A forced update downloads here on the main thread, before the window exists. Without a hook
  // its messages are dropped, so the window has to read the result from files_to_fetch() and
  // files_fetched().
  if (server_version_.forced) {
    if (env_.download_job) env_.download_job();
    else DownloadFiles();
  }
  if (!window) {
    WriteLog(L"no update window available\n");
    return;
  }
  HWND hwnd = window->Create();
  if (hwnd == nullptr) return;
  window_ = hwnd;
  window->RunMessageLoop();
  // Cleared once the loop ends, so a job that is still running no longer sends to a window that is
  // gone.
  window_ = nullptr;
}

void UpdateManager::StartDownload() {
  if (download_) SetEvent(download_->event);
}

void UpdateManager::StartInstall() {
  if (install_) SetEvent(install_->event);
}

// Blocks the calling job until the window has handled the message. DownloadPass and ReplaceFiles
// call it while holding list_lock_, so a handler of their messages must not take that lock or call
// FileListSnapshot.
void UpdateManager::SendToWindow(UINT message, WPARAM wparam, LPARAM lparam) {
  if (env_.message_hook) {
    env_.message_hook(message, wparam, lparam, false);
    return;
  }
  if (HWND hwnd = window()) SendMessageW(hwnd, message, wparam, lparam);
}

// Returns without waiting for the window, so percentage reports don't hold up a transfer.
void UpdateManager::PostToWindow(UINT message, WPARAM wparam, LPARAM lparam) {
  if (env_.message_hook) {
    env_.message_hook(message, wparam, lparam, true);
    return;
  }
  if (HWND hwnd = window()) PostMessageW(hwnd, message, wparam, lparam);
}

void UpdateManager::Pause(DWORD ms) {
  if (!stopping_) env_.wait(stop_event_, ms);
}

// Waits while a pass or an installation holds the lock, which for a pass includes its transfers.
UpdateFileList UpdateManager::FileListSnapshot() {
  std::lock_guard<std::mutex> hold(list_lock_);
  return file_list_;
}

std::wstring UpdateManager::ClientPath() const { return install_dir_ + L"/bin/" + settings().exe_name; }

bool UpdateManager::FetchUpdateFile(const std::string& url, const std::string& local_path, uint64_t max_bytes) {
  std::string error;
  bool ok = EnsureDirectory(Utf8ToWide(local_path));
  if (!ok) error = "cannot make the folder";
  // Passing stopping_ lets the shut-down abandon a transfer that is under way.
  ok = ok && CurlDownloader::GetInstance().Download(
                 url, local_path, max_bytes, env_.limits,
                 [this](unsigned percent) { PostToWindow(kUmFilePercent, percent, 0); }, &error, &stopping_);
  if (!ok)
    WriteLog(L"升级 文件下载失败 " + Utf8ToWide(url) + L"，" + Utf8ToWide(local_path) + L" (" + Utf8ToWide(error) +
             L")\n");
  return ok;
}

// Empties the list, so a later install finds nothing to move, and reports -1 as the fetched count.
// The lock is released before the message is sent.
bool UpdateManager::RefuseList(const std::wstring& why) {
  {
    std::lock_guard<std::mutex> hold(list_lock_);
    file_list_.clear();
  }
  WriteLog(why);
  files_fetched_ = -1;
  SendToWindow(kUmDownloadDone, static_cast<WPARAM>(files_to_fetch_.load()), static_cast<LPARAM>(-1));
  return false;
}

// True means only that the list was accepted and the passes ended. Files may still be missing; the
// window learns that by comparing the two counts in kUmDownloadDone.
bool UpdateManager::DownloadFiles() {
  const std::string folder_url = WideToUtf8(download_folder_url_);
  const std::wstring list_path = cache_dir_ + L"/md5.txt";
  if (!FetchUpdateFile(folder_url + "/md5.txt", WideToUtf8(list_path), kMaxListBytes)) {
    files_fetched_ = -1;
    SendToWindow(kUmDownloadDone, static_cast<WPARAM>(files_to_fetch_.load()), static_cast<LPARAM>(-1));
    return false;
  }
  files_fetched_ = 0;
  std::wstring refused;
  // An empty list would otherwise install nothing, restart the client and report success.
  if (!ParseMd5List(list_path, &file_list_, list_lock_, &refused))
    return RefuseList(refused.empty() ? L"升级 文件列表为空或无法读取\n" : L"升级 文件列表的路径不安全 " + refused + L"\n");
  {
    std::lock_guard<std::mutex> hold(list_lock_);
    DropOtherExecutable(&file_list_, settings().other_exe_name);
    // An entry that passes through a linked folder, in the installation or the cache, refuses the
    // whole list, since following it could write outside these two trees.
    for (const UpdateFileEntry& e : file_list_)
      if (!HasNoLinkedFolder(install_dir_, e.path) || !HasNoLinkedFolder(cache_dir_, e.path)) {
        refused = e.path;
        break;
      }
  }
  // Called after the block above has released list_lock_, because RefuseList takes the same
  // non-recursive mutex.
  if (!refused.empty()) return RefuseList(L"升级 文件列表的路径经过链接 " + refused + L"\n");
  files_to_fetch_ = CompareFileList(install_dir_, cache_dir_, &file_list_, list_lock_);
  for (int pass = 1; pass <= kDownloadPasses && !stopping_; ++pass) {
    DownloadPass();
    if (AllFilesFetched(file_list_, list_lock_) || stopping_) break;
    // Integer division gives 500 ms after passes 1 and 2 and 1000 ms after pass 3.
    Pause(static_cast<DWORD>((pass / 3 + 1) * 500));
  }
  SendToWindow(kUmDownloadDone, static_cast<WPARAM>(files_to_fetch_.load()),
               static_cast<LPARAM>(files_fetched_.load()));
  return true;
}

int UpdateManager::DownloadPass() {
  std::lock_guard<std::mutex> hold(list_lock_);
  for (UpdateFileEntry& e : file_list_) {
    if (stopping_) break;
    // Entries that an earlier pass verified are no longer kFileMissing, so a repeated pass fetches
    // only what failed.
    if (e.status != kFileMissing) continue;
    const std::string local = JoinListPath(cache_dir_, e.path);
    if (!FetchUpdateFile(ListPathUrl(download_folder_url_, e.path), local, e.size)) continue;
    // A mismatch leaves the status at kFileMissing, and the next pass fetches the file again.
    if (!FileMatches(local, e)) {
      WriteLog(L"MD5不一致, " + Utf8ToWide(local) + L"\n");
      continue;
    }
    e.status = kFileReady;
    ++files_fetched_;
    SendToWindow(kUmFileDone, static_cast<WPARAM>(files_to_fetch_.load()),
                 static_cast<LPARAM>(files_fetched_.load()));
  }
  return files_fetched_.load();
}

void UpdateManager::InstallFiles() {
  const std::string client = WideToUtf8(ClientPath());
  const std::vector<int> signalled = SignalClientProcesses(client);
  // Gives the signalled clients up to 3 seconds to end by themselves before the remaining ones are
  // killed. A shut-down ends the pause early, and the check below then stops before any file is
  // moved.
  Pause(kClientEndWaitMs);
  KillRemainingClients(signalled, client);
  if (stopping_) return;  // the updater is closing: nothing is moved half-way
  const int result = ReplaceFiles() > 0 ? -1 : 0;
  if (result == 0)
    RefreshShortcuts(ClientPath(), settings().display_name, settings().shortcut_name,
                     [this](const std::wstring& line) { WriteLog(line); });
  // Widened to the signed LPARAM first, so -1 reaches the window as all one bits; the receiver has
  // to cast it back to a signed type.
  SendToWindow(kUmInstallDone, static_cast<WPARAM>(static_cast<LPARAM>(result)), 0);
}

int UpdateManager::ReplaceFiles() {
  std::lock_guard<std::mutex> hold(list_lock_);
  // Pointers into file_list_, valid because the lock is held throughout and no entry is added or
  // removed meanwhile.
  std::vector<UpdateFileEntry*> install_set;
  for (UpdateFileEntry& e : file_list_)
    if (e.status > kFileCurrent && e.path.find(L"md5.txt") == std::wstring::npos) install_set.push_back(&e);
  int failures = 0, replaced = 0;
  for (UpdateFileEntry* e : install_set) {
    if (e->status == kFileReady) {
      const std::string destination = JoinListPath(install_dir_, e->path);
      const std::string source = JoinListPath(cache_dir_, e->path);
      // Checked again at the time of the move, as the folders may have changed since DownloadFiles
      // looked at them.
      if (!HasNoLinkedFolder(install_dir_, e->path) || !EnsureDirectory(Utf8ToWide(destination))) {
        WriteLog(L"升级 创建文件 " + Utf8ToWide(destination) + L" 失败 \n");
        ++failures;
      } else {
        int error = MoveIntoPlace(source, destination);
        if (error != 0) {
          Pause(kMoveRetryWaitMs);
          error = MoveIntoPlace(source, destination);
        }
        if (error != 0) {
          WriteLog(L"升级 替换文件 " + Utf8ToWide(destination) + L" 失败 error = " + std::to_wstring(error) + L" \n");
          ++failures;
        } else {
          // A moved file is no longer ready, so a repeated install leaves it out.
          e->status = kFileCurrent;
          ++replaced;
        }
      }
    }
    // Sent for each entry of the set, moved or not. With four ready files of which one fails, the
    // last message carries 4 and 3.
    SendToWindow(kUmInstallProgress, install_set.size(), static_cast<LPARAM>(replaced));
  }
  return failures;
}

// Both steps only log a failure, and the result is true either way: a cache that cannot be removed
// doesn't keep the client from starting.
bool UpdateManager::FinishUpdate() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(main_thread_);
  if (!DeleteDirectory(WideToUtf8(cache_dir_))) WriteLog(L"升级 缓存未能全部删除 " + cache_dir_ + L"\n");
  if (!StartClient(install_dir_, ClientPath())) WriteLog(L"升级 启动客户端失败 " + ClientPath() + L"\n");
  return true;
}

}  // namespace update
