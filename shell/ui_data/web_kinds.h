// The kinds of web record, one typed key per row of the web client's delivery table and per
// signal that no reply is delivered to (ui_data::web_answers::PwdLogin, ...): a window names the
// kind it takes, WebKind<Kind>::Record its record, and a WebAnswerReceiver built from the key
// listens on that kind's signal. Two kinds may carry the same record (the home and the exit
// banner, the day lists); they are still two kinds with two signals. Expanded from the delivery
// table, so a new row needs nothing here. The hubs are reached in web_kinds.cpp alone: a window
// that includes the kit's headers does not see them.
#pragma once

#include <utility>

#include "webapi/web_delivery_table.h"
#include "webapi/web_records_fwd.h"

namespace ui_data {

template <class Rsp>
class WebAnswerReceiver;

namespace web_answers {
#define QRVL_WEB_KIND_KEY(name, ...) \
  struct name {};
QRVL_WEB_DELIVERY_ROWS(QRVL_WEB_KIND_KEY)
QRVL_WEB_UNDELIVERED_ROWS(QRVL_WEB_KIND_KEY)
#undef QRVL_WEB_KIND_KEY
}  // namespace web_answers

template <class Kind>
struct WebKind;

// Connect makes the receiver listen on the kind's signal; Emit hands a record the program made
// itself (a time-out answer) to every receiver of the kind, on the calling thread, as the web
// client would.
#define QRVL_WEB_KIND(name, hub, position, signal, record)    \
  template <>                                                 \
  struct WebKind<web_answers::name> {                         \
    using Record = data_web_signal::record;                   \
    static void Connect(WebAnswerReceiver<Record>& receiver); \
    static void Emit(int ok, Record record);                  \
  };
#define QRVL_WEB_DELIVERED_KIND(name, hub, position, signal, record, receiver, passing) \
  QRVL_WEB_KIND(name, hub, position, signal, record)
QRVL_WEB_DELIVERY_ROWS(QRVL_WEB_DELIVERED_KIND)
QRVL_WEB_UNDELIVERED_ROWS(QRVL_WEB_KIND)
#undef QRVL_WEB_DELIVERED_KIND
#undef QRVL_WEB_KIND

// The receiver of the records of |Kind|.
template <class Kind>
using WebReceiverOf = WebAnswerReceiver<typename WebKind<Kind>::Record>;

// Hands |record| to every receiver of |Kind| as if the web client had delivered it.
template <class Kind>
void AnnounceWeb(int ok, typename WebKind<Kind>::Record record) {
  WebKind<Kind>::Emit(ok, std::move(record));
}

}  // namespace ui_data
