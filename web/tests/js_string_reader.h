// Reads the inside of a single-quoted JavaScript string literal back to its UTF-8 value, the
// way a script engine does, for checking what the bridge writes into answer scripts. False when
// the text could not stand between the quotes: an unescaped quote, a raw line terminator
// (CR, LF, U+2028, U+2029) or a dangling backslash.
#pragma once

#include <cstdint>
#include <string>

namespace web_test {

inline void AppendUtf8(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

inline bool ReadJsSingleQuoted(const std::string& literal, std::string* value) {
  value->clear();
  for (size_t i = 0; i < literal.size(); ++i) {
    const char c = literal[i];
    if (c == '\'' || c == '\r' || c == '\n') return false;
    if (c == '\xE2' && i + 2 < literal.size() && literal[i + 1] == '\x80' &&
        (literal[i + 2] == '\xA8' || literal[i + 2] == '\xA9')) {
      return false;
    }
    if (c != '\\') {
      *value += c;
      continue;
    }
    if (++i >= literal.size()) return false;
    const char e = literal[i];
    switch (e) {
      case 'n': *value += '\n'; break;
      case 'r': *value += '\r'; break;
      case 't': *value += '\t'; break;
      case '0': *value += '\0'; break;
      case 'u': {
        if (i + 4 >= literal.size()) return false;
        uint32_t cp = 0;
        for (int k = 1; k <= 4; ++k) {
          const char h = literal[i + k];
          cp <<= 4;
          if (h >= '0' && h <= '9') cp |= static_cast<uint32_t>(h - '0');
          else if (h >= 'a' && h <= 'f') cp |= static_cast<uint32_t>(h - 'a' + 10);
          else if (h >= 'A' && h <= 'F') cp |= static_cast<uint32_t>(h - 'A' + 10);
          else return false;
        }
        AppendUtf8(cp, value);
        i += 4;
        break;
      }
      case '\r': case '\n': return false;  // line continuations are never written
      default: *value += e; break;          // \\ \' and identity escapes
    }
  }
  return true;
}

}  // namespace web_test
