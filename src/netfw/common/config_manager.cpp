#include "src/netfw/common/config_manager.h"

#include <mutex>

#include "src/netfw/util/device_id.h"

namespace netfw::common {
namespace {
std::mutex g_fill_mutex;  // guards the first-use fills of the device id and MAC texts
}

bool ConfigManager::Init(const char* base_folder, const char* ini_path, const char* app_tag) {
  if (!ini_path || !app_tag) return false;
  return Configuration::GetInstance().Init(base_folder ? base_folder : "", ini_path, app_tag);
}

bool ConfigManager::SetAppVersion(uint32_t code_low, uint32_t code_high, const char* ver_str,
                                  int build_no, const char* ver_type) {
  return Configuration::GetInstance().SetAppVersion(code_low, code_high, ver_str, build_no,
                                                    ver_type);
}

bool ConfigManager::SetChannelNum(int orig, int curr) {
  return Configuration::GetInstance().SetChannelNum(orig, curr);
}

bool ConfigManager::SetUserID(const char* user_id, LogCallback callback) {
  return Configuration::GetInstance().SetUserID(user_id, callback);
}

bool ConfigManager::Reserved(int32_t, int32_t, int32_t) { return true; }

const char* ConfigManager::GetXua() { return Configuration::GetInstance().xua().c_str(); }

const char* ConfigManager::GetDeviceId() {
  std::lock_guard<std::mutex> lock(g_fill_mutex);
  std::string& text = Configuration::GetInstance().device_id_text();
  if (text.empty()) text = netfw::util::GetDeviceId();
  return text.c_str();
}

const char* ConfigManager::GetMacAddr() {
  std::lock_guard<std::mutex> lock(g_fill_mutex);
  std::string& text = Configuration::GetInstance().mac_text();
  if (text.empty()) text = netfw::util::GetMacAddress();
  return text.c_str();
}

const char* ConfigManager::GetUserID() { return Configuration::GetInstance().user_id().c_str(); }

const char* ConfigManager::GetGuid() { return Configuration::GetInstance().guid_str().c_str(); }

const uint8_t* ConfigManager::GetGuidBuffer(int* length) {
  if (!length) return nullptr;
  const std::vector<uint8_t>& guid = Configuration::GetInstance().guid();
  *length = static_cast<int>(guid.size());
  return guid.empty() ? nullptr : guid.data();
}

const char* ConfigManager::GetWebAddressDef() {
  return Configuration::GetInstance().web_address_def().c_str();
}

const char* ConfigManager::GetCachePath() {
  return Configuration::GetInstance().cache_path_utf8().c_str();
}

bool ConfigManager::Refresh() {
  Configuration::GetInstance().Refresh();
  return true;
}

}  // namespace netfw::common
