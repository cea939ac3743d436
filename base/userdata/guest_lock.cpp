#include "base/userdata/guest_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/text/encoding.h"

namespace {

// The folder must be ours and closed to others (the /tmp fallback could have been made by
// someone else); empty when it is not.
std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string dir = runtime && *runtime ? std::string(runtime) + "/qrvl"
                                        : "/tmp/qrvl-" + std::to_string(getuid());
  ::mkdir(dir.c_str(), 0700);
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 022) != 0) {
    return std::string();
  }
  return dir;
}

// Names come from user input: keep [A-Za-z0-9_.-] and percent-encode every other byte, so a
// name can never leave the lock folder.
std::string FileNameFor(const std::wstring& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : WideToUtf8(name)) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || (c == '.' && !out.empty());
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out.empty() ? "%" : out;
}

bool Lock(int fd, int cmd, short type, off_t start) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd, cmd, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// True when another open file description holds a lock on byte 0.
bool OthersHold(int fd) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

}  // namespace

bool GuestLock::Create(const std::wstring& name, bool* already_existed) {
  Release();
  *already_existed = false;
  const std::string folder = LockFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/" + FileNameFor(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (!Lock(fd, F_OFD_SETLKW, F_WRLCK, 2)) {
    ::close(fd);
    return false;
  }
  *already_existed = OthersHold(fd);
  const bool held = Lock(fd, F_OFD_SETLK, F_RDLCK, 0);
  Lock(fd, F_OFD_SETLK, F_UNLCK, 2);
  if (!held) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void GuestLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the description drops its locks
    fd_ = -1;
  }
}
