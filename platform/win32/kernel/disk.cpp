/*
 * Answers the Win32 disk space query by running statvfs on the directory and turning its block
 * counts into bytes.
 */
#include "win32/disk.h"

#include <sys/statvfs.h>

#include "platform/utf8.h"
#include "win32/errors.h"

BOOL WINAPI GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                PULARGE_INTEGER lpTotalNumberOfBytes,
                                PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
  std::string path = lpDirectoryName ? platform::kernel_text::ToUtf8(lpDirectoryName) : ".";
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty()) path = ".";
  struct statvfs st {};
  if (::statvfs(path.c_str(), &st) != 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // The block counts are in f_frsize units, with f_bsize standing in when that is zero. A unit of
  // 4096 and 1000 available blocks give 4096000 bytes.
  const ULONGLONG unit = st.f_frsize ? st.f_frsize : st.f_bsize;
  if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = unit * st.f_bavail;
  if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = unit * st.f_blocks;
  if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = unit * st.f_bfree;
  return TRUE;
}
