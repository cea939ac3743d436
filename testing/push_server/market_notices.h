#pragma once
// The push notices of the whole seeded market, as the push service of the program receives them
// (the UTF-8 JSON message document, Base64 encoded, on namespace "/client" as "push_event"):
// watch-list alerts about the day's biggest movers and executives' trades notices about the
// stocks of the executives' trades list, all for one user. The same market gives the same
// notices.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <string>
#include <vector>

#include "testing/market/market_model.h"

namespace qrvl_testing {

constexpr const char* kPushNamespace = "/client";
constexpr const char* kPushEvent = "push_event";

// The message documents (JSON text), oldest first, for `user_id`.
std::vector<std::string> MarketNoticeDocuments(const market::MarketModel& model, int32_t user_id);
// One document as the wire carries it.
std::string PushPayload(const std::string& document);

}  // namespace qrvl_testing
