/*
 * Gathers the framework's settings from the INI file, the registry and the system, and builds from
 * them the "xua" text that describes this client. Init loads everything in a fixed order;
 * afterwards SetUserID switches the identity and Refresh rebuilds the text and passes the cached
 * address list on. Two locks divide the work: write_mutex_ lets one changing operation run at a
 * time, and identity_mutex_ is held just long enough to swap or copy a field that getters read on
 * other threads. Code holding write_mutex_ reads the identity without the second lock, because
 * identity changes happen under the first.
 */
#include "src/netfw/common/configuration.h"

#include <sys/utsname.h>
#include "win32/winbase.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "src/logmgr/netfw_log_mgr.h"
#include "src/netfw/common/config_registry.h"
#include "src/netfw/common/write_log.h"
#include "src/netfw/util/device_id.h"
#include "src/netfw/util/netfw_log.h"
#include "src/netfw/web/address_manager.h"
#include "platform/singletons/singleton_resets.h"

namespace netfw::common {
namespace {

constexpr const char* kClass = "netfw::common::Configuration";
// The one login_ver whose address list UpdateRemoteIpList accepts.
constexpr int kSupportedIpListVersion = 2;
// 5 MiB: 5 * 1024 * 1024.
constexpr uint32_t kLogFileSize = 5242880;
constexpr int kLogBackups = 3;

std::mutex g_system_info_mutex;
// Null means the real system is asked. The object is borrowed, so it must live until another
// pointer or null replaces it.
const SystemInfo* g_system_info = nullptr;
int g_screen_width = 0;   // guarded by g_system_info_mutex
int g_screen_height = 0;  // guarded by g_system_info_mutex

std::string Who(const char* function) { return std::string(kClass) + "::" + function; }

// UTF-8 with '/', so that folders with non-ASCII names (a user's profile) work whatever the
// process's C locale is.
std::filesystem::path NativePath(const std::wstring& path) {
  return std::filesystem::u8path(ToNativePath(path));
}

// Both kinds of separator count, because paths may arrive in Windows or in Unix form.
bool EndsWithSeparator(const std::wstring& s) {
  return !s.empty() && (s.back() == L'\\' || s.back() == L'/');
}

void MakeFolder(const std::wstring& folder) {
  std::error_code ec;
  std::filesystem::create_directory(NativePath(folder), ec);  // one level; failures are not fatal
}

std::string ReadIniText(const std::wstring& ini, const wchar_t* section, const wchar_t* key,
                        const wchar_t* def) {
  // Room for 259 characters and the ending zero; a longer value is cut.
  wchar_t buffer[260] = {};
  GetPrivateProfileStringW(section, key, def, buffer, 260, ini.c_str());
  return WideToUtf8(buffer);
}

int ReadIniInt(const std::wstring& ini, const wchar_t* section, const wchar_t* key, int def) {
  // The API returns an unsigned number; the cast gives a negative entry its sign back.
  return static_cast<int>(GetPrivateProfileIntW(section, key, def, ini.c_str()));
}

// REQUIRES: g_system_info_mutex held.
SystemInfo RealSystemInfo() {
  SystemInfo info;
  info.screen_width = g_screen_width;
  info.screen_height = g_screen_height;
  utsname name{};
  int major = 0, minor = 0, build = 0;
  // Reads the leading numbers only: "5.15.0-91-generic" gives 5, 15 and 0. Parts that are missing
  // stay 0, so "6.1" becomes "6.1.0" and a failed uname "0.0.0".
  if (uname(&name) == 0) std::sscanf(name.release, "%d.%d.%d", &major, &minor, &build);
  info.os_version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build);
  return info;
}

std::string LowerHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    // High half first: 0xAF gives 'a' (10) and then 'f' (15). A 16-byte GUID becomes 32 characters
    // without dashes.
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Closes a registry key when it goes out of scope.
struct KeyCloser {
  // Owned by one closer only; a copy would close the same key a second time.
  HKEY key;
  ~KeyCloser() {
    if (key) RegCloseKey(key);
  }
};

}  // namespace

// Created at first use and never deleted, so it can still be used while other static objects are
// destroyed at exit.
Configuration& Configuration::GetInstance() {
  static Configuration* store = new Configuration();
  return *store;
}

QRVL_SINGLETON_RESET("netfw::common::Configuration", platform::ResetLayer::kFramework,
                     [] { Configuration::GetInstance().ResetForTesting(); });

