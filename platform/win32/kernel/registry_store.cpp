/*
 * Converts a hive between its text form and a tree of keys, and looks up names in that tree.
 * SerializeHive() writes one [path] section for each key below the root; ParseHive() reads the
 * sections back, with Cursor taking the value lines apart. The two sides must change together:
 * what AppendValue() writes, ParseValueLine() has to turn back into the same type and bytes. Names
 * are compared through LowerName(), while the tree keeps their spelling.
 */
#include "registry_store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "registry_utf8.h"

namespace platform::registry {
namespace {

// These are the Windows REG_* numbers. They also appear in the file, as in hex(7):, so they cannot
// be renumbered.
constexpr uint32_t kSz = 1, kExpandSz = 2, kBinary = 3, kDword = 4, kMultiSz = 7, kQword = 11;

std::wstring CharsOf(const std::vector<uint8_t>& data) {
  std::wstring s(data.size() / sizeof(wchar_t), L'\0');
  if (!s.empty()) std::memcpy(&s[0], data.data(), s.size() * sizeof(wchar_t));
  return s;
}

std::vector<uint8_t> BytesOf(const std::wstring& s) {
  std::vector<uint8_t> out(s.size() * sizeof(wchar_t));
  if (!s.empty()) std::memcpy(out.data(), s.data(), out.size());
  return out;
}

// A line break in the text has to be escaped, because ParseHive() cuts the file at each one: a
// newline becomes \x0a. Bytes from 0x80 up belong to UTF-8 characters and pass unchanged.
void AppendQuoted(std::string& out, const std::wstring& text) {
  out += '"';
  for (char c : kernel_text::ToUtf8(text)) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendHex(std::string& out, const std::vector<uint8_t>& data) {
  char buf[4];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", data[i]);
    out += buf;
  }
}

// Text forms are used only when they give back exactly the same bytes.
bool AsSingleString(const Value& v, std::wstring* text) {
  if (v.data.size() % sizeof(wchar_t) != 0 || v.data.empty()) return false;
  std::wstring s = CharsOf(v.data);
  // The text form gains a terminator when it is read back, so data without one has to go out as
  // hex.
  if (s.back() != L'\0') return false;
  s.pop_back();
  if (s.find(L'\0') != std::wstring::npos) return false;
  *text = s;
  return true;
}

// The data a\0b\0\0 first loses the list terminator, and the loop then takes a and b from a\0b\0.
// A lone terminator is an empty list.
bool AsMulti(const Value& v, std::vector<std::wstring>* items) {
  if (v.data.size() % sizeof(wchar_t) != 0 || v.data.empty()) return false;
  std::wstring s = CharsOf(v.data);
  if (s.back() != L'\0') return false;
  s.pop_back();  // the list terminator
  if (s.empty()) return true;
  if (s.back() != L'\0') return false;
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.find(L'\0', start);
    if (end == start) return false;  // an empty item would end the list early
    items->push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// Tries the readable form of the type first. Bytes that do not fit it, such as a dword of 3 bytes,
// reach the last branch, which keeps both type and bytes: hex(4):01,02,03.
void AppendValue(std::string& out, const Value& v) {
  AppendQuoted(out, v.name);
  out += " = ";
  std::wstring text;
  std::vector<std::wstring> items;
  if ((v.type == kSz || v.type == kExpandSz) && AsSingleString(v, &text)) {
    out += v.type == kSz ? "sz:" : "expand:";
    AppendQuoted(out, text);
  } else if (v.type == kDword && v.data.size() == 4) {
    uint32_t d;
    std::memcpy(&d, v.data.data(), 4);
    out += "dword:" + std::to_string(d);
  } else if (v.type == kQword && v.data.size() == 8) {
    uint64_t q;
    std::memcpy(&q, v.data.data(), 8);
    out += "qword:" + std::to_string(q);
  } else if (v.type == kMultiSz && AsMulti(v, &items)) {
    out += "multi:";
    for (size_t i = 0; i < items.size(); ++i) {
      if (i) out += ',';
      AppendQuoted(out, items[i]);
    }
  } else if (v.type == kBinary) {
    out += "hex:";
    AppendHex(out, v.data);
  } else {
    out += "hex(" + std::to_string(v.type) + "):";
    AppendHex(out, v.data);
  }
  out += '\n';
}

void SerializeKey(std::string& out, const Key& key, const std::wstring& path) {
  if (!path.empty()) {
    // A key without values gets its section too, or it would be lost at the next load.
    out += '[';
    out += kernel_text::ToUtf8(path);
    out += "]\n";
    for (const Value& v : key.values) AppendValue(out, v);
    out += '\n';
  }
  for (const auto& entry : key.subkeys) {
    const Key& sub = *entry.second;
    SerializeKey(out, sub, path.empty() ? sub.name : path + L"\\" + sub.name);
  }
}

// A small cursor over one line of the file.
struct Cursor {
  // A reference, so the line must outlive the cursor.
  const std::string& s;
  size_t i = 0;
  void SkipBlanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  bool Eat(char c) {
    SkipBlanks();
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  bool AtEnd() {
    SkipBlanks();
    return i >= s.size();
  }
  // Collects bytes and decodes them once at the end, since part of a UTF-8 character may come from
  // \x escapes. A backslash before a character other than x gives that character. A missing
  // closing quote fails.
  bool Quoted(std::wstring* out) {
    if (!Eat('"')) return false;
    std::string bytes;
    while (i < s.size() && s[i] != '"') {
      if (s[i] == '\\') {
        if (i + 1 >= s.size()) return false;
        char n = s[i + 1];
        if (n == 'x') {
          if (i + 3 >= s.size()) return false;
          unsigned v = 0;
          if (std::sscanf(s.substr(i + 2, 2).c_str(), "%2x", &v) != 1) return false;
          bytes += static_cast<char>(v);
          i += 4;
        } else {
          bytes += n;
          i += 2;
        }
      } else {
        bytes += s[i++];
      }
    }
    if (i >= s.size()) return false;
    ++i;
    *out = kernel_text::FromUtf8(bytes);
    return true;
  }
  bool Word(std::string* out) {
    SkipBlanks();
    size_t start = i;
    while (i < s.size() && s[i] != ':') ++i;
    if (i >= s.size()) return false;
    *out = s.substr(start, i - start);
    ++i;
    return true;
  }
  bool Number(uint64_t* out, uint64_t max) {
    SkipBlanks();
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    uint64_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      uint64_t d = static_cast<uint64_t>(s[i] - '0');
      // Tested before multiplying, so v cannot overflow. With max 4294967295 and v = 429496729,
      // the digit 5 passes because (max - 5) / 10 is 429496729; the digit 6 gives 429496728 and
      // fails.
      if (v > (max - d) / 10) return false;
      v = v * 10 + d;
      ++i;
    }
    *out = v;
    return true;
  }
  bool HexBytes(std::vector<uint8_t>* out) {
    SkipBlanks();
    while (i < s.size()) {
      unsigned v = 0;
      // Both digits are tested first because sscanf() alone would read 1g as 1. Nothing after the
      // colon skips the loop and gives an empty value.
      if (i + 1 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i])) ||
          !std::isxdigit(static_cast<unsigned char>(s[i + 1])))
        return false;
      std::sscanf(s.substr(i, 2).c_str(), "%2x", &v);
      out->push_back(static_cast<uint8_t>(v));
      i += 2;
      if (AtEnd()) break;
      if (!Eat(',')) return false;
      SkipBlanks();
    }
    return true;
  }
};

