// The process-wide client of the HTTP/JSON web services. A request operation (added per API
// beside this core) copies its request, takes an identifier, and schedules its worker step on
// the client's pool of two threads with one first-in-first-out queue; the worker step runs the
// exchange and hands its record to the receiving thread through Deliver.
//
// Lifetime: GetInstance creates the client on first use, held by a process-wide holder. At
// process end the holder revokes every pending result, discards queued steps and joins the
// workers before it lets its reference go, so no step runs during static destruction. Posted
// result tasks hold references of their own; the last release deletes the client.
//
// Thread safety: NextRequestId, NewRequest, Schedule and Deliver may be called from any thread.
// Stop runs on the thread that created the client (checked), never on a worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "base/task/app_loops.h"
#include "base/task/runnable_method_factory.h"
#include "base/util/param_template.h"
#include "platform/threading/thread_checker.h"
#include "platform/threadpool/fifo_thread_pool.h"
#include "webapi/cir_holder_page_query.h"  // holders
#include "webapi/http_request_info.h"
#include "webapi/web_delivery_table.h"
#include "webapi/web_records.h"

class DataWeb;

// Holds one reference to a client it creates. Its destruction is the client's end: pending
// results are revoked, queued steps discarded, the running ones awaited and the workers joined
// before the reference goes. GetInstance keeps one among the static objects; a test may own one.
class DataWebHolder {
 public:
  DataWebHolder();
  ~DataWebHolder();
  DataWebHolder(const DataWebHolder&) = delete;
  DataWebHolder& operator=(const DataWebHolder&) = delete;
  DataWeb* get() const { return web_; }
  DataWeb* operator->() const { return web_; }

 private:
  DataWeb* const web_;
};

class DataWeb {
 public:
  // The thread on which a record is emitted.
  enum class Receiver { kUIThread, kLogicThread };
  static constexpr int kWorkerThreads = 2;

  // The process's client, held by a static DataWebHolder.
  static DataWeb* GetInstance();

  void AddRef();
  void Release();

  // The next request identifier; the first is 1. One atomic step, so concurrent callers never
  // share a value.
  int64_t NextRequestId();
  // A request for |url_key|: a new identifier, the expanded URL, the common parameters as
  // headers; no body.
  HttpRequestInfo NewRequest(const wchar_t* url_key, CParamTemplate& params);

  // Queues a worker step; never blocks on the network. After the workers were shut down at
  // process end the step is dropped.
  void Schedule(std::function<void()> step);
  // Step 7 of a worker step: posts |emit| to |receiver|'s loop through its proxy while the
  // application's loops are published (a loop that has ended drops it); otherwise runs it at
  // once on the calling thread. Nothing runs once the client is being torn down.
  void Deliver(Receiver receiver, std::function<void()> emit);

  // The typed thread switch of the delivery table: posts (|emit|, |ok|, a copy of |record|) to
  // |receiver|'s loop while the application's loops are published, otherwise calls |emit| at
  // once on the calling thread. Nothing runs once the client is being torn down.
  template <class Method, class Record>
  void PostOrEmit(Receiver receiver, Method emit, int ok, const Record& record);

  // One deliver operation per row of the delivery table, called by its worker step once the
  // record is complete; the caller may destroy its record when it returns.
#define QRVL_DECLARE_DELIVER(name, hub, position, signal, record, receiver, passing) \
  void Deliver##name(int ok, const data_web_signal::record& rsp);
  QRVL_WEB_DELIVERY_ROWS(QRVL_DECLARE_DELIVER)
#undef QRVL_DECLARE_DELIVER

  // Discards every queued step, waits until none is running, and marks the client stopped.
  // Later operations still queue and run. On the thread that created the client (the UI
  // thread).
  void Stop();
  bool stopped() const { return stopped_.load(std::memory_order_acquire); }

