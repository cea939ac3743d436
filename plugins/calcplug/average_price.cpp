/*
 * Settles a fallback price first, replaces it with a quoted ask or with amount over shares when
 * the inputs allow, and lets two code prefixes override the outcome last.
 */
#include "plugins/calcplug/average_price.h"

#include <cstring>

#include "plugins/calcplug/security_codes.h"

namespace calcplug {

float AveragePrice(const char* code, uint16_t market, const fc::QuoteSnapshot& quote,
                   const fc::FinanceRecord& finance) {
  if (!code) code = "";
  const char first = code[0];
  const int kind = market == 0 ? 1 : (first < 'A' ? 2 : 3);
  const int group = IsIndexCode(code, market) ? 1 : (first >= 'A' && first <= 'N') ? 2 : 0;
  float fallback = quote.prev_close;
  if ((group == 1 || group == 2) && quote.ask[2] > 0.01f) fallback = quote.ask[2];

  float result = fallback;
  if (group == 1) {
    result = quote.ask_price >= 0.01f ? quote.ask_price : fallback;
  } else if (quote.volume != 0 && quote.amount >= 0.001f) {
    // In double: shares per hand × hands passes 32 bits above about 42.9 million hands.
    const double shares = static_cast<double>(finance.shares_per_hand) * quote.volume;
    if (shares != 0.0) result = static_cast<float>(quote.amount / shares);
  }
  // Runs last, so it replaces even a computed average or an index price. strncmp stops at the
  // terminator, so a one-character code is compared without reading past its end.
  if ((kind == 1 && std::strncmp(code, "18", 2) == 0) || (kind == 2 && first == '2')) {
    result = quote.price;
  }
  return result;
}

}  // namespace calcplug
