// The registry functions over the hive files (see win32/registry.h).
#include "win32/registry.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "registry_hives.h"
#include "registry_store.h"

using platform::registry::HiveLock;
using platform::registry::Key;
using platform::registry::LoadHive;
using platform::registry::MutateHive;
using platform::registry::Value;

namespace {

// An open key: its hive, its path below the hive's root and the access it was opened with.
struct OpenKey {
  std::string hive;
  // Kept as text and not as a pointer to the node, because a reload replaces the whole tree and
  // would leave such a pointer dangling.
  std::wstring path;
  REGSAM access = KEY_ALL_ACCESS;
};

// Handles are ids that are never reused, so a closed handle is always detected.
// Guarded by HiveLock().
std::map<uintptr_t, OpenKey>& OpenKeys() {
  static auto* keys = new std::map<uintptr_t, OpenKey>();
  return *keys;
}
uintptr_t g_next_handle = 0x10000;

// Copies out what a handle stands for. The four predefined handles need no table entry: each means
// the root of a hive, with an empty path and full access. Other values must be in OpenKeys(), so a
// null or closed handle gives false and leaves *out alone.
bool Resolve(HKEY h, OpenKey* out) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  const char* predefined = nullptr;
  switch (v) {
    case 0x80000000u: predefined = "HKCR"; break;
    case 0x80000001u: predefined = "HKCU"; break;
    case 0x80000002u: predefined = "HKLM"; break;
    case 0x80000003u: predefined = "HKU"; break;
    default: break;
  }
  if (predefined) {
    *out = OpenKey{predefined, L"", KEY_ALL_ACCESS};
    return true;
  }
  auto it = OpenKeys().find(v);
  if (it == OpenKeys().end()) return false;
  *out = it->second;
  return true;
}

// Software and App give Software\App; a null or empty sub gives the base itself. Extra separators
// in sub do no harm, because SplitPath() drops empty parts.
std::wstring Join(const std::wstring& base, LPCWSTR sub) {
  if (!sub || !*sub) return base;
  if (base.empty()) return sub;
  return base + L"\\" + sub;
}

HKEY NewHandle(const OpenKey& key) {
  const uintptr_t id = g_next_handle++;
  OpenKeys()[id] = key;
  return reinterpret_cast<HKEY>(id);
}

std::wstring NameOf(LPCWSTR name) { return name ? std::wstring(name) : std::wstring(); }

// Copies data into a caller buffer with Windows' size protocol.
LSTATUS CopyOut(const std::vector<uint8_t>& data, LPBYTE out, LPDWORD cb) {
  if (out && !cb) return ERROR_INVALID_PARAMETER;
  if (!cb) return ERROR_SUCCESS;
  const DWORD need = static_cast<DWORD>(data.size());
  if (out) {
    // Nothing is copied into a short buffer. With 10 bytes of data and *cb = 4, *cb becomes 10 and
    // the caller can retry; a null buffer gets the same 10 with ERROR_SUCCESS.
    if (*cb < need) {
      *cb = need;
      return ERROR_MORE_DATA;
    }
    if (need) std::memcpy(out, data.data(), need);
  }
  *cb = need;
  return ERROR_SUCCESS;
}

