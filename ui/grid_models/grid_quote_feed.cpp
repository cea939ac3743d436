#include "ui/grid_models/grid_quote_feed.h"

#include <utility>

#include "data_center/hq_request.h"
#include "src/logmgr/fw_log.h"

namespace grid_models {

namespace structs = data_center::structs;

namespace {

// The kit's link rule over a feed: a stopped feed is a hidden owner.
ui_data::LinkRule::Owner FeedLink(std::function<void()> forget, std::function<void()> reask,
                                  std::function<bool()> started) {
  ui_data::LinkRule::Owner owner;
  owner.forget = std::move(forget);
  owner.reask = std::move(reask);
  owner.shown = std::move(started);
  return owner;
}

}  // namespace

// A link that is lost or being made carries nothing of the old connection (and the next login
// empties the service's counts): the rule forgets it then, not on "connected", since a grid
// told of "connected" before this feed may already have registered on the new connection.
FullMarketFeed::FullMarketFeed(std::vector<int32_t> types, Slot slot)
    : FullMarketFeed(Request{}, std::move(types), std::move(slot)) {}

FullMarketFeed::FullMarketFeed(Request fields, std::vector<int32_t> types, Slot slot)
    : slot_(std::move(slot)),
      fields_(std::move(fields)),
      link_(FeedLink([this] { for (auto& entry : types_) entry.second = false; },
                     [this] { RegisterMissing(); }, [this] { return started_; })),
      answers_(
          [this](const Answer& answer, const Request& request, const structs::ResultMsg& result) {
            if (started_ && slot_) slot_(answer, request, result);
          },
          &link_) {
  for (int32_t type : types) types_[type] = false;
  // The whole market's answers are shared by every feed of the kind.
  answers_.TakeEveryAnswer();
}

FullMarketFeed::~FullMarketFeed() { Stop(); }

bool FullMarketFeed::registered(int32_t type) const {
  auto it = types_.find(type);
  return it != types_.end() && it->second;
}

void FullMarketFeed::Start() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  started_ = true;
  RegisterMissing();
}

void FullMarketFeed::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!started_) return;
  started_ = false;
  answers_.Release();
  link_.Released();
  for (auto& [type, registered] : types_) {
    if (!registered) continue;
    Request req = fields_;
    req.eBlockType = type;
    req.ePushFlag = structs::kPushCancel;
    int32_t id = 0;
    data_center::net::HQ_RegType2StockSimple(req, &id);
    registered = false;
  }
}

void FullMarketFeed::RegisterMissing() {
  // Not a structured binding: a lambda may not capture one in C++17.
  for (auto& entry : types_) {
    bool& registered = entry.second;
    if (registered) continue;
    Request req = fields_;
    req.eBlockType = entry.first;
    req.ePushFlag = structs::kPushRegister;
    answers_.Ask([&](int32_t* id) {
      registered = data_center::net::HQ_RegType2StockSimple(req, id);
      return registered;
    });
  }
}

BlockFeed::BlockFeed(Request blocks, Slot slot)
    : slot_(std::move(slot)),
      blocks_(std::move(blocks)),
      link_(FeedLink([this] { for (auto& entry : ids_) entry.second = 0; }, [this] { RegisterMissing(); },
                     [this] { return started_; })),
      answers_(
          [this](const Answer& answer, const Request& request, const structs::ResultMsg& result) {
            if (started_ && slot_) slot_(answer, request, result);
          },
          &link_) {
  for (const std::string& code : blocks_.vBlockCode) ids_[code] = 0;
  // A block's members are answered to whoever holds the block: the first holder's request
  // brings them for every other.
  answers_.TakeEveryAnswer();
}

BlockFeed::~BlockFeed() { Stop(); }

bool BlockFeed::registered(const std::string& code) const {
  auto it = ids_.find(code);
  return it != ids_.end() && it->second > 0;
}

structs::RegBlock2Stock_req BlockFeed::OneBlock(const std::string& code, int32_t push_flag) const {
  Request req = blocks_;
  req.vBlockCode = {code};
  req.ePushFlag = push_flag;
  return req;
}

void BlockFeed::Start() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  started_ = true;
  RegisterMissing();
}

void BlockFeed::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!started_) return;
  started_ = false;
  answers_.Release();
  link_.Released();
  for (auto& [code, id] : ids_) {
    if (id <= 0) continue;
    int32_t release_id = id;
    data_center::net::HQ_RegBlock2Stock(OneBlock(code, structs::kPushCancel), &release_id);
    id = 0;
  }
}

void BlockFeed::RegisterMissing() {
  for (auto& entry : ids_) {
    int32_t& registered_id = entry.second;
    if (registered_id > 0) continue;
    const Request req = OneBlock(entry.first, structs::kPushRegister);
    answers_.Ask([&](int32_t* id) {
      // A refused call (link down, market not held) made no record in the bookkeeping: it is
      // not ours to release, and the next start or connect asks again.
      if (data_center::net::HQ_RegBlock2Stock(req, id) && *id > 0) registered_id = *id;
      return registered_id > 0;
    });
  }
}

StockHqFeed::StockHqFeed(Slot slot)
    : slot_(std::move(slot)),
      link_(FeedLink([this] { registered_ = false; }, [this] { Register(); }, [this] { return started_; })),
      answers_(
          [this](const Answer& answer, const Request& request, const structs::ResultMsg& result) {
            if (started_ && slot_) slot_(answer, request, result);
          },
          &link_) {}

StockHqFeed::~StockHqFeed() { Stop(); }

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
  started_ = true;
  Register();
}

void StockHqFeed::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!started_) return;
  started_ = false;
  Release();
  link_.Released();
}

void StockHqFeed::Register() {
  if (registered_ || request_.vStock.empty()) return;
  Request req = request_;
  req.ePushFlag = structs::kPushRegister;
  answers_.Ask(request_.vStock, [&](int32_t* id) {
    registered_ = data_center::net::HQ_RegStockHq(req, id);
    if (registered_) req_id_ = *id;
    return registered_;
  });
}

void StockHqFeed::Release() {
  if (!registered_) return;
  Request req = request_;
  req.ePushFlag = structs::kPushCancel;
  int32_t id = req_id_;
  data_center::net::HQ_RegStockHq(req, &id);
  registered_ = false;
  answers_.Release();
}

}  // namespace grid_models
