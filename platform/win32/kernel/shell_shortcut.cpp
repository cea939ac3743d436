// Shortcuts as XDG desktop entries.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log_sink.h"
#include "process_spawn.h"
#include "registry_utf8.h"
#include "win32/shell.h"

namespace platform::shell {
namespace {

// One argument of an Exec line: quoted when needed, with the desktop-entry escapes.
std::string ExecArgument(const std::string& arg) {
  // An empty argument is quoted too, or it would vanish from the line.
  const bool plain = !arg.empty() && arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`%=") == std::string::npos;
  std::string out;
  if (plain) {
    out = arg;
  } else {
    out = "\"";
    for (char c : arg) {
      // First layer: these characters keep a special meaning inside double quotes.
      if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
      out += c;
    }
    out += "\"";
  }
  // The key's value is itself an escaped string: backslashes double, '%' is a field code.
  std::string value;
  // This second layer also works on the backslashes added above: a$b is quoted as "a\$b" and
  // stored as "a\\$b", and one backslash in the argument ends up as four.
  for (char c : out) {
    if (c == '\\') value += "\\\\";
    else if (c == '%') value += "%%";
    else if (c == '\n') value += "\\n";
    else value += c;
  }
  return value;
}

// A line break inside a value would end it and start a new line of the entry.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

}  // namespace

bool CreateShortcut(const std::wstring& target, const std::wstring& folder,
                    const std::wstring& link_name, const std::wstring& arguments) {
  std::wstring name = link_name;
  // The ending is dropped only in this lower-case spelling and only when something remains before
  // it.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, L".lnk") == 0) name.resize(name.size() - 4);
  // A separator in the name would put the entry in a folder other than the one asked for.
  if (name.empty() || name.find_first_of(L"/\\") != std::wstring::npos) return false;
  const std::string program = process::NativePath(target);
  std::string dir = process::NativePath(folder);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const std::string path = dir + "/" + kernel_text::ToUtf8(name) + ".desktop";

  std::string exec = ExecArgument(program);
  for (const std::wstring& a : process::SplitCommandLine(arguments.c_str()))
    exec += " " + ExecArgument(kernel_text::ToUtf8(a));
  const size_t slash = program.rfind('/');
  std::string text = "[Desktop Entry]\nType=Application\nName=" +
                     OneLine(kernel_text::ToUtf8(name)) + "\nExec=" + exec + "\n";
  // Path is the working directory of the started program; it is left out when the program sits
  // directly under the root.
  if (slash != std::string::npos && slash > 0) text += "Path=" + OneLine(program.substr(0, slash)) + "\n";
  text += "Terminal=false\n";

  // The entry is written beside its final place and renamed, so a reader sees the old or the new
  // text but not half of it. The pid keeps two processes off each other's temporary file.
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // close can report a late write error, so it counts towards success, and it runs after a failed
  // write as well.
  if (fd >= 0) ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    platform::Log(LogLevel::kWarn, "shell: cannot write shortcut " + path + ": " + std::strerror(errno));
  }
  return ok;
}

}  // namespace platform::shell
