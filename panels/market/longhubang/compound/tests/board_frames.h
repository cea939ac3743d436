// The compound-filter controller's whole-market subscriptions as the quote server records them:
// the subscribe and release frames of the two A-share boards, and whether a connection holds both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "testing/quote_server/quote_server.h"

namespace longhubang_test {

// Whole-market subscribe ('+') or release ('-') frames of the two A-share boards.
inline size_t BoardFrames(qrvl_testing::quote::QuoteServer& server, char sign) {
  size_t n = 0;
  for (const qrvl_testing::quote::ClientMessage& frame : server.Frames()) {
    if (frame.type != 10010) continue;
    for (const char* board : {"100000000=", "200000000="})
      n += frame.text.find(std::string(board) + sign + "536870912") != std::string::npos;
  }
  return n;
}

inline bool HoldsBothBoards(qrvl_testing::quote::QuoteServer& server) {
  for (uint64_t connection : server.Connections()) {
    const auto boards = server.FullMarketSubscriptions(connection);
    if (boards.count({100000000, 0x20000000}) && boards.count({200000000, 0x20000000})) return true;
  }
  return false;
}

}  // namespace longhubang_test
