// The live quote feed a grid model owns. Three kinds:
//   - FullMarketFeed: whole-market quote types (0 Shanghai A shares, 2 Shenzhen A shares,
//     30 blocks, ...), shared by reference count in the quote service;
//   - BlockFeed: the members of blocks (HQ_RegBlock2Stock), counted per block by the quote
//     service's block bookkeeping, so only a block's first registration and last release count;
//   - StockHqFeed: individual securities, one registration per Register call.
// While started, the feed hands every answer of its kind to the model's slot (normally the
// base's RegType2StockSimpleHandleData or RegStockHqHandleData, which refresh the model).
//
// The feed keeps the quote service's counts honest across connections:
//   - a registration is recorded only when the request went out; a start registers whatever is
//     missing, so a model started while the link was down registers when it comes up;
//   - when the link is lost or being made every recorded registration is forgotten (the new
//     connection carries nothing and its login empties the service's counts), never released;
//     on "connected" a started feed registers what is missing, so a model that registered
//     first (its grid told before the feed) is not counted twice;
//   - Stop releases exactly what was recorded, once each, so it never takes away another
//     model's subscription.
// The model calls Start from StartGetData and Stop from StopGetData (and its destructor); both
// are idempotent. Both take their answers and the link's statuses through the subscription kit
// (shell/ui_data): the list feed only the answers of its own securities, and both follow the
// kit's one reconnect rule (a stopped feed counts as hidden: its next start registers).
//
// Thread safety: UI thread only (checked in debug builds); answers and link statuses arrive on
// the UI thread through the data-center adapter.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/ui_data/link_rule.h"
#include "shell/ui_data/subscription.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/registration_requests.h"
#include "data_center/structs/requests.h"
#include "platform/threading/thread_checker.h"

namespace grid_models {

class FullMarketFeed {
 public:
  using Answer = data_center::structs::RegType2StockSimple_ans;
  using Request = data_center::structs::RegType2StockSimple_req;
  using Slot = std::function<void(const Answer&, const Request&, const data_center::structs::ResultMsg&)>;

  // |types|: the whole-market types the model shows; |slot| gets every answer while started.
  FullMarketFeed(std::vector<int32_t> types, Slot slot);
  // The same with the request's other fields (market, data kind, environment, flag) as given.
  FullMarketFeed(Request fields, std::vector<int32_t> types, Slot slot);
  ~FullMarketFeed();
  FullMarketFeed(const FullMarketFeed&) = delete;
  FullMarketFeed& operator=(const FullMarketFeed&) = delete;

  void Start();
  void Stop();
  bool started() const { return started_; }
  // Whether the current connection carries the type for this feed.
  bool registered(int32_t type) const;

 private:
  void RegisterMissing();

  Slot slot_;
  Request fields_;
  std::map<int32_t, bool> types_;  // type -> registered on the current connection
  bool started_ = false;
  platform::ThreadChecker thread_checker_;
  // Last: they stop listening before the rest goes (the rule after its member).
  ui_data::LinkRule link_;
  ui_data::Subscription<data_center::answers::Type2StockSimple> answers_;
};

class BlockFeed {
 public:
  using Answer = data_center::structs::RegBlock2Stock_ans;
  using Request = data_center::structs::RegBlock2Stock_req;
  using Slot = std::function<void(const Answer&, const Request&, const data_center::structs::ResultMsg&)>;

  // |blocks|: the request's fixed fields (market, data kind, environment, flag) and its block
  // codes; each code is registered by a request of its own, so a code the service refuses
  // never stands in the way of another's record. |slot| gets every block answer while started.
  BlockFeed(Request blocks, Slot slot);
  ~BlockFeed();
  BlockFeed(const BlockFeed&) = delete;
  BlockFeed& operator=(const BlockFeed&) = delete;

  void Start();
  void Stop();
  bool started() const { return started_; }
  // Whether the current connection's bookkeeping counts this feed's registration of |code|.
  bool registered(const std::string& code) const;

 private:
  Request OneBlock(const std::string& code, int32_t push_flag) const;
  void RegisterMissing();

  Slot slot_;
  Request blocks_;
  // Block code -> the id of its registration on the current connection (0: not registered).
  // A release must carry the id: the bookkeeping counts holders by it.
  std::map<std::string, int32_t> ids_;
  bool started_ = false;
  platform::ThreadChecker thread_checker_;
  ui_data::LinkRule link_;
  ui_data::Subscription<data_center::answers::Block2Stock> answers_;
};

class StockHqFeed {
 public:
  using Answer = data_center::structs::RegStockHq_ans;
  using Request = data_center::structs::RegStockHq_req;
  using Slot = std::function<void(const Answer&, const Request&, const data_center::structs::ResultMsg&)>;

  explicit StockHqFeed(Slot slot);
  ~StockHqFeed();
  StockHqFeed(const StockHqFeed&) = delete;
  StockHqFeed& operator=(const StockHqFeed&) = delete;

  // Starts the feed with the securities to register (replacing any earlier list); registers
  // them now when the link is up, else when it comes up. |quote_kind| is the request's
  // eStockHqData (1 basic, 15 full) and |request_kind| its eStockDataEnv (0 by quote kind;
  // others name a fixed set of quote types, such as 2 for the price and the call auction).
  void Start(std::vector<data_center::structs::StkInfo> stocks, int32_t quote_kind = 15, int32_t request_kind = 0);
  // Releases the registration made, once, and stops handing answers on.
  void Stop();
  bool started() const { return started_; }
  bool registered() const { return registered_; }

 private:
  void Register();
  void Release();

  Slot slot_;
  Request request_;
  int32_t req_id_ = 0;
  bool started_ = false;
  bool registered_ = false;
  platform::ThreadChecker thread_checker_;
  ui_data::LinkRule link_;
  ui_data::Subscription<data_center::answers::StockHq> answers_;
};

}  // namespace grid_models
