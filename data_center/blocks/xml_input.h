#pragma once
// The RapidXML side of the block-file parsers: parsing a buffer without letting an exception
// or a deep nesting escape, and reading texts the lenient way the files need.

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace data_center {
namespace xml_input {

using Node = rapidxml::xml_node<char>;
using Document = rapidxml::xml_document<char>;

// Deeper than any block file by far; RapidXML recurses once per level, so a document nested
// deeper is refused before it is parsed.
constexpr int kMaxDepth = 64;

// Parses the NUL-terminated |text| in place. False for a document that is not well-formed or
// nested deeper than kMaxDepth; |error|, when given, then says why.
bool Parse(char* text, Document* doc, std::string* error = nullptr);

// The first child element of that name, then every later sibling element whatever its name.
Node* FirstChild(Node* parent, const char* name);
Node* NextElement(Node* node);

// Attribute value / child element text / own text; empty when absent.
std::string Attr(const Node* node, const char* name);
std::string ChildText(Node* node, const char* name);
std::string Text(const Node* node);

}  // namespace xml_input
}  // namespace data_center
