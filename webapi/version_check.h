// The version check's local side: the dotted comparison of the installed program's file
// version with the server's, the installed release number, and the start of a private copy of
// the updater.
//
// Thread safety: plain functions over their arguments and the files they name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/types.h"

// The pieces of |text| between the occurrences of |separator|, in order, empty pieces left out;
// "" gives none. |separator| must not be empty.
std::vector<std::string> SplitNonEmpty(const std::string& text, const std::string& separator);

namespace version_check {

// Whether |server_version| is newer than |file_version|: only when both have exactly three
// numbers (a file version's fourth number is dropped), compared as numbers from the first.
bool ServerVersionIsNewer(const std::string& file_version, const std::string& server_version);

// Where the program is installed and what it is.
struct UpdaterSite {
  std::wstring home_dir;      // installation root, trailing separator; holds "update"
  std::wstring app_data_dir;  // the user's folder for the private copies, trailing separator
  std::wstring file_version;  // four dotted numbers
  std::wstring exe_name;      // the running program's file name
};
UpdaterSite CurrentSite();

// CurrentVersion of [VersionInfo] in data/update/version.ini below |home_dir|; 0 when the
// file, the key or a leading number is missing.
int64_t InstalledRelease(const std::wstring& home_dir);

// "<file version> 3 <flag>": the flag is 1 when the program runs as "qrvl.exe".
std::wstring UpdaterArguments(const UpdaterSite& site);

struct Launch {
  bool started = false;
  std::wstring folder;       // the private folder of this launch, when one was made
  HANDLE process = nullptr;  // the started updater; the caller closes it
};

// Compares the versions and, when the server's is newer, copies the updater into a new
// folder of mode 0700 below the application-data folder and starts the copy there. A copy
// that fails starts nothing.
Launch LaunchUpdater(const UpdaterSite& site, const std::string& version, int64_t upgrade_code);

// What the version check acts on when the reply was accepted (step 6): a launch only for a
// version text that is not empty and a release number above 0.
Launch OnServerVersion(const UpdaterSite& site, const std::string& version, int64_t upgrade_code);

}  // namespace version_check
