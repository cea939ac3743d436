/*
 * Keeps the sector lists, the selected sector's stocks and its big-order ticks current and passes
 * them to the handler. A full-market answer serves only as a signal: the market of its request
 * picks the list, whose figures are then copied from the store. Ticks come by a separate push for
 * one security, are stored by event key and are handed on grouped by direction. Selecting a sector
 * moves that push, reloads the stocks and, in history mode, leaves their figures to the handler.
 */
#include "panels/market/tools/sector/block_money_flow_controller.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "data_center/blocks/block_file_data.h"
#include "data_center/hq_request.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;
using data_center::CPTDBEngine;

// Both serials pass through uint32_t first, so that a negative low serial cannot spread its sign
// bits over the high half. Serials 1 and 5 give 4294967296 + 5 = 4294967301.
int64_t TickEventKey(const TickRecord& tick) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(tick.iSerial)) << 32) |
                              static_cast<uint32_t>(tick.iSerial2));
}

namespace {

structs::RegType2StockSimple_req FullMarketFields() {
  structs::RegType2StockSimple_req fields;
  fields.market = 0;
  return fields;
}

// Names in byte order, the shorter first on a common prefix: the ANSI names' order.
bool ByNameBytes(const BlockMoneyFlowItem& a, const BlockMoneyFlowItem& b) {
  // The bytes are compared unsigned because GBK bytes lie above 0x7F: as signed chars, 0xB0 would
  // be -80 and sort before 'A' (65).
  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                      [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

void ResetPeriods(BlockMoneyFlowItem& item) {
  for (structs::HqFlowBlock& p : item.periods) p.Reset();
}

}  // namespace

// Only wires the callbacks; nothing is requested before a sector is selected or Subscribe runs. A
// block-files notice reloads the two sector lists but leaves the stocks as they are.
MarketBlockMoneyFlowController::MarketBlockMoneyFlowController()
    : full_market_(FullMarketFields(),
                   std::vector<int32_t>(std::begin(kFullMarketTypes), std::end(kFullMarketTypes)),
                   [this](const grid_models::FullMarketFeed::Answer& answer,
                          const grid_models::FullMarketFeed::Request& request,
                          const structs::ResultMsg& result) { OnType2StockSimpleHQInfoCallback(answer, request, result); }),
      tick_answers_(
          [this](const structs::GetTickData_ans& answer, const structs::GetTickData_req& request,
                 const structs::ResultMsg& result) { OnTickData(answer, request, result); },
          ui_data::LinkRule::Owner{
              // reask: the selected sector's push, now that the new link carries none.
              [this] {
                if (subscribed_) RegisterTickPush();
              },
              [this] { return subscribed_; },
              {},
              {},
              // forget: the old connection's push and ticks are gone with it.
              [this] {
                // Must be cleared here, or RegisterTickPush would return early when the link is
                // back and no ticks would be asked for.
                tick_push_active_ = false;
                ClearTicks();
              }}),
      block_files_([this](const structs::ResultMsg&) { LoadSectorLists(); }) {}

MarketBlockMoneyFlowController::~MarketBlockMoneyFlowController() {
  UnregisterTickPush();
  full_market_.Stop();
}

void MarketBlockMoneyFlowController::LoadLists() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  LoadSectorLists();
  // Comes second because the first load of the sector lists may change selected_.
  LoadBlockStocks(selected_);
}

void MarketBlockMoneyFlowController::LoadSectorLists() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  data_center::BlockFileData& files = CPTDBEngine::GetInstance()->Blocks();
  const auto fill = [&files](const char* kind, std::vector<BlockMoneyFlowItem>& out) {
    out.clear();
    std::vector<data_center::BlockInfo> blocks;
    files.GetBlks(kind, blocks);
    out.reserve(blocks.size());
    for (const data_center::BlockInfo& b : blocks) {
      BlockMoneyFlowItem item;
      item.market = kSectorMarket;
      item.code = b.code;
      item.name = b.name;
      out.push_back(std::move(item));
    }
  };
  fill(kLevelOneKind, swyj_);
  // Sorted before the first selection below, which takes the front sector. The level-2 list keeps
  // the order of the block files.
  std::stable_sort(swyj_.begin(), swyj_.end(), ByNameBytes);
  fill(kLevelTwoKind, swej_);
  if (first_load_) {
    // The automatic selection happens on the first load only, so later reloads keep the sector
    // chosen since.
    first_load_ = false;
    if (!swyj_.empty()) SelectBlock(swyj_.front().code);
  }
}

