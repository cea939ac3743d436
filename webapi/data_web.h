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

  // Gene extraction, chart patterns, stock pools and tactics: worker steps, run on the pool.
  void DoGetGeneExtract(const HttpRequestInfo& request);
  void DoGetShapeGroupStat(const HttpRequestInfo& request);
  void DoGetShapeStockList(const HttpRequestInfo& request);
  void DoGetMultiSignalStockList(const HttpRequestInfo& request);
  void DoGetStockShapeList(const HttpRequestInfo& request);
  void DoGetDynamicStock(const HttpRequestInfo& request);
  void DoGetPoineerBlock(const HttpRequestInfo& request);
  void DoGetPoineerStock(const HttpRequestInfo& request);
  void DoGetMassStrategyCount(const HttpRequestInfo& request);
  void DoGetMassStrategyStock(const HttpRequestInfo& request);
  void DoGetThreeFlowersStock(const HttpRequestInfo& request);
  void DoGetIndexTactics(const HttpRequestInfo& request);
  void DoGetTacticsSearch(const HttpRequestInfo& request);
  void DoGetIndexSignalPool(const HttpRequestInfo& request);

  // Stock-connect funds, block heat and trend comment, stock comparison: worker steps.
  void DoGetNetValMinute(const HttpRequestInfo& request);
  void DoGetSnFundSouthInfo(const HttpRequestInfo& request);
  void DoGetSnFundDataInfo(const HttpRequestInfo& request);
  void DoGetSDCJG(const HttpRequestInfo& request);
  void DoGetBlockConstituentStockHot(const HttpRequestInfo& request);
  void DoGetBlockTrendComment(const HttpRequestInfo& request);
  void DoGetStockCompare(const HttpRequestInfo& request, int32_t first_id, int32_t second_id);
  // Watch-list: queue the worker step of the same name with a copy of the request, which the
  // caller built (zxg_requests.h); the reply arrives on the watch-list hub. Any thread.
  void GetZxgList(const HttpRequestZxgInfo& request);
  void AddZxgToGroup(const HttpRequestZxgInfo& request);
  void DeleteZxg(const HttpRequestZxgInfo& request);
  void SortGroupZxg(const HttpRequestInfo& request);  // answers no one
  void GetZxgGroup(const HttpRequestInfo& request);
  void EditZxgGroup(const HttpRequestZxgGroupInfo& request);
  void DeleteZxgGroup(const HttpRequestZxgGroupInfo& request);
  void DeleteZxgFromGroup(const HttpRequestZxgGroupInfo& request);
  // Builds the request from the joined stock keys and the server ids of the group the stocks
  // leave and of the one they join; returns its identifier, which the reply's head carries.
  int64_t MoveZxgStockBetweenGroups(const std::wstring& stock_keys, const std::wstring& del_group_id,
                                    const std::wstring& add_group_id);

  // Top-trader list: the reply arrives on the top-trader hub. The four that take a request
  // queue a copy (lhb_requests.h builds them); the three others build their own and return its
  // identifier. Typed texts (sort field, branch name, stock code) are percent-encoded as UTF-8.
  void GetLhbLastestOnListStockInfo(const HttpRequestInfo& request);
  int64_t GetLhbLastestOnListStock(int32_t trade_date);
  int64_t GetLhbLastestOnListStockBranch(int32_t trade_date, const std::wstring& stock_code,
                                         int32_t wave_type);
  int64_t GetLhbHeroBranchStat(int32_t limit_start, int32_t limit_end, bool sort_direction,
                               int32_t day_type, bool attention_flag,
                               const std::wstring& sort_field, const std::wstring& branch_name);
  void GetLhbSeatToStocksSummary(const HttpRequestInfo& request);
  void GetLhbMd5OfDateFile(const HttpRequestInfo& request);
  void GetLhbStockToStocksSummary(const HttpRequestInfo& request);

  // Usage reports, command permissions, function explanations and the version check. The
  // event and the analysis record are queued; the duration record is sent on the calling thread
  // and blocks it for the exchange, |record_id| taking the id of an accepted reply.
  void BuriedPoint(const std::wstring& members);
  void DurationStatistic(int64_t start_time, int64_t end_time, std::string& record_id,
                         const std::string& module_code, const std::string& event_page,
                         int64_t time_cost_ms, const std::string& event_id);
  void PostAnalysisData(const HttpRequestInfo& request);
  // Their worker steps, run on the pool.
  void DoBuriedPoint(const HttpRequestInfo& request);
  void DoPostAnalysisData(const HttpRequestInfo& request);
  void DoGetUserCommandPermission(const HttpRequestInfo& request);
  void DoGetFunctionExplainInfo(const HttpRequestInfo& request);
  void DoGetClientVersion(const HttpRequestInfo& request);
  // Starts a private copy of the updater when |version| or |upgrade_code| is newer than the
  // installed program; nothing is started when the copy fails.
  void LaunchUpdater(const std::string& version, int64_t upgrade_code);

  // Discards every queued step, waits until none is running, and marks the client stopped.
  // Later operations still queue and run. On the thread that created the client (the UI
  // thread).
  void Stop();
  bool stopped() const { return stopped_.load(std::memory_order_acquire); }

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

  // Watch-list worker steps (zxg_steps.cpp). The sort step's result is whether the POST went
  // through; it decodes nothing.
  void DoGetZxgList(const HttpRequestZxgInfo& request);
  void DoAddZxgToGroup(const HttpRequestZxgInfo& request);
  void DoDeleteZxg(const HttpRequestZxgInfo& request);
  bool DoSortGroupZxg(const HttpRequestInfo& request);
  void DoGetZxgGroup(const HttpRequestInfo& request);
  void DoEditZxgGroup(const HttpRequestZxgGroupInfo& request);
  void DoDeleteZxgGroup(const HttpRequestZxgGroupInfo& request);
  void DoDeleteZxgFromGroup(const HttpRequestZxgGroupInfo& request);
  void DoMoveZxgStockBetweenGroups(const HttpRequestInfo& request);

  // Top-trader list worker steps (lhb_steps.cpp).
  void DoGetLhbLastestOnListStockInfo(const HttpRequestInfo& request);
  void DoGetLhbLastestOnListStock(const HttpRequestInfo& request);
  void DoGetLhbLastestOnListStockBranch(const HttpRequestInfo& request);
  void DoGetLhbHeroBranchStat(const HttpRequestInfo& request);
  void DoGetLhbSeatToStocksSummary(const HttpRequestInfo& request);
  void DoGetLhbMd5OfDateFile(const HttpRequestInfo& request);
  void DoGetLhbStockToStocksSummary(const HttpRequestInfo& request);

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
