/*
 * Works on processes, files and shortcuts of an installation with POSIX calls and the win32 layer.
 * Ending the client takes two calls: SignalClientProcesses asks and returns the ids, and
 * KillRemainingClients later forces those still running; neither waits, so the caller must leave
 * time between them. MoveIntoPlace sets permissions, then renames, and falls back to CopyAndDelete
 * across file systems. Nothing is shared between calls, and failures come back as return values.
 */
#include "tools/update/update_install.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "base/text/encoding.h"
#include "win32/process.h"
#include "win32/shell.h"

namespace update {

namespace {

// Linux adds this to the /proc exe link's text once the running file has been unlinked or
// replaced.
constexpr char kDeletedSuffix[] = " (deleted)";

// The executable of `pid` when it belongs to this user; empty otherwise.
std::string ExeOfOwnProcess(int pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  struct stat st {};
  // A process may end at any moment during the scan; a failed stat or readlink then just yields an
  // empty path.
  if (::stat(dir.c_str(), &st) != 0 || st.st_uid != ::getuid()) return std::string();
  char target[4096];
  const ssize_t n = ::readlink((dir + "/exe").c_str(), target, sizeof(target) - 1);
  if (n <= 0) return std::string();
  std::string exe(target, static_cast<size_t>(n));
  // A client whose file was already replaced still counts as this installation's client.
  const size_t suffix = sizeof(kDeletedSuffix) - 1;
  if (exe.size() > suffix && exe.compare(exe.size() - suffix, suffix, kDeletedSuffix) == 0)
    exe.resize(exe.size() - suffix);
  return exe;
}

// The /proc exe link holds a resolved path, so a client path that runs through a link has to be
// resolved before the two can be compared. A path that cannot be resolved is returned unchanged.
std::string RealPathOf(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : path;
}

// Copies to a ".partial" file beside the destination and renames it at the end. The rename stays
// within one file system, so the destination holds either the old file or the whole new one. The
// source is deleted only after that rename; on an error the partial file goes and the source
// stays.
int CopyAndDelete(const std::string& source, const std::string& destination) {
  const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return errno;
  const std::string partial = destination + ".partial";
  const int out = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0755);
  if (out < 0) {
    // Saved first, because close() may change errno.
    const int e = errno;
    ::close(in);
    return e;
  }
  struct stat mode {};
  if (::fstat(in, &mode) == 0) ::fchmod(out, mode.st_mode & 07777);  // as MoveIntoPlace prepared it
  char buffer[65536];
  ssize_t n;
  int error = 0;
  while ((n = ::read(in, buffer, sizeof(buffer))) > 0)
    if (::write(out, buffer, static_cast<size_t>(n)) != n) {
      // A short write need not set errno; EIO keeps the error non-zero, so a cut-off copy is not
      // renamed into place.
      error = errno ? errno : EIO;
      break;
    }
  if (n < 0) error = errno;
  ::close(in);
  // Some file systems report a failed write only at close, so this still counts as a copy error.
  if (::close(out) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(partial.c_str(), destination.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(partial.c_str());
    return error;
  }
  ::unlink(source.c_str());
  return 0;
}

// Takes ownership of `dir_fd`: closedir() closes it, or the explicit close when fdopendir() fails.
// Entries are reached relative to the open folder, so renaming a parent meanwhile does not lead
// the deletion elsewhere.
bool DeleteBelow(int dir_fd) {
  DIR* dir = ::fdopendir(dir_fd);
  if (dir == nullptr) {
    ::close(dir_fd);
    return false;
  }
  bool ok = true;
  while (ok) {
    errno = 0;
    dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
    } else if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW makes the open fail if the folder was swapped for a link after the fstatat
      // above.
      const int sub = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      // The order matters: AT_REMOVEDIR only removes an empty folder, so its content has to go
      // first.
      ok = sub >= 0 && DeleteBelow(sub) && ::unlinkat(::dirfd(dir), name.c_str(), AT_REMOVEDIR) == 0;
    } else {
      // A read-only file keeps its place, as the desktop's file manager would ask first.
      ok = S_ISLNK(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
      // For a link this removes the link itself, not its target.
      ok = ok && ::unlinkat(::dirfd(dir), name.c_str(), 0) == 0;
    }
  }
  ::closedir(dir);
  return ok;
}

// True when `path` starts as a program does: an ELF image or a script's "#!".
bool LooksLikeProgram(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4] = {0};
  const ssize_t n = ::read(fd, head, sizeof(head));
  ::close(fd);
  // The script test needs just two bytes, so a file shorter than an ELF mark can still qualify.
  return (n == 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') ||
         (n >= 2 && head[0] == '#' && head[1] == '!');
}

}  // namespace

std::vector<int> SignalClientProcesses(const std::string& client_path) {
  std::vector<int> pids;
  const std::string client = RealPathOf(client_path);
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return pids;
  const int self = static_cast<int>(::getpid());
  while (dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Keeps purely numeric names: "self" has no digits and "12x" leaves a rest. Ids of 0 or below
    // would make kill() address process groups, and the updater must not signal itself.
    if (end == entry->d_name || *end != '\0' || pid <= 0 || pid == self) continue;
    if (ExeOfOwnProcess(static_cast<int>(pid)) != client) continue;
    // Only processes that accepted the signal are listed for KillRemainingClients.
    if (::kill(static_cast<pid_t>(pid), SIGTERM) == 0) pids.push_back(static_cast<int>(pid));
  }
  ::closedir(proc);
  return pids;
}

