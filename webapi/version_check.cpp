/*
 * Decides whether the installed program is behind the server and, if so, runs the updater from a
 * private copy. OnServerVersion filters out unusable replies, then LaunchUpdater compares the
 * release number and the dotted version, copies the updater, sets its mode and starts it. Each
 * step depends on the one before, and the first failure returns a Launch with started still false.
 */
#include "webapi/version_check.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "base/files/app_paths.h"
#include "base/sys/exe_version.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/base_functions.h"
#include "webapi/number_text.h"
#include "win32/handles.h"
#include "win32/process.h"
#include "win32/profile.h"

namespace fs = std::filesystem;

std::vector<std::string> SplitNonEmpty(const std::string& text, const std::string& separator) {
  if (text.empty() || separator.empty()) return {};
  return SplitString(text, separator, true);
}

namespace version_check {
namespace {

constexpr int kEditionCode = 3;
constexpr wchar_t kUpdaterName[] = L"update";
constexpr wchar_t kUpdaterCopyName[] = L"update_temp";

std::vector<std::string> ThreeNumbers(const std::string& version) {
  std::vector<std::string> pieces = SplitNonEmpty(version, ".");
  if (pieces.size() > 3) pieces.resize(3);
  return pieces;
}

// A new folder of mode 0700 below |parent| (created when missing); empty on failure.
std::wstring NewPrivateFolder(const std::wstring& parent) {
  if (!CreateDirectoryTree(parent)) return std::wstring();
  std::string pattern = WideToUtf8(parent);
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += "updater-XXXXXX";
  // mkdtemp replaces the X characters in place, so the pattern must be writable, and it creates
  // the folder with mode 0700 under a name not yet in use.
  if (!::mkdtemp(pattern.data())) return std::wstring();
  return Utf8ToWide(pattern + "/");
}

}  // namespace

bool ServerVersionIsNewer(const std::string& file_version, const std::string& server_version) {
  const std::vector<std::string> mine = ThreeNumbers(file_version);
  // The server's text is not cut to three, so one with four numbers is never newer.
  const std::vector<std::string> theirs = SplitNonEmpty(server_version, ".");
  if (mine.size() != 3 || theirs.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    // Compared as numbers: 9.10.0 is newer than 9.9.5, although "10" sorts before "9" as text. The
    // first difference decides, and equal versions fall through to false.
    const int a = atoi(theirs[i].c_str());
    const int b = atoi(mine[i].c_str());
    if (a != b) return a > b;
  }
  return false;
}

UpdaterSite CurrentSite() {
  UpdaterSite site;
  site.home_dir = GetHomeDir();
  site.app_data_dir = GetAppDataDir();
  site.file_version = GetExeFileVersion();
  site.exe_name = GetExeFileName();
  return site;
}

int64_t InstalledRelease(const std::wstring& home_dir) {
  const std::wstring ini = home_dir + L"data/update/version.ini";
  wchar_t text[261] = {};
  GetPrivateProfileStringW(L"VersionInfo", L"CurrentVersion", L"", text, 261, ini.c_str());
  return WStrToInt64NoThrow(text);
}

std::wstring UpdaterArguments(const UpdaterSite& site) {
  wchar_t params[64] = {};
  swprintf(params, 64, L"%ls %d %d", site.file_version.c_str(), kEditionCode,
           site.exe_name == L"qrvl.exe" ? 1 : 0);
  return params;
}

Launch LaunchUpdater(const UpdaterSite& site, const std::string& version, int64_t upgrade_code) {
  Launch launch;
  const bool newer = ServerVersionIsNewer(WideToAnsi(site.file_version), version);
  // Either sign is enough. With release 120 installed and code 121 the updater starts even if the
  // dotted versions are equal, and a missing version.ini reads as 0, which is below any positive
  // code.
  if (!(InstalledRelease(site.home_dir) < upgrade_code || newer)) return launch;

  // A private folder, new at each launch, so that nothing another user or an earlier run left
  // behind can take the copy's place.
  launch.folder = NewPrivateFolder(site.app_data_dir);
  if (launch.folder.empty()) return launch;
  const fs::path source = fs::path(WideToUtf8(site.home_dir)) / WideToUtf8(kUpdaterName);
  const fs::path copy = fs::path(WideToUtf8(launch.folder)) / WideToUtf8(kUpdaterCopyName);
  std::error_code error;
  // The error_code overloads report failure by result instead of throwing. From here on a failed
  // launch still returns its folder path, and the folder stays on disk.
  if (!fs::is_regular_file(source, error) ||
      !fs::copy_file(source, copy, fs::copy_options::overwrite_existing, error)) {
    return launch;
  }
  // Replaces the mode taken over from the source, so the owner can run the copy and nobody else
  // has access.
  fs::permissions(copy, fs::perms::owner_all, fs::perm_options::replace, error);
  if (error) return launch;

  // The path is quoted so that spaces in it do not split it into arguments. CreateProcessW may
  // modify its command line, hence the writable string.
  std::wstring command = L"\"" + Utf8ToWide(copy.string()) + L"\" " + UpdaterArguments(site);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(Utf8ToWide(copy.string()).c_str(), command.data(), nullptr, nullptr, FALSE,
                      0, nullptr, nullptr, &startup, &info)) {
    return launch;
  }
  launch.started = true;
  launch.process = info.hProcess;
  return launch;
}

Launch OnServerVersion(const UpdaterSite& site, const std::string& version, int64_t upgrade_code) {
  // ReadServerVersion reports an unusable upgradeCode as 0, which stops here.
  if (version.empty() || upgrade_code <= 0) return Launch();
  return LaunchUpdater(site, version, upgrade_code);
}

}  // namespace version_check
