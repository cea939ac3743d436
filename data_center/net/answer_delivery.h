#pragma once
// How a decoder hands its answer on: to the callback registered under the answer's name, with
// the signature that name fixes. An unregistered name drops the answer.

#include <cstdint>

#include "data_center/datacenter_manager.h"
#include "data_center/security_id.h"
#include "data_center/structs/records.h"

namespace data_center {
namespace net {

template <class Ans, class Req>
void DeliverAnswer(const char* name, const Ans& ans, const Req& req, const structs::ResultMsg& result) {
  using Callback = void(const Ans&, const Req&, const structs::ResultMsg&);
  if (auto* callback = DataCenterManager::GetInstance()->GetTypedCallback<Callback>(name))
    callback(ans, req, result);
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