// The executable is looked up again because an id may have passed to an unrelated process since
// SIGTERM was sent.
void KillRemainingClients(const std::vector<int>& pids, const std::string& client_path) {
  const std::string client = RealPathOf(client_path);
  for (int pid : pids)
    if (ExeOfOwnProcess(pid) == client) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

int MoveIntoPlace(const std::string& source, const std::string& destination) {
  // A download arrives without execute bits: replacing the client with it as it is would
  // leave an installation whose program cannot be started.
  struct stat old {};
  // The mode is set before the rename, so the new file does not appear under its final name
  // without it. An old file of mode 0755 gives the download 0755; a new program arriving as 0644
  // becomes 0755 through the added execute bits.
  if (::lstat(destination.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::chmod(source.c_str(), old.st_mode & 07777);
  } else if (LooksLikeProgram(source)) {
    struct stat fresh {};
    if (::stat(source.c_str(), &fresh) == 0) ::chmod(source.c_str(), (fresh.st_mode & 07777) | S_IXUSR | S_IXGRP | S_IXOTH);
  }
  if (::rename(source.c_str(), destination.c_str()) == 0) return 0;
  // Only a move between file systems is worth a copy; other errors would not be cured by it.
  if (errno != EXDEV) return errno;
  struct stat st {};
  // Spares copying the whole file when the final rename could not replace a folder anyway.
  if (::lstat(destination.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  return CopyAndDelete(source, destination);
}

bool DeleteDirectory(const std::string& path) {
  struct stat st {};
  // lstat() looks at the path itself, so a link to a folder is refused, as is a missing path.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  return fd >= 0 && DeleteBelow(fd) && ::rmdir(path.c_str()) == 0;
}

bool StartClient(const std::wstring& install_dir, const std::wstring& client_path) {
  // Quoted as one element, then the single argument; no shell reads this line.
  std::wstring command = L"\"" + client_path + L"\" update.exe";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // CreateProcessW may write to its command line, hence the mutable buffer instead of a constant
  // string.
  if (!CreateProcessW(client_path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, install_dir.c_str(),
                      &startup, &info))
    return false;
  // Closing the handle does not end the client; the updater just gives up its hold on it.
  if (info.hProcess != nullptr) CloseHandle(info.hProcess);
  return true;
}

std::wstring ShortcutFile(const std::wstring& folder, const std::wstring& link_name) {
  std::wstring name = link_name;
  // "x.lnk" gives "x.desktop". The match is case-sensitive, and a bare ".lnk" is kept whole so
  // that the name does not become empty.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, L".lnk") == 0) name.resize(name.size() - 4);
  return folder + L"/" + name + L".desktop";
}

bool RefreshShortcuts(const std::wstring& client_path, const std::wstring& display_name,
                      const std::wstring& shortcut_name, const std::function<void(const std::wstring&)>& log) {
  // A failed step does not stop the ones after it; a shortcut that cannot be made clears this
  // flag, and the next place is still tried.
  bool ok = true;
  wchar_t folder[MAX_PATH] = {0};
  const auto remove = [](const std::wstring& file) { ::unlink(WideToUtf8(file).c_str()); };
  const auto error = [] { return std::to_wstring(errno); };

  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_DESKTOPDIRECTORY, FALSE)) {
    log(L"获取桌面目录失败，error=" + error() + L"\n");
    ok = false;
  } else {
    // The result is ignored: on a first run there is no old shortcut to remove.
    remove(ShortcutFile(folder, shortcut_name));
    if (!platform::shell::CreateShortcut(client_path, folder, shortcut_name)) {
      log(L"替换桌面快捷方式失败，error=" + error() + L"\n");
      ok = false;
    }
  }

  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PROGRAMS, FALSE)) {
    log(L"获取开始目录失败，error=" + error() + L"\n");
    ok = false;
  } else {
    const std::wstring programs = std::wstring(folder) + L"/" + display_name;
    remove(ShortcutFile(programs, shortcut_name));
    if (!platform::shell::CreateShortcut(client_path, programs, shortcut_name)) {
      log(L"替换开始快捷方式失败，error=" + error() + L"\n");
      ok = false;
    }
  }

  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_APPDATA, FALSE)) {
    log(L"获取快速启动目录失败，error=" + error() + L"\n");
    return ok;
  }
  const std::wstring quick_launch = std::wstring(folder) + L"/Microsoft/Internet Explorer/Quick Launch";
  const struct {
    const wchar_t* sub;
    const wchar_t* failure;
  } pinned[] = {{L"/User Pinned/TaskBar", L"替换任务栏快捷方式失败，path1="},
                {L"/User Pinned/StartMenu", L"替换开始菜单快捷方式失败，path1="}};
  for (const auto& p : pinned) {
    const std::wstring dir = quick_launch + p.sub;
    struct stat st {};
    // Pinned entries are the user's choice, so only an existing regular file is rewritten; a
    // missing one is not added and does not count as a failure.
    if (::lstat(WideToUtf8(ShortcutFile(dir, shortcut_name)).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!platform::shell::CreateShortcut(client_path, dir, shortcut_name)) {
      log(p.failure + client_path + L",path2=" + dir + L"\n");
      ok = false;
    }
  }
  return ok;
}

}  // namespace update
