// The identity (user id, GUID, XUA) is read on the quote and web threads while a login sets the
// user id and a refresh rebuilds the XUA on another. Run under ThreadSanitizer, this catches a
// getter that hands out the store's own string while a writer reassigns it.

#include "win32/winbase.h"

#include <atomic>
#include <string>
#include <thread>

#include "base/text/encoding.h"
#include "src/netfw/common/config_manager.h"
#include "src/netfw/common/tests/config_test_env.h"

namespace netfw::common {
namespace {

using IdentityRaceTest = ConfigEnv;

// Longer than any short-string buffer, so that every reassignment moves the text.
const std::string kAlice = "alice-who-has-a-rather-long-user-id";
const std::string kBob = "bob-who-also-has-a-rather-long-user-id";

void PutGuid(const std::string& user, char fill) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, Utf8ToWide("Software\\QRVL-Search\\" + user).c_str(),
                                           0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr));
  const std::string bytes(16, fill);
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"netfw_guid", 0, REG_BINARY,
                                          reinterpret_cast<const BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size())));
  RegCloseKey(key);
}

TEST_F(IdentityRaceTest, GettersStayValidWhileAnotherThreadChangesTheIdentity) {
  PutGuid(kAlice, '\x11');
  PutGuid(kBob, '\x22');
  ConfigManager facade;
  ASSERT_TRUE(facade.Init(Base().c_str(), WriteIni("[common]\napp_id=qrvl\n").c_str(), "QRVL-Search"));
  facade.SetAppVersion(1002003, 0, "v1.2", 33, "RL");
  ASSERT_TRUE(facade.SetUserID(kAlice.c_str(), nullptr));
  ASSERT_TRUE(facade.Refresh());

  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 24; ++i) {
      facade.SetUserID((i % 2 ? kAlice : kBob).c_str(), nullptr);
      facade.SetChannelNum(i + 1, i + 2);  // a new XUA on every refresh
      facade.Refresh();
    }
    done.store(true);
  });
  const std::string alice_guid(32, '1'), bob_guid(32, '2');
  size_t reads = 0;
  bool whole = true;
  while (whole && (!done.load() || reads == 0)) {
    const char* xua = facade.GetXua();
    const char* user = facade.GetUserID();
    const char* guid = facade.GetGuid();
    int length = 0;
    const uint8_t* guid_bytes = facade.GetGuidBuffer(&length);
    // Each pointer is this thread's own copy: reading through it after the others were taken
    // must still see a whole value.
    whole = std::string(xua).rfind("SN=WIN_qrvl&VN=1002003_v1.2_33_RL&RL=", 0) == 0 &&
            (user == kAlice || user == kBob) && (guid == alice_guid || guid == bob_guid) && length == 16 &&
            (guid_bytes[0] == 0x11 || guid_bytes[0] == 0x22);
    EXPECT_TRUE(whole) << "xua=" << xua << " user=" << user << " guid=" << guid << " length=" << length;
    ++reads;
  }
  writer.join();
  EXPECT_STREQ(kAlice.c_str(), facade.GetUserID());  // the last of the alternating sets
  EXPECT_EQ(alice_guid, facade.GetGuid());
}

}  // namespace
}  // namespace netfw::common
