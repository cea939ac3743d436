#pragma once
// Small text conversions of the network framework's configuration code.
//
// Thread safety: stateless; callable from any thread.

#include <string>

namespace netfw::util {

// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks). True when `out` is not
// empty, so an empty input reports false.
bool Base64Encode(const std::string& in, std::string& out);

// Two upper-case hexadecimal digits per byte, high half first.
std::string HexEncode(const std::string& in);

// UTF-8 <-> wide text. The input ends at its first zero character; malformed UTF-8 sequences
// become U+FFFD.
std::wstring Utf8ToWstring(const std::string& utf8);
std::string WstringToUtf8(const std::wstring& wide);

// An empty path becomes "\"; a path not ending in '\' or '/' gets a '\' appended.
void AppendPathSeparator(std::wstring& path);

}  // namespace netfw::util
