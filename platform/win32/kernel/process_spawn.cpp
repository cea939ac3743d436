/*
 * Starts native programs from Windows-style names. NativePath converts the separators,
 * ResolveProgram finds the file on disk, and Spawn launches it and hands the pid to WatchChild,
 * whose reaper collects the exit status. Spawn does not call the other two itself, so a caller has
 * to convert and resolve a name first.
 */
#include "process_spawn.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <memory>

#include "process_child.h"
#include "registry_utf8.h"
#include "win32/handles.h"

extern char** environ;

namespace platform::process {
namespace {

bool IsFile(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string NativePath(const std::wstring& path) {
  std::string out = kernel_text::ToUtf8(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string ResolveProgram(const std::string& path, const std::string& cwd) {
  if (path.empty()) return std::string();
  // An absolute path ignores cwd; with neither a leading slash nor a cwd, the name is looked up
  // against our own directory.
  std::string full = (path[0] != '/' && !cwd.empty()) ? cwd + "/" + path : path;
  if (IsFile(full)) return full;
  if (full.size() > 4) {
    std::string ext = full.substr(full.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The suffix is compared in lower case, so "bin/Tool.EXE" falls back to "bin/Tool".
    if (ext == ".exe") {
      std::string bare = full.substr(0, full.size() - 4);
      if (IsFile(bare)) return bare;
    }
  }
  return std::string();
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::string& cwd, bool search_path, std::shared_ptr<ChildProcess>* child) {
  std::vector<std::string> owned = args;
  if (owned.empty()) owned.push_back(program);
  std::vector<char*> argv;
  // The pointers refer into the strings of owned, which must stay unchanged until the spawn call
  // returns.
  for (std::string& a : owned) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling and its own process group, so that a
  // terminal signal meant for us does not reach programs we started.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose id is the child's own pid.
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  int rc = search_path ? posix_spawnp(&pid, program.c_str(), &fa, &attr, argv.data(), environ)
                       : posix_spawn(&pid, program.c_str(), &fa, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    // posix_spawn returns its error instead of setting errno; it is copied after the cleanup calls
    // so they cannot overwrite it.
    errno = rc;
    return -1;
  }
  std::shared_ptr<ChildProcess> record = WatchChild(pid);
  if (child) *child = record;
  return pid;
}

}  // namespace platform::process
