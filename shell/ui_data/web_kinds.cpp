/*
 * Expands one macro over both row lists to tie each kind to its hub: Connect passes the hub's
 * signal to Listen, whose overloads pick the matching slot, and Emit raises that same signal.
 */
#include "shell/ui_data/web_kinds.h"

#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace ui_data {

// Emit's by-value record is a named object, so it also binds to a signal taking Record&.
#define QRVL_WEB_KIND_HUB(name, hub, position, signal, record)                    \
  void WebKind<web_answers::name>::Connect(WebAnswerReceiver<Record>& receiver) { \
    receiver.Listen(data_web_signal::Get##hub()->signal);                         \
  }                                                                               \
  void WebKind<web_answers::name>::Emit(int ok, Record record) {                  \
    data_web_signal::Get##hub()->signal.emit(ok, record);                         \
  }
// Drops the two trailing columns of delivered rows.
#define QRVL_WEB_DELIVERED_KIND_HUB(name, hub, position, signal, record, receiver, passing) \
  QRVL_WEB_KIND_HUB(name, hub, position, signal, record)
QRVL_WEB_DELIVERY_ROWS(QRVL_WEB_DELIVERED_KIND_HUB)
QRVL_WEB_UNDELIVERED_ROWS(QRVL_WEB_KIND_HUB)
#undef QRVL_WEB_DELIVERED_KIND_HUB
#undef QRVL_WEB_KIND_HUB

}  // namespace ui_data
