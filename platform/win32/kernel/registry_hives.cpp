/*
 * Caches one parsed tree per hive file and keeps it in step with a file that other processes may
 * rewrite. A read goes through LoadHive() to Reload(), which parses again when the file's stat
 * data differs from the last load. A change goes through MutateHive(), which takes the file lock,
 * reloads without that shortcut, runs the callback and replaces the file. A reload may free the
 * tree, so references into it last only while HiveLock() is held.
 */
#include "registry_hives.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/log_sink.h"
#include "store_file.h"

namespace platform::registry {
namespace {

struct Hive {
  std::unique_ptr<Key> root = std::make_unique<Key>();
  bool present = false;
  struct stat seen {};
};

std::map<std::string, Hive>& Hives() {
  static auto* hives = new std::map<std::string, Hive>();
  return *hives;
}

// A rewrite by rename normally shows as another inode, an edit in place as another size or
// modification time, so one differing field is enough to reload.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool MakeDirs(const std::string& dir) {
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    partial = dir.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool ReadAll(const std::string& path, std::string* out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  ssize_t n;
  out->clear();
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
  ::close(fd);
  return n == 0;
}

// Writes a temporary file beside the target and renames it, so a reader sees the old content or
// the new, not a mixture. The same folder keeps the rename within one file system. Pid and counter
// keep names apart, as in HKCU.reg.tmp.1234.1.
bool WriteAtomically(const std::string& path, const std::string& content) {
  static unsigned counter = 0;
  const std::string tmp =
      path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // fsync() comes before rename(), so that after a crash the final name does not lead to content
  // that had not reached the disk.
  if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (!store_file::SyncFolderOf(path)) {
    platform::Log(LogLevel::kWarn, "registry: cannot sync the folder of " + path + ": " +
                                       std::strerror(errno));
  }
  // Writers killed between creating their temporary file and renaming it left it behind.
  store_file::RemoveOrphanedTemps(path, ".tmp.", '.');
  return true;
}

std::string HivePath(const std::string& hive) { return HiveDir() + "/" + hive + ".reg"; }

Key& Reload(Hive& h, const std::string& path, bool force) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // With the file gone, the tree loaded from it is dropped. force also drops a tree that was
    // never on disk, such as a first change whose write failed.
    if (h.present || force) h.root = std::make_unique<Key>();
    h.present = false;
    return *h.root;
  }
  if (!force && h.present && SameFile(st, h.seen)) return *h.root;
  std::string text;
  if (!ReadAll(path, &text)) {
    platform::Log(LogLevel::kWarn, "registry: cannot read " + path + ": " + std::strerror(errno));
    return *h.root;
  }
  int bad = 0;
  h.root = ParseHive(text, &bad);
  h.present = true;
  // st was taken before the read, so a file replaced in between differs at the next check and is
  // loaded again.
  h.seen = st;
  if (bad > 0)
    platform::Log(LogLevel::kWarn,
                  "registry: skipped " + std::to_string(bad) + " unreadable lines in " + path);
  return *h.root;
}

}  // namespace

std::mutex& HiveLock() {
  static auto* mu = new std::mutex();
  return *mu;
}

std::string HiveDir() {
  if (const char* dir = std::getenv("QRVL_REGISTRY_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return std::string(xdg) + "/qrvl/registry";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.config/qrvl/registry";
}

Key& LoadHive(const std::string& hive) {
  const std::string path = HivePath(hive);
  return Reload(Hives()[path], path, false);
}

long MutateHive(const std::string& hive, const std::function<long(Key&, bool*)>& fn,
                long write_error) {
  const std::string dir = HiveDir();
  const std::string path = HivePath(hive);
  Hive& h = Hives()[path];
  if (!MakeDirs(dir)) {
    platform::Log(LogLevel::kError, "registry: cannot create " + dir + ": " + std::strerror(errno));
    return write_error;
  }
  // The lock has a file of its own, because rename() swaps the hive's inode and a lock on the hive
  // would stay with the old one.
  int lock_fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0 || ::flock(lock_fd, LOCK_EX) != 0) {
    platform::Log(LogLevel::kError, "registry: cannot lock " + path + ": " + std::strerror(errno));
    if (lock_fd >= 0) ::close(lock_fd);
    return write_error;
  }
  Key& root = Reload(h, path, true);
  bool changed = false;
  long status = fn(root, &changed);
  if (changed) {
    if (WriteAtomically(path, SerializeHive(root))) {
      struct stat st {};
      // Remembers the file just written, so the next LoadHive() need not parse it again.
      if (::stat(path.c_str(), &st) == 0) {
        h.seen = st;
        h.present = true;
      }
    } else {
      platform::Log(LogLevel::kError,
                    "registry: cannot write " + path + ": " + std::strerror(errno));
      Reload(h, path, true);
      status = write_error;
    }
  }
  ::flock(lock_fd, LOCK_UN);
  ::close(lock_fd);
  return status;
}

}  // namespace platform::registry
