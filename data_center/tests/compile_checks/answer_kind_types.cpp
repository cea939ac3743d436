// Compiled, not run, by the CTest cases of data_center/CMakeLists.txt: as it stands it must
// compile (so a failure of the other cases cannot come from a missing include or name); with
// WRONG_CALLBACK or WRONG_RECORDS it must fail with the diagnostic the case expects.
#include "data_center/datacenter_manager.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/structs/quote_push_records.h"

namespace {

using namespace data_center;

void OnQuote(const structs::RegStockHq_ans&, const structs::RegStockHq_req&, const structs::ResultMsg&) {}
void OnStatus(const structs::NetStatus&) {}

}  // namespace

bool RegisterAndDeliver() {
  DataCenterManager* manager = DataCenterManager::GetInstance();
#if defined(WRONG_CALLBACK)
  // The status callback under the quote kind's key.
  const bool registered = manager->RegCallback(&OnStatus, answers::StockHq());
#else
  const bool registered = manager->RegCallback(&OnQuote, answers::StockHq()) &&
                          manager->RegCallback(&OnStatus, answers::NetStatus());
#endif
#if defined(WRONG_RECORDS)
  // A status record delivered as a quote answer.
  net::DeliverAnswer<answers::StockHq>(structs::NetStatus(), structs::RegStockHq_req(), structs::ResultMsg());
#else
  net::DeliverAnswer<answers::StockHq>(structs::RegStockHq_ans(), structs::RegStockHq_req(), structs::ResultMsg());
#endif
  return registered;
}
