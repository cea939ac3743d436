#pragma once
// The network framework's single configuration store: reads netfw.ini, prepares the working,
// log and data folders and the framework's log file, keeps the application's version and
// channel numbers, builds the client descriptor text (XUA) that the quote service sends, keeps
// the current user id and that user's GUID, and carries a small cache across runs in the
// registry (XUA, push token, server IP list, channel numbers, login version). Reached through
// the facade ConfigManager.
//
// Thread safety: written during start-up on the thread that initialises the framework, before
// any reader exists, and afterwards only read, except the identity (user id, GUID and XUA),
// which SetUserID, BuildXua and Refresh may change on any thread at any time: those writers are
// serialised, and the identity's accessors return copies taken under a lock. The facade guards
// its own first-use fills.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/netfw/common/ip_list.h"

namespace fw::log {
class LogManager;
}

namespace netfw::common {

using LogCallback = void (*)(const char* tag, const char* text);

// What the store reads of the machine; replaceable in tests. The OS version is read here; the
// screen size is handed in by the layer that owns the display (SetScreenSize), so that the
// framework needs no windowing library.
struct SystemInfo {
  int screen_width = 0;
  int screen_height = 0;
  std::string os_version;  // "major.minor.build"
};

class Configuration {
 public:
  static Configuration& GetInstance();

  // False, with nothing created or logged, when the INI file does not exist.
  bool Init(const std::string& base_folder, const std::string& ini_path,
            const std::string& app_tag);
  // A null version text stores "V0.0.0". REQUIRES: ver_type not null.
  bool SetAppVersion(uint32_t code_low, uint32_t code_high, const char* ver_str, int build_no,
                     const char* ver_type);
  // 0 keeps the stored value.
  bool SetChannelNum(int orig, int curr);
  bool SetUserID(const char* user_id, LogCallback callback);
  // True when the XUA changed.
  bool BuildXua();
  void SaveCache();
  void UpdateRemoteIpList(int8_t login_ver, const IpList& list);
  // BuildXua; SaveCache when it changed; UpdateRemoteIpList with the cached values.
  void Refresh();

  // Copies: the identity may be replaced on another thread while a caller holds them.
  std::string xua() const;
  std::string user_id() const;
  std::string guid_str() const;
  std::vector<uint8_t> guid() const;
  const std::string& web_address_def() const { return web_address_def_; }
  const std::string& cache_path_utf8() const { return cache_path_utf8_; }
  const std::string& app_tag() const { return temp_dir_name_; }
  const std::wstring& log_path() const { return log_path_; }
  const std::wstring& data_dir() const { return data_dir_; }
  std::string& mac_text() { return mac_text_; }
  std::string& device_id_text() { return device_id_text_; }

  // Read-only views for tests and the load line.
  const std::string& platform_name() const { return platform_name_; }
  const std::string& module_name() const { return module_name_; }
  const std::string& netfw_sdk_ver() const { return netfw_sdk_ver_; }
  const std::string& app_ver_str() const { return app_ver_str_; }
  int64_t app_ver_code() const { return app_ver_code_; }
  int debug_level() const { return debug_level_; }
  int push_reconnect_time_interval_s() const { return push_reconnect_time_interval_s_; }
  int statistics_trigger_count() const { return statistics_trigger_count_; }
  int statistics_trigger_interval_ms() const { return statistics_trigger_interval_ms_; }
  const std::string& statistics_bizz_id() const { return statistics_bizz_id_; }
  int orig_channel_num() const { return orig_channel_num_; }
  int curr_channel_num() const { return curr_channel_num_; }
  int8_t login_ver() const { return login_ver_; }
  const IpList& ip_list() const { return ip_list_; }
  const std::string& push_token() const { return push_token_; }

  // The primary screen's size in pixels, for the XUA text built after it; 0 x 0 until set.
  // Call before Init. Any thread.
  static void SetScreenSize(int width, int height);
  static void SetSystemInfoForTesting(const SystemInfo* info);  // null: the real machine
  // Back to the values before Init (the registry and files are left alone).
  void ResetForTesting();

  Configuration(const Configuration&) = delete;
  Configuration& operator=(const Configuration&) = delete;

 private:
  Configuration();
  ~Configuration();

  bool LoadConfig();
  void InitLog();
  void LoadCache();
  void ReadCacheFromRegedit();
  void WriteCacheToRegedit();
  void InitLastUid();
  void InitGuid();
  // The unserialised bodies of the public writers. REQUIRES: write_mutex_ held.
  bool BuildXuaLocked();
  void SaveCacheLocked();
  // Replaces guid_ and guid_str_. REQUIRES: write_mutex_ held.
  void SetGuid(const std::vector<uint8_t>& bytes);
  bool GetRegeditGuidByTag(const std::string& user_id, std::vector<uint8_t>& bytes);
  std::string IpListValueName() const;

  std::wstring ini_path_;
  std::wstring data_dir_;
  std::wstring cache_path_;
  std::string cache_path_utf8_;
  std::wstring log_path_;
  std::string platform_name_;
  std::string app_id_;
  std::string temp_dir_name_;
  int64_t app_ver_code_ = 0;
  std::string app_ver_str_;
  int app_build_no_ = 0;
  std::string app_ver_type_;
  int screen_width_ = 0;
  int screen_height_ = 0;
  std::string os_ver_;
  std::string module_name_;
  std::string netfw_sdk_ver_;
  std::string web_address_def_;
  std::string push_address_def_;
  int push_reconnect_time_interval_s_ = 0;
  std::string statistics_token_;  // never logged
  int statistics_trigger_count_ = 0;
  int statistics_trigger_interval_ms_ = 1800000;
  int statistics_expires_days_ = 0;
  std::string statistics_bizz_id_;
  int debug_level_ = 0;
  LogCallback log_callback_ = nullptr;
  // Serialises the writers of the identity (and of the cache they save). Taken before
  // identity_mutex_; no log line is written while identity_mutex_ is held.
  std::mutex write_mutex_;
  // Guards the identity against readers: xua_, guid_, user_id_ and guid_str_ are assigned
  // under it (with write_mutex_ held) and copied out under it. Writers read them under
  // write_mutex_ alone.
  mutable std::mutex identity_mutex_;
  std::string xua_;
  std::vector<uint8_t> guid_;
  std::string push_token_;
  IpList ip_list_;
  std::string user_id_;
  int orig_channel_num_ = 0;
  int curr_channel_num_ = 0;
  int8_t login_ver_ = 0;
  std::string guid_str_;
  std::string mac_text_;
  std::string device_id_text_;
  std::shared_ptr<fw::log::LogManager> log_manager_;
};

}  // namespace netfw::common
