// The tool pages' readers of their web pages' "user.info" texts, over arbitrary texts:
//   - the sentiment page's get_data reader, against a store that knows every security: every
//     answer it would run is a call of a dotted name with one quoted Base64 argument;
//   - the dynamic selection page's conditions: accepted ones become a JSON object body on its
//     first page of 200 that still names the form's fields, refused ones leave the kept
//     conditions as they were.
// Neither may crash or let an error out.
#include <json/reader.h>
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text/encoding.h"
#include "panels/market/tools/pick/dynamic_select_conditions.h"
#include "panels/market/tools/sector/sentiment_answer.h"

namespace {

bool IsBase64(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!alpha && !(c == '=' && i + 2 >= text.size())) return false;
  }
  return true;
}

void CheckSentiment(const std::string& json) {
  sector_tools::SentimentReads reads;
  reads.quote = [](int16_t market, const std::string& code, data_center::structs::HStockHq* quote) {
    quote->dNowPrice = 10.5;
    quote->dChangePercent = 1.25;
    return market >= 0 && code.size() == 6;
  };
  reads.member_count = [](const std::string& code) { return static_cast<int32_t>(code.size()); };
  sector_tools::SentimentLimits limits;
  limits.max_sectors = 50;
  limits.max_stocks = 20;
  const sector_tools::SentimentOutcome out = sector_tools::SentimentAnswer(json, reads, limits);
  if (out.result != sector_tools::SentimentResult::kAnswered) {
    if (!out.script.empty()) std::abort();
    return;
  }
  const size_t open = out.script.find("(\"");
  if (open == std::string::npos || out.script.size() < open + 4) std::abort();
  if (!sector_tools::IsDottedIdentifier(out.script.substr(0, open))) std::abort();
  if (out.script.compare(out.script.size() - 2, 2, "\")") != 0) std::abort();
  if (!IsBase64(out.script.substr(open + 2, out.script.size() - open - 4))) std::abort();
}

// The body as the service reads it; aborts when it is not one JSON object asking for |page|.
void CheckBody(const Json::Value& conditions, int32_t page) {
  Json::Value body;
  if (!Json::Reader().parse(WideToUtf8(dynamic_select::SelectBody(conditions)), body) || !body.isObject()) std::abort();
  if (!body["page"].isInt() || body["page"].asInt() != page) std::abort();
  if (!body["pageSize"].isInt() || body["pageSize"].asInt() != dynamic_select::kSelectPageSize) std::abort();
  if (!body.isMember("showField")) std::abort();
}

void CheckSelection(const std::string& json) {
  Json::Value conditions("kept");
  if (!dynamic_select::ReadSelectConditions(json, &conditions)) {
    if (conditions != Json::Value("kept")) std::abort();
    return;
  }
  CheckBody(conditions, 1);
  dynamic_select::SetSelectPage(&conditions, 3);
  CheckBody(conditions, 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string json(reinterpret_cast<const char*>(data), size);
  CheckSentiment(json);
  CheckSelection(json);
  return 0;
}
