/*
 * Keeps the per-user autostart entry as one desktop file: its presence is the setting, writing
 * goes through a temporary file renamed into place, and removing deletes it.
 */
#include "app/main/autostart.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/text/encoding.h"

namespace {

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute path is accepted; a value such as "conf" falls through to the .config folder
  // under HOME.
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config";
}

// Exec quoting of the desktop-entry format: the path in double quotes, with '"', '`', '$'
// and '\' escaped by a backslash.
std::string QuoteExec(const std::string& path) {
  // For example, /opt/a$b becomes "/opt/a\$b", quotes included.
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string AutoStartFilePath() { return ConfigHome() + "/autostart/QRVLSearch_Starter.desktop"; }

bool ReadAutoStartValue() {
  std::error_code ec;
  return std::filesystem::is_regular_file(AutoStartFilePath(), ec);
}

bool WriteAutoStartEntry(const std::wstring& exe_path) {
  const std::filesystem::path file = AutoStartFilePath();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Placed beside the target so that the rename stays within one file system.
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << "[Desktop Entry]\nType=Application\nName=QRVLSearch\nExec="
        << QuoteExec(WideToUtf8(exe_path)) << "\nX-GNOME-Autostart-enabled=true\n";
    // Flushing brings out write errors still hidden in the buffer, before the file can replace the
    // entry.
    if (!out.flush()) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

bool RemoveAutoStartEntry() {
  std::error_code ec;
  std::filesystem::remove(AutoStartFilePath(), ec);
  // Judged by what is left, so removing an entry that never existed succeeds.
  return !ReadAutoStartValue();
}
