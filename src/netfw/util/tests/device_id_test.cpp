/*
 * Runs the identity functions against a registry kept in a temporary folder, so that each test
 * starts without stored values. The fixture clears SystemDrive, which makes GetVolumeGuid give up
 * and sends GetDeviceId to the per-user value; the volume test sets the variable itself.
 * WriteBinary prepares registry contents and ReadDeviceIdValue inspects the result without going
 * through the code under test.
 */
#include "src/netfw/util/device_id.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>

#include "testing/proxies/external_proxy.h"
#include "win32/registry.h"

namespace netfw::util {
namespace {

// Points the registry stand-in at a fresh folder and clears SystemDrive for each test.
class DeviceIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    setenv("QRVL_REGISTRY_DIR", dir_.path().c_str(), 1);
    unsetenv("SystemDrive");
    // The tag is process-wide and must match the key path spelled out in ReadDeviceIdValue.
    SetRegistryAppTag("QRVL-Test");
  }
  void TearDown() override {
    unsetenv("QRVL_REGISTRY_DIR");
    unsetenv("SystemDrive");
  }

  // Returns void because the ASSERT macros leave the function with a bare return.
  static void WriteBinary(HKEY root, const wchar_t* path, const wchar_t* name, const std::vector<BYTE>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // Reads the registry directly, since GetUUID would create the missing value. An empty result
  // means that the key or the value is absent.
  static std::vector<BYTE> ReadDeviceIdValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\QRVL-Test", 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    BYTE data[64];
    DWORD size = sizeof data;
    const LSTATUS status = RegQueryValueExW(key, L"device_id", nullptr, nullptr, data, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
  }

  qrvl_testing::TempDir dir_;
};

TEST_F(DeviceIdTest, RegistryIdentityIsMadeOnceAndKept) {
  const std::string first = GetDeviceId();
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
      << first;
  // The store holds the 16 raw bytes, not the 36-character text.
  EXPECT_EQ(ReadDeviceIdValue().size(), 16u);
  EXPECT_EQ(GetDeviceId(), first);
}

// Bytes 0 to 15 make the reordering visible: the first group prints bytes 3, 2, 1, 0, the next two
// groups swap their pairs, and the rest keeps its order.
TEST_F(DeviceIdTest, StoredBytesAreFormattedInGuidOrder) {
  std::vector<BYTE> bytes;
  for (int i = 0; i < 16; ++i) bytes.push_back(static_cast<BYTE>(i));
  WriteBinary(HKEY_CURRENT_USER, L"Software\\QRVL-Test", L"device_id", bytes);
  char out[37];
  ASSERT_EQ(GetUUID(out), 1);
  EXPECT_STREQ(out, "03020100-0504-0706-0809-0A0B0C0D0E0F");
}

TEST_F(DeviceIdTest, TooShortValueIsReplacedOnce) {
  // Eight bytes are below the minimum of 16, so a new GUID must be stored. Had the old bytes been
  // used, the text would begin with ABABABAB.
  WriteBinary(HKEY_CURRENT_USER, L"Software\\QRVL-Test", L"device_id", std::vector<BYTE>(8, 0xAB));
  const std::string id = GetDeviceId();
  EXPECT_EQ(ReadDeviceIdValue().size(), 16u);
  EXPECT_NE(id.substr(0, 8), "ABABABAB");
  EXPECT_EQ(GetDeviceId(), id);
}

TEST_F(DeviceIdTest, SystemVolumeGuidWinsAndLeavesTheRegistryValueAlone) {
  const std::vector<BYTE> volume = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0x00, 0x12, 0x34};
  const wchar_t* mounted = L"System\\MountedDevices";
  // The first volume shares its data with D: and the second with C:, so the search has to pass
  // over a volume that does match a drive, only not the system drive.
  WriteBinary(HKEY_LOCAL_MACHINE, mounted, L"\\??\\Volume{0a1b2c3d-1111-2222-3333-444455556666}", {9, 9, 9});
  WriteBinary(HKEY_LOCAL_MACHINE, mounted, L"\\??\\Volume{7e8f9a0b-aaaa-bbbb-cccc-ddddeeeeffff}", volume);
  WriteBinary(HKEY_LOCAL_MACHINE, mounted, L"\\DosDevices\\D:", {9, 9, 9});
  WriteBinary(HKEY_LOCAL_MACHINE, mounted, L"\\DosDevices\\C:", volume);
  setenv("SystemDrive", "C:", 1);
  EXPECT_EQ(GetDeviceId(), "7e8f9a0b-aaaa-bbbb-cccc-ddddeeeeffff");
  // Still empty: the volume lookup succeeded, so GetUUID was never reached.
  EXPECT_TRUE(ReadDeviceIdValue().empty());

  // Another system drive has no matching volume here: the registry identity takes over.
  setenv("SystemDrive", "E:", 1);
  EXPECT_EQ(GetDeviceId().size(), 36u);
  EXPECT_EQ(ReadDeviceIdValue().size(), 16u);
}

TEST(MacAddressTest, EmptyOrTwelveUpperCaseHexDigits) {
  // A host without an Ethernet interface is legitimate, so an empty text passes too.
  const std::string mac = GetMacAddress();
  EXPECT_TRUE(mac.empty() || std::regex_match(mac, std::regex("[0-9A-F]{12}"))) << mac;
}

}  // namespace
}  // namespace netfw::util
