// What the strategy article page's "user.info" call asks for: the article whose tagged stocks
// to fetch and the article's entry text. The call is page content, so it goes through the bounded
// reader, and only the members' own types count: an "articleId" that is not a 32-bit integer
// asks for nothing, and an entry text that is not a string is left out.
//
// Thread safety: a free function without state; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace picking_webpages {

struct ArticleCall {
  bool request = false;                   // an article was named
  int32_t article_id = 0;                 // valid when |request|
  std::optional<std::string> entry_text;  // "createTimeLong" as the page sent it (UTF-8)
};

// Reads a "user.info" argument text: {"params":{"articleId":<int>,"createTimeLong":"<text>"}}.
ArticleCall ReadArticleCall(const std::string& jsoncode);

}  // namespace picking_webpages
