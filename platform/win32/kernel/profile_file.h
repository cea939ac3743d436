// One INI file as lines, so that a rewrite keeps comments, order and the file's encoding
// (internal to the kernel). Thread safety: none; one object per call.
#pragma once

#include <string>
#include <vector>

namespace platform::profile {

enum class Encoding { kUtf8, kUtf8Bom, kUtf16Bom, kGbk };

class IniFile {
 public:
  // Decodes raw file bytes (UTF-16LE with BOM, else UTF-8 if valid, else GBK).
  static IniFile Parse(const std::string& bytes);
  std::string Serialize() const;

  // Section and key lookups ignore case; the first of duplicates wins.
  bool Get(const std::wstring& section, const std::wstring& key, std::wstring* value) const;
  std::vector<std::wstring> SectionNames() const;
  // Key names of a section, in file order; false when the section is missing.
  bool Keys(const std::wstring& section, std::vector<std::wstring>* keys) const;
  // "key=value" entries of a section, as written in the file (trimmed).
  bool Entries(const std::wstring& section, std::vector<std::wstring>* entries) const;

  void Set(const std::wstring& section, const std::wstring& key, const std::wstring& value);
  void DeleteKey(const std::wstring& section, const std::wstring& key);
  void DeleteSection(const std::wstring& section);

 private:
  struct Line {
    std::wstring text;     // as read, without the line break
    bool is_section = false;
    bool is_key = false;
    std::wstring name;     // section or key name, trimmed
    std::wstring value;    // key value, trimmed and unquoted
  };
  static Line Classify(const std::wstring& text);
  // [begin, end) line range of the first section named `section`; false when missing.
  bool Range(const std::wstring& section, size_t* begin, size_t* end) const;

  std::vector<Line> lines_;
  Encoding encoding_ = Encoding::kUtf8;
  bool crlf_ = false;
  bool final_newline_ = true;
};

}  // namespace platform::profile
