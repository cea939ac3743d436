// The sentiment page's get_data reader over arbitrary argument texts, against a store that knows
// every security: it may not crash or let an error out, and every answer it would run is a call
// of a dotted name with one quoted Base64 argument.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string json(reinterpret_cast<const char*>(data), size);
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
    return 0;
  }
  const size_t open = out.script.find("(\"");
  if (open == std::string::npos || out.script.size() < open + 4) std::abort();
  if (!sector_tools::IsDottedIdentifier(out.script.substr(0, open))) std::abort();
  if (out.script.compare(out.script.size() - 2, 2, "\")") != 0) std::abort();
  if (!IsBase64(out.script.substr(open + 2, out.script.size() - open - 4))) std::abort();
  return 0;
}
