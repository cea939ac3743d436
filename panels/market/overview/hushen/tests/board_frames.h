// What the local quote server received of the whole-market quotes, by market base (1 Shanghai,
// 2 Shenzhen, 3 Beijing, 8 blocks): the subscribe (+) and release (-) frames.
#pragma once

#include <map>
#include <regex>
#include <string>

#include "testing/quote_server/quote_server.h"

namespace hushen_test {

using BaseCounts = std::map<int, size_t>;

inline BaseCounts FullMarketFramesByBase(qrvl_testing::quote::QuoteServer& server, char sign) {
  const std::regex pattern(std::string("^([0-9])00000000=\\") + sign);
  BaseCounts counts;
  for (const qrvl_testing::quote::ClientMessage& f : server.Frames()) {
    std::smatch match;
    if (f.type == 10010 && std::regex_search(f.text, match, pattern)) ++counts[std::stoi(match[1].str())];
  }
  return counts;
}

// later - earlier, without the bases that did not change.
inline BaseCounts Added(const BaseCounts& earlier, const BaseCounts& later) {
  BaseCounts out;
  for (const auto& [base, n] : later) {
    auto it = earlier.find(base);
    const size_t before = it == earlier.end() ? 0 : it->second;
    if (n > before) out[base] = n - before;
  }
  return out;
}

}  // namespace hushen_test
