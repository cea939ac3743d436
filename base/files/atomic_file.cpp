/*
 * Writes the new contents to a temporary file and renames it over the target. The temporary sits
 * in the target's own folder because a rename is atomic only within one file system. Its name
 * carries the writer's process id, by which RemoveStaleTemps tells leftovers of ended processes
 * from files still being written.
 */
#include "base/files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "base/util/native_path.h"

namespace {

// write may take fewer bytes than asked, so the loop moves on by the count it returns. A call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Removes temporary files that writers of |target| left when they died before renaming them
// ("<name>.tmp-<pid>-<n>" of processes that no longer exist).
void RemoveStaleTemps(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
  const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp-";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // strtol stops at the '-' behind the process id: "123-456" gives 123. Text that does not start
    // with a number gives 0 and is passed over.
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // The process's own files are left alone, since another thread may be writing one.
    if (pid <= 0 || pid == getpid()) continue;
    // Signal 0 delivers nothing and just tests for the process. Other errors, such as EPERM for
    // another user's process, leave the file in place.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink((dir + "/" + name).c_str());
  }
  ::closedir(d);
}

}  // namespace

bool WriteFileBytesAtomic(const std::wstring& path, const void* data, size_t size, int* error, mode_t mode) {
  const std::string target = ToNativePath(path);
  std::string temp = target + ".tmp-";
  {
    std::random_device rd;
    temp += std::to_string(getpid()) + "-" + std::to_string(rd());
  }
  // With O_EXCL the open fails if the name already exists, so two writers cannot share a
  // temporary.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  // open() applies the umask; the requested mode is what the file must end with.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
  // Saved now, because close and unlink may overwrite errno.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (ok) {
    // Make the rename itself durable.
    const size_t slash = target.rfind('/');
    // The slash is kept so that a target directly under the root gives "/" and not an empty name.
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    // The new contents are already in place, so a folder that cannot be opened does not turn the
    // result into a failure.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
    if (error) *error = err;
    return false;
  }
  RemoveStaleTemps(target);
  return true;
}
