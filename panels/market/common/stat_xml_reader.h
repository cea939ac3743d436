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

 private:
  std::vector<char> copy_;
  rapidxml::xml_document<char> doc_;
  bool parsed_ = false;
};

// C-style leading-number conversions ("12abc" gives 12, "abc" 0); a value out of the type's
// range, infinity or NaN gives 0 rather than undefined behaviour or an absurd figure.
int32_t StatTextToInt32(const std::string& text);
int64_t StatTextToInt64(const std::string& text);
double StatTextToDouble(const std::string& text);
// UTF-8 element text to GBK; sequences that are not UTF-8 become "?".
std::string StatTextToGbk(const std::string& utf8);

}  // namespace market_common
