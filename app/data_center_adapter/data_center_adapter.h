#pragma once
// DataCenterAdapter carries every answer of the quote service to the UI thread: it registers
// one plain callback per answer name with DataCenterManager; each callback copies the answer,
// its request and the result message into a task and posts it through the UI loop's counted
// proxy, and there the matching emit method emits it on the DataCenterSignal hub. While no UI
// loop is registered (before start-up published it, after its loop returned) the answer is
// emitted at once on the calling thread; once the adapter is gone, an answer is dropped. Nothing
// is filtered or merged on the way: an answer
// with a non-zero result code is emitted like any other.
//
// Thread safety: GetInstance takes no lock; its first call must come from the UI thread before
// the quote service starts, so every name is registered before any callback can arrive. The
// callbacks run on any thread and only copy and post. The emit methods run on the UI thread.

#include <cstdint>
#include <vector>

#include "base/task/ref_counted.h"
#include "base/task/runnable_method_factory.h"
#include "data_center/answers/answer_registry.h"
#include "data_center/structs/carried_answer_records.h"
#include "data_center/structs/chip_records.h"
#include "data_center/structs/file_records.h"
#include "data_center/structs/kline_records.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/rank_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/registration_requests.h"
#include "data_center/structs/requests.h"
#include "data_center/structs/store_answer_records.h"
#include "data_center/structs/tick_records.h"

namespace data_center {

class DataCenterAdapter : public async_task::RefCountedThreadSafe<DataCenterAdapter> {
 public:
  // The process-wide instance; the first call constructs it, which registers the callbacks.
  static DataCenterAdapter* GetInstance();
  // Takes a reference on p (when not null) before giving back the previous instance's.
  static void SetInstance(DataCenterAdapter* p);

  // One row of the registry: the name and the callback registered under it.
  struct CallbackRow {
    const char* name;
    answers::AnswerCallback callback;
  };
  // Every row, in the order the constructor registers them.
  static std::vector<CallbackRow> CallbackTable();

  DataCenterAdapter();
  DataCenterAdapter(const DataCenterAdapter&) = delete;
  DataCenterAdapter& operator=(const DataCenterAdapter&) = delete;

  // One emit method per answer kind, named after its key: StockHqSignalEmit.
#define QRVL_DECLARE_RECORD_EMIT(name, Stem, Record, ...) void Stem##SignalEmit(const structs::Record& record);
#define QRVL_DECLARE_ANSWER_EMIT(name, Stem, Ans, Req, ...) \
  void Stem##SignalEmit(const structs::Ans& ans, const structs::Req& req, const structs::ResultMsg& result);
  QRVL_ANSWER_KINDS(QRVL_DECLARE_RECORD_EMIT, QRVL_DECLARE_ANSWER_EMIT, QRVL_ANSWER_SKIP)
#undef QRVL_DECLARE_RECORD_EMIT
#undef QRVL_DECLARE_ANSWER_EMIT

 private:
  friend struct async_task::destruct::RefCountedThreadPtrDestruct;
  ~DataCenterAdapter();

  // The callback registered for an answer kind: copies and posts to the UI loop, or emits at
  // once while no UI loop is published.
  template <auto Emit, class... Records>
  static void Carry(const Records&... records);
  // What a posted task runs. An ending loop runs its leftover immediate tasks outside any Run;
  // those answers belong to a closed UI and are dropped.
  template <auto Emit, class... Records>
  void EmitWhileLoopRuns(const Records&... records);

  void RegisterCallbacks();

  // Last member: revoked before anything else goes.
  async_task::ScopedRunnableMethodFactory<DataCenterAdapter> factory_{this};
};

}  // namespace data_center
