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
#include <string>

#include "base/task/app_loops.h"
#include "base/task/ref_counted.h"
#include "base/task/runnable_method_factory.h"
#include "base/util/param_template.h"
#include "platform/threading/thread_checker.h"
#include "platform/threadpool/fifo_thread_pool.h"
#include "webapi/http_request_file_info.h"  // file downloads
#include "webapi/static_file_info.h"  // reference-data downloads
#include "webapi/cir_holder_page_query.h"  // holders
#include "webapi/http_request_info.h"
#include "webapi/http_request_his_block_mf_info.h"  // request operations
#include "webapi/request_ops_table.h"  // request operations
#include "webapi/web_delivery_table.h"
#include "webapi/web_records_fwd.h"
#include "webapi/zxg_request_info.h"  // watch-list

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

class DataWeb : public async_task::RefCountedThreadSafe<DataWeb> {
 public:
  // The thread on which a record is emitted.
  enum class Receiver { kUIThread, kLogicThread };
  static constexpr int kWorkerThreads = 2;

  // The process's client, held by a static DataWebHolder.
  static DataWeb* GetInstance();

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
  // login: the login window's APIs, its banners, the simulated-trading account and the list
  // of all indicators (data_web_login*.cpp, login*_steps.cpp, account_and_banners.cpp). The
  // building operations return the request identifier; the others queue a copy of the caller's
  // request (or, for the simulated account, build their own). Any thread.
  // |time_stamp| empty signs with the local clock in milliseconds.
  int64_t GetNowTimeFromServer();
  int64_t GetAuthTokenAndXcxQrcode(const std::string& time_stamp);
  int64_t GetAuthTokenExchangeToken(const std::string& auth_token, const std::string& time_stamp);
  int64_t GetUserInfo(const std::wstring& central_token);
  // |account| and |pwd| already in the login-field cipher's form.
  int64_t AccountPwdLogin(const std::string& account, const std::string& pwd,
                          const std::string& time_stamp);
  void PwdLogin(const HttpRequestInfo& request);
  void SendPhoneAuthCode(const HttpRequestInfo& request);
  void PhoneAuthCodeLogin(const HttpRequestInfo& request);
  void GetLoginBanner(const HttpRequestInfo& request);
  void GetExitBanner(const HttpRequestInfo& request);
  // The main window's adverts: the exit banner's reply form, pictures under "Home/".
  void GetHomeBanner(const HttpRequestInfo& request);
  // A security's top holders per report date and its block trades (GET; the two integers of
  // the request come back in the reply).
  void GetStockHolderList(const HttpRequestOwnedInfo& request);
  void GetBlockTradeList(const HttpRequestOwnedInfo& request);
  void GetSimulatedTradeUserInfo();
  void GetAllZbList(const HttpRequestInfo& request);
  // The trading client's account file under the installation root; false when it cannot be
  // made or the account would not stay one key. Worker threads.
  bool SaveAccountInfo(data_web_signal::GetSimulatedTradeUserInfoRsp rsp);
  // |url| into |file_name| ("/"-separated) below the per-user work folder. Worker threads.
  bool DownloadBannerImage(const std::wstring& url, const std::wstring& file_name);
  // Capital lists, seats and follow switches; the three-star tool. Worker steps, on the pool.
  void DoGetCapInfoList(const HttpRequestInfo& request);
  void DoGetCapSeatList(const HttpRequestInfo& request);
  void DoGetCapStockList(const HttpRequestInfo& request);
  void DoAddFollowCapSeat(const HttpRequestInfo& request);
  void DoCancelFollowCapSeat(const HttpRequestInfo& request);
  void DoAddFollowCap(const HttpRequestInfo& request);
  void DoCancelFollowCap(const HttpRequestInfo& request);
  void DoGetThreeStarDetail(const HttpRequestInfo& request);
  void DoSaveThreeStarCondition(const HttpRequestInfo& request);
  void DoGetThreeStarCondition(const HttpRequestInfo& request);
  void DoDeleteThreeStarCondition(const HttpRequestInfo& request);

