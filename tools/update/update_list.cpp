#include "tools/update/update_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwctype>
#include <memory>

#include "base/text/encoding.h"
#include "base/util/md5.h"

namespace update {

namespace {

constexpr size_t kHashBlock = 64u << 10;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

std::wstring Trim(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// One field of at most eight hex digits; false (the field and those after it stay 0) when
// none is there.
bool ScanHex(const std::wstring& text, size_t* at, uint32_t* value) {
  uint32_t v = 0;
  size_t n = 0;
  while (n < 8 && *at < text.size() && HexValue(text[*at]) >= 0) {
    v = (v << 4) | static_cast<uint32_t>(HexValue(text[*at]));
    ++*at;
    ++n;
  }
  if (n == 0) return false;
  *value = v;
  return true;
}

void SkipBlanks(const std::wstring& text, size_t* at) {
  while (*at < text.size() && IsBlank(text[*at])) ++*at;
}

void ScanNumbers(const std::wstring& text, UpdateFileEntry* entry) {
  size_t at = 0;
  for (uint32_t& word : entry->md5)
    if (!ScanHex(text, &at, &word)) return;
  SkipBlanks(text, &at);
  uint32_t high = 0, low = 0;
  if (!ScanHex(text, &at, &high)) return;
  entry->size = static_cast<uint64_t>(high) << 32;
  if (!ScanHex(text, &at, &low)) return;
  entry->size |= low;
}

std::string NativeOf(const std::wstring& path) {
  std::string p = WideToUtf8(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

}  // namespace

bool IsSafeListPath(const std::wstring& path) {
  // The listed form is "\piece\piece": one leading backslash, then non-empty pieces.
  if (path.size() < 2 || path[0] != L'\\') return false;
  size_t start = 1;
  for (;;) {
    const size_t end = path.find_first_of(L"\\/", start);
    const std::wstring piece = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (piece.empty() || piece == L"." || piece == L"..") return false;
    for (wchar_t c : piece)
      if (c < 0x20 || c == 0x7F || c == L':') return false;  // ':' would be a drive or a stream
    if (end == std::wstring::npos) return true;
    start = end + 1;
  }
}

std::string JoinListPath(const std::wstring& root, const std::wstring& path) { return NativeOf(root + path); }

bool HasNoLinkedFolder(const std::wstring& root, const std::wstring& path) {
  const std::string base = NativeOf(root);
  const std::string rel = NativeOf(path);
  // Every folder between the root and the file; the file itself is never opened through a link.
  for (size_t slash = rel.find('/', 1); slash != std::string::npos; slash = rel.find('/', slash + 1)) {
    struct stat st {};
    const std::string folder = base + rel.substr(0, slash);
    if (::lstat(folder.c_str(), &st) != 0) return true;  // not there yet: made as a real folder
    if (!S_ISDIR(st.st_mode)) return false;
  }
  return true;
}

namespace {

// One line as wide text; a NUL stays in it (the conversion alone would end the text there), so
// the path check sees it.
std::wstring LineText(const std::string& bytes) {
  std::wstring text;
  size_t start = 0;
  for (;;) {
    const size_t nul = bytes.find('\0', start);
    text += AnsiToWide(bytes.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
    if (nul == std::string::npos) return text;
    text += L'\0';
    start = nul + 1;
  }
}

}  // namespace

bool ParseMd5Text(const std::string& bytes, UpdateFileList* list, std::wstring* refused) {
  list->clear();
  // Lines are split on the bytes: no GBK trail byte is a CR or an LF.
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::wstring line = LineText(bytes.substr(start, end - start));
    start = end + 2;
    if (Trim(line).empty()) continue;
    UpdateFileEntry entry;
    const size_t tab = line.rfind(L'\t');
    if (tab == std::wstring::npos) {
      entry.path = Trim(line);
    } else {
      ScanNumbers(line.substr(0, tab + 1), &entry);
      entry.path = Trim(line.substr(tab + 1));
    }
    if (entry.path.empty()) continue;
    if (!IsSafeListPath(entry.path)) {
      if (refused) *refused = entry.path;
      list->clear();
      return false;
    }
    list->push_back(std::move(entry));
  }
  return !list->empty();
}

bool ParseMd5List(const std::wstring& path, UpdateFileList* list, std::mutex& lock, std::wstring* refused) {
  std::lock_guard<std::mutex> hold(lock);
  std::string bytes;
  const int fd = ::open(NativeOf(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    char buffer[8192];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof(buffer))) > 0) bytes.append(buffer, static_cast<size_t>(n));
    ::close(fd);
  }
  return ParseMd5Text(bytes, list, refused);
}

void DropOtherExecutable(UpdateFileList* list, const std::wstring& exe_name) {
  if (exe_name.empty()) return;
  for (auto it = list->begin(); it != list->end(); ++it) {
    const std::wstring& p = it->path;
    if (p.size() >= exe_name.size() && p.compare(p.size() - exe_name.size(), exe_name.size(), exe_name) == 0) {
      list->erase(it);
      return;
    }
  }
}

namespace {

// The MD5 and length of the open regular file |fd|, read to its end; closes |fd|. |expected_size|,
// when given, refuses a file of another length before any byte is read.
bool HashOpenFile(int fd, const uint64_t* expected_size, uint32_t words[4], uint64_t* size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (expected_size && static_cast<uint64_t>(st.st_size) != *expected_size)) {
    ::close(fd);
    return false;
  }
  Md5Context md5;
  std::unique_ptr<char[]> buffer(new char[kHashBlock]);
  uint64_t total = 0;
  ssize_t n;
  while ((n = ::read(fd, buffer.get(), kHashBlock)) > 0) {
    md5.Update(buffer.get(), static_cast<size_t>(n));
    total += static_cast<uint64_t>(n);
  }
  ::close(fd);
  if (n < 0) return false;
  md5.Finalize();
  const uint8_t* d = md5.digest();
  for (int w = 0; w < 4; ++w)
    words[w] = static_cast<uint32_t>(d[4 * w]) | static_cast<uint32_t>(d[4 * w + 1]) << 8 |
               static_cast<uint32_t>(d[4 * w + 2]) << 16 | static_cast<uint32_t>(d[4 * w + 3]) << 24;
  *size = total;
  return true;
}

// Never through a link at the file itself.
int OpenToHash(const std::string& native_path) { return ::open(native_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); }

}  // namespace

bool FileMd5Words(const std::string& native_path, uint32_t words[4], uint64_t* size) {
  const int fd = OpenToHash(native_path);
  return fd >= 0 && HashOpenFile(fd, nullptr, words, size);
}

bool FileMatches(const std::string& native_path, const UpdateFileEntry& entry) {
  // One open and its fstat answer for the file's kind and size: a file of another length is not
  // read at all, and a list of thousands of files pays one path walk each.
  const int fd = OpenToHash(native_path);
  uint32_t words[4];
  uint64_t size = 0;
  return fd >= 0 && HashOpenFile(fd, &entry.size, words, &size) && size == entry.size &&
         words[0] == entry.md5[0] && words[1] == entry.md5[1] && words[2] == entry.md5[2] && words[3] == entry.md5[3];
}

int ClassifyFile(const std::string& installed, const std::string& cached, const UpdateFileEntry& entry) {
  if (FileMatches(installed, entry)) return kFileCurrent;
  if (FileMatches(cached, entry)) return kFileReady;
  return kFileMissing;
}

int CompareFileList(const std::wstring& install_dir, const std::wstring& cache_dir, UpdateFileList* list,
                    std::mutex& lock) {
  std::lock_guard<std::mutex> hold(lock);
  int missing = 0;
  for (UpdateFileEntry& e : *list) {
    e.status = e.size == 0 ? kFileCurrent
                           : ClassifyFile(JoinListPath(install_dir, e.path), JoinListPath(cache_dir, e.path), e);
    if (e.status == kFileMissing) ++missing;
  }
  return missing;
}

bool AllFilesFetched(const UpdateFileList& list, std::mutex& lock) {
  std::lock_guard<std::mutex> hold(lock);
  for (const UpdateFileEntry& e : list)
    if (e.path.find(L"md5.txt") == std::wstring::npos && e.status == kFileMissing) return false;
  return true;
}

}  // namespace update
