#pragma once
// The numbers the quote protocol is driven by: message types, quote types and their names,
// the quote-type set of each kind of quote registration, and the full-market kinds.
//
// Thread safety: constant tables; safe from any thread.

#include <cstdint>
#include <vector>

namespace data_center {
namespace net {

enum HqMsgType : int32_t {
  HQ_MSG_HEARTBEAT = 10000,
  HQ_MSG_LOGIN = 10001,
  HQ_MSG_SUBSCRIBE = 10010,
  HQ_MSG_COMMAND = 10020,
};

// Log name of a quote type; "" for a number without one.
const char* QuoteTypeName(int32_t quote_type);

// The quote types a registration of (eStockDataEnv, eStockHqData) subscribes, in text order.
// `known` is false for kind 0 with a data set other than 1 and 15 (a refused request); a kind
// without a set gives known = true and an empty set.
struct QuoteTypeSet {
  bool known = true;
  std::vector<int32_t> types;
};
QuoteTypeSet QuoteTypesFor(int32_t stock_data_env, int32_t stock_hq_data);

// Full-market kinds (0, 1, 2, 3, 10, 30, 10423, 10424).
struct FullMarketKind {
  int32_t kind;
  const char* name;
  int32_t market_base;  // 0: no subscription text is defined for the kind
  int32_t data_kind;
};
// Null for a kind outside the table.
const FullMarketKind* FindFullMarketKind(int32_t kind);
// Kinds a request type (eBlockType) stands for; empty for an unknown type.
std::vector<int32_t> FullMarketKindsOf(int32_t block_type);

}  // namespace net
}  // namespace data_center