  // Holders: the holder pages pass their own requests (the caller keeps the identifier); the
  // circulating-holder requests are built from their arguments and return the new identifier.
  // Each worker step delivers its record on the data hub's signal of the operation's name.
  void GetLastSeasonTop10Holders(const HttpRequestInfo& request);
  void GetCirHolderBaseInfo(const HttpRequestInfo& request);
  void GetCirHolderLastPosition(const HttpRequestInfo& request);
  void GetCirHolderTradeRecord(const HttpRequestInfo& request);
  void GetCirHolderSeasons(const HttpRequestInfo& request);
  int64_t GetCirHolderBullList(bool sunshine);
  int64_t GetCirHolderHoldRecordList(int32_t holderId, int32_t productsId, bool byProduct,
                                     const std::wstring& holderDirections);
  int64_t GetCirHolderJointOperationList(int32_t holderId);
  int64_t GetCirHolderEndDateIntList();
  int64_t GetCirHolderStockPeriodStatsList(int32_t endDate, int32_t serviceType);
  int64_t GetCirHolderRobbery(int32_t endDate);
  int64_t GetCirHolderStockHoldStatsLatList(int32_t stockId, int32_t endDate);
  int64_t GetCirHolderChangeZbData(int32_t stockId, int32_t holderId);
  int64_t GetCirHolderReturnInvestList(int32_t holderId, int32_t companyId, int32_t productsId,
                                       int32_t holderLinksType);
  int64_t CirHolderAddAttention(int32_t attentionType, int32_t holderId, int32_t stockId);
  int64_t CirHolderDelAttention(int32_t attentionId);
  int64_t GetCirHolderAttentionStockStatsList();
  int64_t GetCirHolderAttentionOrgStatsList();
  int64_t GetCirHolderDataPageList(CirHolderDataPageQuery query);
  int64_t GetCirHolderSeriesRelaPageList(int32_t seriesId);
  void DoGetLastSeasonTop10Holders(const HttpRequestInfo& request);
  void DoGetCirHolderBaseInfo(const HttpRequestInfo& request);
  void DoGetCirHolderLastPosition(const HttpRequestInfo& request);
  void DoGetCirHolderTradeRecord(const HttpRequestInfo& request);
  void DoGetCirHolderSeasons(const HttpRequestInfo& request);
  void DoGetCirHolderBullList(const HttpRequestInfo& request);
  void DoGetCirHolderHoldRecordList(const HttpRequestInfo& request);
  void DoGetCirHolderJointOperationList(const HttpRequestInfo& request);
  void DoGetCirHolderEndDateIntList(const HttpRequestInfo& request);
  void DoGetCirHolderStockPeriodStatsList(const HttpRequestInfo& request);
  void DoGetCirHolderRobbery(const HttpRequestInfo& request);
  void DoGetCirHolderStockHoldStatsLatList(const HttpRequestInfo& request);
  void DoGetCirHolderChangeZbData(const HttpRequestInfo& request);
  void DoGetCirHolderReturnInvestList(const HttpRequestInfo& request);
  void DoCirHolderAddAttention(const HttpRequestInfo& request);
  void DoCirHolderDelAttention(const HttpRequestInfo& request);
  void DoGetCirHolderAttentionStockStatsList(const HttpRequestInfo& request);
  void DoGetCirHolderAttentionOrgStatsList(const HttpRequestInfo& request);
  void DoGetCirHolderDataPageList(const HttpRequestInfo& request);
  void DoGetCirHolderSeriesRelaPageList(const HttpRequestInfo& request);

 private:
  friend class DataWebHolder;
  DataWeb();
  ~DataWeb();
  DataWeb(const DataWeb&) = delete;
  DataWeb& operator=(const DataWeb&) = delete;

  // Revokes pending results, discards queued steps, waits for running ones and joins the
  // workers; later steps are dropped.
  void ShutDownWorkers();
  void RunDelivery(const std::function<void()>& emit);

  // The emit operations, run on the receiving thread: raise the row's signal. A by-value
  // operation owns its copy, which modifiable signals hand to their slots.
#define QRVL_WEB_PASS_ByValue(R) R
#define QRVL_WEB_PASS_ByRef(R) const R&
#define QRVL_DECLARE_EMIT(name, hub, position, signal, record, receiver, passing) \
  void Emit##name(int ok, QRVL_WEB_PASS_##passing(data_web_signal::record) rsp);
  QRVL_WEB_DELIVERY_ROWS(QRVL_DECLARE_EMIT)
#undef QRVL_DECLARE_EMIT
#undef QRVL_WEB_PASS_ByValue
#undef QRVL_WEB_PASS_ByRef
  std::shared_ptr<platform::threadpool::FifoThreadPool> Pool();

  std::atomic<int32_t> refs_{0};
  std::mutex pool_lock_;  // guards pool_ (the pointer, not the pool)
  std::shared_ptr<platform::threadpool::FifoThreadPool> pool_;
  std::atomic<bool> stopped_{false};
  std::atomic<int64_t> m_requestId{0};
  platform::ThreadChecker checker_;  // the creating (UI) thread
  async_task::ScopedRunnableMethodFactory<DataWeb> factory_;  // last: revoked first
};

template <class Method, class Record>
void DataWeb::PostOrEmit(Receiver receiver, Method emit, int ok, const Record& record) {
  if (receiver == Receiver::kLogicThread) {
    PostToLogicThread(&factory_, emit, ok, record);
  } else {
    PostToUIThread(&factory_, emit, ok, record);
  }
}
