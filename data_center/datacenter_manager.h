#pragma once
// DataCenterManager is the quote service's process-wide hub: it starts the worker threads and
// the market data store, keeps the name -> callback registry through which every answer leaves
// the quote service, and forwards the chosen quote server and the reconnect lists to the
// connection. It owns no thread and no timer.
//
// A callback is registered for an answer kind (answers/answer_kinds.h), whose name fixes its
// type: "netStatus" takes (const NetStatus&), every other name (const X_ans&, const X_req&,
// const ResultMsg&) of its kind. Registering through the kind's key checks that type at
// compile time; registering by a name checks it at run time.
//
// Thread safety: Init, RegCallback, ConnectHqServer and SetReconnectAddrList run on the UI
// thread. GetCallback may be called from any thread (the data worker, the network thread);
// the registry is guarded, so a late registration is safe too.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data_center/answers/answer_registry.h"
#include "data_center/market_store.h"
#include "platform/threading/thread_checker.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/registration_requests.h"

namespace data_center {

class DataCenterManager {
 public:
  static DataCenterManager* GetInstance();

  bool Init(const structs::DataCenterInitParam& p);
  // Registers a callback for its kind: RegCallback(&OnQuote, answers::StockHq()). A function
  // of another type than the kind's does not compile.
  template <class Kind>
  bool RegCallback(typename Kind::Callback* callback, Kind) {
    return RegCallback(answers::AnswerCallback::Of<Kind>(callback), Kind::kName);
  }
  // Registers by name; the function must have the named kind's type (checked as it runs).
  template <class Fn>
  bool RegCallback(Fn* callback, std::string name) {
    static_assert(answers::kIsAnswerCallback<Fn>, "not the callback type of any answer kind");
    const answers::AnswerCallback typed = answers::AnswerCallback::ForName(name.c_str(), callback);
    return RegCallback(typed, std::move(name));
  }
  // False for an empty name or callback, and, with an error line, for a name no kind has
  // ("[DataCenterManager::RegCallback] unknown callback name:<name>") or a callback of another
  // kind than the name's ("[DataCenterManager::RegCallback] callback of another kind,name:<name>").
  // A second registration of a name keeps the first callback and reports true.
  bool RegCallback(const answers::AnswerCallback& callback, std::string name);
  // The callback of a name; empty for a name without one.
  answers::AnswerCallback GetCallback(const char* name) const;
  template <class Kind>
  typename Kind::Callback* GetCallback() const {
    return answers::AnswerRegistry::GetInstance()->Find<Kind>();
  }

  bool SetReconnectAddrList(const std::vector<structs::ServerAddrInfo>& first,
                            const std::vector<structs::ServerAddrInfo>& second);
  // Connects unless already connected to the same address and name (the proxy is not compared).
  bool ConnectHqServer(const structs::HqServerInfo& server);

  void SetMarketStore(MarketStore* store);
  MarketStore* market_store() const;
  const structs::DataCenterInitParam& init_param() const { return initParam_; }

  // Watch-list and block bookkeeping (UI thread). ManagerReq_optStockHq merges every watch-list
  // registration into one combined request over all held stocks and may take a new id into
  // *reqId; ManagerReq_block2Stock splits a block registration into codes nobody holds yet
  // (push) and codes already held (get). False only for a push flag out of range.
  bool ManagerReq_optStockHq(int32_t* reqId, const structs::RegOptStockHq_req& req,
                             structs::RegOptStockHq_req* combined);
  bool ManagerReq_block2Stock(int32_t* reqId, const structs::RegBlock2Stock_req& req,
                              structs::RegBlock2Stock_req* get, structs::RegBlock2Stock_req* push);
  // After a connection loss: empties the request cache, the shared registrations and the
  // bookkeeping above. optReqMap stays, so an unregister of an earlier id still finds its record.
  void ClearAllReqInfo();

  static std::string StockKeyOf(int16_t market, const std::string& code);
  static structs::StkInfo StockFromKey(const std::string& key);
  static std::string BlockKeyOf(const structs::RegBlock2Stock_req& req, size_t i);

  const std::map<int32_t, structs::RegOptStockHq_req>& optReqMap() const { return optReqMap_; }
  const std::map<std::string, std::set<int32_t>>& optStockIndex() const { return optStockIndex_; }
  int32_t optCurrentReqId() const { return optCurrentReqId_; }
  const std::map<int32_t, structs::RegBlock2Stock_req>& blockReqMap() const { return blockReqMap_; }
  const std::map<std::string, std::set<int32_t>>& blockKeyHolders() const { return blockKeyHolders_; }
  const std::map<std::string, int32_t>& blockKeyOwner() const { return blockKeyOwner_; }

  // Forgets every registered callback, the stored server and the bookkeeping (tests).
  void ResetForTesting();

 private:
  DataCenterManager() { uiThread_.DetachFromThread(); }

  // Binds to the thread of the first UI-thread call (Init, RegCallback, ConnectHqServer,
  // SetReconnectAddrList).
  platform::ThreadChecker uiThread_;
  structs::DataCenterInitParam initParam_;
  structs::HqServerInfo serverInfo_;

  // Watch-list and block bookkeeping; UI thread only, so no lock.
  std::map<int32_t, structs::RegOptStockHq_req> optReqMap_;
  std::map<std::string, std::set<int32_t>> optStockIndex_;
  int32_t optCurrentReqId_ = 0;
  std::map<int32_t, structs::RegBlock2Stock_req> blockReqMap_;
  std::map<std::string, std::set<int32_t>> blockKeyHolders_;
  std::map<std::string, int32_t> blockKeyOwner_;
};

// Stops the worker threads and the quote connection at program exit.
bool Uninit();
// Hands the names of freshly downloaded data files to the market data store.
bool ReloadData(const std::vector<std::wstring>& changed_files);

}  // namespace data_center
