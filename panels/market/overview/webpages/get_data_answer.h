// The answer to a strategy page's "get_data" request (a user.info call): the page names its
// securities as "sh.600000", "sz.000001" or "block.880301" and a callback; the answer is one
// script that calls the callback with "id=<reqid>;" and one entry per known security,
//   "<element>,<price %.2f>,<volume>,<amount %.2f>,<main-force net %.2f>,<its ratio %.2f>;".
// The page's texts are never code: the callback must be a plain name (letters, digits, "_",
// "$" and "."; no answer otherwise) and the answer is escaped inside its string.
//
// Thread safety: plain functions; the lookup is the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data_center/structs/records.h"

namespace webpages {

// The stored quote of (market, code); false when there is none.
using QuoteLookup = std::function<bool(int16_t market, const std::string& code, data_center::structs::HStockHq* quote)>;

enum class GetDataResult {
  kAnswered,     // |script| holds the answer
  kNotGetData,   // not a get_data request: no answer
  kBadCallback,  // a get_data request whose callback is not a plain name: no answer
};

// One entry is at most this long; an element whose entry would be longer gets none.
inline constexpr size_t kMaxEntryChars = 512;

// The market of a prefix: 1 "sh", 0 "sz", 8 "block", else -1 (case-sensitive).
int16_t MarketOfPrefix(const std::string& prefix);
// Whether |name| matches [A-Za-z_$][A-Za-z0-9_$.]*.
bool IsCallbackName(const std::string& name);
// The answer script to the argument text |json| of a user.info call.
GetDataResult GetDataScript(const std::string& json, const QuoteLookup& lookup, std::string* script);

}  // namespace webpages
