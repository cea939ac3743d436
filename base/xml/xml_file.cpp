/*
 * Both directions hold the complete file in memory and convert between bytes and wide characters
 * in one step, so no character is split at a read-buffer boundary. Reading clears the output first
 * and assigns it only after the last byte arrived, so an error midway leaves no partial text.
 * Failures return false with the errno text in the status, if the caller passed one.
 */
#include "base/xml/xml_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "win32/winbase.h"

#include "base/files/atomic_file.h"
#include "base/text/encoding.h"

namespace {

std::string NativePath(const std::wstring& path) {
  std::wstring p = path;
  for (auto& c : p) {
    if (c == L'\\') c = L'/';
  }
  return WideToUtf8(p);
}

// Length of |text| counted in UTF-16 units, as the status lines report it.
size_t Utf16Units(const std::wstring& text) {
  // A character above 0xFFFF takes a surrogate pair in UTF-16, so "a" followed by U+1F600 counts
  // as 3.
  size_t n = 0;
  for (wchar_t c : text) n += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
  return n;
}

void SetErrno(std::wstring* status, int err) {
  if (status) *status = Utf8ToWide(std::string(std::strerror(err)));
}

}  // namespace

bool ReadTextFileUtf8(const std::wstring& path, std::wstring* text, std::wstring* status,
                      int32_t* /*flags*/) {
  text->clear();
  FILE* f = std::fopen(NativePath(path).c_str(), "rb");
  if (f == nullptr) {
    SetErrno(status, errno);
    return false;
  }
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  // Saved before fclose, which may set errno itself and hide why the read failed.
  const int err = errno;
  std::fclose(f);
  if (failed) {
    SetErrno(status, err);
    return false;
  }
  *text = CodePageToWide(bytes, CP_UTF8);
  if (status) {
    *status = std::to_wstring(bytes.size()) + L" bytes to " + std::to_wstring(Utf16Units(*text)) +
              L" wide chars";
  }
  return true;
}

bool WriteTextFileUtf8(const std::wstring& path, const std::wstring& text, std::wstring* status,
                       int32_t* /*flags*/, mode_t mode) {
  const std::string bytes = WideToCodePage(text, CP_UTF8);
  int err = 0;
  if (!WriteFileBytesAtomic(path, bytes.data(), bytes.size(), &err, mode)) {
    SetErrno(status, err);
    return false;
  }
  if (status) {
    *status = std::to_wstring(Utf16Units(text)) + L" wide chars to " +
              std::to_wstring(bytes.size()) + L" bytes";
  }
  return true;
}
