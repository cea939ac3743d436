/*
 * Tests the registry functions on hives kept in a folder of the test's own, which
 * QRVL_REGISTRY_DIR names. Child processes inherit that variable, so parent and child work on the
 * same store. Values are compared as text, `type:hex` or `error:<code>`, so a child's printed
 * answer can be matched against the same string as a local read. The tests cover round trips of
 * value types, matching of names, error codes, concurrent writers and a hive file with damaged
 * lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "process_test_child.h"
#include "win32/registry.h"

namespace {

namespace fs = std::filesystem;

// Gives the bytes just as the API takes them, sizeof(wchar_t) per character and without a
// terminator unless the string holds one.
std::vector<uint8_t> Wide(const std::wstring& s) {
  std::vector<uint8_t> b(s.size() * sizeof(wchar_t));
  std::memcpy(b.data(), s.data(), b.size());
  return b;
}

std::string Hex(const std::vector<uint8_t>& b) {
  std::string out;
  char buf[4];
  for (uint8_t c : b) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out;
}

// Reads a value with the size-then-read pattern; "type:hex" or "error:<code>".
std::string ReadValue(HKEY root, const wchar_t* path, const wchar_t* name) {
  HKEY key = nullptr;
  LSTATUS s = RegOpenKeyExW(root, path, 0, KEY_READ, &key);
  if (s != ERROR_SUCCESS) return "error:" + std::to_string(s);
  DWORD type = 0, size = 0;
  // The first call, with no buffer, yields the size; the second fills the buffer and may set
  // `size` anew, hence the resize. An empty value gives just its type and a colon, such as `3:`
  // for REG_BINARY.
  s = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
  std::vector<uint8_t> data(size);
  if (s == ERROR_SUCCESS) s = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  if (s != ERROR_SUCCESS) return "error:" + std::to_string(s);
  data.resize(size);
  return std::to_string(type) + ":" + Hex(data);
}

QRVL_CHILD_ROLE(registry_read) {
  // Widens byte by byte, which is right for ASCII paths and names only.
  std::wstring path(args[0].begin(), args[0].end());
  std::wstring name(args[1].begin(), args[1].end());
  std::printf("%s", ReadValue(HKEY_CURRENT_USER, path.c_str(), name.c_str()).c_str());
  return 0;
}

// Writes 40 values named after the prefix in args[0], such as a0 to a39. Exit code 1 means the key
// failed, 2 a value.
QRVL_CHILD_ROLE(registry_write_many) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return 1;
  for (int i = 0; i < 40; ++i) {
    std::string n = args[0] + std::to_string(i);
    std::wstring name(n.begin(), n.end());
    DWORD v = static_cast<DWORD>(i);
    if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) !=
        ERROR_SUCCESS)
      return 2;
  }
  RegCloseKey(key);
  return 0;
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qrvl_reg_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is removed and not made again, so a test starts without a hive.
    fs::remove_all(dir_);
    ::setenv("QRVL_REGISTRY_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("QRVL_REGISTRY_DIR");
    fs::remove_all(dir_);
  }
  // EXPECT rather than ASSERT, because ASSERT needs a function that returns void; a failure is
  // recorded but does not stop the test.
  HKEY Create(const wchar_t* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, access,
                                             nullptr, &key, nullptr));
    return key;
  }
  fs::path dir_;
};

TEST_F(RegistryTest, EveryValueTypeRoundTripsInThisAndAFreshProcess) {
  struct Case {
    const wchar_t* name;
    DWORD type;
    std::vector<uint8_t> data;
  };
  // On a little-endian machine 0xDEADBEEF is stored as ef be ad de, so its expected text is
  // `4:efbeadde`.
  const DWORD dword = 0xDEADBEEF;
  const uint64_t qword = 0x0102030405060708ull;
  // The odd entries matter most: text without a terminator, empty data and type number 5 with two
  // bytes must come back byte for byte, neither repaired nor completed.
  const std::vector<Case> cases = {
      {L"sz", REG_SZ, Wide(std::wstring(L"中文 \"quoted\" back\\slash\nline") + L'\0')},
      {L"empty_sz", REG_SZ, Wide(std::wstring(1, L'\0'))},
      {L"unterminated", REG_SZ, Wide(L"abc")},
      {L"expand", REG_EXPAND_SZ, Wide(std::wstring(L"%HOME%\\x") + L'\0')},
      {L"multi", REG_MULTI_SZ, Wide(std::wstring(L"a\0b c\0中\0\0", 8))},
      {L"empty_multi", REG_MULTI_SZ, Wide(std::wstring(1, L'\0'))},
      {L"dword", REG_DWORD, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&dword),
                                                 reinterpret_cast<const uint8_t*>(&dword) + 4)},
      {L"qword", REG_QWORD, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&qword),
                                                 reinterpret_cast<const uint8_t*>(&qword) + 8)},
      {L"binary", REG_BINARY, {0x00, 0x0a, 0xff, 0x7f}},
      {L"empty_binary", REG_BINARY, {}},
      {L"odd_type", 5, {0x01, 0x02}},
  };
  HKEY key = Create(L"Software\\QRVL-Search");
  for (const Case& c : cases)
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, c.name, 0, c.type, c.data.data(),
                                            static_cast<DWORD>(c.data.size())));
  RegCloseKey(key);
  for (const Case& c : cases) {
    SCOPED_TRACE(fs::path(c.name).string());
    const std::string expected = std::to_string(c.type) + ":" + Hex(c.data);
    EXPECT_EQ(expected, ReadValue(HKEY_CURRENT_USER, L"Software\\QRVL-Search", c.name));
    std::wstring wname(c.name);
    // The child shares no memory with this process, so its answer has to come from what was stored
    // on disk.
    qrvl_test::ChildResult child = qrvl_test::RunChild(
        "registry_read", {"Software\\QRVL-Search", std::string(wname.begin(), wname.end())});
    EXPECT_EQ(0, child.exit_code);
    EXPECT_EQ(expected, child.out);
  }
}

TEST_F(RegistryTest, KeyAndValueNamesMatchWithoutCaseAndKeepTheirSpelling) {
  HKEY key = Create(L"Software\\QRVL-Search");
  const std::wstring v = std::wstring(L"0A1B2C3D4E5F") + L'\0';
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"Mac_Address", 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(v.data()),
                                          static_cast<DWORD>(v.size() * sizeof(wchar_t))));
  RegCloseKey(key);
  EXPECT_EQ("1:" + Hex(Wide(v)), ReadValue(HKEY_CURRENT_USER, L"SOFTWARE\\qrvl-search\\",
                                           L"MAC_ADDRESS"));

  // Setting through another spelling replaces the value instead of adding one.
  key = Create(L"software\\Qrvl-Search");
  DWORD one = 1;
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(key, L"mac_address", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4));
  wchar_t name[64];
  // cch goes in as the buffer's size with the NUL and comes out as the length without it, so it is
  // set again before each call.
  DWORD cch = 64;
  ASSERT_EQ(ERROR_SUCCESS,
            RegEnumValueW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::wstring(L"Mac_Address"), name);
  cch = 64;
  // No entry at index 1 shows that there is still one value.
  EXPECT_EQ(ERROR_NO_MORE_ITEMS,
            RegEnumValueW(key, 1, name, &cch, nullptr, nullptr, nullptr, nullptr));
  RegCloseKey(key);

  HKEY root = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE", 0, KEY_READ, &root));
  cch = 64;
  ASSERT_EQ(ERROR_SUCCESS,
            RegEnumKeyExW(root, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::wstring(L"QRVL-Search"), name);
  EXPECT_EQ(11u, cch);
  RegCloseKey(root);
}

TEST_F(RegistryTest, FailuresGiveTheWindowsErrorCodes) {
  HKEY key = Create(L"Software\\QRVL-Search\\Sub");
  HKEY parent = Create(L"Software\\QRVL-Search");
  HKEY missing = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Nothing", 0, KEY_READ, &missing));
  DWORD size = 0;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            RegQueryValueExW(parent, L"mac_address", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(parent, L"mac_address"));

  const std::wstring text = std::wstring(L"abcdef") + L'\0';
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(parent, L"t", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                           static_cast<DWORD>(text.size() * sizeof(wchar_t))));
  // The text takes 7 characters with its NUL, more than 8 bytes, so the call must fail and report
  // the size needed: 28 where wchar_t has 4 bytes.
  BYTE small[8];
  size = sizeof small;
  EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(parent, L"t", nullptr, nullptr, small, &size));
  EXPECT_EQ(7u * sizeof(wchar_t), size);

  // A key that still has a subkey cannot be deleted.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\QRVL-Search"));
  HKEY reader = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\QRVL-Search", 0, KEY_READ, &reader));
  // The right to write belongs to the handle: `parent` could set this value, a KEY_READ handle
  // cannot.
  EXPECT_EQ(ERROR_ACCESS_DENIED,
            RegSetValueExW(reader, L"t", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                           4));

  // `key` stays open on the subkey deleted here. Its handle is still valid, so a query reports a
  // deleted key and the first close succeeds; only after that is the handle itself unknown.
  EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(parent, L"SUB"));
  EXPECT_EQ(ERROR_KEY_DELETED,
            RegQueryValueExW(key, L"x", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(key));
  EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));
  EXPECT_EQ(ERROR_INVALID_HANDLE,
            RegQueryValueExW(key, L"t", nullptr, nullptr, nullptr, &size));
  RegCloseKey(reader);
  RegCloseKey(parent);
}

TEST_F(RegistryTest, WritersInTwoProcessesLoseNothing) {
  int fd_a = -1, fd_b = -1;
  pid_t a = qrvl_test::StartChild("registry_write_many", {"a"}, &fd_a);
  pid_t b = qrvl_test::StartChild("registry_write_many", {"b"}, &fd_b);
  // WaitChild must not get -1 from a failed start, since waitpid takes that as any child.
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(0, qrvl_test::WaitChild(a));
  EXPECT_EQ(0, qrvl_test::WaitChild(b));
  ::close(fd_a);
  ::close(fd_b);
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Shared", 0, KEY_READ, &key));
  DWORD values = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, &values, nullptr, nullptr, nullptr,
                                            nullptr));
  // Each process adds 40 values under its own prefix; a writer that saved a stale copy would lose
  // some of the other's.
  EXPECT_EQ(80u, values);
  RegCloseKey(key);
  // Nothing but the hive and its lock file is left behind.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_TRUE(e.path().filename() == "HKCU.reg" || e.path().filename() == "HKCU.reg.lock")
        << e.path();
}

TEST_F(RegistryTest, WritersOnSeveralThreadsLoseNothing) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread opens its own handle and takes `t` by value, as the loop changes it. A failure
    // inside a thread is not reported there but shows as fewer than 4 * 20 = 80 values.
    threads.emplace_back([t] {
      HKEY key = nullptr;
      if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Threads", 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
      for (DWORD i = 0; i < 20; ++i) {
        const std::wstring name = L"t" + std::to_wstring(t) + L"_" + std::to_wstring(i);
        RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&i), 4);
      }
      RegCloseKey(key);
    });
  }
  for (auto& th : threads) th.join();
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Threads", 0, KEY_READ, &key));
  DWORD values = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                   nullptr, nullptr, nullptr);
  EXPECT_EQ(80u, values);
  RegCloseKey(key);
}

TEST_F(RegistryTest, UnreadableLinesAreSkippedAndTheRestIsKept) {
  fs::create_directories(dir_);
  // In the damaged lines, bad does not fit in 32 bits, trunc has no closing quote on its name, hex
  // has a digit that is not hexadecimal, and one header lacks its bracket. The line after that
  // header must not fall back to the section before, so orphan is not found there. The reopened
  // section is read as more of the same key.
  std::ofstream(dir_ / "HKCU.reg") << "[Software\\QRVL-Search]\n"
                                      "\"good\" = dword:7\n"
                                      "\"bad\" = dword:99999999999\n"
                                      "\"trunc = sz:\"x\n"
                                      "garbage\n"
                                      "\"hex\" = hex:0g\n"
                                      "[unterminated\n"
                                      "\"orphan\" = dword:1\n"
                                      "[Software\\QRVL-Search]\n"
                                      "\"after\" = sz:\"\\x41\"\n";
  // Type 4 with the number 7 in four bytes, lowest byte first.
  EXPECT_EQ("4:07000000", ReadValue(HKEY_CURRENT_USER, L"Software\\QRVL-Search", L"good"));
  EXPECT_EQ("1:" + Hex(Wide(std::wstring(L"A") + L'\0')),
            ReadValue(HKEY_CURRENT_USER, L"Software\\QRVL-Search", L"after"));
  // Code 2 is ERROR_FILE_NOT_FOUND: a skipped value looks the same as one never written.
  for (const wchar_t* name : {L"bad", L"trunc", L"hex", L"orphan"})
    EXPECT_EQ("error:2", ReadValue(HKEY_CURRENT_USER, L"Software\\QRVL-Search", name));
}

}  // namespace
