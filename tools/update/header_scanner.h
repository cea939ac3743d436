// Readers of a reply's raw header text (CR LF line ends), written as plain scanners with the
// results of the patterns the updater's HTTP client has always used:
//   headers  "(.+?): ([^;|^\r|^\n]+)"  -- a value ends before ';', '|', '^', CR or LF;
//   cookies  "Set-Cookie: ([^\r|^\n]+)", and in each such value "([\S]+?)=([^;|^\r|^\n]+)".
// A scanner walks the text once per line, so a very long line from a server costs linear time
// and no stack (a backtracking regex recurses per character and overflows on such a line).
//
// Thread safety: plain functions.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace update {

using HeaderMap = std::map<std::wstring, std::wstring>;

// Every (name, value) match in text order.
std::vector<std::pair<std::string, std::string>> ScanHeaderPairs(const std::string& raw);
// Every cookie (name, value) match of every "Set-Cookie: " line, in text order.
std::vector<std::pair<std::string, std::string>> ParseCookiePairs(const std::string& raw);

// The pairs as a map; a later header of the same name replaces an earlier one.
HeaderMap ParseResponseHeaders(const std::string& raw);
HeaderMap ParseCookies(const std::string& raw);
// The cookies in ascending name order as "name=value" joined by "; ", without those whose value
// is "-" or "''".
std::wstring CookieString(const HeaderMap& cookies);

}  // namespace update
