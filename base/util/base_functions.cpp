/*
 * Wraps file reading, folder creation, path splitting, integer formatting and lock set-up in small
 * helpers. Paths are split as wide text, with drive prefixes and leading double separators
 * respected, and are converted by ToNativePath just before a system call. CreateDirectoryTree
 * climbs with ParentDirectory until it meets something that exists, then creates the folders on
 * the way back down.
 */
#include "base/util/base_functions.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "base/util/native_path.h"

namespace {

bool IsSep(wchar_t c) { return c == L'\\' || c == L'/'; }

bool HasDrive(const std::wstring& p) {
  return p.size() >= 2 && p[1] == L':' &&
         ((p[0] >= L'a' && p[0] <= L'z') || (p[0] >= L'A' && p[0] <= L'Z'));
}

// Strips trailing separators, keeping the one right after a drive prefix or at the start, and
// both of two leading separators.
void StripTrailing(std::wstring& p) {
  size_t start = HasDrive(p) ? 2 : 0;
  // The length that must survive. For "C:\" it is 3, so the root separator stays; for "C:\a\" it
  // is also 3, and the loop stops at "C:\a" because the last character is no separator.
  size_t keep = start;
  if (p.size() > start && IsSep(p[start])) {
    keep = start + 1;
    if (p.size() > start + 1 && IsSep(p[start + 1])) keep = start + 2;
  }
  while (p.size() > keep && IsSep(p.back())) p.pop_back();
}

}  // namespace

FILE* OpenFileShared(const std::wstring& path, const char* mode) {
  if (!mode) return nullptr;
  return std::fopen(ToNativePath(path).c_str(), mode);
}

bool ReadWholeFile(const std::wstring& path, std::string* output) {
  FILE* f = OpenFileShared(path, "rb");
  if (!f) return false;
  char block[65536];
  for (;;) {
    size_t n = std::fread(block, 1, sizeof(block), f);
    if (n == 0) break;
    if (output) output->append(block, n);
  }
  std::fclose(f);
  return true;
}

std::string FormatInt64(int64_t value) {
  // Negating in unsigned arithmetic avoids the signed overflow of the lowest value: 0 - 2^63 wraps
  // to 2^63, its correct magnitude.
  uint64_t u = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[24];
  size_t n = 0;
  // Digits come out lowest first and are copied back in reverse. The loop runs at least once, so 0
  // gives "0".
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  std::string out;
  if (value < 0) out.push_back('-');
  while (n) out.push_back(digits[--n]);
  return out;
}

bool IsDirectory(const std::wstring& path) {
  struct stat st;
  return !path.empty() && ::stat(ToNativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::wstring ParentDirectory(const std::wstring& path) {
  std::wstring p = path;
  StripTrailing(p);
  const size_t start = HasDrive(p) ? 2 : 0;
  size_t last = std::wstring::npos;
  // Stops at the drive prefix, so the colon and letter are not searched.
  for (size_t i = p.size(); i > start; --i) {
    if (IsSep(p[i - 1])) {
      last = i - 1;
      break;
    }
  }
  std::wstring out;
  // Without a separator, "C:name" gives "C:", and "name" gives an empty text that becomes "."
  // below.
  if (last == std::wstring::npos) {
    out = start ? p.substr(0, 2) : std::wstring();
  } else if (last == start) {
    // The separator found is the root itself and must be kept: in "C:\a" both last and start are
    // 2, so three characters remain.
    out = p.substr(0, start + 1);
  } else if (last == start + 1 && IsSep(p[start])) {
    out = p.substr(0, start + 2);
  } else {
    out = p.substr(0, last);
  }
  // Removes what a doubled separator leaves behind: "a\\b" is first cut to "a\" and then becomes
  // "a".
  StripTrailing(out);
  if (out.empty()) out = L".";
  return out;
}

bool CreateDirectoryTree(const std::wstring& path) {
  if (path.empty()) return false;
  struct stat st;
  const std::string native = ToNativePath(path);
  if (::stat(native.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::wstring parent = ParentDirectory(path);
  // A root or "." is its own parent; without this test the recursion would not end.
  if (parent == path) return false;
  if (!CreateDirectoryTree(parent)) return false;
  if (::mkdir(native.c_str(), 0755) == 0) return true;
  // Another thread or process may have created the entry since the stat above, which is a success
  // if it is a folder.
  return errno == EEXIST && IsDirectory(path);
}

void InitSpinLock(CRITICAL_SECTION* section) { InitializeCriticalSectionAndSpinCount(section, 2000); }