Configuration::Configuration() = default;
Configuration::~Configuration() = default;

// Takes effect when LoadConfig next copies the values, so the size has to be set before Init.
void Configuration::SetScreenSize(int width, int height) {
  std::lock_guard<std::mutex> lock(g_system_info_mutex);
  g_screen_width = width;
  g_screen_height = height;
}

void Configuration::SetSystemInfoForTesting(const SystemInfo* info) {
  std::lock_guard<std::mutex> lock(g_system_info_mutex);
  g_system_info = info;
}

// Rebuilds the object in place, which keeps the address that GetInstance returns. The log manager
// is moved out first, so this function lets go of it only after the new store stands. REQUIRES: no
// other thread is using the store, since its mutexes are destroyed and made anew as well.
void Configuration::ResetForTesting() {
  std::shared_ptr<fw::log::LogManager> log_manager = std::move(log_manager_);
  this->~Configuration();
  new (this) Configuration();
}

// The identity getters return copies because another thread may replace the field as soon as the
// lock is released.
std::string Configuration::xua() const {
  std::lock_guard<std::mutex> lock(identity_mutex_);
  return xua_;
}

std::string Configuration::user_id() const {
  std::lock_guard<std::mutex> lock(identity_mutex_);
  return user_id_;
}

std::string Configuration::guid_str() const {
  std::lock_guard<std::mutex> lock(identity_mutex_);
  return guid_str_;
}

std::vector<uint8_t> Configuration::guid() const {
  std::lock_guard<std::mutex> lock(identity_mutex_);
  return guid_;
}

// Returns false only for a missing INI file, and does so before any folder is made; the INI path
// and tag are already set by then.
bool Configuration::Init(const std::string& base_folder, const std::string& ini_path,
                         const std::string& app_tag) {
  std::lock_guard<std::mutex> write(write_mutex_);
  ini_path_ = Utf8ToWide(ini_path);
  temp_dir_name_ = app_tag;
  std::error_code ec;
  if (!std::filesystem::exists(NativePath(ini_path_), ec)) return false;
  netfw::util::SetRegistryAppTag(app_tag);

  std::wstring work = Utf8ToWide(base_folder);
  // With base folder "/home/u" and tag "app", work becomes "/home/u/app/", the log
  // "/home/u/app/logs/netfw.log" and the cache path "/home/u/app/data/netfw.dat".
  if (!EndsWithSeparator(work)) work += L'/';
  work += Utf8ToWide(app_tag) + L'/';
  // MakeFolder creates one level only, so the application folder has to come before logs and data.
  MakeFolder(work);
  const std::wstring log_dir = work + L"logs/";
  MakeFolder(log_dir);
  log_path_ = log_dir + L"netfw.log";
  // Comes before the loading steps so that their lines reach netfw.log.
  InitLog();
  LoadConfig();
  data_dir_ = work + L"data/";
  MakeFolder(data_dir_);
  cache_path_ = data_dir_ + L"netfw.dat";
  // Kept as a member because ConfigManager::GetCachePath hands out a pointer into it.
  cache_path_utf8_ = WideToUtf8(cache_path_);
  // Needs LoadConfig first: the address list is stored under a name that contains
  // web_address_def_.
  LoadCache();
  // Must come before InitGuid, which looks the GUID up under the user id loaded here.
  InitLastUid();
  InitGuid();
  return true;
}

void Configuration::InitLog() {
  // The leading :: picks the framework's global class rather than fw::log::ClientLogMgr.
  auto manager = std::make_shared<::ClientLogMgr>();
  manager->Init(log_path_, kLogFileSize, kLogBackups);
  log_manager_ = std::move(manager);
}