void MarketBlockMoneyFlowController::LoadBlockStocks(const std::string& code) {
  // Cleared first, so a sector without A shares ends with an empty list and not with the previous
  // sector's stocks.
  stocks_.clear();
  std::vector<data_center::StkNameInfo> members;
  CPTDBEngine::GetInstance()->GetBlockStockInfos(code, members);
  for (const data_center::StkNameInfo& m : members) {
    if (!stockcategory::Is_A_stock_Ansi(m.shtMarket, m.sCode)) continue;
    BlockMoneyFlowItem item;
    item.market = m.shtMarket;
    item.code = m.sCode;
    item.name = m.sName;
    stocks_.push_back(std::move(item));
  }
}

void MarketBlockMoneyFlowController::Subscribe() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  subscribed_ = true;
  tick_answers_.Shown();
  // While the link is down both feeds owe their requests and send them when it comes.
  full_market_.Start();
  RegisterTickPush();
}

void MarketBlockMoneyFlowController::Unsubscribe() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Reset before the feeds stop, so a link that returns later does not register the push again.
  // The lists and the selection stay for the next Subscribe.
  subscribed_ = false;
  ClearTicks();
  full_market_.Stop();
  UnregisterTickPush();
}

structs::StkInfo MarketBlockMoneyFlowController::TickSecurity() const {
  if (selected_ == kAllCode) return structs::StkInfo{kAllMarket, kAllFeedCode};
  return structs::StkInfo{kSectorMarket, selected_};
}

// Registering and cancelling build the same request apart from |push_flag|, so a cancel names the
// kind and the security exactly as they were registered.
bool MarketBlockMoneyFlowController::SendTickPush(const structs::StkInfo& security, int32_t push_flag,
                                                  int32_t* id) const {
  structs::RegStockHq_req request;
  request.vStock.push_back(security);
  request.eStockHqData = 0;
  request.eStockDataEnv = kTickPushKind;
  request.ePushFlag = push_flag;
  *id = 0;
  return data_center::net::HQ_RegStockHq(request, id);
}

void MarketBlockMoneyFlowController::RegisterTickPush() {
  if (tick_push_active_) return;
  const structs::StkInfo security = TickSecurity();
  // The push counts as active, and its security is remembered, only when Ask succeeds. After a
  // failure the next call tries again.
  if (tick_answers_.Ask({security}, [&](int32_t* id) { return SendTickPush(security, structs::kPushRegister, id); })) {
    tick_push_active_ = true;
    tick_security_ = security;
  }
}

void MarketBlockMoneyFlowController::UnregisterTickPush() {
  if (!tick_push_active_) return;
  int32_t id = 0;
  // Cancels the remembered security, not the current selection, so the right push ends whatever
  // selected_ holds.
  SendTickPush(tick_security_, structs::kPushCancel, &id);
  tick_answers_.Release();
  tick_push_active_ = false;
}

void MarketBlockMoneyFlowController::SelectBlock(const std::string& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (code == selected_) return;
  // The old push and its ticks go before selected_ changes, so the new sector starts with an empty
  // tick map.
  UnregisterTickPush();
  ClearTicks();
  selected_ = code;
  RegisterTickPush();
  LoadBlockStocks(code);
  // The ticks were just cleared, so regrouping hands the page an empty map and its big-order lists
  // drop the old sector's entries.
  if (real_time_) {
    RefreshStocks();
    RegroupBigOrders();
  } else if (handler_) {
    handler_->RequestBlockStockHisMFlow();
  }
}

void MarketBlockMoneyFlowController::SetSwLevel(bool level_one, bool refresh) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Recorded even without |refresh|: later full-market answers use it to choose which sector list
  // to refresh.
  level_one_ = level_one;
  if (!refresh) return;
  if (level_one_) {
    RefreshSwyj();
  } else {
    RefreshSwej();
  }
}

