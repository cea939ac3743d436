// The sector sentiment page's answer to its web page's "get_data" call (a "user.info" command):
// the page names sectors ("blockId", 8xxxxxxxx) and, per sector, member stocks ("stockId" as
// 1xxxxxxxx Shanghai or 2xxxxxxxx Shenzhen); the answer carries each sector's change ratio,
// rising, falling and member counts and each known stock's change ratio, as compact JSON in
// Base64, through one call of the page's callback:  <callback>("<Base64>")
//
// The page's texts are outside input: only a dotted script name is ever run as the callback, and
// the number of sectors and stocks read for one call is capped.
//
// Thread safety: plain functions; the reads are the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data_center/store/market_code_info.h"
#include "data_center/store/quote_fields.h"
#include "data_center/structs/records.h"

namespace sector_tools {

// A change ratio the answer gives for a security that has not traded (or has no quote).
inline constexpr double kUnknownChgRatio = 7654321.0;
// The longest callback name that is run.
inline constexpr size_t kMaxCallbackChars = 128;

struct SentimentReads {
  using QuoteRead = std::function<bool(int16_t market, const std::string& code, data_center::structs::HStockHq* quote)>;
  // The stored quote of (market, code); false when there is none.
  QuoteRead quote;
  using QuotesRead = std::function<void(const std::vector<data_center::StkNameInfo>& stocks,
                                        const std::function<void(size_t, const data_center::structs::HStockHq*)>& each)>;
  // The member stocks' quotes all at once, as CPTDBEngine::GetCurrStocksFields gives them for
  // SentimentStockFields(): |each|(i, quote) in order, |quote| null where stocks[i] has none.
  // A call asks thousands, and one pass costs far less than as many reads; |quote| each when empty.
  QuotesRead stock_quotes;
  // The number of member stocks of sector |code|.
  std::function<int32_t(const std::string& code)> member_count;
};

// The fields of a member stock's quote the answer reads: the rest need not be read.
data_center::QuoteFieldSet SentimentStockFields();

struct SentimentLimits {
  size_t max_sectors = 1000;
  size_t max_stocks = 200;  // per sector
};

// The limits the page's answers use; a setting, UI thread.
const SentimentLimits& CurrentSentimentLimits();
void SetSentimentLimits(const SentimentLimits& limits);

enum class SentimentResult {
  kAnswered,     // |script| holds the answer
  kNoAnswer,     // not a usable get_data call, or nothing to answer
  kPassOn,       // a value of an unexpected kind: the call goes on to the default handling
  kBadCallback,  // a get_data call whose callback is not a script name: no answer
};

struct SentimentOutcome {
  SentimentResult result = SentimentResult::kNoAnswer;
  std::string script;
  bool capped = false;  // sectors or stocks beyond the limits were ignored
};

// Whether |name| is a dotted script identifier: parts of letters, digits, "_" and "$", none
// empty or starting with a digit, joined by "."; at most kMaxCallbackChars long.
bool IsDottedIdentifier(const std::string& name);

// The answer to the argument text |json| of a user.info call.
SentimentOutcome SentimentAnswer(const std::string& json, const SentimentReads& reads, const SentimentLimits& limits);

}  // namespace sector_tools
