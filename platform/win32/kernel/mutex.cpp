// Mutexes, unnamed in-process and named over lock files (see win32/mutex.h).
#include "win32/mutex.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include "platform/log_sink.h"
#include "win32/errors.h"
#include "win32/sync.h"
#include "win32/threads.h"

namespace {

using platform::kernel::WaitStateMutex;

bool FileLock(int fd, short type, off_t byte, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  int rc;
  do {
    rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// One mutex; a named one also holds its lock file open.
// Thread safety: owner state is guarded by WaitStateMutex().
class MutexObject : public platform::kernel::KernelObject, public platform::kernel::Waitable {
 public:
  explicit MutexObject(int fd) : fd_(fd) {}
  ~MutexObject() override {
    if (fd_ >= 0) ::close(fd_);  // drops both file locks
  }
  platform::kernel::Waitable* AsWaitable() override { return this; }

  bool IsSignaledLocked(DWORD thread_id) override {
    if (owner_ == thread_id && count_ > 0) return true;
    if (count_ > 0) return false;
    if (fd_ < 0) return true;
    if (!file_locked_) file_locked_ = FileLock(fd_, F_WRLCK, 1, false);
    return file_locked_;
  }
  bool AcquireLocked(DWORD thread_id) override {
    owner_ = thread_id;
    ++count_;
    return false;
  }
  // Another process may release the file lock without telling us.
  DWORD PollIntervalMs() const override { return fd_ >= 0 ? 20 : INFINITE; }

  // Takes ownership at creation. Requires the wait lock.
  bool TakeInitialLocked(DWORD thread_id) {
    if (!IsSignaledLocked(thread_id)) return false;
    AcquireLocked(thread_id);
    return true;
  }
  bool Release(DWORD thread_id) {
    std::lock_guard<std::mutex> lock(WaitStateMutex());
    if (count_ == 0 || owner_ != thread_id) return false;
    if (--count_ == 0) {
      owner_ = 0;
      if (fd_ >= 0 && file_locked_) {
        FileLock(fd_, F_UNLCK, 1, false);
        file_locked_ = false;
      }
      NotifyWaitersLocked();
    }
    return true;
  }

 private:
  const int fd_;
  bool file_locked_ = false;
  DWORD owner_ = 0;
  int count_ = 0;
};

// Named mutexes of this process, so that a second CreateMutexW names the same object.
std::mutex& NamesMutex() {
  static auto* mu = new std::mutex();
  return *mu;
}
std::map<std::wstring, std::weak_ptr<MutexObject>>& Names() {
  static auto* names = new std::map<std::wstring, std::weak_ptr<MutexObject>>();
  return *names;
}

// Opens the lock file and joins the holders. *existed tells whether another process held it.
std::shared_ptr<MutexObject> OpenNamed(const std::wstring& name, bool create, bool* existed) {
  const std::string dir = platform::kernel::RuntimeDir();
  if (dir.empty()) return nullptr;
  const std::string path = dir + "/" + platform::kernel::ObjectFileName(name) + ".mutex";
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
  if (fd < 0) return nullptr;
  // A write lock on byte 0 succeeds only when nobody else holds the name; it is then turned
  // into the read lock every holder keeps.
  *existed = !FileLock(fd, F_WRLCK, 0, false);
  if (!*existed) {
    FileLock(fd, F_RDLCK, 0, false);
  } else if (!FileLock(fd, F_RDLCK, 0, true)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_shared<MutexObject>(fd);
}

}  // namespace

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
  std::shared_ptr<MutexObject> object;
  bool existed = false;
  if (!lpName || !*lpName) {
    object = std::make_shared<MutexObject>(-1);
  } else {
    std::lock_guard<std::mutex> lock(NamesMutex());
    object = Names()[lpName].lock();
    if (object) {
      existed = true;
    } else {
      object = OpenNamed(lpName, true, &existed);
      if (!object) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      Names()[lpName] = object;
    }
  }
  if (bInitialOwner && !existed) {
    std::lock_guard<std::mutex> lock(WaitStateMutex());
    object->TakeInitialLocked(GetCurrentThreadId());
  }
  HANDLE h = platform::kernel::RegisterObject(object);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE WINAPI OpenMutexW(DWORD, BOOL, LPCWSTR lpName) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(NamesMutex());
  std::shared_ptr<MutexObject> object = Names()[lpName].lock();
  if (!object) {
    bool existed = false;
    object = OpenNamed(lpName, false, &existed);
    if (object && !existed) object.reset();  // a leftover file that nobody holds
    if (!object) {
      Names().erase(lpName);
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    Names()[lpName] = object;
  }
  return platform::kernel::RegisterObject(object);
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  auto object = platform::kernel::LookupObjectAs<MutexObject>(hMutex);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!object->Release(GetCurrentThreadId())) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
