// The release's file list (md5.txt) and the checks of files against it.
//
// md5.txt is GBK text, CR LF lines (blank ones skipped): 32 hex digits (the MD5 as its four state words A to D,
// each written as the word's value), TAB, 16 hex digits (the size, high half then low half),
// TAB, the path below the installation ("\bin\QRVLSearch.exe"). A line without TAB is a path
// only (size 0: always current).
//
// A list is only taken whole: a single path that could reach outside the installation or the
// cache (".." and "." pieces, empty pieces, a drive or root prefix, NUL or control characters,
// a folder on the way that is a link) refuses the entire list, so nothing of it is fetched or
// moved.
//
// Thread safety: the functions that take a lock hold it for their whole work; the others are
// plain functions.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace update {

enum FileStatus : int {
  kFileCurrent = 0,  // the installed copy matches, or the size is 0
  kFileReady = 1,    // a verified copy is in the cache
  kFileMissing = 2,  // must be fetched
};

struct UpdateFileEntry {
  uint32_t md5[4] = {0, 0, 0, 0};  // state words A to D
  uint64_t size = 0;
  std::wstring path;  // as listed, backslash separated, starting with a backslash
  int status = kFileMissing;
};
using UpdateFileList = std::vector<UpdateFileEntry>;

// Reads md5.txt's bytes into `list` (replacing it). False when the text has no entry. A path
// that is not safe (IsSafeListPath) empties the list, returns false and names the path in
// `refused` (when given).
bool ParseMd5Text(const std::string& bytes, UpdateFileList* list, std::wstring* refused = nullptr);
// The same for the file at `path` (UTF-8 or wide native path), under `lock`. A missing or
// unreadable file has no entry.
bool ParseMd5List(const std::wstring& path, UpdateFileList* list, std::mutex& lock, std::wstring* refused = nullptr);

// Whether a listed path stays inside the folder it is appended to, by its text alone.
bool IsSafeListPath(const std::wstring& path);
// Whether no folder on the way from `root` to `root` + `path` (the folders that exist) is a
// link; `root` itself may be one.
bool HasNoLinkedFolder(const std::wstring& root, const std::wstring& path);
// `root` + `path` as a native path (backslashes become '/').
std::string JoinListPath(const std::wstring& root, const std::wstring& path);

// Removes the first entry whose path ends with `exe_name` (exact case); nothing when it is empty.
void DropOtherExecutable(UpdateFileList* list, const std::wstring& exe_name);

// The MD5 of the regular file at `native_path` as state words (64 KiB reads; a link is not
// followed) and its size; false when it cannot be read.
bool FileMd5Words(const std::string& native_path, uint32_t words[4], uint64_t* size);
// Whether the file has the entry's size and MD5.
bool FileMatches(const std::string& native_path, const UpdateFileEntry& entry);

// kFileCurrent when the installed copy matches, else kFileReady when the cached one does,
// else kFileMissing.
int ClassifyFile(const std::string& installed, const std::string& cached, const UpdateFileEntry& entry);
// Classifies every entry (size 0: current); returns the number that must be fetched.
int CompareFileList(const std::wstring& install_dir, const std::wstring& cache_dir, UpdateFileList* list,
                    std::mutex& lock);
// Whether every entry but a listed md5.txt is current or ready.
bool AllFilesFetched(const UpdateFileList& list, std::mutex& lock);

}  // namespace update
