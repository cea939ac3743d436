// The strategy page's get_data reader and the message centre's count reader over arbitrary
// argument texts: the first byte picks the reader, the rest is the page's JSON. Neither may
// crash, read outside the text or let an error out; an answer's script must call a plain name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "panels/market/overview/webpages/get_data_answer.h"
#include "panels/market/overview/webpages/unread_count.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string json(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    std::string script;
    const webpages::QuoteLookup lookup = [](int16_t market, const std::string& code,
                                            data_center::structs::HStockHq* quote) {
      quote->dNowPrice = 10.5;
      return market >= 0 && !code.empty();
    };
    if (webpages::GetDataScript(json, lookup, &script) == webpages::GetDataResult::kAnswered) {
      const size_t open = script.find("(\"");
      if (open == std::string::npos || !webpages::IsCallbackName(script.substr(0, open))) std::abort();
    }
  } else {
    webpages::ReadUnreadCount(json);
  }
  return 0;
}
