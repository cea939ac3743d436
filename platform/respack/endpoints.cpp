/*
 * Locates the endpoints file and reads its name/value pairs into the caller's map. EndpointsPath
 * picks the file from the environment or the program's own location. LoadEndpoints parses the file
 * line by line as UTF-8 and widens a pair only once it has accepted it. Nothing is kept between
 * calls.
 */
#include "endpoints.h"

#include <cstdlib>
#include <fstream>

#include "win32/codepage.h"
#include "win32/modules.h"

namespace platform::respack {

namespace {
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::wstring Wide(const std::string& s) {
  // The first call only asks for the length; a result of zero or less gives an empty string.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
  return w;
}
}  // namespace

bool LoadEndpoints(const std::string& path, std::map<std::wstring, std::wstring>* out) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t end = line.find(']');
      // A header without ']' clears the section, so the lines under it are skipped until the next
      // good header.
      section = end == std::string::npos ? std::string() : Trim(line.substr(1, end - 1));
      continue;
    }
    if (section != "endpoints") continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    (*out)[Wide(key)] = Wide(Trim(line.substr(eq + 1)));
  }
  return true;
}

std::string EndpointsPath() {
  const char* env = getenv("QRVL_ENDPOINTS");
  if (env && *env) return env;
  const char* home = getenv("QRVL_HOME");
  std::string base;
  if (home && *home) {
    base = home;
  } else {
    wchar_t exe[4096];
    DWORD n = GetModuleFileNameW(nullptr, exe, 4096);
    std::wstring w(exe, n);
    // The installation root is the folder above the executable's own (bin/), the same root the
    // program's other configuration files are read from.
    size_t slash = w.rfind(L'/');
    // Two cuts: /opt/app/bin/prog becomes /opt/app/bin, then /opt/app.
    w = slash == std::wstring::npos ? L"." : w.substr(0, slash);
    slash = w.rfind(L'/');
    w = slash == std::wstring::npos ? L".." : (slash == 0 ? L"/" : w.substr(0, slash));
    int len = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    base.assign(static_cast<size_t>(len > 0 ? len : 0), '\0');
    if (len > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &base[0], len, nullptr, nullptr);
  }
  return base + "/config/endpoints.ini";
}

}  // namespace platform::respack
