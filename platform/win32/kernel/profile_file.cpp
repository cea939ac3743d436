/*
 * Holds an INI file as a list of lines so that an edit leaves the others as they were. Parse
 * detects the encoding, splits the text and has Classify mark each line as section, key or
 * neither. Lookups and edits first call Range to find a section's lines and then scan the names,
 * ignoring case. Serialize joins the stored text again with the line ending and encoding that
 * Parse recorded. Changes stay in memory until a caller writes the serialized bytes.
 */
#include "profile_file.h"

#include <cwctype>

#include "registry_utf8.h"
#include "win32/codepage.h"

namespace platform::profile {
namespace {

// The carriage return and the byte order mark count as blank, so leftovers of either do not become
// part of a name or value.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == 0xFEFF; }

std::wstring Trim(const std::wstring& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Lower-cases one character at a time, so names of different length never match.
bool SameName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
      return false;
  return true;
}

std::wstring FromGbk(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  // Called once for the length and once for the text; a length of 0 or less gives an empty result.
  int n = MultiByteToWideChar(CP_GBK, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_GBK, 0, bytes.data(), static_cast<int>(bytes.size()), &out[0], n);
  return out;
}

std::string ToGbk(const std::wstring& text) {
  if (text.empty()) return std::string();
  int n = WideCharToMultiByte(CP_GBK, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_GBK, 0, text.data(), static_cast<int>(text.size()), &out[0], n,
                        nullptr, nullptr);
  return out;
}

std::wstring FromUtf16Le(const std::string& bytes) {
  std::wstring out;
  // Takes two bytes at a time, low byte first; an odd last byte is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t u = static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      uint32_t lo = static_cast<uint8_t>(bytes[i + 2]) | (static_cast<uint8_t>(bytes[i + 3]) << 8);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // Joins a surrogate pair into one character: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The extra step over the second half keeps it from being read again.
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      } else {
        // Only the unpaired first half is replaced; the unit after it is decoded in the next pass.
        u = 0xFFFD;
      }
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    out += static_cast<wchar_t>(u);
  }
  return out;
}

std::string ToUtf16Le(const std::wstring& text) {
  std::string out;
  auto put = [&out](uint32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>((u >> 8) & 0xFF);
  };
  for (wchar_t ch : text) {
    uint32_t c = static_cast<uint32_t>(ch);
    // Values that UTF-16 cannot express, lone surrogates included, become the replacement
    // character.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c >= 0x10000) {
      c -= 0x10000;
      // Subtracting 0x10000 leaves 20 bits, ten for each half: 0x1F600 becomes 0xF600 and then
      // D83D and DE00.
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

}  // namespace

IniFile::Line IniFile::Classify(const std::wstring& text) {
  Line line;
  // The raw text is kept beside the parsed fields, because Serialize writes this and not the name
  // and value.
  line.text = text;
  const std::wstring t = Trim(text);
  if (t.empty() || t[0] == L';' || t[0] == L'#') return line;
  if (t[0] == L'[') {
    size_t close = t.find(L']');
    // A line that opens a bracket without closing it is neither section nor key, but its text is
    // still preserved.
    if (close != std::wstring::npos) {
      line.is_section = true;
      line.name = Trim(t.substr(1, close - 1));
    }
    return line;
  }
  // The first equals sign splits the line, so "a=b=c" has the name "a" and the value "b=c".
  size_t eq = t.find(L'=');
  if (eq == std::wstring::npos) return line;
  line.is_key = true;
  line.name = Trim(t.substr(0, eq));
  std::wstring v = Trim(t.substr(eq + 1));
  // One matching pair of quotes is removed after trimming, so blanks inside the quotes survive.
  // The length check keeps a single quote character from matching itself.
  if (v.size() >= 2 && (v[0] == L'"' || v[0] == L'\'') && v.back() == v[0])
    v = v.substr(1, v.size() - 2);
  line.value = v;
  return line;
}

IniFile IniFile::Parse(const std::string& bytes) {
  IniFile f;
  std::wstring text;
  // Byte order marks are tested first, then valid UTF-8, with GBK as the fallback. Plain ASCII is
  // valid UTF-8 and is therefore written back as UTF-8.
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
      static_cast<uint8_t>(bytes[1]) == 0xFE) {
    f.encoding_ = Encoding::kUtf16Bom;
    text = FromUtf16Le(bytes.substr(2));
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    f.encoding_ = Encoding::kUtf8Bom;
    text = kernel_text::FromUtf8(bytes.substr(3));
  } else if (kernel_text::IsValidUtf8(bytes)) {
    f.encoding_ = Encoding::kUtf8;
    text = kernel_text::FromUtf8(bytes);
  } else {
    f.encoding_ = Encoding::kGbk;
    text = FromGbk(bytes);
  }
  // A single CRLF anywhere makes Serialize end all lines with CRLF, so a file with mixed endings
  // becomes uniform when it is rewritten.
  f.crlf_ = text.find(L"\r\n") != std::wstring::npos;
  f.final_newline_ = text.empty() || text.back() == L'\n';
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(L'\n', pos);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    f.lines_.push_back(Classify(line));
    // Text ending in a newline adds no empty last line; final_newline_ carries that fact instead.
    pos = end + 1;
  }
  return f;
}