  // Private-fund change marks and details; the multi-part indicator-data file. Worker steps.
  void DoGetSmChangeDate(const HttpRequestFileInfo& info, int32_t securityId,
                         const std::wstring& cdn_domain, const std::wstring& source_domain);
  void DoGetSmChangeDetail(const HttpRequestInfo& request);
  void DoGetZbDataShx(const HttpRequestFileInfo& info, int32_t stockId,
                      const std::wstring& cdn_domain, const std::wstring& source_domain);
  // Reference-data files of the data-file updater (data_web_static_files.cpp): the request
  // queues the worker step with a copy of the list; the results (name -> MD5 of each file that
  // was downloaded, verified and imported) arrive on the file-result hub. Any thread.
  void DownloadStaticFiles(const FileInfoList& list);
  void DoGetFile(const FileInfoList& list, const std::wstring& cdn_template);
  // Single data files (data_web_file_downloads.cpp): each request queues its worker step; the
  // reply arrives on the data hub. GetZbDataShx and GetSmChangeDate return the request id.
  void GetSingleFile(const HttpRequestFileInfo& info);
  void GetFileCdnFirst(const HttpRequestFileCDNFirstInfo& info);
  int64_t GetZbDataShx(int32_t stockId);
  int64_t GetSmChangeDate(int32_t number);
  void DoGetSingleFile(const HttpRequestFileInfo& info, const std::wstring& cdn_domain,
                       const std::wstring& source_domain);
  // |data_server_base|: where the file is asked when the CDN is skipped or fails; empty for the
  // picked quote server's host.
  void DoGetFileCdnFirst(const HttpRequestFileCDNFirstInfo& info, const std::wstring& cdn_base,
                         const std::wstring& data_server_base);
  // strategy/search: pass-through operations of the strategy and stock-search pages. Each
  // copies the page's request and schedules the worker step of the same name with the prefix
  // Do, which emits the record on its signal in every case.
  void GetJrfkStockSearchResult(const HttpRequestInfo& request);
  void GetGsclArticleTagStock(const HttpRequestInfo& request);
  void GetStrategyStockPoolStockSearchResult(const HttpRequestInfo& request);
  void GetStockRadar(const HttpRequestInfo& request);
  void GetLeadingBlock(const HttpRequestInfo& request);
  void GetBullStockStyle(const HttpRequestInfo& request);
  void DoGetJrfkStockSearchResult(const HttpRequestInfo& request);
  void DoGetGsclArticleTagStock(const HttpRequestInfo& request);
  void DoGetStrategyStockPoolStockSearchResult(const HttpRequestInfo& request);
  void DoGetStockRadar(const HttpRequestInfo& request);
  void DoGetLeadingBlock(const HttpRequestInfo& request);
  void DoGetBullStockStyle(const HttpRequestInfo& request);
  // strategy/search: the like and executive-trade pages' operations, alike.
  void GetAddLike(const HttpRequestInfo& request);
  void GetDelLike(const HttpRequestInfo& request);
  void GetLikeList(const HttpRequestInfo& request);
  void GetExecList(const HttpRequestInfo& request);
  void DoGetAddLike(const HttpRequestInfo& request);
  void DoGetDelLike(const HttpRequestInfo& request);
  void DoGetLikeList(const HttpRequestInfo& request);
  void DoGetExecList(const HttpRequestInfo& request);

