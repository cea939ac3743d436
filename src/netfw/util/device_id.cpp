/*
 * Derives an identity text for the machine from registry data, and reads a hardware address from
 * the network interfaces. GetVolumeGuid copies the whole mounted-devices table through EnumValues,
 * closes the key, and then pairs drive letters with volumes in memory. GetUUID works on the
 * per-user store, where it creates the key and the value if they are absent, so a plain read can
 * write. The application tag selects that key and is the one piece of mutable shared state; it has
 * to be set before the first GetUUID call that should use it.
 */
#include "src/netfw/util/device_id.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "src/netfw/util/netfw_log.h"
#include "src/netfw/util/text.h"
#include "win32/guid.h"
#include "win32/registry.h"

namespace netfw::util {
namespace {

std::mutex g_tag_mutex;
std::string g_app_tag = "QRVL-Search";  // guarded by g_tag_mutex

constexpr DWORD kMaxValueName = 260;
constexpr DWORD kMaxValueData = 1024;

struct RegValue {
  std::wstring name;
  std::vector<BYTE> data;
};

// The values of an open key in enumeration order.
std::vector<RegValue> EnumValues(HKEY key) {
  std::vector<RegValue> values;
  for (DWORD index = 0;; ++index) {
    // The lengths are in/out parameters: capacity going in, actual size coming out. They are set
    // again on each pass, otherwise a short entry would shrink the room offered to the next one.
    wchar_t name[kMaxValueName + 1] = {};
    DWORD name_len = kMaxValueName + 1;
    BYTE data[kMaxValueData];
    DWORD data_len = sizeof data;
    DWORD type = 0;
    const LSTATUS status = RegEnumValueW(key, index, name, &name_len, nullptr, &type, data, &data_len);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;  // too long for the buffers: not a volume entry
    // On return name_len excludes the terminating zero, so the string is built from exactly the
    // characters of the name.
    values.push_back({std::wstring(name, name_len), std::vector<BYTE>(data, data + data_len)});
  }
  return values;
}

}  // namespace

void SetRegistryAppTag(const std::string& app_tag) {
  std::lock_guard<std::mutex> lock(g_tag_mutex);
  g_app_tag = app_tag;
}

// Returns a copy made under the lock, so GetUUID can do its registry work without holding the
// mutex.
std::string GetRegistryAppTag() {
  std::lock_guard<std::mutex> lock(g_tag_mutex);
  return g_app_tag;
}

std::string GetDeviceId() {
  char buffer[260] = {};
  // The volume lookup comes first because it only reads. GetUUID may store a new value, which
  // should not happen when a volume GUID is available.
  if (GetVolumeGuid(buffer) == 1) return buffer;
  if (GetUUID(buffer) == 1) return buffer;
  return std::string();
}

int GetVolumeGuid(char* out) {
  const char* system_drive = std::getenv("SystemDrive");
  if (out == nullptr || system_drive == nullptr || system_drive[0] == '\0') return 0;
  // Only the letter counts: "C:" gives 'C', which is compared with the letter in the device name.
  const wchar_t drive = static_cast<wchar_t>(static_cast<unsigned char>(system_drive[0]));
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\MountedDevices", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  const std::vector<RegValue> values = EnumValues(key);
  RegCloseKey(key);
  static const std::wstring kVolume = L"\\??\\Volume";
  static const std::wstring kDosDevice = L"\\DosDevice";
  // A volume entry and a drive-letter entry belong together when their data bytes are identical.
  // The pairing needs every value at hand, hence the table is read completely before the search.
  for (const RegValue& volume : values) {
    if (volume.name.compare(0, kVolume.size(), kVolume) != 0) continue;
    for (const RegValue& device : values) {
      if (device.name.compare(0, kDosDevice.size(), kDosDevice) == 0 && device.name.size() > 12 &&
          device.name[12] == drive && device.data == volume.data && volume.name.size() >= 11 + 36) {
        const std::string guid = WstringToUtf8(volume.name.substr(11, 36));
        // The copy below takes exactly 36 bytes, so text whose UTF-8 form has another length is
        // passed over.
        if (guid.size() != 36) continue;
        std::memcpy(out, guid.data(), 36);
        out[36] = '\0';
        return 1;
      }
    }
  }
  return 0;
}

int GetUUID(char* out) {
  if (out == nullptr) return 0;
  const std::string app_tag = GetRegistryAppTag();
  HKEY software = nullptr;
  // Windows always has this key; a fresh per-user store here may not, so open-or-create it.
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, L"Software", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_READ | KEY_WRITE, nullptr, &software, nullptr);
  if (status != ERROR_SUCCESS || software == nullptr) {
    NETFW_LOG(kError, "netfw::util::GetUUID", "|open regedit fail software, status=" << status);
    return 0;
  }
  const std::wstring wide_tag = Utf8ToWstring(app_tag);
  HKEY app = nullptr;
  status = RegOpenKeyExW(software, wide_tag.c_str(), 0, KEY_READ | KEY_WRITE, &app);
  // On a first run the application key does not exist yet, so a failed open is followed by a
  // create; only a failure of both ends the call.
  if (status != ERROR_SUCCESS) {
    NETFW_LOG(kError, "netfw::util::GetUUID", "|open regedit fail app, status=" << status << ", app_tag=" << app_tag);
    status = RegCreateKeyExW(software, wide_tag.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                             nullptr, &app, nullptr);
    if (status != ERROR_SUCCESS) {
      RegCloseKey(software);
      NETFW_LOG(kError, "netfw::util::GetUUID",
                "|create regedit fail app, status=" << status << ", app_tag=" << app_tag);
      return 0;
    }
  }
  BYTE id[260] = {};
  DWORD size = sizeof id;
  DWORD type = 0;
  status = RegQueryValueExW(app, L"device_id", nullptr, &type, id, &size);
  // A missing value, one shorter than 16 bytes, or one too large for the buffer leads to a new
  // GUID. Of a longer value that fits, the first 16 bytes are used.
  if (status != ERROR_SUCCESS || size < 16) {
    GUID guid{};
    CoCreateGuid(&guid);
    // The integer fields are stored low byte first by shifting, which fixes the stored layout
    // whatever the byte order of the host. Data1 = 0x03020100 becomes the bytes 00 01 02 03.
    id[0] = static_cast<BYTE>(guid.Data1);
    id[1] = static_cast<BYTE>(guid.Data1 >> 8);
    id[2] = static_cast<BYTE>(guid.Data1 >> 16);
    id[3] = static_cast<BYTE>(guid.Data1 >> 24);
    id[4] = static_cast<BYTE>(guid.Data2);
    id[5] = static_cast<BYTE>(guid.Data2 >> 8);
    id[6] = static_cast<BYTE>(guid.Data3);
    id[7] = static_cast<BYTE>(guid.Data3 >> 8);
    std::memcpy(id + 8, guid.Data4, 8);
    RegSetValueExW(app, L"device_id", 0, REG_BINARY, id, 16);
  }
  // The first three groups are printed from the highest byte down, undoing the stored order; the
  // last eight bytes print as they lie. The limit of 37 is 36 characters plus the zero.
  std::snprintf(out, 37, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", id[3], id[2],
                id[1], id[0], id[5], id[4], id[7], id[6], id[8], id[9], id[10], id[11], id[12], id[13], id[14], id[15]);
  RegCloseKey(app);
  RegCloseKey(software);
  return 1;
}

std::string GetMacAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::string();
  std::string mac;
  // The loop ends at the first match, because a filled mac stops it.
  for (ifaddrs* entry = list; entry != nullptr && mac.empty(); entry = entry->ifa_next) {
    // An interface may have no address at all, and only AF_PACKET entries may be read as
    // sockaddr_ll, so both checks precede the cast.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen != 6) continue;
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", link->sll_addr[0], link->sll_addr[1],
                  link->sll_addr[2], link->sll_addr[3], link->sll_addr[4], link->sll_addr[5]);
    mac = text;
  }
  freeifaddrs(list);
  return mac;
}

}  // namespace netfw::util
