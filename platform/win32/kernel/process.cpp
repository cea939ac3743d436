// Toolhelp snapshots over /proc, CreateProcessW over posix_spawn, KillByName.
#include "win32/process.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <mutex>
#include <sstream>

#include "process_spawn.h"
#include "registry_utf8.h"
#include "win32/errors.h"
#include "win32/threads.h"

namespace {

using platform::process::ChildProcess;

// A frozen list of processes; Process32First/Next walk it.
class ProcessSnapshot : public platform::kernel::KernelObject {
 public:
  // Filled before the handle is registered and not changed afterwards, so only the position needs
  // the lock.
  std::vector<PROCESSENTRY32W> entries;
  size_t next = 0;  // guarded by `mu`
  std::mutex mu;
};

// Reads to the end instead of asking for a size, since files in /proc report a size of 0. A file
// that cannot be opened gives an empty string.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Prefers the link to the executable, because the kernel cuts the name in comm to 15 characters.
std::string ExeBaseName(const std::string& pid) {
  char buf[4096];
  // readlink adds no terminator, so the text is taken by its returned length.
  ssize_t n = ::readlink(("/proc/" + pid + "/exe").c_str(), buf, sizeof buf - 1);
  std::string name;
  if (n > 0) {
    name.assign(buf, static_cast<size_t>(n));
    // The kernel adds this suffix once the running file has been removed or replaced; without
    // stripping it, "app (deleted)" would not match "app".
    const std::string deleted = " (deleted)";
    if (name.size() > deleted.size() &&
        name.compare(name.size() - deleted.size(), deleted.size(), deleted) == 0)
      name.resize(name.size() - deleted.size());
  } else {
    name = ReadSmallFile("/proc/" + pid + "/comm");  // another user's process
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  }
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void FillEntry(PROCESSENTRY32W* e, DWORD pid, DWORD ppid, DWORD threads, const std::wstring& name) {
  std::memset(e, 0, sizeof *e);
  e->dwSize = sizeof *e;
  e->th32ProcessID = pid;
  e->th32ParentProcessID = ppid;
  e->cntThreads = threads;
  // Longer names are cut so that the terminator still fits.
  const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
  std::memcpy(e->szExeFile, name.data(), n * sizeof(wchar_t));
  e->szExeFile[n] = L'\0';
}

// Starts with an entry for process 0, as Windows snapshots do, then adds one per numeric directory
// in /proc. If /proc cannot be opened, that first entry is the whole list.
std::vector<PROCESSENTRY32W> ReadProcesses() {
  std::vector<PROCESSENTRY32W> out;
  PROCESSENTRY32W idle;
  FillEntry(&idle, 0, 0, 0, L"[System Process]");
  out.push_back(idle);
  DIR* dir = ::opendir("/proc");
  if (!dir) return out;
  while (dirent* d = ::readdir(dir)) {
    const char* p = d->d_name;
    if (!*p || std::strspn(p, "0123456789") != std::strlen(p)) continue;
    const std::string pid = p;
    const std::string stat = ReadSmallFile("/proc/" + pid + "/stat");
    // The program name stands in parentheses and may itself contain spaces or ")", as in "12 (a)
    // b) S 1". Only the last ")" surely ends it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;  // gone meanwhile
    std::istringstream fields(stat.substr(close + 1));
    std::vector<std::string> tok;
    for (std::string t; fields >> t;) tok.push_back(t);
    // Counting starts after the name: token 0 is the state, token 1 the parent and token 17 the
    // number of threads.
    DWORD ppid = tok.size() > 1 ? static_cast<DWORD>(std::strtoul(tok[1].c_str(), nullptr, 10)) : 0;
    DWORD threads =
        tok.size() > 17 ? static_cast<DWORD>(std::strtoul(tok[17].c_str(), nullptr, 10)) : 1;
    PROCESSENTRY32W e;
    FillEntry(&e, static_cast<DWORD>(std::strtoul(p, nullptr, 10)), ppid, threads,
              platform::kernel_text::FromUtf8(ExeBaseName(pid)));
    out.push_back(e);
  }
  ::closedir(dir);
  return out;
}

// Shared by First and Next. The caller must set dwSize beforehand, and a value that is too small
// is refused before anything is written.
BOOL SnapshotEntry(HANDLE h, LPPROCESSENTRY32W lppe, bool first) {
  auto snap = platform::kernel::LookupObjectAs<ProcessSnapshot>(h);
  if (!snap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!lppe || lppe->dwSize < sizeof(PROCESSENTRY32W)) {
    SetLastError(ERROR_BAD_LENGTH);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(snap->mu);
  // First rewinds, so one snapshot can be walked several times.
  if (first) snap->next = 0;
  if (snap->next >= snap->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *lppe = snap->entries[snap->next++];
  return TRUE;
}

}  // namespace

// The process list is read here, so processes that start or end later do not change it. Failure
// returns INVALID_HANDLE_VALUE, not null.
HANDLE WINAPI CreateToolhelp32Snapshot(DWORD dwFlags, DWORD) {
  if (!(dwFlags & TH32CS_SNAPPROCESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto snap = std::make_shared<ProcessSnapshot>();
  snap->entries = ReadProcesses();
  return platform::kernel::RegisterObject(snap);
}

BOOL WINAPI Process32FirstW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe) {
  return SnapshotEntry(hSnapshot, lppe, true);
}

// Continues from the shared position; on a fresh snapshot it returns the first entry even without
// Process32FirstW.
BOOL WINAPI Process32NextW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe) {
  return SnapshotEntry(hSnapshot, lppe, false);
}

namespace platform::process {

// Splits by the Windows quoting rules, so that "b c" in quotes is one argument. Null or blank
// input gives an empty list.
std::vector<std::wstring> SplitCommandLine(const wchar_t* cmdline) {
  std::vector<std::wstring> args;
  if (!cmdline) return args;
  const wchar_t* p = cmdline;
  for (;;) {
    while (*p == L' ' || *p == L'\t') ++p;
    if (!*p) break;
    std::wstring arg;
    bool quoted = false;
    while (*p && (quoted || (*p != L' ' && *p != L'\t'))) {
      // Backslashes are special only in front of a quote, so C:\dir stays as written. Before a
      // quote each pair becomes one backslash, and an odd one left over makes the quote literal:
      // three and a quote give one backslash and a quote.
      if (*p == L'\\') {
        size_t slashes = 0;
        while (*p == L'\\') ++slashes, ++p;
        if (*p == L'"') {
          // After an even number the quote is not consumed here; the next round of the loop
          // handles it as an opening or closing quote.
          arg.append(slashes / 2, L'\\');
          if (slashes % 2) {
            arg += L'"';
            ++p;
          }
        } else {
          arg.append(slashes, L'\\');
        }
      } else if (*p == L'"') {
        if (quoted && p[1] == L'"') {  // "" inside quotes is one quote
          arg += L'"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
      } else {
        arg += *p++;
      }
    }
    // Reached for an empty pair of quotes too, which yields an empty argument.
    args.push_back(arg);
  }
  return args;
}

namespace {
// Makes "Foo.EXE" and "foo" compare equal. A name that is just ".exe" is kept.
std::wstring LowerNoExe(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  if (s.size() > 4 && s.compare(s.size() - 4, 4, L".exe") == 0) s.resize(s.size() - 4);
  return s;
}
}  // namespace

// Returns how many processes accepted SIGTERM, which does not mean that they have ended yet.
int KillByName(const wchar_t* name, bool skip_self) {
  if (!name || !*name) return 0;
  const std::wstring wanted = LowerNoExe(name);
  const DWORD self = static_cast<DWORD>(::getpid());
  int killed = 0;
  for (const PROCESSENTRY32W& e : ReadProcesses()) {
    // Process 0 must be skipped because kill with pid 0 would signal the caller's whole process
    // group.
    if (e.th32ProcessID == 0 || (skip_self && e.th32ProcessID == self)) continue;
    if (LowerNoExe(e.szExeFile) != wanted) continue;
    if (::kill(static_cast<pid_t>(e.th32ProcessID), SIGTERM) == 0) ++killed;
  }
  return killed;
}

}  // namespace platform::process

BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, void*, void*, BOOL,
                           DWORD, LPVOID, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW,
                           LPPROCESS_INFORMATION lpProcessInformation) {
  using namespace platform::process;
  std::vector<std::wstring> wargs = SplitCommandLine(lpCommandLine);
  std::wstring program = lpApplicationName ? lpApplicationName : L"";
  // Without an application name the first word of the command line names the program.
  if (program.empty() && !wargs.empty()) program = wargs[0];
  if (program.empty() || !lpProcessInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string cwd = lpCurrentDirectory ? NativePath(lpCurrentDirectory) : std::string();
  const std::string native = NativePath(program);
  // A bare name is left for Spawn to search for. A name with a slash is resolved here, and an
  // empty result means it was not found.
  const bool search = native.find('/') == std::string::npos;
  std::string resolved = search ? native : ResolveProgram(native, cwd);
  if (resolved.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::vector<std::string> args;
  for (const std::wstring& a : wargs) args.push_back(platform::kernel_text::ToUtf8(a));
  // The arguments come from the command line even if lpApplicationName names another program. An
  // empty line still needs a first argument, so the program path fills it.
  if (args.empty()) args.push_back(resolved);
  std::shared_ptr<ChildProcess> child;
  pid_t pid = Spawn(resolved, args, cwd, search, &child);
  if (pid < 0) {
    // Relies on errno as Spawn left it, so no other call may come between the two.
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  lpProcessInformation->hProcess = platform::kernel::RegisterObject(child);
  // No thread handle or thread id is provided; callers get null and 0.
  lpProcessInformation->hThread = nullptr;
  lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
  lpProcessInformation->dwThreadId = 0;
  return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  // The lookup is by type, so a snapshot or mutex handle is refused like an unknown one.
  auto child = platform::kernel::LookupObjectAs<ChildProcess>(hProcess);
  if (!child || !lpExitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpExitCode = child->ExitCode();
  return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  auto child = platform::kernel::LookupObjectAs<ChildProcess>(hProcess);
  if (!child) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // uExitCode is handed to the child object, and a refusal is reported as ERROR_ACCESS_DENIED.
  if (!child->Terminate(uExitCode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

// Returns 0 for a handle that is not a child process, without setting the last error.
DWORD WINAPI GetProcessId(HANDLE Process) {
  auto child = platform::kernel::LookupObjectAs<ChildProcess>(Process);
  return child ? static_cast<DWORD>(child->pid()) : 0;
}
