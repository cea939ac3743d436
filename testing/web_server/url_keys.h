#pragma once
// The URL bundle as the fake web service sees it: each key's host token ("web", "cdn",
// "source"...), the path its value names below that host, and the $NAME$ placeholders it holds.
// The service routes by these paths, so a key added to the bundle is served without code here.
//
// Thread safety: plain functions over their arguments.

#include <string>
#include <vector>

namespace qrvl_testing::web {

struct UrlKey {
  std::string key;    // "IDR_URL_GET_USER_INFO"
  std::string value;  // the template, entities resolved ("%{web}/api/x?a=$A$&b=$B$")
  std::string token;  // "web"
  std::string path;   // "/api/x"; empty for a bare host ("%{cdn}")
  std::vector<std::string> placeholders;  // in the order they appear: "A", "B"
};

// Reads the <Text id="..." value="..."/> entries of a bundle file. Entries whose value does not
// begin with a "%{token}" are skipped. False (with |error|) when the file cannot be read.
bool LoadUrlKeys(const std::string& bundle_path, std::vector<UrlKey>* keys, std::string* error);

// The shipped bundle of this checkout (res/skin/i18n/url_bundle.xml below |source_root|).
std::string ShippedBundlePath(const std::string& source_root);

}  // namespace qrvl_testing::web
