/*
 * Offers scans, copies and deletions within a folder, removal of whole trees, and reading and
 * hashing of files, all on POSIX calls. Wide paths pass through ToNativePath on their way to the
 * system, and names found on disk come back through Utf8ToWide. The scans give ForEachEntry a
 * callback and join folder and name as plain text, which is why the folder must end in a
 * separator. Failures show as a false or empty result, or pass silently where a function returns
 * nothing.
 */
#include "base/files/file_ops.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "base/text/encoding.h"
#include "base/util/base_functions.h"
#include "base/util/md5.h"
#include "base/util/native_path.h"

namespace {

// Calls visit(name, is_plain_file) for each entry of the folder but "." and "..".
bool ForEachEntry(const std::string& folder, const std::function<void(const std::string&, bool)>& visit) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  // The whole listing is collected and the folder closed before the first visit, so a callback may
  // create or delete files there. CopyFilesNotContaining could otherwise come across the copies it
  // has just made.
  std::vector<std::pair<std::string, bool>> entries;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    std::string full = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name;
    // stat follows links, so a link to a plain file counts as a plain file.
    bool plain = ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    entries.emplace_back(name, plain);
  }
  ::closedir(dir);
  for (const auto& e : entries) visit(e.first, e.second);
  return true;
}

// True for folders as well as files. A link whose target is gone counts as absent, because stat
// follows it.
bool Exists(const std::wstring& path) {
  struct stat st;
  return ::stat(ToNativePath(path).c_str(), &st) == 0;
}

// Empties the folder before removing it, since rmdir takes only an empty one. The names are
// gathered and the handle closed before going deeper, so a deep tree does not hold a handle open
// per level. An entry that cannot be removed does not stop the others.
void DeleteTree(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    std::string path = folder + "/" + name;
    struct stat st;
    // lstat looks at the link itself. With stat, a link to a folder would be entered and files
    // outside the tree deleted.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      DeleteTree(path);
    } else {
      ::unlink(path.c_str());  // files and links alike; a link's target stays
    }
  }
  ::rmdir(folder.c_str());
}

}  // namespace

bool CreateEmptyFile(const std::wstring& path, DWORD& error) {
  if (Exists(path)) return true;
  FILE* f = std::fopen(ToNativePath(path).c_str(), "wb");
  if (!f) {
    // ENOENT, here a missing parent folder, is reported as 3 and EACCES as 5; other errno values
    // pass through as they are.
    error = errno == ENOENT ? 3u : errno == EACCES ? 5u : static_cast<DWORD>(errno);
    return false;
  }
  std::fclose(f);
  return true;
}

bool MakeSureDirExists(const wchar_t* path) {
  if (!path) return false;
  if (Exists(path)) return true;
  return CreateDirectoryTree(path);
}

void DeleteFilesInDirExcept(const std::vector<std::wstring>& keep, const wchar_t* folder) {
  if (!folder || !Exists(folder)) return;
  const std::wstring base = folder;
  ForEachEntry(ToNativePath(base), [&](const std::string& name, bool plain) {
    if (!plain) return;
    // Compared as exact text, so keep must spell the folder just as the argument does: for folder
    // "/a/" and file "b" the entry is "/a/b".
    std::wstring full = base + Utf8ToWide(name);
    if (std::find(keep.begin(), keep.end(), full) != keep.end()) return;
    ::unlink(ToNativePath(full).c_str());
  });
}

bool FindFilesContaining(const wchar_t* folder, const std::wstring& pattern, std::vector<std::wstring>& found) {
  // Emptied before the checks, so a refused scan leaves no earlier results behind.
  found.clear();
  if (!folder || !Exists(folder)) return false;
  const std::wstring base = folder;
  ForEachEntry(ToNativePath(base), [&](const std::string& name, bool plain) {
    std::wstring wname = Utf8ToWide(name);
    if (plain && wname.find(pattern) != std::wstring::npos) found.push_back(base + wname);
  });
  return !found.empty();
}

void CopyFilesNotContaining(const std::wstring& folder, const std::wstring& pattern) {
  // A missing folder is created here, and the scan then finds nothing to copy.
  if (!MakeSureDirExists(folder.c_str())) return;
  ForEachEntry(ToNativePath(folder), [&](const std::string& name, bool plain) {
    std::wstring wname = Utf8ToWide(name);
    // The pattern is what keeps earlier copies from being copied again: with "cache_exit_bk",
    // cache_exit_bk.png is passed over while exit_bk.png is copied to that very name.
    if (!plain || wname.find(pattern) != std::wstring::npos) return;
    std::string bytes;
    if (!ReadWholeFile(folder + wname, &bytes)) return;
    FILE* out = std::fopen(ToNativePath(folder + L"cache_" + wname).c_str(), "wb");
    if (!out) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  });
}

void DeleteDirRecursive(const std::wstring& folder) {
  if (folder.empty()) return;
  std::string native = ToNativePath(folder);
  struct stat st;
  // The folder itself must be a real folder: a link named as the folder is not followed.
  if (::lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  DeleteTree(native);
}

// Feeds the digest in blocks of 1024 bytes, so memory use does not grow with the file. An empty
// file gives the digest of no data, not an empty text.
std::string FileMd5Hex(const std::wstring& path) {
  FILE* f = std::fopen(ToNativePath(path).c_str(), "rb");
  if (!f) return std::string();
  Md5Context context;
  unsigned char block[1024];
  for (;;) {
    size_t n = std::fread(block, 1, sizeof(block), f);
    if (n == 0) break;
    context.Update(block, n);
  }
  std::fclose(f);
  context.Finalize();
  return context.HexDigest();
}

bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& out) {
  // Turns a failed allocation, such as resize for a very large file, into false.
  try {
    std::string native = ToNativePath(path);
    if (::access(native.c_str(), F_OK) != 0) return false;
    // A folder opens too, and its "size" would be taken as a byte count to allocate.
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    // ftell gives -1 on failure, which the size check below catches before the value is used as a
    // length.
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
      out.resize(static_cast<size_t>(size));
      // An empty file succeeds without a read. After a short read out keeps its full size, so
      // callers must go by the result and not by the size of out.
      ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
  } catch (...) {
    return false;
  }
}
