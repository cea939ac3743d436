#include "tools/update/header_scanner.h"

#include <cstring>

#include "base/text/encoding.h"

namespace update {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsValueChar(char c) { return c != ';' && c != '|' && c != '^' && !IsLineEnd(c); }
bool IsCookieLineChar(char c) { return c != '|' && c != '^' && !IsLineEnd(c); }
// ECMAScript's \s over single bytes.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

size_t ValueEnd(const std::string& text, size_t from, bool (*allowed)(char)) {
  while (from < text.size() && allowed(text[from])) ++from;
  return from;
}

// "(.+?)<sep>(<value chars>+)" searched from `pos`: the name is the shortest run (at least one
// character) of `name_char`s before a separator that a value character follows. A start inside
// a run has no separator the run's first character lacks, so a run without one is skipped whole.
template <typename NameChar>
std::vector<std::pair<std::string, std::string>> ScanPairs(const std::string& text, const char* sep,
                                                           NameChar name_char) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const size_t sep_len = std::strlen(sep);
  size_t pos = 0;
  while (pos < text.size()) {
    if (!name_char(text[pos])) {
      ++pos;
      continue;
    }
    size_t run_end = pos;
    while (run_end < text.size() && name_char(text[run_end])) ++run_end;
    size_t found = std::string::npos;
    for (size_t k = pos + 1; k < run_end && k + sep_len < text.size(); ++k) {
      if (text.compare(k, sep_len, sep) != 0) continue;
      if (k + sep_len < text.size() && IsValueChar(text[k + sep_len])) {
        found = k;
        break;
      }
    }
    if (found == std::string::npos) {
      pos = run_end;
      continue;
    }
    const size_t value_begin = found + sep_len;
    const size_t value_end = ValueEnd(text, value_begin, IsValueChar);
    pairs.emplace_back(text.substr(pos, found - pos), text.substr(value_begin, value_end - value_begin));
    pos = value_end;
  }
  return pairs;
}

HeaderMap ToMap(const std::vector<std::pair<std::string, std::string>>& pairs) {
  HeaderMap map;
  for (const auto& [name, value] : pairs) map[Utf8ToWide(name)] = Utf8ToWide(value);
  return map;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ScanHeaderPairs(const std::string& raw) {
  // '.' is anything but a line end; ':' and ' ' are such characters, so the separator lies
  // inside the run.
  return ScanPairs(raw, ": ", [](char c) { return !IsLineEnd(c); });
}

std::vector<std::pair<std::string, std::string>> ParseCookiePairs(const std::string& raw) {
  static const char kPrefix[] = "Set-Cookie: ";
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t pos = 0;
  while ((pos = raw.find(kPrefix, pos)) != std::string::npos) {
    const size_t begin = pos + sizeof(kPrefix) - 1;
    const size_t end = ValueEnd(raw, begin, IsCookieLineChar);
    if (end == begin) {
      pos = begin;
      continue;
    }
    // '=' is not white space, so it lies inside the name run.
    for (auto& pair : ScanPairs(raw.substr(begin, end - begin), "=", [](char c) { return !IsSpace(c); }))
      pairs.push_back(std::move(pair));
    pos = end;
  }
  return pairs;
}

HeaderMap ParseResponseHeaders(const std::string& raw) { return ToMap(ScanHeaderPairs(raw)); }

HeaderMap ParseCookies(const std::string& raw) { return ToMap(ParseCookiePairs(raw)); }

std::wstring CookieString(const HeaderMap& cookies) {
  std::wstring text;
  for (const auto& [name, value] : cookies) {
    if (value == L"-" || value == L"''") continue;
    if (!text.empty()) text += L"; ";
    text += name + L"=" + value;
  }
  return text;
}

}  // namespace update
