/*
 * Works out the program's folders and file names from the path of the running executable and from
 * environment variables. ExecutablePath feeds GetHomeDir and GetExeFileName, which keep their
 * first result for the life of the process, so QRVL_HOME has to be set before the first call of
 * either. The per-user folders go through Env and follow later changes of their variables.
 */
#include "base/files/app_paths.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "base/text/encoding.h"
#include "base/util/base_functions.h"

namespace {

std::string ExecutablePath() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the count it returns sets the length of the string.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  // Tests and relocated installs name the executable's folder explicitly.
  const char* home = ::getenv("QRVL_HOME");
  // The folder is replaced but the file name stays: with QRVL_HOME=/opt/app/bin and a binary
  // /usr/bin/x the result is /opt/app/bin/x.
  if (home && *home) {
    size_t slash = exe.rfind('/');
    std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
    std::string folder = home;
    if (folder.back() != '/') folder += '/';
    exe = folder + name;
  }
  return exe;
}

// An empty variable counts as unset, and /tmp stands in for a missing or empty HOME.
std::string Env(const char* name, const char* fallback_below_home) {
  const char* v = ::getenv(name);
  if (v && *v) return v;
  const char* home = ::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + fallback_below_home;
}

}  // namespace

std::wstring GetHomeDir() {
  static const std::wstring root = [] {
    std::string exe = ExecutablePath();
    size_t cut = exe.rfind('/');
    // Cuts twice, first the file name and then the folder holding it: /opt/app/bin/x gives
    // /opt/app/bin, then /opt/app. A binary in /bin leaves an empty text, which becomes "/".
    std::string folder = cut == std::string::npos ? std::string() : exe.substr(0, cut);
    cut = folder.rfind('/');
    folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
    if (folder.empty()) folder = "/";
    if (::chdir(folder.c_str()) != 0) {
      // Keep the computed folder even when it cannot become the current directory.
      return Utf8ToWide(folder.back() == '/' ? folder : folder + "/");
    }
    char cwd[PATH_MAX];
    // getcwd gives the folder with symbolic links resolved, so the text can differ from the
    // computed one.
    std::string now = ::getcwd(cwd, sizeof(cwd)) ? std::string(cwd) : folder;
    if (now.back() != '/') now += '/';
    return Utf8ToWide(now);
  }();
  return root;
}

std::wstring GetExeFileName() {
  static const std::wstring name = [] {
    std::string exe = ExecutablePath();
    size_t cut = exe.rfind('/');
    return Utf8ToWide(cut == std::string::npos ? exe : exe.substr(cut + 1));
  }();
  return name;
}

std::wstring GetImageDir() {
  static const std::wstring dir = GetHomeDir() + L"image/";
  return dir;
}

std::wstring GetAppDataDir() { return Utf8ToWide(Env("XDG_DATA_HOME", "/.local/share")) + L"/QRVL-Search/"; }

std::wstring GetLocalAppDataDir() {
  std::wstring dir = Utf8ToWide(Env("XDG_CACHE_HOME", "/.cache"));
  return CreateDirectoryTree(dir) ? dir : std::wstring();
}

std::wstring GetCustomIniPath() { return GetAppDataDir() + L"data/custom.ini"; }
