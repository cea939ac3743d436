/*
 * Supplies the machine's MAC address, OS name and new GUIDs as text. The MAC lookup goes from the
 * process cache to the registry value and then to the adapters, and an address found there is
 * written back. Each cache shares a mutex with its replaceable source, and the mutex is held
 * during the whole lookup, so a source must not call the getter that is asking it. Failed lookups
 * leave the cache empty, so the next call tries again.
 */
#include "base/sys/system_identity.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <mutex>

#include "base/text/encoding.h"
#include "win32/guid.h"
#include "win32/registry.h"

namespace {

const wchar_t kAppKey[] = L"SOFTWARE\\QRVL-Search";
const wchar_t kMacValue[] = L"mac_address";

std::mutex g_mac_mutex;
std::string g_mac;  // guarded by g_mac_mutex
sys_identity::MacSource g_mac_source;

std::mutex g_os_mutex;
std::string g_os;  // guarded by g_os_mutex
sys_identity::OsVersionSource g_os_source;

std::vector<std::string> InterfaceAddresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
    // Link-layer addresses come in the AF_PACKET entries; an interface is listed separately for
    // its IP addresses, and an entry may have no address at all.
    if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_PACKET || (ifa->ifa_flags & IFF_LOOPBACK))
      continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(ifa->ifa_addr);
    if (ll->sll_halen != 6) continue;
    // The length is passed because the raw bytes may contain zeros.
    out.emplace_back(reinterpret_cast<const char*>(ll->sll_addr), 6);
  }
  ::freeifaddrs(list);
  return out;
}

// The stored address, when the key and a non-empty value exist.
bool ReadStoredMac(std::string* mac) {
  HKEY key = nullptr;
  // Write access is asked for as well, so a key that is only readable counts as having no stored
  // address.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, size = 0;
  // The first query passes no buffer and only learns the type and the size in bytes.
  bool ok = RegQueryValueExW(key, kMacValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            type == REG_SZ && size >= sizeof(wchar_t);
  if (ok) {
    std::wstring text(size / sizeof(wchar_t), L'\0');
    // size is the buffer's capacity on entry and the number of bytes read on return, hence the
    // second resize.
    ok = RegQueryValueExW(key, kMacValue, nullptr, &type, reinterpret_cast<BYTE*>(&text[0]),
                          &size) == ERROR_SUCCESS;
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    *mac = WideToAnsi(text);
    ok = ok && !mac->empty();  // an empty address is not trusted
  }
  RegCloseKey(key);
  return ok;
}

void StoreMac(const std::string& mac) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
    return;
  const std::wstring text = AnsiToWide(mac);
  RegDeleteValueW(key, kMacValue);
  // The byte count includes the terminator: twelve digits are stored as 13 characters.
  RegSetValueExW(key, kMacValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

// Reads g_mac_source, so the caller must hold g_mac_mutex.
std::string FirstNonZeroAddress() {
  std::vector<std::string> addresses = g_mac_source ? g_mac_source() : InterfaceAddresses();
  for (const std::string& raw : addresses) {
    if (raw.size() != 6) continue;
    char text[13];
    // The casts to uint8_t prevent sign extension: where char is signed, 0xAB would otherwise
    // print as ffffffab and overrun its two digits.
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", static_cast<uint8_t>(raw[0]),
                  static_cast<uint8_t>(raw[1]), static_cast<uint8_t>(raw[2]),
                  static_cast<uint8_t>(raw[3]), static_cast<uint8_t>(raw[4]),
                  static_cast<uint8_t>(raw[5]));
    std::string mac = text;
    for (char& c : mac) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // An all-zero address is passed over, and the search goes on with the next adapter.
    if (mac != "000000000000") return mac;
  }
  return std::string();
}

bool KernelVersion(uint32_t* major, uint32_t* minor) {
  utsname u{};
  if (::uname(&u) != 0) return false;
  unsigned a = 0, b = 0;
  // Both numbers are required; a release such as "6.8.0-generic" gives 6 and 8. The outputs are
  // written only after this check.
  if (std::sscanf(u.release, "%u.%u", &a, &b) != 2) return false;
  *major = a;
  *minor = b;
  return true;
}

}  // namespace

std::string GetMacAddress() {
  std::lock_guard<std::mutex> lock(g_mac_mutex);
  if (!g_mac.empty()) return g_mac;
  std::string mac;
  if (ReadStoredMac(&mac)) {
    g_mac = mac;
    return g_mac;
  }
  g_mac = FirstNonZeroAddress();
  if (!g_mac.empty()) StoreMac(g_mac);
  return g_mac;
}

std::string GetOsVersionName() {
  std::lock_guard<std::mutex> lock(g_os_mutex);
  if (!g_os.empty()) return g_os;
  uint32_t major = 0, minor = 0;
  // This return bypasses g_os, so a later call asks the source again.
  if (!(g_os_source ? g_os_source(&major, &minor) : KernelVersion(&major, &minor)))
    return "win unknown";
  g_os = "linux " + std::to_string(major) + "." + std::to_string(minor);
  return g_os;
}

std::wstring CreateGuidString() {
  GUID guid{};
  if (FAILED(CoCreateGuid(&guid))) return std::wstring();
  return sys_identity::FormatGuid(guid);
}

namespace sys_identity {

std::string OsNameForWindowsVersion(uint32_t major, uint32_t minor) {
  const std::string v = std::to_string(major) + "." + std::to_string(minor);
  // Versions are compared as text: 6.1 gives "win 7", while 6.4 is not listed and comes back as
  // "6.4".
  static const struct {
    const char* version;
    const char* name;
  } kNames[] = {{"5.0", "win 2000"}, {"5.1", "win xp(x86)"}, {"5.2", "win xp(x64)"},
                {"6.0", "win vista"}, {"6.1", "win 7"},      {"6.2", "win 8"},
                {"6.3", "win 8.1"},   {"10.0", "win 10"}};
  for (const auto& n : kNames)
    if (v == n.version) return n.name;
  return v;
}

std::wstring FormatGuid(const GUID& g) {
  wchar_t buf[40];
  // The text has 8 + 4 + 4 + 4 + 12 digits and four hyphens, 36 characters, which fit the buffer
  // with the terminator.
  std::swprintf(buf, 40, L"%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                g.Data4[6], g.Data4[7]);
  return buf;
}

void SetMacSourceForTesting(MacSource source) {
  std::lock_guard<std::mutex> lock(g_mac_mutex);
  // The cached address stays, so the new source is asked only when the cache is empty and no
  // stored address is found.
  g_mac_source = std::move(source);
}

void SetOsVersionSourceForTesting(OsVersionSource source) {
  std::lock_guard<std::mutex> lock(g_os_mutex);
  g_os_source = std::move(source);
}

// Clears the two strings only. The sources and the registry value remain, so the next MAC lookup
// may return the stored address. The locks are taken one after the other, never together.
void ResetCachesForTesting() {
  {
    std::lock_guard<std::mutex> lock(g_mac_mutex);
    g_mac.clear();
  }
  std::lock_guard<std::mutex> lock(g_os_mutex);
  g_os.clear();
}

}  // namespace sys_identity