// On false *v may be partly filled, so the caller has to discard it.
bool ParseValueLine(const std::string& line, Value* v) {
  Cursor c{line};
  if (!c.Quoted(&v->name) || !c.Eat('=')) return false;
  std::string kind;
  if (!c.Word(&kind)) return false;
  if (kind == "sz" || kind == "expand") {
    std::wstring text;
    if (!c.Quoted(&text)) return false;
    v->type = kind == "sz" ? kSz : kExpandSz;
    v->data = BytesOf(text + L'\0');
  } else if (kind == "dword" || kind == "qword") {
    uint64_t n = 0;
    if (!c.Number(&n, kind == "dword" ? 0xFFFFFFFFull : ~0ull)) return false;
    if (kind == "dword") {
      uint32_t d = static_cast<uint32_t>(n);
      v->type = kDword;
      v->data.assign(reinterpret_cast<uint8_t*>(&d), reinterpret_cast<uint8_t*>(&d) + 4);
    } else {
      v->type = kQword;
      v->data.assign(reinterpret_cast<uint8_t*>(&n), reinterpret_cast<uint8_t*>(&n) + 8);
    }
  } else if (kind == "multi") {
    std::wstring all;
    std::wstring item;
    bool first = true;
    while (!c.AtEnd()) {
      if (!first && !c.Eat(',')) return false;
      if (!c.Quoted(&item)) return false;
      all += item + L'\0';
      first = false;
    }
    v->type = kMultiSz;
    // The items brought their own nulls and this one ends the list: "a","b" gives a\0b\0\0, and no
    // items give a single null.
    v->data = BytesOf(all + L'\0');
  } else if (kind == "hex") {
    v->type = kBinary;
    if (!c.HexBytes(&v->data)) return false;
  } else if (kind.size() > 5 && kind.compare(0, 4, "hex(") == 0 && kind.back() == ')') {
    char* end = nullptr;
    unsigned long t = std::strtoul(kind.c_str() + 4, &end, 10);
    // strtoul() has to stop right at the closing bracket, so hex(7x) is refused.
    if (end != kind.c_str() + kind.size() - 1 || t > 0xFFFFFFFFul) return false;
    v->type = static_cast<uint32_t>(t);
    if (!c.HexBytes(&v->data)) return false;
  } else {
    return false;
  }
  return c.AtEnd();
}

}  // namespace

