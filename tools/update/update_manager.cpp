#include "tools/update/update_manager.h"

#include <cwctype>

#include "base/text/encoding.h"
#include "tools/update/curl_http_client.h"
#include "tools/update/update_files.h"
#include "tools/update/update_log.h"
#include "win32/dialogs.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/mutex.h"
#include "win32/profile.h"
#include "win32/registry.h"
#include "win32/sync.h"
#include "win32/threads.h"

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
  env.program_name = dot == 0 || dot == std::wstring::npos ? name : name.substr(0, dot);
  env.endpoints = LoadUpdateEndpoints();
  return env;
}

// A worker's state is shared with its thread, so a thread left inside its job after the
// shut-down gave up waiting never touches a destroyed manager.
struct UpdateManager::Worker {
  std::atomic<bool> running{true};
  HANDLE event = nullptr;
  HANDLE thread = nullptr;
  std::function<void()> job;

  static DWORD WINAPI Loop(LPVOID param) {
    std::shared_ptr<Worker> self = *static_cast<std::shared_ptr<Worker>*>(param);
    delete static_cast<std::shared_ptr<Worker>*>(param);
    for (;;) {
      if (WaitForSingleObject(self->event, INFINITE) != WAIT_OBJECT_0 || !self->running) return 0;
      if (self->job) self->job();
    }
  }
};

UpdateManager::UpdateManager(UpdateEnvironment environment) : env_(std::move(environment)) {}

UpdateManager::~UpdateManager() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(main_thread_);
  StopWorker(&install_);
  StopWorker(&download_);
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool UpdateManager::StartWorker(std::shared_ptr<Worker>* worker, std::function<void()> job) {
  auto w = std::make_shared<Worker>();
  w->job = std::move(job);
  w->event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (w->event == nullptr) return false;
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
  w.running = false;
  SetEvent(w.event);
  env_.wait(w.thread, kWorkerStopWaitMs);
  CloseHandle(w.thread);
  CloseHandle(w.event);
  worker->reset();
}

void UpdateManager::WriteLog(const std::wstring& message) const { update::WriteLog(env_.module_dir, message); }

void UpdateManager::ShowError(const std::wstring& text) const {
  MessageBoxW(nullptr, text.c_str(), env_.program_name.c_str(), MB_OK | MB_ICONERROR);
}

bool UpdateManager::Init(const std::vector<std::wstring>& args) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(main_thread_);
  if (!ParseCommandLine(args)) return false;
  if (!StartWorker(&install_, env_.install_job) || !StartWorker(&download_, env_.download_job)) return false;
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
  return value == L"last" ? L"0" : value;
}

bool UpdateManager::PrepareFolders() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(main_thread_);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, settings().mutex_name.c_str());
  if (mutex == nullptr) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return false;
  }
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
  download_folder_url_ = download_base_url_ + L"/" + server_version_.upgrade_code;
  WriteLog(L"update " + current_version_ + L" -> " + server_version_.version_code + L" (" +
           server_version_.upgrade_code + L")\n");
  if (server_version_.forced && env_.download_job) env_.download_job();
  if (!window) {
    WriteLog(L"no update window available\n");
    return;
  }
  HWND hwnd = window->Create();
  if (hwnd == nullptr) return;
  window_ = hwnd;
  window->RunMessageLoop();
  window_ = nullptr;
}

void UpdateManager::StartDownload() {
  if (download_) SetEvent(download_->event);
}

void UpdateManager::StartInstall() {
  if (install_) SetEvent(install_->event);
}

}  // namespace update
