// The platform's own UTF-8 <-> wide conversions, for the formats it reads and writes itself
// (registry, INI, paths, pango text, X11 properties, recorder dumps). Invalid input becomes
// U+FFFD; nothing throws. Thread safety: pure functions.
#pragma once

#include <string>

namespace platform::kernel_text {

std::string ToUtf8(const std::wstring& wide);
std::wstring FromUtf8(const std::string& utf8);
// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(const std::string& bytes);

}  // namespace platform::kernel_text
