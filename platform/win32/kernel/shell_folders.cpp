// The shell's special folders mapped onto the XDG base and user directories.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "registry_utf8.h"
#include "win32/shell.h"

namespace {

// Callers test for an empty result before appending to it, or they would get a folder directly
// under the root.
std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : std::string();
}

// A value that is not an absolute path counts as unset.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v == '/' ? std::string(v) : fallback;
}

std::string DataHome() {
  const std::string home = Home();
  return EnvOr("XDG_DATA_HOME", home.empty() ? std::string() : home + "/.local/share");
}

// XDG_DESKTOP_DIR="$HOME/Desktop" in $XDG_CONFIG_HOME/user-dirs.dirs.
std::string UserDirsDesktop() {
  const std::string home = Home();
  const std::string config = EnvOr("XDG_CONFIG_HOME", home.empty() ? std::string() : home + "/.config");
  if (config.empty()) return std::string();
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DESKTOP_DIR=\"";
  while (std::getline(in, line)) {
    // An empty line fails the compare first, so back() is not called on an empty string.
    if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // No shell reads this file, so the variable is replaced by hand: with HOME=/home/u,
    // $HOME/Desktop becomes /home/u/Desktop.
    if (value.compare(0, 5, "$HOME") == 0) {
      if (home.empty()) return std::string();
      value = home + value.substr(5);
    }
    // The first matching line decides; if its value is unusable, later lines are not tried.
    return value.empty() || value[0] != '/' ? std::string() : value;
  }
  return std::string();
}

std::string DesktopDir() {
  if (const char* v = std::getenv("XDG_DESKTOP_DIR"); v && *v == '/') return v;
  const std::string listed = UserDirsDesktop();
  if (!listed.empty()) return listed;
  const std::string home = Home();
  return home.empty() ? std::string() : home + "/Desktop";
}

// Creates each level in turn, starting after the leading slash: /a/b makes /a, then find returns
// npos and substr takes the whole path. EEXIST is accepted because the upper levels are usually
// there.
bool MakeFolders(const std::string& path) {
  for (size_t i = path.find('/', 1);; i = path.find('/', i + 1)) {
    const std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (i == std::string::npos) break;
  }
  return true;
}

}  // namespace

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int csidl, BOOL create) {
  if (path == nullptr) return FALSE;
  std::string folder;
  switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: folder = DesktopDir(); break;
    case CSIDL_PROGRAMS: folder = DataHome().empty() ? std::string() : DataHome() + "/applications"; break;
    case CSIDL_APPDATA: folder = DataHome(); break;
    default: return FALSE;
  }
  if (folder.empty()) return FALSE;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (!create || !MakeFolders(folder)) return FALSE;
  }
  const std::wstring wide = platform::kernel_text::FromUtf8(folder);
  // The longest path that fits is 259 characters plus the NUL, so the caller's buffer must hold
  // MAX_PATH (260) characters. A folder created above stays even when this check fails.
  if (wide.size() >= MAX_PATH) return FALSE;
  wide.copy(path, wide.size());
  path[wide.size()] = L'\0';
  return TRUE;
}
