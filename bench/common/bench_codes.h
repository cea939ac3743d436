// The code-table entries and anchors the page benchmarks fill their store with and measure
// beside: plain shares named after their codes, and the plainest walk over a quote answer.
// Header only: each bench program includes it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "data_center/store/market_code_info.h"

namespace qrvl_bench {

// Code |number| written as six digits, named "S<code>", of security type |type|, two decimals.
inline data_center::MarketCodeInfo PlainCode(int number, int16_t type = 2) {
  data_center::MarketCodeInfo info;
  char code[8];
  std::snprintf(code, sizeof code, "%06d", number);
  info.sCode = code;
  info.sName = "S" + info.sCode;
  info.shtType = type;
  info.cDecimals = 2;
  return info;
}

// How many quotes of |answer| belong to market 9, each market field read as the pages' walks
// read it: the anchor of a walk that looks for a market's records in an answer.
template <typename Quotes>
int CountMarketNine(const Quotes& answer) {
  int found = 0;
  for (const auto& quote : answer) {
    benchmark::DoNotOptimize(quote.shtMarket);
    found += quote.shtMarket == 9;
  }
  return found;
}

}  // namespace qrvl_bench
