#pragma once
// The interface through which the rest of the system reaches the framework's configuration
// store. It has no state of its own: every operation works on Configuration::GetInstance().
// Returned texts are owned by the store and stay valid until the store changes that field,
// except the identity's (GetXua, GetUserID, GetGuid, GetGuidBuffer), which may change on any
// thread at any time: those are the calling thread's own copy, valid until the same thread calls
// the same getter again.
//
// Thread safety: GetDeviceId and GetMacAddr may be called from any thread (their first-use
// fill is guarded), and so may SetUserID, Refresh and the identity's getters; the other
// operations follow the store's rules (start-up thread, then reads).

#include <cstdint>

#include "src/netfw/common/configuration.h"

namespace netfw::common {

class ConfigManager {
 public:
  virtual ~ConfigManager() = default;

  // False without effect for a null INI path or tag. REQUIRES: base_folder not null.
  virtual bool Init(const char* base_folder, const char* ini_path, const char* app_tag);
  virtual bool SetAppVersion(uint32_t code_low, uint32_t code_high, const char* ver_str,
                             int build_no, const char* ver_type);
  virtual bool SetChannelNum(int orig, int curr);
  virtual bool SetUserID(const char* user_id, LogCallback callback);
  virtual bool Reserved(int32_t a, int32_t b, int32_t c);
  virtual const char* GetXua();
  virtual const char* GetDeviceId();
  virtual const char* GetMacAddr();
  virtual const char* GetUserID();
  virtual const char* GetGuid();
  // Null (length 0) when no GUID is known; null for a null length pointer.
  virtual const uint8_t* GetGuidBuffer(int* length);
  virtual const char* GetWebAddressDef();
  virtual const char* GetCachePath();
  virtual bool Refresh();
};

}  // namespace netfw::common
