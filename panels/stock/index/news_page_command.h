// The big-board news page asks the index panel to open a news list with the page command
// "open.zx-info-list" and a JSON argument whose member "url" names the list. The page is
// outside content: only an http or https address may reach the popup web window; any other
// scheme (file:, javascript:, ...) is refused. A "url" that is missing, null or not text counts
// as empty.
//
// Thread safety: a plain function without state.
#pragma once

#include <string>

enum class NewsPageUrlKind {
  kOpen,     // an http or https address
  kEmpty,    // no address: the argument did not parse, or "url" is missing, null, not text or ""
  kRefused,  // an address of another scheme
};

struct NewsPageUrl {
  NewsPageUrlKind kind = NewsPageUrlKind::kEmpty;
  std::string url;  // UTF-8, as the page sent it (also when refused)
};

NewsPageUrl ReadNewsPageUrl(const std::string& json);
