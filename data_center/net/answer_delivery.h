#pragma once
// How a decoder hands its answer on: to the callback registered for the answer's kind, named
// by its typed key (DeliverAnswer<answers::TickData>(ans, req, result)), so records of another
// type than the kind's do not compile. A kind without a callback drops the answer.

#include <cstdint>
#include <type_traits>

#include "data_center/answers/answer_registry.h"
#include "data_center/security_id.h"
#include "data_center/structs/records.h"

namespace data_center {
namespace net {

template <class Kind, class... Records>
void DeliverAnswer(const Records&... records) {
  static_assert(std::is_same_v<typename Kind::Callback, void(const Records&...)>,
                "the records of another kind");
  if (auto* callback = answers::AnswerRegistry::GetInstance()->Find<Kind>()) callback(records...);
}

// The request record of an answer about one security: its market and code from the wire id.
template <class Req>
Req RequestForSecurity(int32_t security) {
  Req req;
  const structs::StkInfo stock = SecurityIDToStock(security);
  req.market = stock.market;
  req.code = stock.code;
  return req;
}

}  // namespace net
}  // namespace data_center