void MarketBlockMoneyFlowController::Refresh(std::vector<BlockMoneyFlowItem>& items, bool stocks) const {
  auto* store = CPTDBEngine::GetInstance();
  // Only the five history records the page reads are copied: the rest is two thirds of a quote.
  const data_center::FlowPeriods kRead{0, kMoneyFlowRecords - 1};
  structs::HStockHq quote;
  for (BlockMoneyFlowItem& item : items) {
    // Sectors are looked up under market 8 whatever the item says. An item without a stored quote
    // is made invalid, so it does not keep the figures of an earlier refresh.
    if (!store->GetCurrStockNumbers(stocks ? item.market : kSectorMarket, item.code, quote, kRead)) {
      ResetPeriods(item);
      item.circulatingValue = structs::kInvalidDouble;
      continue;
    }
    item.periods[0] = quote.mfFlow;
    // History is shifted by one place behind today's record: periods[1] takes mfPeriods[0] and
    // periods[5] takes mfPeriods[4].
    for (int i = 1; i < kMoneyFlowRecords; ++i) item.periods[i] = quote.mfPeriods[i - 1];
    if (stocks) item.circulatingValue = quote.dCirculateValue;
  }
}

void MarketBlockMoneyFlowController::RefreshSwyj() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  Refresh(swyj_, false);
  if (handler_) handler_->OnSwyjBlockData(swyj_);
}

void MarketBlockMoneyFlowController::RefreshSwej() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  Refresh(swej_, false);
  if (handler_) handler_->OnSwejBlockData(swej_);
}

void MarketBlockMoneyFlowController::RefreshStocks() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  Refresh(stocks_, true);
  if (handler_) handler_->OnBlockStockData(stocks_, 0);
}

void MarketBlockMoneyFlowController::RegroupBigOrders() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!handler_) return;
  if (!groups_valid_) {
    groups_.clear();
    // Walking the map gives each group its key order. Ticks with any direction other than 1 or -1
    // stay in ticks_ but join no group.
    for (const auto& entry : ticks_) {
      const short direction = entry.second.shtFlag;
      if (direction == 1 || direction == -1) groups_[direction].push_back(entry.second);
    }
    groups_valid_ = true;
  }
  // The handler receives a copy, since groups_ must remain for StoreTick to append to.
  std::map<short, std::vector<TickRecord>> groups;
  for (const auto& [direction, records] : groups_)
    if (!records.empty()) groups.emplace(direction, records);
  handler_->OnBigOrderData(std::move(groups));
}

void MarketBlockMoneyFlowController::StoreTick(const TickRecord& tick) {
  const int64_t key = TickEventKey(tick);
  // The groups follow the map's key order: a record after every stored one joins its group's
  // end; any other (a replaced key, an older event) makes them be walked again.
  const bool newest = ticks_.empty() || key > ticks_.rbegin()->first;
  // |newest| has to be taken before this insertion, which may make the key the last one itself.
  // With keys 5 and 7 stored, 9 is appended to its group, while 6 or a second 7 marks the groups
  // for rebuilding.
  auto [it, added] = ticks_.insert_or_assign(key, tick);
  (void)it;
  if (!groups_valid_) return;
  if (!added || !newest) {
    groups_valid_ = false;
    return;
  }
  if (tick.shtFlag == 1 || tick.shtFlag == -1) groups_[tick.shtFlag].push_back(tick);
}

void MarketBlockMoneyFlowController::ClearTicks() {
  ticks_.clear();
  groups_.clear();
  // Empty groups match empty ticks, so the next ticks can be appended without a rebuild.
  groups_valid_ = true;
}

void MarketBlockMoneyFlowController::OnType2StockSimpleHQInfoCallback(const structs::RegType2StockSimple_ans& answer,
                                                                      const structs::RegType2StockSimple_req& request,
                                                                      const structs::ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (result.code != 0) {
    fw::log::LogInfo("MarketBlockMoneyFlowController::OnType2StockSimpleHQInfoCallback|Enter, All market data ans size=%d",
                     static_cast<int>(answer.size()));
    return;
  }
  // In history mode the page shows web figures, which live quotes must not overwrite.
  if (!real_time_) return;
  if (request.market == kSectorMarket) {
    if (level_one_) {
      RefreshSwyj();
    } else {
      RefreshSwej();
    }
  } else if (request.market == 0 || request.market == 1) {
    RefreshStocks();
  }
}

void MarketBlockMoneyFlowController::OnTickData(const structs::GetTickData_ans& answer,
                                                const structs::GetTickData_req& request,
                                                const structs::ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Drops late answers for a sector that is no longer selected.
  if (request.market != kSectorMarket || request.code != selected_) return;
  if (request.shtFlag != 0 && result.code == 0) {
    for (const TickRecord& tick : answer.vTicks) StoreTick(tick);
  }
  if (handler_) RegroupBigOrders();
}
