/*
 * Converts paths between the program's wide form and the UTF-8 form the file system takes.
 */
#include "base/util/native_path.h"

#include "base/text/encoding.h"

std::string ToNativePath(const std::wstring& path) {
  std::string out = WideToUtf8(path);
  // Replacing after the conversion is sound: UTF-8 bytes of non-ASCII characters are 0x80 or
  // above, so none equals a backslash.
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

// Separators stay as they are, since program paths accept "/" too.
std::wstring FromNativePath(const std::string& path) { return Utf8ToWide(path); }