bool Configuration::LoadConfig() {
  const std::wstring& ini = ini_path_;
  platform_name_ = ReadIniText(ini, L"common", L"platform_name", L"WIN");
  app_id_ = ReadIniText(ini, L"common", L"app_id", L"");
  module_name_ = ReadIniText(ini, L"common", L"module_name", L"drover");
  netfw_sdk_ver_ = ReadIniText(ini, L"common", L"netfw_sdk_ver", L"1.0.1");
  debug_level_ = ReadIniInt(ini, L"common", L"debug_level", 3);
  web_address_def_ = ReadIniText(ini, L"web", L"address_def", L"");
  push_address_def_ = ReadIniText(ini, L"push", L"address_def", L"");
  push_reconnect_time_interval_s_ = ReadIniInt(ini, L"push", L"reconnect_time_interval_s", 180);
  statistics_token_ = ReadIniText(ini, L"statistics", L"token", L"");
  statistics_trigger_count_ = ReadIniInt(ini, L"statistics", L"trigger_count", 0);
  // A missing entry reads as 0, so it gets the same default as a zero or negative one.
  if (statistics_trigger_count_ < 1) statistics_trigger_count_ = 50;
  int interval_minutes = ReadIniInt(ini, L"statistics", L"trigger_interval", 0);
  if (interval_minutes < 1) interval_minutes = 30;
  // Minutes to milliseconds: the default of 30 gives 1,800,000.
  statistics_trigger_interval_ms_ = interval_minutes * 60000;
  statistics_expires_days_ = ReadIniInt(ini, L"statistics", L"expires_days", 0);
  statistics_bizz_id_ = ReadIniText(ini, L"statistics", L"bizz_id", L"drover");

  SystemInfo info;
  {
    std::lock_guard<std::mutex> lock(g_system_info_mutex);
    // Values set for a test win over the real system. The copy is taken under the lock and used
    // after its release.
    info = g_system_info ? *g_system_info : RealSystemInfo();
  }
  screen_width_ = info.screen_width;
  screen_height_ = info.screen_height;
  os_ver_ = info.os_version;

  NETFW_LOG(kInfo, "[netfw::common::Configuration]" << Who("LoadConfig"),
            "|platform_name_=" << platform_name_ << ", app_id_=" << app_id_
                               << ", temp_dir_name_=" << temp_dir_name_ << ", os_ver_=" << os_ver_
                               << ", module_name_=" << module_name_
                               << ", netfw_sdk_ver_=" << netfw_sdk_ver_
                               << ", web_address_def_=" << web_address_def_
                               << ", push_address_def_=" << push_address_def_
                               << ", push_reconnect_time_interval_s_="
                               << push_reconnect_time_interval_s_
                               << ", statistics_trigger_count_=" << statistics_trigger_count_
                               << ", statistics_bizz_id_=" << statistics_bizz_id_
                               << ", app_ver_code_=" << app_ver_code_
                               << ", app_ver_str_=" << app_ver_str_
                               << ", app_build_no_=" << app_build_no_
                               << ", app_ver_type_=" << app_ver_type_);
  return true;
}

// The name carries the default web address, so lists for different servers are kept apart. With
// address "h1" it is "netfw_iplist_h1", and after a change of address in the INI file the old list
// is no longer found.
std::string Configuration::IpListValueName() const { return "netfw_iplist_" + web_address_def_; }

// A failed load does not stop Init: exceptions end here, and fields not reached keep their values.
void Configuration::LoadCache() {
  try {
    ReadCacheFromRegedit();
  } catch (...) {
  }
  NETFW_LOG(kInfo, Who("LoadCache"), "|guid=" << guid_str_);
}

void Configuration::ReadCacheFromRegedit() {
  HKEY key = reg::GetAppRegRootKey(temp_dir_name_);
  if (!key) return;
  KeyCloser closer{key};
  std::string xua = xua_;
  // The registry is read into a local, so getters on other threads wait only for the move and not
  // for the query.
  if (reg::GetReqStringValue(key, "netfw_xua", xua)) {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    xua_ = std::move(xua);
  }
  reg::GetReqStringValue(key, "netfw_push_token", push_token_);
  std::string ip_text;
  reg::GetReqStringValue(key, IpListValueName(), ip_text);
  ReadIpListFromStr(ip_text, ip_list_);
  // A missing value reads as 0 rather than as the value read before it.
  DWORD value = 0;
  // The member is assigned only when the read succeeds; without a stored value it keeps what it
  // had. The same goes for the two numbers below.
  if (reg::GetReqDWORDValue(key, "netfw_orig_channel_num", value))
    orig_channel_num_ = static_cast<int>(value);
  value = 0;
  if (reg::GetReqDWORDValue(key, "netfw_curr_channel_num", value))
    curr_channel_num_ = static_cast<int>(value);
  value = 0;
  // Only the low byte is used, taken as signed. A version of -1 is written as 0xFFFFFFFF, reads
  // back as 0xFF and becomes -1 again.
  if (reg::GetReqDWORDValue(key, "netfw_login_ver", value))
    login_ver_ = static_cast<int8_t>(value & 0xFF);
}

void Configuration::SaveCache() {
  std::lock_guard<std::mutex> write(write_mutex_);
  SaveCacheLocked();
}

