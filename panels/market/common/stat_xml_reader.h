#pragma once
// A bounded reader of the statistics XML files fetched from the CDN: outside input, so the whole
// file is read under a byte cap, parsed on a private writable copy, and every number converts
// without overflow. Single thread per reader; no shared state.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

namespace market_common {

using XmlNode = rapidxml::xml_node<char>;

enum class StatXmlStatus { kOk, kMissing, kTooLarge, kBadXml };

// Elements keep their first text as their value, so no separate text nodes are made: what is
// accepted, refused and read is the same as with RapidXML's defaults, at about half the nodes.
// Every name and value stays NUL-terminated in the reader's copy.
constexpr int kStatXmlParseFlags = rapidxml::parse_no_data_nodes;

// The whole regular file into out, refused (kTooLarge) past max_bytes even if it grows while read.
StatXmlStatus ReadStatFileCapped(const std::wstring& path, size_t max_bytes, std::string& out);

class StatXmlReader {
 public:
  // Reads and parses the file; a file over max_bytes is refused unread.
  StatXmlStatus Load(const std::wstring& path, size_t max_bytes);
  // Parses bytes already in memory (the same cap applies).
  StatXmlStatus LoadBytes(const char* data, size_t size, size_t max_bytes);

  // The top-level element of that name, or null.
  const XmlNode* Root(const char* name) const;

  // The first child of parent named first and every later sibling whatever its name.
  template <typename Fn>
  static void ForEachFrom(const XmlNode* parent, const char* first, Fn&& fn) {
    if (!parent) return;
    for (const XmlNode* n = parent->first_node(first); n; n = n->next_sibling()) {
      if (n->type() == rapidxml::node_element) fn(*n);
    }
  }

  // The element's text ("" for none).
  static std::string Text(const XmlNode& node);
  // The element's text is exactly |text|.
  static bool TextIs(const XmlNode& node, const char* text);

 private:
  StatXmlStatus Parse(size_t max_bytes);

  std::string copy_;
  rapidxml::xml_document<char> doc_;
  bool parsed_ = false;
};

// The element's name is exactly |name| (case-sensitive). A parsed name never holds a NUL, so the
// walk stops at the first differing byte without measuring |name|.
inline bool StatNameIs(const XmlNode& node, const char* name) {
  const char* own = node.name();
  const size_t size = node.name_size();
  for (size_t i = 0; i < size; ++i) {
    if (own[i] != name[i]) return false;
  }
  return name[size] == '\0';
}

// C-style leading-number conversions ("12abc" gives 12, "abc" 0); a value out of the type's
// range, infinity or NaN gives 0 rather than undefined behaviour or an absurd figure.
int32_t StatTextToInt32(const std::string& text);
int64_t StatTextToInt64(const std::string& text);
double StatTextToDouble(const std::string& text);
// UTF-8 element text to GBK; sequences that are not UTF-8 become "?".
std::string StatTextToGbk(const std::string& utf8);
// The same conversions of an element's text, read in place.
int32_t StatNodeToInt32(const XmlNode& node);
int64_t StatNodeToInt64(const XmlNode& node);
double StatNodeToDouble(const XmlNode& node);
std::string StatNodeToGbk(const XmlNode& node);

}  // namespace market_common
