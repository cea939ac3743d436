// The deliver and emit operations of every row of the delivery table.
#include "webapi/data_web.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

// For a table row named X this defines DeliverX, which hands PostOrEmit the row's receiver and a
// pointer to EmitX. The columns it does not use must stay in the parameter list because each row
// supplies all seven.
#define QRVL_DEFINE_DELIVERY(name, hub, position, signal, record, receiver, passing)     \
  void DataWeb::Deliver##name(int ok, const data_web_signal::record& rsp) {              \
    PostOrEmit(Receiver::receiver, &DataWeb::Emit##name, ok, rsp);                      \
  }
// Both definitions come from the same rows, so a Deliver operation cannot lack its Emit
// counterpart.
QRVL_WEB_DELIVERY_ROWS(QRVL_DEFINE_DELIVERY)
#undef QRVL_DEFINE_DELIVERY

#define QRVL_WEB_PASS_ByValue(R) R
#define QRVL_WEB_PASS_ByRef(R) const R&
#define QRVL_DEFINE_EMIT(name, hub, position, signal, record, receiver, passing)        \
  void DataWeb::Emit##name(int ok, QRVL_WEB_PASS_##passing(data_web_signal::record) rsp) { \
    data_web_signal::Get##hub()->signal.emit(ok, rsp);                                   \
  }
QRVL_WEB_DELIVERY_ROWS(QRVL_DEFINE_EMIT)
#undef QRVL_DEFINE_EMIT