// REQUIRES: write_mutex_ held. SetUserID and Refresh already hold it and must call this form,
// because std::mutex cannot be locked twice by one thread.
void Configuration::SaveCacheLocked() {
  try {
    WriteCacheToRegedit();
  } catch (...) {
  }
}

// Reads xua_ without identity_mutex_, since it changes only under write_mutex_, which the caller
// holds. The user id is not among these values; SetUserID stores it itself.
void Configuration::WriteCacheToRegedit() {
  HKEY key = reg::GetAppRegRootKey(temp_dir_name_);
  if (!key) return;
  KeyCloser closer{key};
  reg::SetReqStringValue(key, "netfw_xua", xua_, REG_MULTI_SZ);
  reg::SetReqStringValue(key, "netfw_push_token", push_token_, REG_SZ);
  std::string ip_text;
  WriteIpListToStr(ip_list_, ip_text);
  reg::SetReqStringValue(key, IpListValueName(), ip_text, REG_MULTI_SZ);
  reg::SetReqDWORDValue(key, "netfw_orig_channel_num", static_cast<DWORD>(orig_channel_num_));
  reg::SetReqDWORDValue(key, "netfw_curr_channel_num", static_cast<DWORD>(curr_channel_num_));
  reg::SetReqDWORDValue(key, "netfw_login_ver",
                        static_cast<DWORD>(static_cast<int32_t>(login_ver_)));
}

// Without a key or a stored value the user id becomes empty, which stands for no user in the GUID
// lookup that follows.
void Configuration::InitLastUid() {
  std::string last_uid;
  HKEY key = reg::GetAppRegRootKey(temp_dir_name_);
  if (key) {
    KeyCloser closer{key};
    if (!reg::GetReqStringValue(key, "last_uid", last_uid)) last_uid.clear();
  }
  {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    user_id_ = std::move(last_uid);
  }
  NETFW_LOG(kInfo, Who("InitLastUid"), "|InitLastUid=" << user_id_);
}

// With no user the GUID comes from the application key, otherwise from the sub-key named after the
// user. Opening that sub-key creates it when missing, so looking up a new user leaves an empty key
// behind.
bool Configuration::GetRegeditGuidByTag(const std::string& user_id, std::vector<uint8_t>& bytes) {
  HKEY key;
  if (user_id.empty()) {
    NETFW_LOG(kInfo, Who("GetRegeditGuidByTag"), "|uid is empty");
    key = reg::GetAppRegRootKey(temp_dir_name_);
  } else {
    key = reg::GetAppSubRegKey(temp_dir_name_, user_id);
  }
  if (!key) return false;
  KeyCloser closer{key};
  return reg::GetReqGUIDValue(key, "netfw_guid", bytes);
}

void Configuration::InitGuid() {
  std::vector<uint8_t> bytes;
  // With nothing stored the present GUID is kept, and SetGuid then brings its text form in line.
  if (!GetRegeditGuidByTag(user_id_, bytes)) bytes = guid_;
  SetGuid(bytes);
  NETFW_LOG(kInfo, Who("InitGuid"), "|init guid=" << guid_str_);
}

// The bytes and their hex text change under one lock, so a getter never finds one updated without
// the other. The text is built beforehand to keep the locked part short. An empty GUID clears both
// and writes no log line.
void Configuration::SetGuid(const std::vector<uint8_t>& bytes) {
  const std::string text = bytes.empty() ? std::string() : LowerHex(bytes);
  {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    guid_ = bytes;
    guid_str_ = text;
  }
  if (!text.empty()) netfw::log::WriteLog("Configuration", "SetGuidStr|guid=" + text);
}

bool Configuration::SetAppVersion(uint32_t code_low, uint32_t code_high, const char* ver_str,
                                  int build_no, const char* ver_type) {
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 2
  // give 4294967298.
  app_ver_code_ = static_cast<int64_t>((static_cast<uint64_t>(code_high) << 32) | code_low);
  app_ver_str_ = ver_str ? ver_str : "V0.0.0";
  app_build_no_ = build_no;
  app_ver_type_ = ver_type ? ver_type : "";
  return true;
}

bool Configuration::SetChannelNum(int orig, int curr) {
  // Zero means "leave as it is", so one number can be changed without the other. The new values
  // enter the xua text only when it is next built.
  if (orig != 0) orig_channel_num_ = orig;
  if (curr != 0) curr_channel_num_ = curr;
  NETFW_LOG(kInfo, Who("SetChannelNum"), "|orig_num=" << orig << ", curr_num=" << curr);
  return true;
}

