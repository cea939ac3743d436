/*
 * Sets up a registry hive or an INI file, hands a writer program to RunKillLoop and supplies the
 * check that the file holds one of two complete versions. Both entry points make a temporary
 * folder, fill the store with 40 bystander values and call RunStoreLoop, which first records the
 * bytes of the two versions. After the loop, one undisturbed write must leave no temporary files,
 * and the folder is then removed.
 */
#include "platform/win32/kernel/tests/store_kill_scenario.h"

#include <dirent.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "win32/winbase.h"

namespace {

constexpr int kOtherValues = 40;

// A file that cannot be opened reads as empty, so a lost store file fails the comparison instead
// of passing unnoticed.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Files of `folder` whose names contain `marker`.
int CountNamed(const std::string& folder, const std::string& marker) {
  int n = 0;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name).find(marker) != std::string::npos) ++n;
    ::closedir(d);
  }
  return n;
}

std::string MakeFolder() {
  // mkdtemp rewrites the X characters in place, so it needs a writable array.
  char tmpl[] = "/tmp/qrvl_store_killXXXXXX";
  return ::mkdtemp(tmpl) ? std::string(tmpl) : std::string();
}

// The loop itself, given how to fill the store, where its file is and how its temporary files
// are named.
qrvl_testing::KillLoopResult RunStoreLoop(const std::vector<std::string>& writer_argv,
                                          const std::string& folder, const std::string& file,
                                          const std::string& temp_marker,
                                          const std::function<bool(const std::wstring&)>& write,
                                          int rounds, unsigned seed) {
  qrvl_testing::KillLoopResult result;
  // Version 1 is written first so that the store is at version 0 when the loop starts. The
  // comparison relies on the same value giving the same file bytes each time.
  if (!write(StoreKillValue(1))) {
    result.failures.push_back("cannot write the store");
    return result;
  }
  const std::string version_b = ReadFile(file);
  write(StoreKillValue(0));
  const std::string version_a = ReadFile(file);
  result = qrvl_testing::RunKillLoop(
      writer_argv, rounds,
      [&]() -> std::string {
        // An empty string means the file is whole; other text describes the damage. The byte
        // comparison also covers the bystander values, which are part of both versions.
        const std::string now = ReadFile(file);
        if (now == version_a || now == version_b) return std::string();
        return file + " is neither version (" + std::to_string(now.size()) + " bytes; " +
               std::to_string(version_a.size()) + " or " + std::to_string(version_b.size()) +
               " expected)";
      },
      seed);
  // Temporary files left by the loop are tolerated up to here; this complete write has to clear
  // them.
  write(StoreKillValue(0));
  if (const int left = CountNamed(folder, temp_marker); left != 0)
    result.failures.push_back(std::to_string(left) + " temporary files left after a clean write");
  return result;
}

}  // namespace

std::wstring StoreKillValue(int version) {
  // Length and letter both differ, so a cut file or a mix of old and new cannot equal either
  // version.
  return version == 0 ? std::wstring(3000, L'a') : std::wstring(5000, L'b');
}

bool WriteRegistryKillValue(const std::wstring& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\KillLoop", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // The size includes the terminator: version 0 gives 3001 characters.
  const LSTATUS s = RegSetValueExW(key, L"value", 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return s == ERROR_SUCCESS;
}

bool WriteIniKillValue(const std::wstring& file, const std::wstring& value) {
  return WritePrivateProfileStringW(L"Main", L"value", value.c_str(), file.c_str());
}

qrvl_testing::KillLoopResult RunRegistryKillLoop(const std::string& writer, int rounds,
                                                 unsigned seed) {
  const std::string folder = MakeFolder();
  const char* old_dir = std::getenv("QRVL_REGISTRY_DIR");
  // Copied before setenv, which may invalidate the pointer from getenv; afterwards `old_dir` only
  // tells whether the variable was set.
  const std::string saved_dir = old_dir ? old_dir : "";
  ::setenv("QRVL_REGISTRY_DIR", folder.c_str(), 1);
  // Other values, which every write must carry over whole.
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\KillLoop\\Others", 0, nullptr, 0,
                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
  for (int i = 0; i < kOtherValues && key; ++i) {
    const std::wstring name = L"other" + std::to_wstring(i);
    const DWORD v = static_cast<DWORD>(i);
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
  }
  if (key) RegCloseKey(key);
  std::string file;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      // Matches the ending only: HKCU.reg is taken, HKCU.reg.lock is not.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".reg") == 0) file = folder + "/" + name;
    }
    ::closedir(d);
  }
  qrvl_testing::KillLoopResult result;
  if (file.empty()) {
    result.failures.push_back("no hive file in " + folder);
  } else {
    result = RunStoreLoop({writer, "registry", folder}, folder, file, ".reg.tmp.",
                          WriteRegistryKillValue, rounds, seed);
  }
  // A variable that was unset is removed again, not left empty.
  if (old_dir) {
    ::setenv("QRVL_REGISTRY_DIR", saved_dir.c_str(), 1);
  } else {
    ::unsetenv("QRVL_REGISTRY_DIR");
  }
  std::system(("rm -rf '" + folder + "'").c_str());
  return result;
}

qrvl_testing::KillLoopResult RunIniKillLoop(const std::string& writer, int rounds, unsigned seed) {
  const std::string folder = MakeFolder();
  const std::string file = folder + "/settings.ini";
  const std::wstring wfile(file.begin(), file.end());
  for (int i = 0; i < kOtherValues; ++i) {
    // Spreads the 40 keys over eight sections, five in each: S0 gets k0, k8, k16, k24 and k32.
    WritePrivateProfileStringW((L"S" + std::to_wstring(i % 8)).c_str(),
                               (L"k" + std::to_wstring(i)).c_str(), std::to_wstring(i).c_str(),
                               wfile.c_str());
  }
  qrvl_testing::KillLoopResult result = RunStoreLoop(
      {writer, "ini", file}, folder, file, ".ini.tmp",
      [&wfile](const std::wstring& value) { return WriteIniKillValue(wfile, value); }, rounds,
      seed);
  std::system(("rm -rf '" + folder + "'").c_str());
  return result;
}
