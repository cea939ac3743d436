#include "src/netfw/http/curl_global.h"

#include <filesystem>
#include <system_error>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"

namespace netfw::http {
namespace {

constexpr long kDnsCacheSeconds = 300;

std::mutex& TestPathMutex() {
  static std::mutex m;
  return m;
}
std::string& TestPath() {
  static std::string path;
  return path;
}

std::string BundleBesideExecutable() {
  std::wstring exe = GetExeFileName();
  size_t cut = exe.find_last_of(L"/\\");
  if (cut == std::wstring::npos) return std::string();
  return WideToUtf8(exe.substr(0, cut + 1) + L"cacert.pem");
}

}  // namespace

CurlGlobal& CurlGlobal::Instance() {
  static CurlGlobal* global = new CurlGlobal();  // lives to process exit; transfers may outlive statics
  global->counter_.fetch_add(1);
  return *global;
}

CurlGlobal::CurlGlobal() {
  curl_global_init(CURL_GLOBAL_ALL);
  share_ = curl_share_init();
  if (share_) {
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlGlobal::Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlGlobal::Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }
  default_ca_path_ = BundleBesideExecutable();
}

CurlGlobal::~CurlGlobal() {
  if (share_) curl_share_cleanup(share_);
  curl_global_cleanup();
}

void CurlGlobal::Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
  auto* g = static_cast<CurlGlobal*>(self);
  if (data >= 0 && data < 6) g->locks_[data].lock();
}

void CurlGlobal::Unlock(CURL*, curl_lock_data data, void* self) {
  auto* g = static_cast<CurlGlobal*>(self);
  if (data >= 0 && data < 6) g->locks_[data].unlock();
}

std::string CurlGlobal::ca_bundle_path() const {
  std::lock_guard<std::mutex> lock(TestPathMutex());
  return TestPath().empty() ? default_ca_path_ : TestPath();
}

void CurlGlobal::SetCaBundlePathForTesting(const std::string& path) {
  std::lock_guard<std::mutex> lock(TestPathMutex());
  TestPath() = path;
}

void CurlGlobal::ApplyCertificateOptions(CURL* curl) const {
  // Without a bundle beside the program, libcurl's built-in default (the system's CA store) is
  // used; checking is never switched off.
  std::string path = ca_bundle_path();
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_regular_file(std::filesystem::u8path(path), ec)) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, path.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

void CurlGlobal::ApplyShareOptions(CURL* curl) const {
  if (share_) curl_easy_setopt(curl, CURLOPT_SHARE, share_);
  curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, kDnsCacheSeconds);
}

}  // namespace netfw::http
