#include "data_center/blocks/xml_input.h"

#include <cstring>

namespace data_center {
namespace xml_input {

namespace {

// An upper bound of the element nesting: every "<name" opens a level and every "</" or "/>"
// closes one. Declarations, comments and CDATA ("<?", "<!") open nothing; a '<' inside them
// can only make the bound larger, which refuses a file, never lets a deep one through.
bool NestingWithin(const char* text, int limit) {
  int depth = 0;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '<') {
      if (p[1] == '/') {
        if (depth > 0) --depth;
      } else if (p[1] != '?' && p[1] != '!' && p[1] != '\0') {
        if (++depth > limit) return false;
      }
    } else if (p[0] == '/' && p[1] == '>') {
      if (depth > 0) --depth;
    }
  }
  return true;
}

}  // namespace

bool Parse(char* text, Document* doc, std::string* error) {
  if (!text || !NestingWithin(text, kMaxDepth)) {
    if (error) *error = text ? "nested too deep" : "no text";
    return false;
  }
  try {
    // Element texts are read through value(); separate text nodes would only cost allocations.
    doc->parse<rapidxml::parse_no_data_nodes>(text);
  } catch (const rapidxml::parse_error& e) {
    if (error) *error = e.what();
    doc->clear();
    return false;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    doc->clear();
    return false;
  }
  return true;
}

Node* FirstChild(Node* parent, const char* name) {
  if (!parent) return nullptr;
  return parent->first_node(name);
}

Node* NextElement(Node* node) {
  for (Node* n = node ? node->next_sibling() : nullptr; n; n = n->next_sibling()) {
    if (n->type() == rapidxml::node_element) return n;
  }
  return nullptr;
}

std::string Attr(const Node* node, const char* name) {
  if (!node) return std::string();
  const rapidxml::xml_attribute<char>* a = node->first_attribute(name);
  return a ? std::string(a->value(), a->value_size()) : std::string();
}

std::string ChildText(Node* node, const char* name) {
  return node ? Text(node->first_node(name)) : std::string();
}

std::string Text(const Node* node) {
  return node ? std::string(node->value(), node->value_size()) : std::string();
}

}  // namespace xml_input
}  // namespace data_center
