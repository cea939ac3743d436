#include "app/data_center_adapter/data_center_adapter.h"

#include <atomic>

#include "base/task/app_loops.h"
#include "base/task/message_loop.h"
#include "base/task/message_loop_proxy.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "platform/singletons/singleton_resets.h"

namespace data_center {

namespace {

std::atomic<DataCenterAdapter*> g_instance{nullptr};

// Gives the process-wide reference back at exit.
struct InstanceReleaser {
  ~InstanceReleaser() { DataCenterAdapter::SetInstance(nullptr); }
};
InstanceReleaser g_instance_releaser;

// The store steps before an emission, so that every slot of the signal reads a current store.
// The store takes its own guard; none is held here while the signal runs.
template <class Ans, class Req>
void UpdateStoreBeforeEmit(const Ans&, const Req&) {}

void UpdateStoreBeforeEmit(const structs::RegCodes_ans& ans, const structs::RegCodes_req&) {
  CPTDBEngine::GetInstance()->UpdateMarketCodes(ans.shtMarket, ans.shtFlag, ans.sCheckCode, ans.vCodes);
  fw::log::LogInfo("[DataCenterAdapter::RegCodesSignalEmit] UpdateMarketCodes,market:%d,flage:%d,code count:%d",
                   static_cast<int>(ans.shtMarket), static_cast<int>(ans.shtFlag), static_cast<int>(ans.vCodes.size()));
}

void UpdateStoreBeforeEmit(const structs::RegMarketStatus_ans& ans, const structs::RegMarketStatus_req& req) {
  CPTDBEngine::GetInstance()->UpdateMarketStatus(req.market, ans.vTypeStatus);
}

}  // namespace

DataCenterAdapter* DataCenterAdapter::GetInstance() {
  if (DataCenterAdapter* instance = g_instance.load(std::memory_order_acquire)) return instance;
  SetInstance(new DataCenterAdapter());
  return g_instance.load(std::memory_order_acquire);
}

QRVL_SINGLETON_RESET("DataCenterAdapter", platform::ResetLayer::kApplication,
                     [] { DataCenterAdapter::SetInstance(nullptr); });

void DataCenterAdapter::SetInstance(DataCenterAdapter* p) {
  if (p) p->AddRef();
  if (DataCenterAdapter* old = g_instance.exchange(p, std::memory_order_acq_rel)) old->Release();
}

DataCenterAdapter::DataCenterAdapter() { RegisterCallbacks(); }

DataCenterAdapter::~DataCenterAdapter() = default;

template <auto Emit, class... Records>
void DataCenterAdapter::Carry(const Records&... records) {
  // Made at the data start, before any answer can come. An answer that arrives after it went
  // (a worker finishing as the program or a test shuts down) has nobody to reach; making a new
  // adapter here would register every callback again from the worker's thread.
  DataCenterAdapter* self = g_instance.load(std::memory_order_acquire);
  if (!self) return;
  // As PostToUIThread, except that the posted task goes through EmitWhileLoopRuns while the
  // direct call does not.
  async_task::scoped_refptr<async_task::MessageLoopProxy> proxy = async_task::AppLoops::ui_proxy();
  if (async_task::AppLoops::ready() && proxy) {
    // The task takes copies: the quote service's records are gone when this returns.
    proxy->PostTask(self->factory_.NewRunnableMethod(&DataCenterAdapter::EmitWhileLoopRuns<Emit, Records...>,
                                                     records...));
    return;
  }
  // The loops were published and are cleared again: the UI has ended, and calling through here
  // would hand the answer to windows still being taken down, on the quote service's thread.
  if (async_task::AppLoops::ready()) return;
  if (DataCenterAdapter* owner = self->factory_.LiveOwner()) (owner->*Emit)(records...);
}

template <auto Emit, class... Records>
void DataCenterAdapter::EmitWhileLoopRuns(const Records&... records) {
  async_task::MessageLoop* loop = async_task::MessageLoop::Current();
  if (loop && loop->run_depth() == 0) return;
  (this->*Emit)(records...);
}

// The callback of each kind: its emit method carried over with the kind's records. A row whose
// emit method takes other records than its kind's does not compile.
#define QRVL_CARRIED_CALLBACK(Stem, ...) &Carry<&DataCenterAdapter::Stem##SignalEmit, __VA_ARGS__>
#define QRVL_ROW_OF_RECORD(name, Stem, Record, ...) \
  rows.push_back({name, answers::AnswerCallback::Of<answers::Stem>(QRVL_CARRIED_CALLBACK(Stem, structs::Record))});
#define QRVL_ROW_OF_ANSWER(name, Stem, Ans, Req, ...)                                                            \
  rows.push_back({name, answers::AnswerCallback::Of<answers::Stem>(                                              \
                            QRVL_CARRIED_CALLBACK(Stem, structs::Ans, structs::Req, structs::ResultMsg))});

std::vector<DataCenterAdapter::CallbackRow> DataCenterAdapter::CallbackTable() {
  std::vector<CallbackRow> rows;
  QRVL_ANSWER_KINDS(QRVL_ROW_OF_RECORD, QRVL_ROW_OF_ANSWER, QRVL_ANSWER_SKIP)
  return rows;
}

#undef QRVL_ROW_OF_RECORD
#undef QRVL_ROW_OF_ANSWER
#undef QRVL_CARRIED_CALLBACK

void DataCenterAdapter::RegisterCallbacks() {
  DataCenterManager* manager = DataCenterManager::GetInstance();
  for (const CallbackRow& row : CallbackTable()) manager->RegCallback(row.callback, row.name);
}

#define QRVL_DEFINE_RECORD_EMIT(name, Stem, Record, Signal, ...)            \
  void DataCenterAdapter::Stem##SignalEmit(const structs::Record& record) { \
    DataCenterSignal::GetInstance()->Signal(record);                        \
  }
#define QRVL_DEFINE_ANSWER_EMIT(name, Stem, Ans, Req, Signal, ...)                             \
  void DataCenterAdapter::Stem##SignalEmit(const structs::Ans& ans, const structs::Req& req,   \
                                           const structs::ResultMsg& result) {                 \
    UpdateStoreBeforeEmit(ans, req);                                                           \
    DataCenterSignal::GetInstance()->Signal(ans, req, result);                                 \
  }
QRVL_ANSWER_KINDS(QRVL_DEFINE_RECORD_EMIT, QRVL_DEFINE_ANSWER_EMIT, QRVL_ANSWER_SKIP)
#undef QRVL_DEFINE_RECORD_EMIT
#undef QRVL_DEFINE_ANSWER_EMIT

}  // namespace data_center
