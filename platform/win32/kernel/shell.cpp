// ShellExecute over posix_spawn and xdg-open (see win32/shell.h).
#include "win32/shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwctype>

#include "platform/log_sink.h"
#include "process_spawn.h"
#include "registry_utf8.h"
#include "win32/errors.h"

namespace {

using platform::process::ChildProcess;

// Empty when the path cannot be resolved, which the code below takes as a refusal or a non-match.
std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

std::string ParentOf(const std::string& p) {
  size_t slash = p.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : p.substr(0, slash);
}

// The byte after the root has to be a slash, so /opt/app2/x is not below /opt/app, and a root is
// not below itself. Both paths must be resolved already, as only their text is compared.
bool Below(const std::string& file, const std::string& root) {
  if (root.empty()) return false;
  if (root == "/") return false;  // never "everything"
  return file.size() > root.size() && file.compare(0, root.size(), root) == 0 &&
         file[root.size()] == '/';
}

// Our own programs live below the program folder.
bool IsOurProgram(const std::string& real) {
  // When QRVL_HOME is unset, empty, unresolvable or not above the program, the test on our own
  // location still decides.
  if (const char* home = std::getenv("QRVL_HOME"); home && *home)
    if (Below(real, RealPath(home))) return true;
  // Drops the file name and its folder: /opt/q/bin/app makes /opt/q the root. For /bin/app the
  // root would be "/", which Below refuses.
  const std::string self = RealPath("/proc/self/exe");
  return !self.empty() && Below(real, ParentOf(ParentOf(self)));
}

bool IsWebLink(const std::wstring& file) {
  std::wstring lower;
  // Eight characters cover the longer prefix, so a long argument is not lowered whole.
  for (size_t i = 0; i < file.size() && i < 8; ++i)
    lower += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(file[i])));
  return lower.compare(0, 7, L"http://") == 0 || lower.compare(0, 8, L"https://") == 0;
}

// Returns the ShellExecute result code (> 32 on success).
INT_PTR Execute(LPCWSTR verb, LPCWSTR file, LPCWSTR params, LPCWSTR dir,
                std::shared_ptr<ChildProcess>* child) {
  using namespace platform::process;
  if (!file || !*file) return SE_ERR_FNF;
  if (verb && *verb) {
    std::wstring v(verb);
    for (wchar_t& c : v) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    // Both verbs take the same path from here; the verb is not passed on to Spawn.
    if (v != L"open" && v != L"runas") return SE_ERR_NOASSOC;
  }
  // Links are picked out before any path handling, which would otherwise look for a file of that
  // name.
  if (IsWebLink(file)) {
    const std::string url = platform::kernel_text::ToUtf8(file);
    if (Spawn("xdg-open", {"xdg-open", url}, std::string(), true, child) < 0) {
      platform::Log(platform::LogLevel::kWarn, "shell: xdg-open could not be started");
      return SE_ERR_NOASSOC;
    }
    return 42;
  }
  const std::string cwd = dir ? NativePath(dir) : std::string();
  const std::string program = ResolveProgram(NativePath(file), cwd);
  if (program.empty()) return SE_ERR_FNF;
  // The location is tested on the resolved path, so a symlink inside the program folder that leads
  // outside it is refused.
  const std::string real = RealPath(program);
  if (real.empty() || ::access(real.c_str(), X_OK) != 0 || !IsOurProgram(real)) {
    platform::Log(platform::LogLevel::kWarn, "shell: refused to start " + program);
    return SE_ERR_ACCESSDENIED;
  }
  std::vector<std::string> args = {program};
  for (const std::wstring& a : SplitCommandLine(params))
    args.push_back(platform::kernel_text::ToUtf8(a));
  if (Spawn(program, args, cwd, false, child) < 0) return SE_ERR_ACCESSDENIED;
  return 42;
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, INT) {
  return reinterpret_cast<HINSTANCE>(Execute(lpOperation, lpFile, lpParameters, lpDirectory,
                                             nullptr));
}

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  if (!info || info->cbSize < sizeof(SHELLEXECUTEINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::shared_ptr<ChildProcess> child;
  INT_PTR code = Execute(info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory, &child);
  info->hInstApp = reinterpret_cast<HINSTANCE>(code);
  info->hProcess = nullptr;
  if (code <= 32) {
    // Every failure except a missing file, an unsupported verb included, is reported as
    // ERROR_ACCESS_DENIED; hInstApp keeps the exact code.
    SetLastError(code == SE_ERR_FNF ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A handle is registered only on request; without the flag hProcess stays null and there is
  // nothing to close.
  if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) && child)
    info->hProcess = platform::kernel::RegisterObject(child);
  return TRUE;
}
