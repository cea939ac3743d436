#pragma once
// The machine's stable identity, sent to the web services as the device id: the system
// volume's GUID when the mounted-devices table names it, else a GUID kept in the per-user
// registry value "device_id" (made once, never changed afterwards). Also the first Ethernet
// adapter's MAC address.
//
// Thread safety: no state of its own; callable from any thread. Two first-time GetUUID calls
// at the same moment can each make a GUID (the last written is kept), so callers ask once.

#include <string>

namespace netfw::util {

// The registry key (under HKEY_CURRENT_USER\Software) that holds "device_id"; the framework
// configuration sets it from its application tag.
void SetRegistryAppTag(const std::string& app_tag);
std::string GetRegistryAppTag();

std::string GetDeviceId();
// 1 and 36 characters plus a zero in `out` (room for 37), or 0.
int GetUUID(char* out);
int GetVolumeGuid(char* out);
// 12 upper-case hexadecimal digits, or empty.
std::string GetMacAddress();

}  // namespace netfw::util
