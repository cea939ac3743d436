/*
 * Brings up the task manager and then the market store, and passes callbacks, server choice and
 * reconnect lists on to the registry and the connection singletons. The object itself keeps
 * little: the init parameters, the last requested server and the request bookkeeping. Callbacks
 * live in the AnswerRegistry and the store pointer is installed outside the object, so both are
 * reached through accessors. The setup calls check that they run on one thread, while GetCallback
 * has no such check.
 */
#include "data_center/datacenter_manager.h"

#include "data_center/async_task_manager.h"
#include "data_center/net/hq_connection.h"
#include "data_center/net/hq_protocal.h"
#include "src/logmgr/fw_log.h"
#include "platform/singletons/singleton_resets.h"

namespace data_center {

// The instance is allocated once and not deleted, so it stays usable while other static objects
// are being destroyed.
DataCenterManager* DataCenterManager::GetInstance() {
  static DataCenterManager* instance = new DataCenterManager();
  return instance;
}

QRVL_SINGLETON_RESET("DataCenterManager", platform::ResetLayer::kService,
                     [] { DataCenterManager::GetInstance()->ResetForTesting(); });

// The steps run in order and the first failure ends the call: task manager, non-empty directories,
// then the store. The parameters are kept before the store is tried, so init_param() returns them
// even when the store fails.
bool DataCenterManager::Init(const structs::DataCenterInitParam& p) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(uiThread_);
  fw::log::ScopedPerfLog perf("data_center::DataCenterManager::Init");
  if (!AsyncTaskManager::GetInstance()->Init()) {
    fw::log::LogMessage(__FILE__, __LINE__, "data_center::DataCenterManager::Init", 3)
        << "|async task manager init fail";
    return false;
  }
  fw::log::LogInfo(L"[DataCenterManager::Init]sHomeDir:%s,sCacheDir:%s", p.sHomeDir, p.sCacheDir);
  if (p.sHomeDir.empty() || p.sCacheDir.empty()) {
    fw::log::LogError("[DataCenterManager::Init] param error!");
    return false;
  }
  initParam_ = p;
  MarketStore* store = market_store();
  if (!store || !store->Init(p.sHomeDir, p.sCacheDir)) {
    fw::log::LogError("[DataCenterManager::Init] CPTDBEngine::GetInstance()->Init fail");
    return false;
  }
  return true;
}

// The registry decides and this only turns its result into a bool. An empty name or callback is
// refused without a log line, unlike the two mismatches.
bool DataCenterManager::RegCallback(const answers::AnswerCallback& callback, std::string name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(uiThread_);
  using Result = answers::AnswerRegistry::Result;
  switch (answers::AnswerRegistry::GetInstance()->Register(callback, name)) {
    case Result::kAdded:
    case Result::kKeptFirst:
      return true;
    case Result::kEmpty:
      return false;
    case Result::kUnknownName:
      fw::log::LogError("[DataCenterManager::RegCallback] unknown callback name:%s", name.c_str());
      return false;
    case Result::kOtherKind:
      fw::log::LogError("[DataCenterManager::RegCallback] callback of another kind,name:%s", name.c_str());
      return false;
  }
  return false;
}

answers::AnswerCallback DataCenterManager::GetCallback(const char* name) const {
  return answers::AnswerRegistry::GetInstance()->Find(name);
}

bool DataCenterManager::SetReconnectAddrList(const std::vector<structs::ServerAddrInfo>& first,
                                             const std::vector<structs::ServerAddrInfo>& second) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(uiThread_);
  // One empty list is accepted; only a call with both empty is refused, and then the connection
  // keeps the lists it had.
  if (first.empty() && second.empty()) {
    fw::log::LogError("[DataCenterManager::SetReconnectAddrList] param empty");
    return false;
  }
  net::HqConnection::GetInstance()->SetReconnectAddrList(first, second);
  return true;
}

bool DataCenterManager::ConnectHqServer(const structs::HqServerInfo& server) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(uiThread_);
  // Matching the stored server is not enough, since serverInfo_ is also set by attempts that
  // failed; the live connection must be up as well.
  if (server.address == serverInfo_.address && server.servername == serverInfo_.servername &&
      net::HqConnection::GetInstance()->connected()) {
    return true;
  }
  // Stored before the attempt, because Init below reads its arguments from serverInfo_. A failed
  // attempt leaves it set, and a retry with the same server still goes through while the
  // connection is down.
  serverInfo_ = server;
  // A failed disconnect is only logged; the new connection is attempted regardless.
  if (!net::HqProtocal::GetInstance()->Disconnect()) {
    fw::log::LogError("[DataCenterManager::ConnectHqServer] DisConnectHqServer fail");
  }
  if (!net::HqProtocal::GetInstance()->Init(serverInfo_.address, serverInfo_.servername,
                                            serverInfo_.proxy)) {
    fw::log::LogError("[DataCenterManager::ConnectHqServer] net::HqProtocal::GetInstance()->Init fail");
    return false;
  }
  fw::log::LogDebug("[DataCenterManager::ConnectHqServer] net::HqProtocal::GetInstance()->Init ok");
  return true;
}

void DataCenterManager::SetMarketStore(MarketStore* store) { SetInstalledMarketStore(store); }

MarketStore* DataCenterManager::market_store() const { return InstalledMarketStore(); }

void DataCenterManager::ResetForTesting() {
  answers::AnswerRegistry::GetInstance()->ClearForTesting();
  serverInfo_ = {};
  // Detaching lets the next test bind the checker to its own thread.
  uiThread_.DetachFromThread();
  initParam_ = {};
  optReqMap_.clear();
  optStockIndex_.clear();
  optCurrentReqId_ = 0;
  blockReqMap_.clear();
  blockKeyHolders_.clear();
  blockKeyOwner_.clear();
}

// A task manager that fails to stop is only logged, so the connection is still stopped; the return
// value reports the connection's Stop alone.
bool Uninit() {
  if (!AsyncTaskManager::GetInstance()->UnInit()) {
    fw::log::LogMessage(__FILE__, __LINE__, "data_center::Uninit", 2) << "|async task manager uninit fail";
  }
  DataCenterManager::GetInstance();
  net::HqProtocal::GetInstance();
  fw::log::LogInfo("HqProtocal::UnInit");
  return net::HqConnection::GetInstance()->Stop();
}

bool ReloadData(const std::vector<std::wstring>& changed_files) {
  MarketStore* store = DataCenterManager::GetInstance()->market_store();
  if (!store || !store->Reload(changed_files)) {
    fw::log::LogError("[DataCenterManager::Init] CPTDBEngine::GetInstance()->Reload fail");
    return false;
  }
  return true;
}

}  // namespace data_center
