#pragma once
// DataCenterSignal is the hub through which quote answers reach the windows: one signal per
// answer kind, in the order of the kind table (answers/answer_kinds.h), with
// BlockFilesReloaded after the tenth. The data-center adapter carries each answer to the UI
// thread and emits it here; the market data store's block-file reloads arrive through the
// store's notice hook, which the hub sets when it is created (before that no slot could
// listen). Windows, grid models and managers connect on creation and are disconnected when
// their slot holder dies. The hub holds only the connection lists and never looks into the
// records. Signals are reached by name; two signals of the same argument types (the k-line
// pair, the money-flow pairs) are told apart only by which one is used. Only the subscription
// kit (shell/ui_data) and the adapter include this header; windows take their answers through
// the kit (scripts/check-hub-connections fails on any other include).
//
// Thread safety: each signal has its own lock (multi_threaded_local); connect, disconnect and
// emit may be called from any thread. Slots run on the emitting thread (normally the UI thread).

#include "data_center/answers/answer_kinds.h"
#include "data_center/hub_signal_types.h"
#include "platform/sigslot/sigslot.h"

namespace data_center {

struct DataCenterSignal {
  static DataCenterSignal* GetInstance();

#define QRVL_HUB_RECORD(name, Stem, Record, Signal, Accessor) RecordSignal<structs::Record> Signal;
#define QRVL_HUB_ANSWER(name, Stem, Ans, Req, Signal, Accessor) AnswerSignal<structs::Ans, structs::Req> Signal;
#define QRVL_HUB_ONLY(Record, Signal, Accessor) RecordSignal<structs::Record> Signal;
  QRVL_ANSWER_KINDS(QRVL_HUB_RECORD, QRVL_HUB_ANSWER, QRVL_HUB_ONLY)
#undef QRVL_HUB_RECORD
#undef QRVL_HUB_ANSWER
#undef QRVL_HUB_ONLY

 private:
  DataCenterSignal();
};

// Accessors by the names the windows use.
#define QRVL_HUB_ACCESSOR(Signal, Accessor) \
  inline auto& Accessor() { return DataCenterSignal::GetInstance()->Signal; }
#define QRVL_HUB_RECORD_ACCESSOR(name, Stem, Record, Signal, Accessor) QRVL_HUB_ACCESSOR(Signal, Accessor)
#define QRVL_HUB_ANSWER_ACCESSOR(name, Stem, Ans, Req, Signal, Accessor) QRVL_HUB_ACCESSOR(Signal, Accessor)
#define QRVL_HUB_ONLY_ACCESSOR(Record, Signal, Accessor) QRVL_HUB_ACCESSOR(Signal, Accessor)
QRVL_ANSWER_KINDS(QRVL_HUB_RECORD_ACCESSOR, QRVL_HUB_ANSWER_ACCESSOR, QRVL_HUB_ONLY_ACCESSOR)
#undef QRVL_HUB_RECORD_ACCESSOR
#undef QRVL_HUB_ANSWER_ACCESSOR
#undef QRVL_HUB_ONLY_ACCESSOR
#undef QRVL_HUB_ACCESSOR

}  // namespace data_center
