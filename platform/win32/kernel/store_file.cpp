/*
 * Makes a rename in a folder durable and clears away temporary files whose writing process is
 * gone. Both work on the folder part of the given path, so a bare file name means the current
 * folder.
 */
#include "store_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform::store_file {
namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool SyncFolderOf(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

int RemoveOrphanedTemps(const std::string& path, const std::string& marker, char separator) {
  const std::string folder = FolderOf(path);
  const size_t slash = path.rfind('/');
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + marker;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    // The prefix must be followed by a positive number and then the separator; files named in
    // another way are left alone.
    if (end == digits || *end != separator || pid <= 0 || pid == ::getpid()) continue;
    // Signal 0 only probes: ESRCH means no such process, while EPERM means it runs under another
    // user, so that file stays.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH &&
        ::unlink((folder + "/" + name).c_str()) == 0) {
      ++removed;
    }
  }
  ::closedir(dir);
  return removed;
}

}  // namespace platform::store_file
