/*
 * Kills a child process again and again while it saves the settings store, and checks after each
 * kill that the store on disk is whole. The parent first saves the same 30 accounts twice with
 * different current accounts and keeps both files as text with the passwords cut out. The check
 * handed to RunKillLoop compares the file with these two versions, then loads it into a fresh
 * UserDataMgr to test the passwords. An empty string from a check means success.
 */
#include "base/userdata/tests/settings_kill_scenario.h"

#include <dirent.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/userdata/user_data_mgr.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The saved passwords are salted, so each save spells them differently: they are compared
// decrypted (by loading the store), everything else byte for byte.
std::string WithoutPasswords(const std::string& xml) {
  std::string out;
  size_t at = 0;
  for (;;) {
    const size_t open = xml.find("<pwd>", at);
    if (open == std::string::npos) break;
    const size_t close = xml.find("</pwd>", open);
    if (close == std::string::npos) break;
    // Keeps the five characters of the opening tag and skips the text up to the closing one, so
    // <pwd>ab</pwd> becomes <pwd></pwd>. The closing tag itself is copied by the next append.
    out.append(xml, at, open + 5 - at);
    at = close;
  }
  out.append(xml, at, std::string::npos);
  return out;
}

// Empty when the store at `wdir` loads with every account and password of the versions.
std::string CheckLoads(const std::wstring& wdir, int accounts) {
  UserDataMgr check;
  check.Init(wdir);
  if (!check.saves_allowed()) return "custom.xml does not load";
  if (check.Items().size() != static_cast<size_t>(accounts)) return "accounts lost";
  // New accounts go to the front of the list, so the passwords come in falling order: with 30
  // accounts the first item must hold number 29 and the last number 0.
  int i = accounts;
  for (const UserItem& item : check.Items()) {
    if (item.pwd != L"密码" + std::to_wstring(--i)) return "a password does not decrypt";
  }
  return std::string();
}

int CountTemps(const std::string& dir, const std::string& prefix) {
  int n = 0;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name).rfind(prefix, 0) == 0) ++n;
    ::closedir(d);
  }
  return n;
}

}  // namespace

qrvl_testing::KillLoopResult RunSettingsStoreKillLoop(const std::string& child, int rounds,
                                                      unsigned seed) {
  qrvl_testing::KillLoopResult result;
  char tmpl[] = "/tmp/userdata_killXXXXXX";
  if (::mkdtemp(tmpl) == nullptr) {
    result.failures.push_back("no temporary folder");
    return result;
  }
  const std::string dir = tmpl;
  const std::wstring wdir(dir.begin(), dir.end());
  const std::string file = dir + "/work/custom.xml";

  constexpr int kAccounts = 30;
  UserDataMgr mgr;
  mgr.Init(wdir);
  for (int i = 0; i < kAccounts; ++i) {
    mgr.AddOrUpdateUserItem(0, 1, 1, L"用户" + std::to_wstring(i), L"密码" + std::to_wstring(i),
                            L"", std::to_wstring(1000 + i), L"");
  }
  // The two versions differ only in crt_user, and 1001 and 1000 are equally long, so one expected
  // size serves for both in the failure message.
  mgr.current_account_id = L"1001";
  mgr.Save();
  const std::string version_b = WithoutPasswords(ReadFile(file));
  mgr.current_account_id = L"1000";
  mgr.Save();
  const std::string version_a = WithoutPasswords(ReadFile(file));
  // An unreadable file gives empty text, and equal versions would mean that the switch of account
  // never reached the file.
  if (version_a.empty() || version_a == version_b) {
    result.failures.push_back("the two versions are not distinct");
    return result;
  }

  result = qrvl_testing::RunKillLoop(
      {child, "save-alternate", dir}, rounds,
      [&] {
        const std::string now = WithoutPasswords(ReadFile(file));
        if (now != version_a && now != version_b) {
          return "custom.xml is neither version (" + std::to_string(now.size()) + " bytes, " +
                 std::to_string(version_a.size()) + " expected)";
        }
        return CheckLoads(wdir, kAccounts);
      },
      seed);

  // A killed writer can leave its temporary file behind, so this save has to clear those as well
  // as its own.
  mgr.Save();
  if (const int left = CountTemps(dir + "/work", "custom.xml.tmp-"); left != 0)
    result.failures.push_back(std::to_string(left) + " temporary files left after a clean save");
  std::system(("rm -rf '" + dir + "'").c_str());
  return result;
}