  // daylists/stockconnect: worker steps of the date-file checksums, day lists, Stock Connect,
  // staff holdings, price alerts and block money flow; each delivers through its row.
  void DoGetMangerMd5OfDateFile(const HttpRequestInfo& request);
  void DoGetBlockTradeMd5OfDateFile(const HttpRequestInfo& request);
  void DoGetStockHolderList(const HttpRequestOwnedInfo& request);
  void DoGetBlockTradeList(const HttpRequestOwnedInfo& request);
  void DoGetPublicOfferingMd5OfDateFile(const HttpRequestInfo& request);
  void DoGetExecDayList(const HttpRequestInfo& request);
  void DoGetSearchServerDayList(const HttpRequestInfo& request);
  void DoGetSpecifiedSizeSearchServerDayList(const HttpRequestInfo& request);
  void DoGetExecPerMonthPosition(const HttpRequestInfo& request);
  void DoGetMFlowDayList(const HttpRequestInfo& request);
  void DoGetHSGTZB(const HttpRequestInfo& request);
  // |direction| (1 for market type "001", 0 for "003") is stored in the record unchanged.
  void DoGetHSGTMoney(const HttpRequestInfo& request, int32_t direction);
  void DoGetStaffStock(const HttpRequestInfo& request);
  void DoGetBlockHisMFlow(const HttpRequestHisBlockMFInfo& request);
  void DoGetBlockStockHisMFlow(const HttpRequestInfo& request);
  void DoUpdateMineMonitorWarning(const HttpRequestInfo& request);
  void DoGetMineMonitorWarning(const HttpRequestInfo& request);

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
  // request operations of the tool, fund, capital, three-star and block pages
  // (data_web_request_ops*.cpp). The table's operations and the two below queue their worker
  // step with a copy of the caller's request; the caller keeps its identifier. The others build
  // their own request and return its new identifier. All of them return at once; the record
  // arrives on the data hub's signal of the operation. Any thread.
#define QRVL_DECLARE_PASS_THROUGH_OP(name, request_type) void name(const request_type& request);
  QRVL_WEB_PASS_THROUGH_OPS(QRVL_DECLARE_PASS_THROUGH_OP)
#undef QRVL_DECLARE_PASS_THROUGH_OP
  // |direction| (1 for market type "001", 0 for "003") reaches the worker step unchanged.
  void GetHSGTMoney(const HttpRequestInfo& request, int32_t direction);
  // The reply's items are filed under the first or the second security.
  void GetStockCompare(const HttpRequestInfo& request, int32_t first_id, int32_t second_id);
  int64_t GetSpecifiedSizeSearchServerDayList(int32_t size);
  // |follow_only| asks for the followed capitals alone.
  int64_t GetCapInfoList(bool follow_only);
  int64_t GetCapSeatList(int32_t cap_id);
  int64_t GetCapStockList(int32_t cap_id, int32_t day_type);
  // |branch_name| in the ANSI code page; it travels percent-encoded as UTF-8.
  int64_t AddFollowCapSeat(int32_t branch_code, const std::string& branch_name);
  int64_t CancelFollowCapSeat(int32_t follow_id);
  int64_t AddFollowCap(int32_t cap_id);
  int64_t CancelFollowCap(int32_t cap_id);
  // |json| is posted as it stands, as "application/json".
  int64_t GetThreeStarDetail(const std::wstring& json);
  int64_t SaveThreeStarCondition(const std::wstring& json);
  int64_t GetThreeStarCondition();
  int64_t DeleteThreeStarCondition(const std::wstring& json);
  // |holder_status| ("1,2", "3,4") goes into the URL as it stands.
  int64_t GetSmChangeDetail(int32_t stock_id, int32_t declare_date,
                            const std::wstring& holder_status);
  // The help link of the analysis function shown at |place|.
  int64_t GetFunctionExplainInfo(const std::wstring& place);

  // Discards every queued step, waits until none is running, and marks the client stopped.
  // Later operations still queue and run. On the thread that created the client (the UI
  // thread).
  void Stop();
  bool stopped() const { return stopped_.load(std::memory_order_acquire); }
  // Back to the state at process start for the next test: pending results revoked, queued
  // steps discarded, running ones awaited; the workers stay. Run while no window uses the
  // client (the singleton resets run it for the process-wide client).
  void ResetForTesting();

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
  friend struct async_task::destruct::RefCountedThreadPtrDestruct;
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
  // login: the worker steps of the operations above.
  void DoGetNowTimeFromServer(const HttpRequestInfo& request);
  void DoGetAuthTokenAndXcxQrcode(const HttpRequestInfo& request, const std::string& time_stamp,
                                  const std::wstring& qrcode_url);
  void DoGetAuthTokenExchangeToken(const HttpRequestInfo& request);
  void DoGetUserInfo(const HttpRequestInfo& request);
  void DoAccountPwdLogin(const HttpRequestInfo& request);
  void DoPwdLogin(const HttpRequestInfo& request);
  void DoSendPhoneAuthCode(const HttpRequestInfo& request);
  void DoPhoneAuthCodeLogin(const HttpRequestInfo& request);
  void DoGetLoginBanner(const HttpRequestInfo& request);
  void DoGetExitBanner(const HttpRequestInfo& request);
  void DoGetHomeBanner(const HttpRequestInfo& request);
  // Fetches a banner list and downloads its pictures as <folder>/<stem><n>.png in the work folder.
  data_web_signal::GetBannerRsp FetchBanners(const char* who, const HttpRequestInfo& request,
                                             const wchar_t* folder_and_stem, bool* fetched);
  void DoGetSimulatedTradeUserInfo(const std::wstring& url);
  void DoGetAllZbList(const HttpRequestInfo& request);

  std::mutex pool_lock_;  // guards pool_ (the pointer, not the pool)
  std::shared_ptr<platform::threadpool::FifoThreadPool> pool_;
  std::atomic<bool> stopped_{false};
  std::atomic<int64_t> m_requestId{0};
  platform::ThreadChecker checker_;  // the creating (UI) thread
  async_task::ScopedRunnableMethodFactory<DataWeb> factory_;  // last: revoked first
};

template <class Method, class Record>
void DataWeb::PostOrEmit(Receiver receiver, Method emit, int ok, const Record& record) {
  // One closure type per record through the untyped Deliver: a typed post per receiver thread
  // instantiated the binding machinery twice for each of the table's record types, which made
  // the delivery table the slowest file of the library to compile.
  Deliver(receiver, [this, emit, ok, record]() { (this->*emit)(ok, record); });
}
