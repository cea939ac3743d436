// Free space of a file system (statvfs underneath).
// Thread safety: any thread.
#pragma once

#include "win32/types.h"

typedef union _ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

// Any of the three outputs may be null. "Available to the caller" is what an unprivileged
// user may still write (f_bavail); "total free" includes the blocks kept for root. A path that
// does not exist fails with ERROR_PATH_NOT_FOUND.
BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                PULARGE_INTEGER lpTotalNumberOfBytes,
                                PULARGE_INTEGER lpTotalNumberOfFreeBytes);
