// The profile functions over IniFile (see win32/profile.h).
#include "win32/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/log_sink.h"
#include "profile_file.h"
#include "registry_utf8.h"
#include "store_file.h"

using platform::profile::IniFile;

namespace {

std::string NativePath(LPCWSTR name) {
  std::string path = platform::kernel_text::ToUtf8(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Reads from the descriptor's current position to end of file. On failure out keeps the part read
// so far, so a caller that will write the data back must check the result.
bool ReadFd(int fd, std::string* out) {
  char buf[65536];
  ssize_t n;
  out->clear();
  while ((n = ::read(fd, buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out->append(buf, static_cast<size_t>(n));
  }
  return true;
}

// The file's current content; a missing or unreadable file reads as empty.
IniFile Load(const std::string& path) {
  std::string bytes;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ReadFd(fd, &bytes);
    ::close(fd);
  }
  return IniFile::Parse(bytes);
}

// Writes bytes to a new file beside path, ready to be renamed over it. On failure after creation
// the file is removed; on success the caller owns it and must rename or delete it.
bool WriteTemp(const std::string& path, const std::string& bytes, mode_t mode, std::string* tmp) {
  // Together with the pid this keeps names apart between threads and between processes; O_EXCL
  // below refuses a name that already exists.
  static std::atomic<unsigned> counter{0};
  *tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
  int fd = ::open(tmp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The file is created with 0600 and gets the wanted mode here, since the mode given to open is
  // reduced by the umask while fchmod is not.
  bool ok = ::fchmod(fd, mode) == 0;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    // write may take only part of the data, so the loop continues from done.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name
  // pointing at incomplete content.
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) ::unlink(tmp->c_str());
  return ok;
}

// Runs `edit` on the file's content under an exclusive flock of the file itself and, when
// it changed something, replaces the file atomically. The lock is taken on the inode that is
// still at `path` (a writer that waited on a replaced inode tries again).
bool Rewrite(const std::string& path, const std::function<bool(IniFile&)>& edit) {
  // Each pass that finds the file replaced starts again with the new one; after 100 such passes
  // the call gives up and returns false.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      // This trial run only decides whether a file is needed. The edit runs again below on the
      // content read under the lock, since another writer may have filled the file meanwhile, so
      // an edit must tolerate being called more than once.
      IniFile empty = IniFile::Parse(std::string());
      if (!edit(empty)) return true;  // nothing to write into a file that does not exist
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
      platform::Log(platform::LogLevel::kWarn,
                    "profile: cannot open " + path + ": " + std::strerror(errno));
      return false;
    }
    struct stat held {}, now {};
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &held) != 0) {
      ::close(fd);
      return false;
    }
    // The inode and device tell whether path still names the locked file. Editing a replaced inode
    // would start from old content and overwrite the other writer's change.
    if (::stat(path.c_str(), &now) != 0 || now.st_ino != held.st_ino ||
        now.st_dev != held.st_dev) {
      ::close(fd);  // replaced while we waited: lock the new file
      continue;
    }
    std::string bytes;
    // After a failed read nothing is edited, so a partial read cannot replace the full file.
    bool ok = ReadFd(fd, &bytes);
    if (ok) {
      IniFile file = IniFile::Parse(bytes);
      // An edit that returns false leaves the file alone and still counts as success.
      if (edit(file)) {
        std::string tmp;
        // The new file takes over the permission bits of the old one. The lock stays held until
        // after the rename, so writers waiting on it wake to find a different inode and retry.
        ok = WriteTemp(path, file.Serialize(), held.st_mode & 07777, &tmp) &&
             ::rename(tmp.c_str(), path.c_str()) == 0;
        if (!ok) {
          ::unlink(tmp.c_str());
          platform::Log(platform::LogLevel::kWarn,
                        "profile: cannot write " + path + ": " + std::strerror(errno));
        } else {
          // The rename has already taken effect here, so a failed folder sync is logged but does
          // not fail the call.
          if (!platform::store_file::SyncFolderOf(path)) {
            platform::Log(platform::LogLevel::kWarn, "profile: cannot sync the folder of " +
                                                         path + ": " + std::strerror(errno));
          }
          // Writers killed between creating their temporary file and renaming it left it.
          platform::store_file::RemoveOrphanedTemps(path, ".tmp", '_');
        }
      }
    }
    ::close(fd);
    return ok;
  }
  return false;
}

// Copies a double-NUL-terminated list the way Windows cuts it: when it does not fit, the
// buffer ends in two NULs and the result is nSize - 2.
DWORD CopyList(const std::vector<std::wstring>& items, LPWSTR out, DWORD size) {
  // Each item brings its own NUL and the list needs one more: "ab" and "c" make 5 characters and
  // fit in a size of 6, with 5 returned.
  std::wstring all;
  for (const std::wstring& s : items) all += s + L'\0';
  if (size < 2) {
    if (size == 1) out[0] = L'\0';
    return 0;
  }
  if (all.size() + 1 <= size) {
    std::memcpy(out, all.data(), all.size() * sizeof(wchar_t));
    out[all.size()] = L'\0';
    // An empty list has no item NUL, so the second one is written here; size is at least 2 at this
    // point.
    if (all.empty()) out[1] = L'\0';
    return static_cast<DWORD>(all.size());
  }
  // With "ab" and "c" in a size of 5, the first 3 characters are copied, two NULs follow and 3 is
  // returned.
  std::memcpy(out, all.data(), (size - 2) * sizeof(wchar_t));
  out[size - 2] = L'\0';
  out[size - 1] = L'\0';
  return size - 2;
}

