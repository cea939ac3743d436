// CompactJsonBody: the one writer of the JSON bodies that pages and reports send. The values of
// |root| hold narrow text in the ANSI code page (GBK), as the program's records do; the writer
// keeps those bytes as they are (jsoncpp's default would read them as UTF-8 and write
// wrong \u escapes: the GBK bytes of 中 come out as \u0590), writes the members in key order
// on one line, ends with one line feed and widens the whole text from ANSI. The request then
// goes out as UTF-8 of the same characters.
//
// Thread safety: a plain function over its argument.
#pragma once

#include <string>

namespace Json {
class Value;
}  // namespace Json

std::wstring CompactJsonBody(const Json::Value& root);
