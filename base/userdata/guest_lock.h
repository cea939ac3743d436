#pragma once
// A named lock shared between processes, saying "this account is logged in on this computer".
// One lock file per name under $XDG_RUNTIME_DIR/qrvl/ (or /tmp/qrvl-<uid>/), mode 0700 folder.
// Every holder keeps a shared lock on byte 0 of the file, so the name "exists" while any
// process holds it, and a crash releases it. Creation is serialised by a short exclusive lock
// on byte 2, so of two processes racing for a free name exactly one sees it as new.
// Thread safety: one object per thread; different objects may be used from different threads.
#include <string>

class GuestLock {
 public:
  GuestLock() = default;
  ~GuestLock() { Release(); }
  GuestLock(const GuestLock&) = delete;
  GuestLock& operator=(const GuestLock&) = delete;

  // Opens and holds the lock |name| (releasing one held before). Returns false when the lock
  // could not be made at all; |*already_existed| tells whether another holder had it.
  bool Create(const std::wstring& name, bool* already_existed);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
