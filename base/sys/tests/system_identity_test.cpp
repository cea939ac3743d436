/*
 * Drives the MAC address, OS name and GUID text functions with fake sources in place of the
 * machine's own. The fixture gives each test a scratch directory, named to the registry through an
 * environment variable, and clears the process-wide caches before and after, so no result leaks
 * into the next test. UseAdapters installs a counting adapter source, while CreateKey, Store and
 * Stored set up and read back the registry side. The OS version and GUID tests run without the
 * fixture, so the one that installs a source removes it itself.
 */
#include "base/sys/system_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>

#include "base/text/encoding.h"
#include "win32/registry.h"

namespace {

namespace fs = std::filesystem;

// Six zero bytes, the adapter address that the lookup must pass over.
const std::string kZero(6, '\0');
const std::string kFirst("\x0a\x1b\x2c\x3d\x4e\x5f", 6);
// Holds a zero byte in the middle, so the length 6 is needed: built from the literal alone, the
// string would end after three bytes.
const std::string kSecond("\xaa\xbb\xcc\x00\x01\xfe", 6);

class SystemIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps test processes running side by side out of each other's
    // directory.
    dir_ = fs::temp_directory_path() /
           ("qrvl_sys_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    ::setenv("QRVL_REGISTRY_DIR", dir_.c_str(), 1);
    sys_identity::ResetCachesForTesting();
  }
  void TearDown() override {
    // The installed lambda holds this fixture's `this`, so it must be replaced before the fixture
    // is destroyed.
    sys_identity::SetMacSourceForTesting(nullptr);
    sys_identity::SetOsVersionSourceForTesting(nullptr);
    sys_identity::ResetCachesForTesting();
    ::unsetenv("QRVL_REGISTRY_DIR");
    fs::remove_all(dir_);
  }
  void UseAdapters(std::vector<std::string> adapters) {
    // The list is captured by value because the lambda runs after UseAdapters has returned. The
    // counter is atomic since the caching test looks addresses up from several threads.
    sys_identity::SetMacSourceForTesting([this, adapters] {
      ++source_calls_;
      return adapters;
    });
  }
  static void CreateKey() {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\QRVL-Search", 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegCloseKey(key);
  }
  static void Store(const std::wstring& value) {
    CreateKey();
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\QRVL-Search", 0, KEY_ALL_ACCESS, &key);
    // The byte count includes the terminating null: 12 characters give 13 * sizeof(wchar_t), and
    // an empty value still stores one null character.
    RegSetValueExW(key, L"mac_address", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  // The stored value; nullopt when the key or the value is missing.
  static std::optional<std::wstring> Stored() {
    HKEY key = nullptr;
    // Spelled SOFTWARE here but Software in Store, so the "stored value wins" case also relies on
    // key names ignoring case.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\QRVL-Search", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return std::nullopt;
    wchar_t buf[64] = {0};
    DWORD size = sizeof buf;
    LSTATUS s = RegQueryValueExW(key, L"mac_address", nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(buf), &size);
    // Closed before the status is examined, so both outcomes release the handle.
    RegCloseKey(key);
    if (s != ERROR_SUCCESS) return std::nullopt;
    return std::wstring(buf);
  }
  fs::path dir_;
  std::atomic<int> source_calls_{0};
};

TEST_F(SystemIdentityTest, MacAddressComesFromTheRegistryOrTheFirstNonZeroAdapter) {
  enum class Key { kMissing, kNoValue, kEmptyValue, kValue };
  struct Case {
    const char* what;
    Key key;
    std::vector<std::string> adapters;
    std::string expected;
    int source_calls;
    std::optional<std::wstring> stored_after;
  } cases[] = {
      {"stored value wins", Key::kValue, {kFirst}, "77AA00BB11CC", 0, L"77AA00BB11CC"},
      {"empty stored value is not trusted", Key::kEmptyValue, {kZero, kFirst}, "0A1B2C3D4E5F", 1,
       L"0A1B2C3D4E5F"},
      {"second adapter after a zero one", Key::kNoValue, {kZero, kSecond}, "AABBCC0001FE", 1,
       L"AABBCC0001FE"},
      {"no key: nothing stored", Key::kMissing, {kFirst}, "0A1B2C3D4E5F", 1, std::nullopt},
      {"no address: nothing stored", Key::kNoValue, {kZero}, "", 1, std::nullopt},
      {"no adapters", Key::kNoValue, {}, "", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so directory, cache and counter all start afresh; a cached
    // address from the previous row would otherwise answer this one.
    fs::remove_all(dir_);
    sys_identity::ResetCachesForTesting();
    source_calls_ = 0;
    if (c.key != Key::kMissing) CreateKey();
    if (c.key == Key::kEmptyValue) Store(L"");
    if (c.key == Key::kValue) Store(L"77AA00BB11CC");
    UseAdapters(c.adapters);
    EXPECT_EQ(c.expected, GetMacAddress());
    // One call delivers the whole adapter list, so the count is 1 even when the second adapter
    // supplies the address, and 0 when the registry does.
    EXPECT_EQ(c.source_calls, source_calls_.load());
    // A found address is written back only if the key already exists: the kMissing row must still
    // read as nullopt afterwards.
    EXPECT_EQ(c.stored_after, Stored());
  }
}

TEST_F(SystemIdentityTest, AFoundAddressIsCachedAndAnEmptyOneIsAskedForAgain) {
  CreateKey();
  UseAdapters({});
  EXPECT_EQ("", GetMacAddress());
  EXPECT_EQ("", GetMacAddress());
  // Two empty answers cost two source calls, so an adapter that appears later can still be found.
  EXPECT_EQ(2, source_calls_.load());

  UseAdapters({kFirst});
  source_calls_ = 0;
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  // Each thread writes only its own element of a vector sized beforehand, so no lock is needed;
  // the joins make the results readable here.
  for (size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&results, i] { results[i] = GetMacAddress(); });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ("0A1B2C3D4E5F", r);
  // Eight concurrent lookups must share a single source call.
  EXPECT_EQ(1, source_calls_.load());
}

TEST(OsVersionNameTest, WindowsVersionsMapThroughTheTable) {
  struct Case {
    uint32_t major, minor;
    const char* name;
  } cases[] = {{5, 0, "win 2000"}, {5, 1, "win xp(x86)"}, {5, 2, "win xp(x64)"},
               {6, 0, "win vista"}, {6, 1, "win 7"},      {6, 3, "win 8.1"},
               {10, 0, "win 10"},   {6, 4, "6.4"},        {11, 0, "11.0"}};
  // Pairs without a name of their own, such as 6.4 and 11.0, come out as "major.minor".
  for (const Case& c : cases)
    EXPECT_EQ(c.name, sys_identity::OsNameForWindowsVersion(c.major, c.minor));
}

TEST(OsVersionNameTest, AFailedReadIsNotCached) {
  sys_identity::ResetCachesForTesting();
  int calls = 0;
  bool fail = true;
  sys_identity::SetOsVersionSourceForTesting([&](uint32_t* major, uint32_t* minor) {
    // The numbers are filled in even when the read fails, so "win unknown" below shows that the
    // return value decides.
    ++calls;
    *major = 6;
    *minor = 1;
    return !fail;
  });
  EXPECT_EQ("win unknown", GetOsVersionName());
  fail = false;
  EXPECT_EQ("linux 6.1", GetOsVersionName());
  EXPECT_EQ("linux 6.1", GetOsVersionName());
  // One failed and one successful read; the third name comes from the cache.
  EXPECT_EQ(2, calls);
  // The source refers to locals of this test and must be gone before they are.
  sys_identity::SetOsVersionSourceForTesting(nullptr);
  sys_identity::ResetCachesForTesting();
  EXPECT_EQ(0u, GetOsVersionName().rfind("linux ", 0));
}

TEST(GuidStringTest, ThirdGroupIsLowerCase) {
  // Letters in every one of the first three groups make the case visible: 0xABCD prints as ABCD
  // but 0xEF12 as ef12.
  const GUID g{0x0A1B2C3D, 0xABCD, 0xEF12, {0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5, 0x06, 0x17}};
  EXPECT_EQ(L"0A1B2C3D-ABCD-ef12-A0B1-C2D3E4F50617", sys_identity::FormatGuid(g));
  const std::wstring a = CreateGuidString(), b = CreateGuidString();
  EXPECT_NE(a, b);
  // The 4 and the [89AB] are the version and variant digits of a random GUID.
  EXPECT_TRUE(std::regex_match(WideToUtf8(a),
                               std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9a-f]{3}-[89AB][0-9A-F]{3}-"
                                          "[0-9A-F]{12}")))
      << WideToUtf8(a);
}

}  // namespace
