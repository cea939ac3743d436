// A small parsed-XML tree with wide names and values, over RapidXML. Outside input: malformed
// markup gives an error text, never a crash; the nesting depth is capped.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace DuiLib {

struct XmlNode {
  std::wstring name;
  std::vector<std::pair<std::wstring, std::wstring>> attrs;
  std::vector<std::unique_ptr<XmlNode>> children;

  const wchar_t* Attr(const wchar_t* key) const;
};

// Parses UTF-8 markup (a BOM is skipped). Returns the root element or null with `error` set.
std::unique_ptr<XmlNode> ParseXml(const std::string& utf8, std::string* error);

std::wstring Utf8ToWide(const std::string& s);
std::string WideToUtf8(const std::wstring& s);

}  // namespace DuiLib
