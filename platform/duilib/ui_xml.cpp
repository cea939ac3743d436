/*
 * Parses UTF-8 markup with RapidXML and copies its elements into a tree of XmlNode with wide
 * strings. ParseXml prepares a writable buffer, parses it and picks the root element, then Convert
 * walks down from there. The buffer and the RapidXML document die with the call, so the returned
 * tree holds its own copies.
 */
#include "ui_xml.h"

#include <cwchar>
#include <exception>

#include <rapidxml/rapidxml.hpp>

#include "platform/utf8.h"

namespace DuiLib {

namespace {
// Bounds the recursion of Convert. The root is depth 0, so an element at depth 64 is accepted and
// one at 65 fails the whole parse.
constexpr int kMaxDepth = 64;

// Only elements and attributes are kept, in document order; text and comments are dropped.
bool Convert(const rapidxml::xml_node<char>* src, XmlNode* dst, int depth, std::string* error) {
  if (depth > kMaxDepth) {
    *error = "markup nested too deeply";
    return false;
  }
  dst->name = Utf8ToWide(std::string(src->name(), src->name_size()));
  for (auto* a = src->first_attribute(); a; a = a->next_attribute())
    dst->attrs.emplace_back(Utf8ToWide(std::string(a->name(), a->name_size())),
                            Utf8ToWide(std::string(a->value(), a->value_size())));
  for (auto* c = src->first_node(); c; c = c->next_sibling()) {
    if (c->type() != rapidxml::node_element) continue;
    auto child = std::make_unique<XmlNode>();
    if (!Convert(c, child.get(), depth + 1, error)) return false;
    dst->children.push_back(std::move(child));
  }
  return true;
}
}  // namespace

// The first match wins. Null means the attribute is absent, while an empty value gives an empty
// string. The pointer belongs to the node.
const wchar_t* XmlNode::Attr(const wchar_t* key) const {
  for (const auto& a : attrs)
    if (a.first == key) return a.second.c_str();
  return nullptr;
}

std::wstring Utf8ToWide(const std::string& s) { return platform::kernel_text::FromUtf8(s); }

std::string WideToUtf8(const std::wstring& s) { return platform::kernel_text::ToUtf8(s); }

std::unique_ptr<XmlNode> ParseXml(const std::string& utf8, std::string* error) {
  // RapidXML writes into the text it parses and its nodes point into it, so this copy must outlive
  // them.
  std::string buf = utf8;
  if (buf.size() >= 3 && static_cast<unsigned char>(buf[0]) == 0xEF &&
      static_cast<unsigned char>(buf[1]) == 0xBB && static_cast<unsigned char>(buf[2]) == 0xBF)
    buf.erase(0, 3);
  // The parser stops at a zero byte.
  buf.push_back('\0');
  rapidxml::xml_document<char> doc;
  try {
    doc.parse<0>(&buf[0]);
  } catch (const rapidxml::parse_error& e) {
    *error = std::string("xml: ") + e.what();
    return nullptr;
  } catch (const std::exception& e) {
    *error = std::string("xml: ") + e.what();
    return nullptr;
  }
  rapidxml::xml_node<char>* first = doc.first_node();
  while (first && first->type() != rapidxml::node_element) first = first->next_sibling();
  if (!first) {
    *error = "xml: no root element";
    return nullptr;
  }
  auto root = std::make_unique<XmlNode>();
  if (!Convert(first, root.get(), 0, error)) return nullptr;
  return root;
}

}  // namespace DuiLib