DWORD CopyString(const std::wstring& s, LPWSTR out, DWORD size) {
  // Needs size of at least 1, as size - 1 would wrap at 0; the caller has already returned in that
  // case. "hello" in a size of 4 becomes "hel" and returns 3.
  const size_t n = std::min<size_t>(s.size(), size - 1);
  std::memcpy(out, s.data(), n * sizeof(wchar_t));
  out[n] = L'\0';
  return static_cast<DWORD>(n);
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  if (!lpFileName) {
    lpReturnedString[0] = L'\0';
    return 0;
  }
  const IniFile file = Load(NativePath(lpFileName));
  // A null section asks for the section names, even when a key is given; a null key asks for the
  // keys of the section.
  if (!lpAppName) return CopyList(file.SectionNames(), lpReturnedString, nSize);
  if (!lpKeyName) {
    std::vector<std::wstring> keys;
    file.Keys(lpAppName, &keys);
    return CopyList(keys, lpReturnedString, nSize);
  }
  std::wstring value;
  // A key that is present but empty returns its empty value, not the default.
  if (!file.Get(lpAppName, lpKeyName, &value)) {
    value = lpDefault ? lpDefault : L"";
    while (!value.empty() && value.back() == L' ') value.pop_back();
  }
  return CopyString(value, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                           LPCWSTR lpFileName) {
  if (!lpAppName || !lpKeyName || !lpFileName) return static_cast<UINT>(nDefault);
  std::wstring value;
  // Unlike the string function, an empty value counts as missing here and gives the default.
  if (!Load(NativePath(lpFileName)).Get(lpAppName, lpKeyName, &value) || value.empty())
    return static_cast<UINT>(nDefault);
  // Leading sign, then decimal digits or "0x" and hex digits; reading stops at the first
  // other character, and a value without digits reads as 0.
  size_t i = 0;
  bool negative = false;
  // The sign is consumed in either case, but only a minus sets the flag.
  if (i < value.size() && (value[i] == L'-' || value[i] == L'+')) negative = value[i++] == L'-';
  uint32_t base = 10;
  if (i + 1 < value.size() && value[i] == L'0' && (value[i + 1] == L'x' || value[i + 1] == L'X')) {
    base = 16;
    i += 2;
  }
  uint32_t result = 0;
  for (; i < value.size(); ++i) {
    wchar_t c = value[i];
    uint32_t d;
    if (c >= L'0' && c <= L'9') d = static_cast<uint32_t>(c - L'0');
    else if (base == 16 && c >= L'a' && c <= L'f') d = static_cast<uint32_t>(c - L'a' + 10);
    else if (base == 16 && c >= L'A' && c <= L'F') d = static_cast<uint32_t>(c - L'A' + 10);
    else break;
    // "0x1F" gives 1 * 16 + 15 = 31, and "12ab" stops at 12. Larger numbers wrap modulo 2^32.
    result = result * base + d;
  }
  // Unsigned negation gives the two's complement pattern, so "-5" returns 4294967291, which reads
  // as -5 in an INT.
  return negative ? 0u - result : result;
}

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                LPCWSTR lpFileName) {
  if (!lpAppName || !lpFileName) return FALSE;
  const std::wstring section = lpAppName;
  // A null key deletes the section, a null string deletes the key, and other calls set the value.
  // Deleting something absent returns false from the edit, so the file is not rewritten and the
  // function still returns TRUE.
  return Rewrite(NativePath(lpFileName), [&](IniFile& file) {
           if (!lpKeyName) {
             std::vector<std::wstring> keys;
             // Keys is called for its result, which tells whether the section exists; a section
             // without keys still counts.
             if (!file.Keys(section, &keys)) return false;
             file.DeleteSection(section);
             return true;
           }
           std::wstring old;
           const bool present = file.Get(section, lpKeyName, &old);
           if (!lpString) {
             if (!present) return false;
             file.DeleteKey(section, lpKeyName);
             return true;
           }
           file.Set(section, lpKeyName, lpString);
           return true;
         })
             ? TRUE
             : FALSE;
}

DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                LPCWSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  std::vector<std::wstring> entries;
  // With a null section or file name the list stays empty, and CopyList still terminates the
  // buffer.
  if (lpAppName && lpFileName) Load(NativePath(lpFileName)).Entries(lpAppName, &entries);
  return CopyList(entries, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName) {
  if (!lpszReturnBuffer || nSize == 0) return 0;
  std::vector<std::wstring> names;
  if (lpFileName) names = Load(NativePath(lpFileName)).SectionNames();
  return CopyList(names, lpszReturnBuffer, nSize);
}
