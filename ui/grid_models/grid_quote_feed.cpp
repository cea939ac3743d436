#include "ui/grid_models/grid_quote_feed.h"

#include <utility>

#include "data_center/datacenter_signal.h"
#include "data_center/hq_request.h"
#include "src/logmgr/fw_log.h"

namespace grid_models {

namespace structs = data_center::structs;

FullMarketFeed::FullMarketFeed(std::vector<int32_t> types, Slot slot) : slot_(std::move(slot)) {
  for (int32_t type : types) types_[type] = false;
  data_center::GetNetStatusSignal().connect(this, &FullMarketFeed::OnNetStatus);
}

FullMarketFeed::~FullMarketFeed() {
  Stop();
  disconnect_all();
}

bool FullMarketFeed::registered(int32_t type) const {
  auto it = types_.find(type);
  return it != types_.end() && it->second;
}

void FullMarketFeed::Start() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!started_) {
    started_ = true;
    data_center::GetType2StockSimpleSignal().connect(this, &FullMarketFeed::OnAnswer);
  }
  RegisterMissing();
}

void FullMarketFeed::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!started_) return;
  started_ = false;
  data_center::GetType2StockSimpleSignal().disconnect(this);
  for (auto& [type, registered] : types_) {
    if (!registered) continue;
    structs::RegType2StockSimple_req req;
    req.eBlockType = type;
    req.ePushFlag = structs::kPushCancel;
    int32_t id = 0;
    data_center::net::HQ_RegType2StockSimple(req, &id);
    registered = false;
  }
}

void FullMarketFeed::RegisterMissing() {
  for (auto& [type, registered] : types_) {
    if (registered) continue;
    structs::RegType2StockSimple_req req;
    req.eBlockType = type;
    req.ePushFlag = structs::kPushRegister;
    int32_t id = 0;
    registered = data_center::net::HQ_RegType2StockSimple(req, &id);
  }
}

void FullMarketFeed::OnAnswer(const Answer& answer, const Request& request, const structs::ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (started_ && slot_) slot_(answer, request, result);
}

void FullMarketFeed::OnNetStatus(const structs::NetStatus& status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A link that is lost or being made carries nothing of the old connection (and the next login
  // empties the service's counts): forget it here, not on "connected", since a grid told of
  // "connected" before this feed may already have registered on the new connection.
  if (status.eNetStatusCode != structs::kNetConnected) {
    for (auto& entry : types_) entry.second = false;
    return;
  }
  if (started_) RegisterMissing();
}

StockHqFeed::StockHqFeed(Slot slot) : slot_(std::move(slot)) {
  data_center::GetNetStatusSignal().connect(this, &StockHqFeed::OnNetStatus);
}

StockHqFeed::~StockHqFeed() {
  Stop();
  disconnect_all();
}

void StockHqFeed::Start(std::vector<structs::StkInfo> stocks, int32_t quote_kind, int32_t request_kind) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (started_ && registered_ && stocks.size() == request_.vStock.size() && quote_kind == request_.eStockHqData &&
      request_kind == request_.eStockDataEnv) {
    bool same = true;
    for (size_t i = 0; same && i < stocks.size(); ++i)
      same = stocks[i].market == request_.vStock[i].market && stocks[i].code == request_.vStock[i].code;
    if (same) return;
  }
  Release();
  request_.vStock = std::move(stocks);
  request_.eStockHqData = quote_kind;
  request_.eStockDataEnv = request_kind;
  if (!started_) {
    started_ = true;
    data_center::GetStockHqSignal().connect(this, &StockHqFeed::OnAnswer);
  }
  Register();
}

void StockHqFeed::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!started_) return;
  started_ = false;
  data_center::GetStockHqSignal().disconnect(this);
  Release();
}

void StockHqFeed::Register() {
  if (registered_ || request_.vStock.empty()) return;
  Request req = request_;
  req.ePushFlag = structs::kPushRegister;
  int32_t id = 0;
  registered_ = data_center::net::HQ_RegStockHq(req, &id);
  if (registered_) req_id_ = id;
}

void StockHqFeed::Release() {
  if (!registered_) return;
  Request req = request_;
  req.ePushFlag = structs::kPushCancel;
  int32_t id = req_id_;
  data_center::net::HQ_RegStockHq(req, &id);
  registered_ = false;
}

void StockHqFeed::OnAnswer(const Answer& answer, const Request& request, const structs::ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (started_ && slot_) slot_(answer, request, result);
}

void StockHqFeed::OnNetStatus(const structs::NetStatus& status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // As above: forgotten when the link goes, registered again when it is up.
  if (status.eNetStatusCode != structs::kNetConnected) {
    registered_ = false;
    return;
  }
  if (started_ && !registered_) Register();
}

}  // namespace grid_models
