// What a local quote server received and holds of the two A-share boards' whole-market quotes
// (Shanghai 100000000 and Shenzhen 200000000, every field: 536870912), for the tests of pages
// whose grids follow the whole market.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "testing/quote_server/quote_server.h"

namespace qrvl_testing::quote {

// The board subscribe ('+') or release ('-') entries of the frames the server received.
inline size_t BoardFrames(QuoteServer& server, char sign) {
  size_t n = 0;
  for (const ClientMessage& frame : server.Frames()) {
    if (frame.type != 10010) continue;
    for (const char* board : {"100000000=", "200000000="})
      n += frame.text.find(std::string(board) + sign + "536870912") != std::string::npos;
  }
  return n;
}

// The server's connections that hold both boards.
inline size_t HoldingBoth(QuoteServer& server) {
  size_t n = 0;
  for (uint64_t connection : server.Connections()) {
    const auto boards = server.FullMarketSubscriptions(connection);
    n += boards.count({100000000, 0x20000000}) && boards.count({200000000, 0x20000000});
  }
  return n;
}

}  // namespace qrvl_testing::quote
