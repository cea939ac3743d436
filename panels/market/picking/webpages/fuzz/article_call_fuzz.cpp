// The strategy article page's "user.info" argument over arbitrary text: the reader never throws
// or reads outside the text, and names an article only when it also says which.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "panels/market/picking/webpages/article_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const picking_webpages::ArticleCall call = picking_webpages::ReadArticleCall(text);
  if (!call.request && (call.article_id != 0 || call.entry_text)) std::abort();
  if (call.entry_text && call.entry_text->size() > text.size()) std::abort();
  return 0;
}
