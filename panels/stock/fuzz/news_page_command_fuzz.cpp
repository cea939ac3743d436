// The analysis pages' command arguments over arbitrary text ("open.zx-info-list" and
// "open.web"): the readers never throw or read outside the text, and only an http or https
// address is ever handed on to be opened.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "panels/stock/analysis/page_command_reader.h"
#include "panels/stock/index/news_page_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const NewsPageUrl url = ReadNewsPageUrl(text);
  if (url.kind == NewsPageUrlKind::kOpen) {
    std::string head = url.url.substr(0, 8);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (head.compare(0, 7, "http://") != 0 && head.compare(0, 8, "https://") != 0) std::abort();
  }
  if (url.kind == NewsPageUrlKind::kEmpty && !url.url.empty()) std::abort();
  if (url.kind != NewsPageUrlKind::kEmpty && url.url.empty()) std::abort();
  const OpenWebCommand web = ReadOpenWebCommand(text);
  if (web.kind == OpenWebKind::kPopup && !IsWebAddress(web.url)) std::abort();
  if (web.kind == OpenWebKind::kRefused && IsWebAddress(web.url)) std::abort();
  if ((web.kind == OpenWebKind::kNone || web.kind == OpenWebKind::kUnparsable) && !web.url.empty()) std::abort();
  return 0;
}
