#pragma once
// What a client asked of the full-market groups, read from the server's recorded frames: the
// subscribe ("+") and release ("-") frames of the Shanghai A shares, Shenzhen A shares and all
// blocks, the three groups the tool pages keep flowing while they are shown.
//
// Thread safety: as QuoteServer::Frames.

#include <cstddef>
#include <string>
#include <vector>

#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/quote_wire.h"

namespace qrvl_testing::quote {

inline const char* const kFullMarketGroupFrames[] = {"100000000=", "200000000=", "800000000="};

// Frames of |group| with |sign| from the |from|-th frame on.
inline size_t GroupFrames(QuoteServer& server, const std::string& group, char sign, size_t from = 0) {
  size_t n = 0;
  const std::vector<ClientMessage> frames = server.Frames();
  for (size_t i = from; i < frames.size(); ++i)
    n += frames[i].type == kMsgSubscribe && frames[i].text.rfind(group + sign, 0) == 0;
  return n;
}

// Whether each of the three groups has exactly |n| such frames.
inline bool EveryGroupFrame(QuoteServer& server, char sign, size_t n, size_t from = 0) {
  for (const char* g : kFullMarketGroupFrames)
    if (GroupFrames(server, g, sign, from) != n) return false;
  return true;
}

}  // namespace qrvl_testing::quote