// The count is in characters and changes its meaning: on entry it includes the terminator, on
// return it does not. The name Run needs *cch to be at least 4 and gives back 3. A short buffer
// leaves *cch as it was.
LSTATUS CopyName(const std::wstring& name, LPWSTR out, LPDWORD cch) {
  if (!out || !cch) return ERROR_INVALID_PARAMETER;
  if (*cch < name.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Finds the open key's node in the current hive; ERROR_KEY_DELETED when it is gone.
LSTATUS Locate(HKEY h, OpenKey* ok, Key** key) {
  if (!Resolve(h, ok)) return ERROR_INVALID_HANDLE;
  *key = LoadHive(ok->hive).Find(ok->path);
  // The node belongs to the tree now in memory, so use it before HiveLock() is released; the next
  // load may replace that tree.
  return *key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

}  // namespace

// Looks below the node of hKey but stores the full path from the hive's root, so the new handle
// still works after hKey is closed.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(HiveLock());
  OpenKey base;
  Key* node = nullptr;
  if (LSTATUS s = Locate(hKey, &base, &node); s != ERROR_SUCCESS) return s;
  OpenKey target{base.hive, Join(base.path, lpSubKey), samDesired};
  // An empty path finds the node itself, so a null or empty subkey opens a second handle to the
  // same key.
  if (!node->Find(NameOf(lpSubKey))) return ERROR_FILE_NOT_FOUND;
  *phkResult = NewHandle(target);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                        void*, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(HiveLock());
  OpenKey base;
  // Resolve() is enough here: MutateHive() reloads the tree, and a node found before that would be
  // stale.
  if (!Resolve(hKey, &base)) return ERROR_INVALID_HANDLE;
  OpenKey target{base.hive, Join(base.path, lpSubKey), samDesired};
  bool created = false;
  LSTATUS s = MutateHive(
      base.hive,
      [&](Key& root, bool* changed) -> long {
        // Create() would bring back a base key that another process has deleted, so its absence is
        // tested first.
        if (!root.Find(base.path)) return ERROR_KEY_DELETED;
        // An existing key leaves *changed false, and the hive file is not rewritten.
        if (!root.Find(target.path)) {
          root.Create(target.path, &created);
          *changed = true;
        }
        return ERROR_SUCCESS;
      },
      ERROR_WRITE_FAULT);
  if (s != ERROR_SUCCESS) return s;
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(target);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  std::lock_guard<std::mutex> lock(HiveLock());
  const uintptr_t v = reinterpret_cast<uintptr_t>(hKey);
  if (v >= 0x80000000u && v <= 0x80000003u) return ERROR_SUCCESS;
  return OpenKeys().erase(v) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// There is nothing to write, as MutateHive() writes a change before the changing call returns.
// What remains is the check of the handle.
LSTATUS RegFlushKey(HKEY hKey) {
  std::lock_guard<std::mutex> lock(HiveLock());
  OpenKey ok;
  return Resolve(hKey, &ok) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  std::lock_guard<std::mutex> lock(HiveLock());
  OpenKey ok;
  Key* node = nullptr;
  if (LSTATUS s = Locate(hKey, &ok, &node); s != ERROR_SUCCESS) return s;
  if (!(ok.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const Value* v = node->FindValue(NameOf(lpValueName));
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (lpType) *lpType = v->type;
  return CopyOut(v->data, lpData, lpcbData);
}

// Works in two passes: the first query reads the type, the second fetches the data once the type
// has passed the dwFlags filter. It takes no lock itself, because the functions it calls lock
// HiveLock(), a std::mutex that one thread must not lock twice.
LSTATUS RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType,
                     PVOID pvData, LPDWORD pcbData) {
  HKEY key = hkey;
  if (lpSubKey && *lpSubKey) {
    if (LSTATUS s = RegOpenKeyExW(hkey, lpSubKey, 0, KEY_QUERY_VALUE, &key); s != ERROR_SUCCESS)
      return s;
  }
  DWORD type = 0;
  DWORD size = 0;
  LSTATUS s = RegQueryValueExW(key, lpValue, nullptr, &type, nullptr, &size);
  if (s == ERROR_SUCCESS) {
    // A known type maps to its own flag bit. Other types map to 0, so no value of dwFlags lets
    // them through.
    const DWORD allowed = (type == REG_SZ)         ? RRF_RT_REG_SZ
                          : (type == REG_EXPAND_SZ) ? RRF_RT_REG_EXPAND_SZ
                          : (type == REG_BINARY)    ? RRF_RT_REG_BINARY
                          : (type == REG_DWORD)     ? RRF_RT_REG_DWORD
                          : (type == REG_MULTI_SZ)  ? RRF_RT_REG_MULTI_SZ
                          : (type == REG_QWORD)     ? RRF_RT_REG_QWORD
                          : (type == REG_NONE)      ? RRF_RT_REG_NONE
                                                    : 0;
    if (!(dwFlags & allowed)) {
      s = ERROR_UNSUPPORTED_TYPE;
    } else {
      if (pdwType) *pdwType = type;
      s = RegQueryValueExW(key, lpValue, nullptr, nullptr, static_cast<LPBYTE>(pvData), pcbData);
    }
  }
  if (key != hkey) RegCloseKey(key);
  return s;
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(HiveLock());
  OpenKey ok;
  if (!Resolve(hKey, &ok)) return ERROR_INVALID_HANDLE;
  if (!(ok.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  Value nv;
  nv.name = NameOf(lpValueName);
  nv.type = dwType;
  if (cbData) nv.data.assign(lpData, lpData + cbData);
  return MutateHive(
      ok.hive,
      [&](Key& root, bool* changed) -> long {
        Key* node = root.Find(ok.path);
        if (!node) return ERROR_KEY_DELETED;
        // Overwriting in place keeps the value's index for RegEnumValueW() and its stored
        // spelling. Setting PATH over Path changes type and data, and the name stays Path.
        if (Value* old = node->FindValue(nv.name)) {
          old->type = nv.type;
          old->data = nv.data;
        } else {
          node->values.push_back(nv);
        }
        *changed = true;
        return ERROR_SUCCESS;
      },
      ERROR_WRITE_FAULT);
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  std::lock_guard<std::mutex> lock(HiveLock());
  OpenKey ok;
  if (!Resolve(hKey, &ok)) return ERROR_INVALID_HANDLE;
  if (!(ok.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const std::wstring lower = platform::registry::LowerName(NameOf(lpValueName));
  return MutateHive(
      ok.hive,
      [&](Key& root, bool* changed) -> long {
        Key* node = root.Find(ok.path);
        if (!node) return ERROR_KEY_DELETED;
        for (auto it = node->values.begin(); it != node->values.end(); ++it) {
          if (platform::registry::LowerName(it->name) == lower) {
            // Later values move down one index and the iterator is no longer valid, so the loop
            // ends here.
            node->values.erase(it);
            *changed = true;
            return ERROR_SUCCESS;
          }
        }
        return ERROR_FILE_NOT_FOUND;
      },
      ERROR_WRITE_FAULT);
}

namespace {

// Removes the key at base\sub. With `tree` false a key that still has subkeys stays.
LSTATUS DeleteKey(HKEY hKey, LPCWSTR lpSubKey, bool tree) {
  std::lock_guard<std::mutex> lock(HiveLock());
  OpenKey ok;
  if (!Resolve(hKey, &ok)) return ERROR_INVALID_HANDLE;
  const std::wstring full = Join(ok.path, lpSubKey);
  return MutateHive(
      ok.hive,
      [&](Key& root, bool* changed) -> long {
        if (!root.Find(ok.path)) return ERROR_KEY_DELETED;
        if (tree && (!lpSubKey || !*lpSubKey)) {  // empty the key itself
          // *changed is worked out before the clears, since both lists are empty afterwards; a key
          // without content causes no write. The node itself stays, so handles to it keep working.
          Key* node = root.Find(ok.path);
          *changed = !node->subkeys.empty() || !node->values.empty();
          node->subkeys.clear();
          node->values.clear();
          return ERROR_SUCCESS;
        }
        std::vector<std::wstring> parts = platform::registry::SplitPath(full);
        if (parts.empty()) return ERROR_ACCESS_DENIED;  // a hive root cannot go
        Key* node = root.Find(full);
        if (!node) return ERROR_FILE_NOT_FOUND;
        if (!tree && !node->subkeys.empty()) return ERROR_ACCESS_DENIED;
        std::wstring parent_path;
        // Rebuilds the path without its last part: A, B, C gives A\B\, whose trailing separator
        // SplitPath() ignores. A single part leaves the empty path, which finds the root.
        for (size_t i = 0; i + 1 < parts.size(); ++i) parent_path += parts[i] + L"\\";
        Key* parent = root.Find(parent_path);
        // The parent exists because the full path was found above. Erasing the entry frees the key
        // with its whole subtree.
        parent->subkeys.erase(platform::registry::LowerName(parts.back()));
        *changed = true;
        return ERROR_SUCCESS;
      },
      ERROR_WRITE_FAULT);
}

}  // namespace

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  // Null is refused, but an empty string passes and means the key of hKey itself.
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  return DeleteKey(hKey, lpSubKey, false);
}

LSTATUS RegDeleteKeyExW(HKEY hKey, LPCWSTR lpSubKey, REGSAM, DWORD) {
  return RegDeleteKeyW(hKey, lpSubKey);
}

LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) { return DeleteKey(hKey, lpSubKey, true); }

// Each call finds the key afresh and counts dwIndex from 0 in the hive as it is now. Deleting
// entry 0 makes the former entry 1 the new entry 0, so a loop that deletes has to ask for index 0
// again.
LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD,
                      LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  std::lock_guard<std::mutex> lock(HiveLock());
  OpenKey ok;
  Key* node = nullptr;
  if (LSTATUS s = Locate(hKey, &ok, &node); s != ERROR_SUCCESS) return s;
  if (dwIndex >= node->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  auto it = node->subkeys.begin();
  std::advance(it, dwIndex);
  LSTATUS s = CopyName(it->second->name, lpName, lpcchName);
  if (s == ERROR_SUCCESS) {
    if (lpClass && lpcchClass && *lpcchClass) {
      lpClass[0] = L'\0';
      *lpcchClass = 0;
    }
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  }
  return s;
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                      LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  std::lock_guard<std::mutex> lock(HiveLock());
  OpenKey ok;
  Key* node = nullptr;
  if (LSTATUS s = Locate(hKey, &ok, &node); s != ERROR_SUCCESS) return s;
  if (dwIndex >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = node->values[dwIndex];
  // The name is copied before the data, so ERROR_MORE_DATA for the data can come with
  // *lpcchValueName already changed from 4 to 3 for the name Run. The caller must set it back to
  // the buffer's size before a retry.
  if (LSTATUS s = CopyName(v.name, lpValueName, lpcchValueName); s != ERROR_SUCCESS) return s;
  if (lpType) *lpType = v.type;
  return CopyOut(v.data, lpData, lpcbData);
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD,
                         LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                         LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                         LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
  std::lock_guard<std::mutex> lock(HiveLock());
  OpenKey ok;
  Key* node = nullptr;
  if (LSTATUS s = Locate(hKey, &ok, &node); s != ERROR_SUCCESS) return s;
  // Name lengths are in characters without the terminator, data lengths in bytes. A name buffer
  // for RegEnumValueW() therefore needs the maximum plus 1. An empty key gives 0 for all three.
  DWORD max_sub = 0, max_name = 0, max_data = 0;
  for (const auto& e : node->subkeys)
    max_sub = std::max<DWORD>(max_sub, static_cast<DWORD>(e.second->name.size()));
  for (const Value& v : node->values) {
    max_name = std::max<DWORD>(max_name, static_cast<DWORD>(v.name.size()));
    max_data = std::max<DWORD>(max_data, static_cast<DWORD>(v.data.size()));
  }
  // Has to run before *lpcchClass is set to 0, because it reads the count to see whether the
  // terminator fits.
  if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = L'\0';
  if (lpcchClass) *lpcchClass = 0;
  if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(node->subkeys.size());
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = max_sub;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = static_cast<DWORD>(node->values.size());
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = max_name;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = max_data;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}