std::string IniFile::Serialize() const {
  std::wstring text;
  const wchar_t* eol = crlf_ ? L"\r\n" : L"\n";
  for (size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i].text;
    if (i + 1 < lines_.size() || final_newline_) text += eol;
  }
  switch (encoding_) {
    case Encoding::kUtf16Bom:
      return "\xFF\xFE" + ToUtf16Le(text);
    case Encoding::kUtf8Bom:
      return "\xEF\xBB\xBF" + kernel_text::ToUtf8(text);
    case Encoding::kGbk:
      return ToGbk(text);
    case Encoding::kUtf8:
      break;
  }
  return kernel_text::ToUtf8(text);
}

// Gives the first section of that name as a half-open range: begin is the header and end the next
// header or the end of the file. Later sections with the same name are not searched.
bool IniFile::Range(const std::wstring& section, size_t* begin, size_t* end) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!lines_[i].is_section || !SameName(lines_[i].name, section)) continue;
    size_t j = i + 1;
    while (j < lines_.size() && !lines_[j].is_section) ++j;
    *begin = i;
    *end = j;
    return true;
  }
  return false;
}

bool IniFile::Get(const std::wstring& section, const std::wstring& key,
                  std::wstring* value) const {
  size_t b, e;
  if (!Range(section, &b, &e)) return false;
  for (size_t i = b + 1; i < e; ++i) {
    if (lines_[i].is_key && SameName(lines_[i].name, key)) {
      *value = lines_[i].value;
      return true;
    }
  }
  return false;
}

std::vector<std::wstring> IniFile::SectionNames() const {
  std::vector<std::wstring> names;
  for (const Line& l : lines_)
    if (l.is_section) names.push_back(l.name);
  return names;
}

// Appends to the list and returns true even for a section without keys; false means that the
// section is absent.
bool IniFile::Keys(const std::wstring& section, std::vector<std::wstring>* keys) const {
  size_t b, e;
  if (!Range(section, &b, &e)) return false;
  for (size_t i = b + 1; i < e; ++i)
    if (lines_[i].is_key) keys->push_back(lines_[i].name);
  return true;
}

bool IniFile::Entries(const std::wstring& section, std::vector<std::wstring>* entries) const {
  size_t b, e;
  if (!Range(section, &b, &e)) return false;
  // Entries keep the quotes around a value, which Get removes.
  for (size_t i = b + 1; i < e; ++i)
    if (lines_[i].is_key) entries->push_back(Trim(lines_[i].text));
  return true;
}

void IniFile::Set(const std::wstring& section, const std::wstring& key,
                  const std::wstring& value) {
  const std::wstring text = key + L"=" + value;
  size_t b, e;
  if (!Range(section, &b, &e)) {
    // A blank line separates the new section from earlier text, unless the last line is already
    // blank.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Classify(L""));
    lines_.push_back(Classify(L"[" + section + L"]"));
    lines_.push_back(Classify(text));
    final_newline_ = true;
    return;
  }
  size_t insert_at = b + 1;
  for (size_t i = b + 1; i < e; ++i) {
    if (!lines_[i].is_key) continue;
    if (SameName(lines_[i].name, key)) {
      lines_[i] = Classify(lines_[i].name + L"=" + value);  // the file's spelling stays
      return;
    }
    insert_at = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<long>(insert_at), Classify(text));
  // A key that became the last line gets a line ending even if the file had none before.
  if (insert_at == lines_.size() - 1) final_newline_ = true;
}

void IniFile::DeleteKey(const std::wstring& section, const std::wstring& key) {
  size_t b, e;
  if (!Range(section, &b, &e)) return;
  for (size_t i = b + 1; i < e; ++i) {
    if (lines_[i].is_key && SameName(lines_[i].name, key)) {
      // Removes the first match and returns at once, since the erase shifts the later lines and
      // makes e outdated.
      lines_.erase(lines_.begin() + static_cast<long>(i));
      return;
    }
  }
}

void IniFile::DeleteSection(const std::wstring& section) {
  size_t b, e;
  if (!Range(section, &b, &e)) return;
  // Removes the header and everything up to the next one, comments and blank lines included.
  lines_.erase(lines_.begin() + static_cast<long>(b), lines_.begin() + static_cast<long>(e));
}

}  // namespace platform::profile
