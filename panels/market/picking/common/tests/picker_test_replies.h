// What the stock-picking page tests share: a security of the fixture's code table by its id,
// market and code, and a service reply with a body and a status.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "testing/http_server/http_test_server.h"
#include "testing/market/market_model.h"

namespace picker_test {

inline qrvl_testing::market::Security Listed(int32_t id, int market, int32_t code) {
  qrvl_testing::market::Security s;
  s.id = id;
  s.market = market;
  s.code = code;
  return s;
}

inline qrvl_testing::HttpReply Reply(std::string body, int status = 200) {
  qrvl_testing::HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

}  // namespace picker_test