// Switches the user and everything tied to it: the remembered id, the GUID and the saved cache. A
// null id returns false and changes nothing.
bool Configuration::SetUserID(const char* user_id, LogCallback callback) {
  if (!user_id) return false;
  std::lock_guard<std::mutex> write(write_mutex_);
  // Replaced even when the id turns out to be the same.
  log_callback_ = callback;
  NETFW_LOG(kInfo, Who("SetUserID"), "|new_uid=" << user_id << ", old_uid=" << user_id_);
  if (user_id_ == user_id) return true;
  {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    user_id_ = user_id;
  }
  // An empty id is not stored, so last_uid still names the previous user, and the next Init starts
  // with that one.
  if (!user_id_.empty()) {
    HKEY key = reg::GetAppRegRootKey(temp_dir_name_);
    if (key) {
      KeyCloser closer{key};
      reg::SetReqStringValue(key, "last_uid", user_id_, REG_SZ);
    }
  }
  std::vector<uint8_t> bytes;
  // Unlike in InitGuid, the present GUID is no fallback here, because it was loaded for the user
  // being left.
  if (!GetRegeditGuidByTag(user_id_, bytes)) bytes.clear();
  SetGuid(bytes);
  SaveCacheLocked();
  return true;
}

bool Configuration::BuildXua() {
  std::lock_guard<std::mutex> write(write_mutex_);
  return BuildXuaLocked();
}

// REQUIRES: write_mutex_ held. True only when the text differs from the previous one, which lets
// Refresh skip the registry when nothing changed. With platform WIN, app id 7, version 1 "V1",
// build 5, type "r" and a 1920 by 1080 screen it starts "SN=WIN_7&VN=1_V1_5_r&RL=1920_1080".
bool Configuration::BuildXuaLocked() {
  std::string xua = "SN=" + platform_name_ + "_" + app_id_ + "&VN=" + std::to_string(app_ver_code_) +
                    "_" + app_ver_str_ + "_" + std::to_string(app_build_no_) + "_" +
                    app_ver_type_ + "&RL=" + std::to_string(screen_width_) + "_" +
                    std::to_string(screen_height_) + "&OS=" + os_ver_ +
                    "&CHID=" + std::to_string(orig_channel_num_) + "_" +
                    std::to_string(curr_channel_num_) + "&MN=" + module_name_ +
                    "&SDK=" + netfw_sdk_ver_ + "&MO=&VC=&RV=";
  const bool changed = xua != xua_;
  if (changed) {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    xua_ = xua;
  }
  netfw::log::WriteLog("Configuration", "BuildXua|" + xua);
  return changed;
}

void Configuration::UpdateRemoteIpList(int8_t login_ver, const IpList& list) {
  // Cast to int because the stream would print an int8_t as a character.
  NETFW_LOG(kInfo, Who("UpdateRemoteIpList"), "|login_ver=" << static_cast<int>(login_ver));
  if (login_ver != kSupportedIpListVersion) {
    NETFW_LOG(kWarn, Who("UpdateRemoteIpList"),
              "|ip list not support https, login_ver=" << static_cast<int>(login_ver)
                                                       << "curr_ver=" << kSupportedIpListVersion);
    return;
  }
  // An empty list stops here, so it cannot replace the addresses the manager already has.
  if (list.empty()) {
    NETFW_LOG(kWarn, Who("UpdateRemoteIpList"), "|ip list empty");
    return;
  }
  // AddressManager takes its own entry type, so the list is converted field by field.
  std::vector<Base::IPListInfo> copy;
  for (const auto& entry : list) {
    Base::IPListInfo info;
    info.type = entry.ip_type;
    info.addresses = entry.ip_list;
    info.servants = entry.servant_list;
    copy.push_back(std::move(info));
  }
  netfw::web::AddressManager::GetInstance().UpdateIpList(copy, false);
}

// The lock ends with the inner block, so AddressManager is called without write_mutex_ held and
// does not keep other writers waiting. The list is passed on even when the xua text has not
// changed.
void Configuration::Refresh() {
  {
    std::lock_guard<std::mutex> write(write_mutex_);
    if (BuildXuaLocked()) SaveCacheLocked();
  }
  UpdateRemoteIpList(login_ver_, ip_list_);
}

}  // namespace netfw::common
