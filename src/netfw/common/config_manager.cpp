/*
 * Turns C-style calls into calls on the one Configuration object and its strings back into C
 * pointers. What needs care is how long those pointers live: identity values are copied into a
 * slot of the calling thread, while the other texts are returned straight from the store.
 */
#include "src/netfw/common/config_manager.h"

#include <mutex>

#include "src/netfw/util/device_id.h"

namespace netfw::common {
namespace {
std::mutex g_fill_mutex;  // guards the first-use fills of the device id and MAC texts

// The identity can be replaced on another thread at any time, so its texts are handed out from
// a copy that belongs to the calling thread: valid until that thread asks for the same field
// again (or ends).
const char* ThreadCopy(std::string& slot, std::string value) {
  // Replacing the slot may free its old buffer, which is why the pointer from the previous call
  // ends here.
  slot = std::move(value);
  return slot.c_str();
}
}  // namespace

bool ConfigManager::Init(const char* base_folder, const char* ini_path, const char* app_tag) {
  // Checked before the call because the store takes std::string, which must not be built from a
  // null pointer.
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

const char* ConfigManager::GetXua() {
  // Each getter has its own slot, so fetching the user id leaves a pointer from GetXua intact.
  thread_local std::string copy;
  return ThreadCopy(copy, Configuration::GetInstance().xua());
}

const char* ConfigManager::GetDeviceId() {
  std::lock_guard<std::mutex> lock(g_fill_mutex);
  std::string& text = Configuration::GetInstance().device_id_text();
  // Filled only while empty. Once set, the text is not touched here again, so the returned pointer
  // outlives the lock.
  if (text.empty()) text = netfw::util::GetDeviceId();
  return text.c_str();
}

const char* ConfigManager::GetMacAddr() {
  std::lock_guard<std::mutex> lock(g_fill_mutex);
  std::string& text = Configuration::GetInstance().mac_text();
  if (text.empty()) text = netfw::util::GetMacAddress();
  return text.c_str();
}

const char* ConfigManager::GetUserID() {
  thread_local std::string copy;
  return ThreadCopy(copy, Configuration::GetInstance().user_id());
}

const char* ConfigManager::GetGuid() {
  thread_local std::string copy;
  return ThreadCopy(copy, Configuration::GetInstance().guid_str());
}

const uint8_t* ConfigManager::GetGuidBuffer(int* length) {
  if (!length) return nullptr;
  thread_local std::vector<uint8_t> copy;
  copy = Configuration::GetInstance().guid();
  *length = static_cast<int>(copy.size());
  // Length is already 0 here for an empty GUID; data() of an empty vector need not be null, so
  // null is returned explicitly.
  return copy.empty() ? nullptr : copy.data();
}

const char* ConfigManager::GetWebAddressDef() {
  return Configuration::GetInstance().web_address_def().c_str();
}

const char* ConfigManager::GetCachePath() {
  return Configuration::GetInstance().cache_path_utf8().c_str();
}

bool ConfigManager::Refresh() {
  // The result is true whether or not the refresh changed anything.
  Configuration::GetInstance().Refresh();
  return true;
}

}  // namespace netfw::common