// The result is the lookup key in subkeys. towlower() follows the C locale, so the locale has to
// stay the same while a tree is in memory.
std::wstring LowerName(const std::wstring& s) {
  std::wstring out(s);
  for (wchar_t& ch : out) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
  return out;
}

std::vector<std::wstring> SplitPath(const std::wstring& path) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The pointer leads into values, so do not keep it across an insert or erase.
Value* Key::FindValue(const std::wstring& name) {
  const std::wstring lower = LowerName(name);
  for (Value& v : values)
    if (LowerName(v.name) == lower) return &v;
  return nullptr;
}

Key* Key::Find(const std::wstring& path) {
  Key* k = this;
  for (const std::wstring& part : SplitPath(path)) {
    auto it = k->subkeys.find(LowerName(part));
    if (it == k->subkeys.end()) return nullptr;
    k = it->second.get();
  }
  return k;
}

Key* Key::Create(const std::wstring& path, bool* created) {
  Key* k = this;
  bool made = false;
  for (const std::wstring& part : SplitPath(path)) {
    auto& slot = k->subkeys[LowerName(part)];
    // operator[] has just added an empty slot if the part was missing. made is set anew for each
    // part and so ends up describing the last one.
    made = !slot;
    if (made) {
      slot = std::make_unique<Key>();
      slot->name = part;
    }
    k = slot.get();
  }
  if (created) *created = made;
  return k;
}

std::unique_ptr<Key> ParseHive(const std::string& utf8, int* bad_lines) {
  auto root = std::make_unique<Key>();
  Key* current = nullptr;
  int bad = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t end = utf8.find('\n', pos);
    if (end == std::string::npos) end = utf8.size();
    std::string line = utf8.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == ';' || line[first] == '#') continue;
    if (line[first] == '[') {
      // The last bracket closes the header, so [a]b] names the key a]b.
      size_t close = line.rfind(']');
      if (close == std::string::npos || close < first) {
        ++bad;
        // With no current key, the value lines that follow count as bad instead of landing in the
        // previous key.
        current = nullptr;
        continue;
      }
      current = root->Create(kernel_text::FromUtf8(line.substr(first + 1, close - first - 1)),
                             nullptr);
      if (current == root.get()) current = nullptr;
      continue;
    }
    Value v;
    if (!current || !ParseValueLine(line.substr(first), &v)) {
      ++bad;
      continue;
    }
    // Of two values with the same name the later one wins, at the position of the earlier.
    if (Value* old = current->FindValue(v.name)) {
      *old = std::move(v);
    } else {
      current->values.push_back(std::move(v));
    }
  }
  if (bad_lines) *bad_lines = bad;
  return root;
}

std::string SerializeHive(const Key& root) {
  // The semicolon makes ParseHive() skip this line.
  std::string out = "; Quorvel registry hive (UTF-8)\n\n";
  SerializeKey(out, root, L"");
  return out;
}

}  // namespace platform::registry
