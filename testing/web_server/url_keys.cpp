/*
 * Extracts URL templates from an XML bundle with regular expressions and splits each into host
 * token, path and placeholders. Entities are resolved before the split, so the patterns see the
 * real '&' and quotes.
 */
#include "testing/web_server/url_keys.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace qrvl_testing::web {

namespace {

std::string Unescape(std::string s) {
  // "&amp;" must come last: "&amp;lt;" then yields the text "&lt;", whereas an earlier turn would
  // let it decode twice to "<".
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : kEntities) {
    const std::string f = from;
    for (size_t at = s.find(f); at != std::string::npos; at = s.find(f, at + 1))
      s.replace(at, f.size(), to);
  }
  return s;
}

}  // namespace

bool LoadUrlKeys(const std::string& bundle_path, std::vector<UrlKey>* keys, std::string* error) {
  std::ifstream in(bundle_path, std::ios::binary);
  if (!in) {
    if (error != nullptr) *error = "cannot read " + bundle_path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  static const std::regex kEntry(R"re(<Text\s+id="([^"]*)"\s+value="([^"]*)"\s*/>)re");
  static const std::regex kHost(R"re(^%\{([a-z]+)\}(/[^?]*)?)re");
  static const std::regex kPlaceholder(R"re(\$([A-Z0-9_]+)\$)re");
  // Cleared only after the file opened, so a failed load leaves the caller's old keys in place.
  keys->clear();
  for (std::sregex_iterator it(xml.begin(), xml.end(), kEntry), end; it != end; ++it) {
    UrlKey k;
    k.key = (*it)[1];
    k.value = Unescape((*it)[2]);
    std::smatch host;
    if (!std::regex_search(k.value, host, kHost)) continue;
    k.token = host[1];
    k.path = host[2];
    // A placeholder that occurs twice in the value is listed twice.
    for (std::sregex_iterator p(k.value.begin(), k.value.end(), kPlaceholder), pend; p != pend; ++p)
      k.placeholders.push_back((*p)[1]);
    keys->push_back(std::move(k));
  }
  return true;
}

std::string ShippedBundlePath(const std::string& source_root) {
  return source_root + "/res/skin/i18n/url_bundle.xml";
}

}  // namespace qrvl_testing::web
