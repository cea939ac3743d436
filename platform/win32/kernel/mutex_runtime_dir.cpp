/*
 * Supplies the private per-user directory for lock files and turns object names into file names
 * for it. RuntimeDir creates the directory when needed and returns an empty string on failure,
 * which callers must check before joining the two.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/log_sink.h"
#include "registry_utf8.h"
#include "win32/mutex.h"

namespace platform::kernel {

std::string RuntimeDir() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
    base = std::string(xdg) + "/qrvl";
  } else {
    base = "/tmp/qrvl-" + std::to_string(::getuid());
  }
  if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
    platform::Log(LogLevel::kError, "runtime dir: cannot create " + base);
    return std::string();
  }
  struct stat st {};
  // lstat does not follow links, so a symbolic link fails the directory test.
  if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0) {
    platform::Log(LogLevel::kError, "runtime dir: " + base + " is not private to this user");
    return std::string();
  }
  return base;
}

std::string ObjectFileName(const std::wstring& name) {
  std::wstring n = name;
  for (const wchar_t* prefix : {L"Global\\", L"Local\\"}) {
    const std::wstring p(prefix);
    if (n.compare(0, p.size(), p) == 0) {
      // At most one prefix is dropped, so "Global\App" and "Local\App" share one file.
      n = n.substr(p.size());
      break;
    }
  }
  std::string out;
  for (char c : kernel_text::ToUtf8(n)) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
        u == '_' || u == '-') {
      out += c;
    } else {
      char buf[4];
      // "a b" becomes "a%20b". "%" is escaped too, so an escape cannot be confused with literal
      // text.
      std::snprintf(buf, sizeof buf, "%%%02X", u);
      out += buf;
    }
  }
  if (out.empty() || out[0] == '.') out = "%" + out;  // never "", "." or ".."
  return out;
}

}  // namespace platform::kernel
