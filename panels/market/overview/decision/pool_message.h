// The stock pool a decision page's web page sends with "user.info": which values it carries for
// the page's searches and which stocks it lists. The message is outside input: a text that does
// not parse, lacks what the member needs or names another member stops the reading with nothing
// listed; a value of the wrong kind (an object where a number or a text is read) abandons it
// where it stands, and the page then hands the call on to the default handling. The stock array
// is read up to kMaxPoolStocks elements.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/market/overview/decision/decision_member.h"
#include "webapi/web_records.h"

namespace decision_pool {

using PoolItem = data_web_signal::JueceSearchStock;

// The most elements of a message's stock array that are read; the rest are dropped with a line.
inline constexpr size_t kMaxPoolStocks = 10000;

// The values a page keeps from its messages and sends back with each search.
struct PoolContent {
  std::string block_code;         // hot spot: the block of the page's chart (GBK)
  int32_t article_type = 0;       // hot spot
  int32_t column_id = 0;          // column members
  int32_t product_column_id = 0;  // column and value members
};

enum class PoolMessageEnd {
  kListed,     // a new list: the page stores it as its full list and shows it
  kStopped,    // nothing to list; the call is finished
  kAbandoned,  // a value of the wrong kind; the call goes to the default handling
};

// Splits "600000.SH": exactly one dot, a suffix of "SH" or "SS" (market 1) or "SZ" (market 0).
bool SplitPoolStockCode(const std::string& text, std::string* code, int16_t* market);

// Reads |json| for |member|. Values it finds before it stops or is abandoned stay in |content|;
// |shown| is emptied once the message is known to be a list, and holds what was read by the
// end. |cut| (optional) tells that the array was longer than kMaxPoolStocks.
PoolMessageEnd ReadPoolMessage(const DecisionMember& member, const std::string& json, PoolContent* content,
                               std::vector<PoolItem>* shown, bool* cut = nullptr);

}  // namespace decision_pool
