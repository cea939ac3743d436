/*
 * Opens the application's registry keys and moves texts, numbers and the GUID between them and C++
 * values. Key functions go down from HKCU\Software one level at a time and close each parent, so
 * the caller holds a single key. Value functions work on that open key and check the stored type
 * before they hand anything out.
 */
#include "src/netfw/common/config_registry.h"

#include "base/text/encoding.h"
#include "src/netfw/util/netfw_log.h"

namespace netfw::common::reg {
namespace {

constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;

std::wstring W(const std::string& utf8) { return Utf8ToWide(utf8); }

// Opens first and creates only when that fails, so the first run for a new tag or user logs an
// open error although the call then succeeds. The parent stays open; closing it is up to the
// caller.
HKEY OpenOrCreate(HKEY parent, const std::string& name, const char* who) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(parent, W(name).c_str(), 0, kAccess, &key);
  if (status == ERROR_SUCCESS && key) return key;
  NETFW_LOG(kError, who, "|open regedit fail app, status=" << status << ", app_tag=" << name);
  // Cleared so that the check after the create call sees only what that call stored.
  key = nullptr;
  status = RegCreateKeyExW(parent, W(name).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                           nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS && key) return key;
  NETFW_LOG(kError, who, "|create regedit fail app, status=" << status << ", app_tag=" << name);
  return nullptr;
}

}  // namespace

HKEY GetAppRegRootKey(const std::string& app_tag) {
  static const char* kWho = "netfw::common::Configuration::GetAppRegRootKey";
  HKEY software = nullptr;
  // Windows always has this key; a fresh per-user store may not, so it is created if needed.
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, L"Software", 0, nullptr,
                                   REG_OPTION_NON_VOLATILE, kAccess, nullptr, &software, nullptr);
  if (status != ERROR_SUCCESS || !software) {
    NETFW_LOG(kError, kWho, "|open regedit fail software, status=" << status);
    return nullptr;
  }
  HKEY app = OpenOrCreate(software, app_tag, kWho);
  // The application key is a handle of its own and stays usable after its parent is closed.
  RegCloseKey(software);
  return app;
}

HKEY GetAppSubRegKey(const std::string& app_tag, const std::string& name) {
  // On Windows an empty sub-key name opens the parent itself, which would pass the application key
  // off as a sub-key.
  if (name.empty()) return nullptr;
  HKEY app = GetAppRegRootKey(app_tag);
  if (!app) return nullptr;
  HKEY sub = OpenOrCreate(app, name, "netfw::common::Configuration::GetAppSubRegKey");
  RegCloseKey(app);
  return sub;
}

// Asks for the size first and then for the data. The value is appended to what text already holds;
// a value of length 0 counts as success and leaves text alone, as does every failure.
bool GetReqStringValue(HKEY key, const std::string& name, std::string& text) {
  static const char* kWho = "netfw::common::Configuration::GetReqStringValue";
  if (!key || name.empty()) return false;
  DWORD type = 0, size = 0;
  LSTATUS status = RegQueryValueExW(key, W(name).c_str(), nullptr, &type, nullptr, &size);
  if (status != ERROR_SUCCESS) {
    NETFW_LOG(kInfo, kWho, "|query value length failed, tag=" << name << "status = " << status);
    return false;
  }
  if (size == 0) {
    NETFW_LOG(kInfo, kWho, "|query value length  = 0, tag=" << name);
    return true;
  }
  // Texts are stored without a terminating zero, so the spare byte supplies one: a 5-byte value
  // gets a 6-byte buffer whose last byte stays 0 and ends the append below.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  DWORD read = size;
  status = RegQueryValueExW(key, W(name).c_str(), nullptr, &type,
                            reinterpret_cast<BYTE*>(buffer.data()), &read);
  if (status != ERROR_SUCCESS) {
    NETFW_LOG(kInfo, kWho, "|query value fail, tag=" << name << "status = " << status);
    return false;
  }
  if (type == REG_SZ || type == REG_MULTI_SZ) {
    text.append(buffer.data());  // as far as the first zero byte
    return true;
  }
  NETFW_LOG(kInfo, kWho, "|type or len  not right. uid_type=" << type << ", uid_len=" << size);
  return false;
}

// The stored length leaves out the terminating zero, which GetReqStringValue makes up for. The
// type only labels the value; the bytes are the same for REG_SZ and REG_MULTI_SZ.
bool SetReqStringValue(HKEY key, const std::string& name, const std::string& text, DWORD type) {
  if (!key || name.empty()) return false;
  LSTATUS status = RegSetValueExW(key, W(name).c_str(), 0, type,
                                  reinterpret_cast<const BYTE*>(text.data()),
                                  static_cast<DWORD>(text.size()));
  if (status != ERROR_SUCCESS) {
    NETFW_LOG(kError, "netfw::common::Configuration::SetReqStringValue",
              "|query value fail, tag=" << name << "status = " << status);
    return false;
  }
  return true;
}

bool GetReqDWORDValue(HKEY key, const std::string& name, DWORD& value) {
  static const char* kWho = "netfw::common::Configuration::GetReqDWORDValue";
  if (!key || name.empty()) return false;
  // Read into a local so that the caller's value changes only after the type check has passed.
  DWORD type = 0, size = sizeof(DWORD), data = 0;
  LSTATUS status = RegQueryValueExW(key, W(name).c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(&data), &size);
  if (status != ERROR_SUCCESS) {
    NETFW_LOG(kInfo, kWho, "|query value fail, tag=" << name << "status = " << status);
    return false;
  }
  if (type != REG_DWORD || size == 0) {
    NETFW_LOG(kInfo, kWho, "|type or len  not right. uid_type=" << type << ", uid_len=" << size);
    return false;
  }
  value = data;
  return true;
}

bool SetReqDWORDValue(HKEY key, const std::string& name, DWORD value) {
  if (!key || name.empty()) return false;
  LSTATUS status = RegSetValueExW(key, W(name).c_str(), 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&value), sizeof(value));
  if (status != ERROR_SUCCESS) {
    NETFW_LOG(kError, "netfw::common::Configuration::SetReqDWORDValue",
              "|query value fail, tag=" << name << "status = " << status);
    return false;
  }
  return true;
}

// The buffer is larger than a GUID so that a value of the wrong length, up to 260 bytes, is still
// read and logged with its type and length. A longer one fails in the query itself. bytes is left
// alone unless the function returns true.
bool GetReqGUIDValue(HKEY key, const std::string& name, std::vector<uint8_t>& bytes) {
  static const char* kWho = "netfw::common::Configuration::GetReqGUIDValue";
  if (!key || name.empty()) return false;
  uint8_t buffer[260] = {};
  DWORD type = 0, size = sizeof(buffer);
  LSTATUS status = RegQueryValueExW(key, W(name).c_str(), nullptr, &type, buffer, &size);
  if (status != ERROR_SUCCESS) {
    NETFW_LOG(kError, kWho, "|query value fail, tag=" << name << "status = " << status);
    return false;
  }
  if (type == REG_BINARY && size == 16) {
    bytes.assign(buffer, buffer + 16);
    NETFW_LOG(kInfo, kWho, "|load regedit guid suc");
    return true;
  }
  NETFW_LOG(kError, kWho, "|type or len  not right. guid_type=" << type << ", guid_len=" << size);
  return false;
}

}  // namespace netfw::common::reg
