// The engine's queries and list builders: each copies into the caller's records under the
// shared guard.
#include <exception>

#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/quote_clock_status.h"
#include "data_center/trade_date.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

namespace {

// The code check, then the market check, each with its operation's line.
#define QRVL_CHECK_CODE_AND_MARKET(operation, result)                              \
  if (code.empty()) {                                                              \
    fw::log::LogError("[CPTDBEngine::" operation "] fail,code is NULL");           \
    return result;                                                                 \
  }                                                                                \
  CMarket* store = FindMarket(market);                                             \
  if (!store) {                                                                    \
    fw::log::LogError("[CPTDBEngine::" operation "] fail,market:%d", market);      \
    return result;                                                                 \
  }

// The status of every row of the default table until the server reports (closed).
constexpr int32_t kDefaultMarketStatus = 1;

}  // namespace

// The caller must already hold the guard, shared or alone: nothing here takes it. The list
// builders below call this form for each member inside their own single hold, where the public
// overload would take the guard a second time.
bool CPTDBEngine::GetMarketCodeInfoLocked(int16_t market, const std::string& code,
                                          MarketCodeInfo& out) const {
  // The macro declares `store` in this scope and returns from the method on an empty code or an
  // unknown market, so the line after it can use `store` without a test.
  QRVL_CHECK_CODE_AND_MARKET("GetMarketCodeInfo", false)
  return store->GetStockUpInfo(code, out);
}

bool CPTDBEngine::GetMarketCodeInfo(int16_t market, const std::string& code, MarketCodeInfo& out) const {
  ReadLock lock(guard_);
  return GetMarketCodeInfoLocked(market, code, out);
}

// True means only that the code is not empty and the market has a store. A code missing from the
// table also returns true and leaves `name` as the caller passed it, so a caller that must tell
// the two apart has to clear `name` first.
bool CPTDBEngine::GetMarketCodeInfo(int16_t market, const std::string& code, std::string& name) const {
  ReadLock lock(guard_);
  QRVL_CHECK_CODE_AND_MARKET("GetMarketCodeInfo", false)
  MarketCodeInfo entry;
  if (store->GetStockUpInfo(code, entry)) name = entry.sName;
  return true;
}

// An unknown market returns false without a log line, unlike most of the queries here, and `out`
// keeps its old value.
bool CPTDBEngine::GetCheckCode(int16_t market, std::string& out) const {
  ReadLock lock(guard_);
  const CMarket* store = FindMarket(market);
  if (!store) return false;
  out = store->GetCheckCode();
  return true;
}

bool CPTDBEngine::GetMarketCodeNextCodeInfo(int16_t market, const std::string& code, bool forward,
                                            MarketCodeInfo& out) const {
  ReadLock lock(guard_);
  if (code.empty()) {
    fw::log::LogError("[CPTDBEngine::GetMarketCodeNextCodeInfo] fail,code is NULL");
    return false;
  }
  CMarket* store = FindMarket(market);
  if (!store) {
    fw::log::LogError("[CPTDBEngine::GetMarketCodeNextCodeInfo] fail,market invalid,market:%d", market);
    return false;
  }
  return store->GetMarketCodeNextCodeInfo(code, forward, out);
}

// The entry is handed out by pointer, not copied, and the guard is let go on return, so the hold
// covers the lookup alone and not the caller's later reads. Calls are bound to the UI thread,
// which the debug check enforces. An unknown market gives null.
const MarketCodeInfo* CPTDBEngine::GetMarketInfo(int32_t market, uint32_t position) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  ReadLock lock(guard_);
  auto it = markets_.find(static_cast<int16_t>(market));
  // The cast in the lookup above can wrap, so a hit counts only if the whole number fits 16 bits:
  // 65537 would be cast to 1 and find market 1's store. The range is tested before the iterator is
  // used.
  if (market < INT16_MIN || market > INT16_MAX || it == markets_.end()) {
    fw::log::LogError("[CPTDBEngine::GetMarketInfo] fail,market:%d", market);
    return nullptr;
  }
  return it->second->KeySearchEntry(position);
}

// Read through a static of CMarket and without the guard: one value stands for the key search
// lists of all the markets together.
uint64_t CPTDBEngine::KeyboardListsVersion() const { return CMarket::KeySearchListChanges(); }

// The batch form of GetMarketInfo, under one hold of the guard. `out` is replaced and lines up
// with `ids`, with null wherever a market is unknown, so a bad id never shifts the ones after it.
void CPTDBEngine::GetMarketInfos(const std::vector<uint32_t>& ids, std::vector<const MarketCodeInfo*>& out) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  out.assign(ids.size(), nullptr);
  ReadLock lock(guard_);
  for (size_t i = 0; i < ids.size(); ++i) {
    // An id packs the market in its low 16 bits and the position in its high 16: 0x00050001 is
    // position 5 of market 1. Low halves above 32767 are refused below, since the cast would turn
    // them into negative markets.
    const int32_t market = static_cast<int32_t>(ids[i] & 0xFFFF);
    auto it = markets_.find(static_cast<int16_t>(market));
    if (market > INT16_MAX || it == markets_.end()) {
      fw::log::LogError("[CPTDBEngine::GetMarketInfo] fail,market:%d", market);
      continue;
    }
    out[i] = it->second->KeySearchEntry(ids[i] >> 16);
  }
}

// Meant as a plain yes or no: an empty code and an unknown market both answer false with no log
// line, and the empty code does so before the guard is taken.
bool CPTDBEngine::IsStockCodeExist(int16_t market, const std::string& code) const {
  if (code.empty()) return false;
  ReadLock lock(guard_);
  CMarket* store = FindMarket(market);
  return store && store->IsStockCodeExist(code);
}

bool CPTDBEngine::IsKeySearchStock(int16_t market, const std::string& code) const {
  if (code.empty()) return false;
  ReadLock lock(guard_);
  CMarket* store = FindMarket(market);
  return store && store->IsKeySearchStock(code);
}

bool CPTDBEngine::GetCurrStockData(int16_t market, const std::string& code, structs::HStockHq& out) const {
  ReadLock lock(guard_);
  QRVL_CHECK_CODE_AND_MARKET("GetCurrStockData", false)
  return store->GetCurrStockData(code, out);
}

bool CPTDBEngine::GetCurrStockNumbers(int16_t market, const std::string& code, structs::HStockHq& out,
                                      FlowPeriods periods) const {
  ReadLock lock(guard_);
  QRVL_CHECK_CODE_AND_MARKET("GetCurrStockNumbers", false)
  return store->GetCurrStockNumbers(code, out, periods);
}

bool CPTDBEngine::GetCurrStockFields(int16_t market, const std::string& code, QuoteFieldSet fields,
                                     structs::HStockHq& out) const {
  ReadLock lock(guard_);
  QRVL_CHECK_CODE_AND_MARKET("GetCurrStockFields", false)
  return store->GetCurrStockFields(code, fields, out);
}

// With no positions the whole list is walked in order, and `each` gets the index of the security
// in the list.
void CPTDBEngine::GetCurrStocksFields(const std::vector<StkNameInfo>& securities, QuoteFieldSet fields,
                                      const std::function<void(size_t, const structs::HStockHq*)>& each) const {
  ReadQuoteFields(securities, nullptr, fields, each);
}

// Walks only the chosen positions, in the order given. `each` gets the position in `securities`,
// not the index in `positions`: positions {7, 2} call it with 7, then 2.
void CPTDBEngine::GetCurrStocksFields(const std::vector<StkNameInfo>& securities, const std::vector<size_t>& positions,
                                      QuoteFieldSet fields,
                                      const std::function<void(size_t, const structs::HStockHq*)>& each) const {
  ReadQuoteFields(securities, &positions, fields, each);
}

// `each` runs while the guard is held shared, so it must be short and must not call anything that
// takes the guard alone, such as SetKeyedStocks. The quote it is given is one scratch record
// rewritten for the next security: copy what is needed before returning.
void CPTDBEngine::ReadQuoteFields(const std::vector<StkNameInfo>& securities, const std::vector<size_t>* positions,
                                  QuoteFieldSet fields,
                                  const std::function<void(size_t, const structs::HStockHq*)>& each) const {
  // Each row is a few cold cache lines far from the last, found through a cold index slot: a
  // pipeline of three steps over the list, each a few securities ahead of the next, asks for a
  // slot, then for the lines of the row it finds, then reads the row.
  constexpr size_t kSlotsAhead = 16;
  // Must stay below kSlotsAhead, because a row can be looked up only after its slot step has
  // stored the market and key. With 16 and 8, the turn that reads row 0 asks for slot 16 and looks
  // up row 8.
  constexpr size_t kRowsAhead = 8;
  const size_t count = positions ? positions->size() : securities.size();
  const auto position = [positions](size_t i) { return positions ? (*positions)[i] : i; };
  structs::HStockHq scratch;
  // One entry for each step of the walk, made before the guard is taken so that the allocation
  // does not lengthen the hold. An entry left null carries a miss through the later steps: no
  // store means no row, and no row means a null quote for the caller.
  std::vector<CMarket*> stores(count, nullptr);
  std::vector<int32_t> keys(count, 0);
  std::vector<const QuoteRow*> rows(count, nullptr);
  ReadLock lock(guard_);
  // A list is mostly of one or two markets: the market is looked up again only when it
  // changes, and an unknown one logged once a run.
  int16_t market = 0;
  CMarket* store = nullptr;
  // Needed beside `market` because 0 is itself a valid market: without the flag, a list starting
  // with market 0 would look unchanged and never have its store looked up.
  bool found_market = false;
  const auto ask_slot = [&](size_t i) {
    const size_t at = position(i);
    // A position past the list leaves its entries null here, and the reading loop skips it too, so
    // it is never used to index `securities`.
    if (at >= securities.size()) return;
    const StkNameInfo& security = securities[at];
    if (!found_market || security.shtMarket != market) {
      market = security.shtMarket;
      store = FindMarket(market);
      found_market = true;
      // Logged on a change of market only: unknown market 9 in the run 9, 9, 9 logs once, while 9,
      // 1, 9 logs twice.
      if (!store) fw::log::LogError("[CPTDBEngine::GetCurrStocksFields] fail,market:%d", market);
    }
    if (!store || security.sCode.empty()) return;
    stores[i] = store;
    keys[i] = store->PrefetchQuoteRow(security.sCode);
  };
  const auto ask_row = [&](size_t i) {
    if (!stores[i]) return;
    rows[i] = stores[i]->FindQuoteRowByKey(keys[i]);
    if (rows[i]) PrefetchQuoteFields(*rows[i], fields);
  };
  // Fills the pipeline before the first read. Both bounds also test `count`, so a list shorter
  // than the lead is fully asked for here and the main loop asks for nothing more.
  for (size_t i = 0; i < count && i < kSlotsAhead; ++i) ask_slot(i);
  for (size_t i = 0; i < count && i < kRowsAhead; ++i) ask_row(i);
  for (size_t i = 0; i < count; ++i) {
    if (i + kSlotsAhead < count) ask_slot(i + kSlotsAhead);
    if (i + kRowsAhead < count) ask_row(i + kRowsAhead);
    const size_t at = position(i);
    if (at >= securities.size()) continue;  // a position past the list names nothing
    // An unknown market, an empty code and a code without a quote row all end here. The caller is
    // still told, with null, so it can count or blank the item.
    if (!rows[i]) {
      each(at, nullptr);
      continue;
    }
    bool read = true;
    // Caught for each security, so one failed copy costs that security alone and the walk goes on.
    // The scratch may then be half written, which is why null is passed on instead of it.
    try {
      CopyQuoteFields(*rows[i], fields, scratch);  // sizes the order books it is asked for
    } catch (const std::exception&) {
      fw::log::LogError("[CPTDBEngine::GetCurrStocksFields] fail,code:%s,market:%d", securities[at].sCode.c_str(),
                        securities[at].shtMarket);
      read = false;
    }
    // Outside the try on purpose of scope: an exception thrown by the callback is not taken for a
    // failed copy but leaves the method, ending the walk and releasing the guard.
    each(at, read ? &scratch : nullptr);
  }
}

bool CPTDBEngine::GetCWData(int16_t market, const std::string& code, CWDataItem& out) const {
  ReadLock lock(guard_);
  QRVL_CHECK_CODE_AND_MARKET("GetCWData", false)
  return store->GetCWData(code, out);
}

bool CPTDBEngine::GetBaseInfo(int16_t market, const std::string& code, StockBaseInfo& out) const {
  ReadLock lock(guard_);
  QRVL_CHECK_CODE_AND_MARKET("GetBaseInfo", false)
  return store->GetBaseInfo(code, out);
}

bool CPTDBEngine::GetQXInfo(int16_t market, const std::string& code, std::vector<QXItem>& out) const {
  ReadLock lock(guard_);
  QRVL_CHECK_CODE_AND_MARKET("GetQXInfo", false)
  return store->GetQXInfo(code, out);
}

// Makes the same two checks in the same order as the macro, but with its own log text.
bool CPTDBEngine::GetHistoryShareChgData(int16_t market, const std::string& code, ShareChgInfo& out) const {
  ReadLock lock(guard_);
  if (code.empty()) {
    fw::log::LogError("data_center::CPTDBEngine::GetHistoryShareChgData fail,code is NULL");
    return false;
  }
  CMarket* store = FindMarket(market);
  if (!store) {
    fw::log::LogError("data_center::CPTDBEngine::GetHistoryShareChgData fail,market:%d", market);
    return false;
  }
  return store->GetHistoryShareChgData(code, out);
}

bool CPTDBEngine::GetStockHisMFlowInfoByDate(int16_t market, const std::string& code, int32_t date,
                                             HisMFlowInfo& out) const {
  ReadLock lock(guard_);
  QRVL_CHECK_CODE_AND_MARKET("GetStockHisMFlowInfoByDate", false)
  return store->GetCurrStockHisMFlowDataByDate(code, date, out);
}

// Both records are copied under one hold, so no writer holding the guard alone can come between
// them. An unknown market leaves both untouched, and with no return value the caller sees only
// what it passed in.
void CPTDBEngine::GetCPTMin(int16_t market, CPTMinInfo& previous, CPTMinInfo& current) const {
  ReadLock lock(guard_);
  CMarket* store = FindMarket(market);
  if (!store) {
    fw::log::LogError("[CPTDBEngine::GetCPTMin] fail,market:%d", market);
    return;
  }
  previous = store->GetPrevCPTMin();
  current = store->GetCurrCPTMin();
}

// The first step of both status queries, run with the guard already held. It logs under
// GetMarketStatus for either of them, and checks the market before the code, the reverse of the
// macro.
bool CPTDBEngine::FindStatusEntryLocked(int16_t market, const std::string& code, MarketCodeInfo& entry) const {
  CMarket* store = FindMarket(market);
  if (!store) {
    fw::log::LogError("[CPTDBEngine::GetMarketStatus] fail,market:%d", market);
    return false;
  }
  if (code.empty()) {
    fw::log::LogError("[CPTDBEngine::GetMarketStatus] fail,code is null");
    return false;
  }
  // A code the table does not hold is an ordinary miss, as in every other code query: quotes
  // of securities outside the downloaded table (indexes the status bar rolls, say) ask for
  // their state with every push.
  return store->GetStockUpInfo(code, entry);
}

// Maps a security's type to the key of the inner table in `market_status_`. The cases do not
// overlap, so their order does not matter, but some depend on the market: type 2 gives 1 in market
// 1, while in market 0 it matches nothing, is logged and returns false with `type` unset.
bool CPTDBEngine::StatusTypeOfLocked(int16_t market, const std::string& code, const MarketCodeInfo& entry,
                                     int32_t& type) const {
  const int16_t t = entry.shtType;
  if ((market == 1 && t == 2) || t == 3 || t == 4) {
    type = 1;
  } else if (market == 1 && t == 1) {
    type = 2;
  } else if (t >= 22 && t <= 25) {
    type = 2;
  } else if (market == 0 && t == 7) {
    type = 0;
  } else if (t >= 8 && t <= 10) {
    type = 0;
  } else if (market == 0 && t == 6) {
    type = 2;
  } else {
    fw::log::LogError("[CPTDBEngine::GetMarketStatus] Unkonw stock type,market:%d,code:%s,shtType:%d", market,
                      code.c_str(), t);
    return false;
  }
  return true;
}

bool CPTDBEngine::GetMarketStatusType(int16_t market, const std::string& code, int32_t& type) const {
  ReadLock lock(guard_);
  MarketCodeInfo entry;
  return FindStatusEntryLocked(market, code, entry) && StatusTypeOfLocked(market, code, entry, type);
}

// Finds the code's entry, turns it into a status type, then reads that type's status from the
// market's row. Until the server has reported on the market, the table value serves only as the
// fallback for a status worked out from the quote clock.
bool CPTDBEngine::GetMarketStatus(int16_t market, const std::string& code, int32_t& status) const {
  ReadLock lock(guard_);
  MarketCodeInfo entry;
  if (!FindStatusEntryLocked(market, code, entry)) return false;
  int32_t type = 0;
  if (!StatusTypeOfLocked(market, code, entry, type)) {
    fw::log::LogError("[CPTDBEngine::GetMarketStatus] GetMarketStatusType fail");
    return false;
  }
  auto row = market_status_.find(market);
  if (row == market_status_.end()) {
    // A market with a store but no default row (the sectors') gets its row from the server's
    // first report, which the quote service never delivers: until one comes it is read off the
    // quote clock like the others, closed before any quote of the day, not a failure at every
    // lookup of a sector.
    status = StatusFromQuoteClockLocked(market, code, kDefaultMarketStatus);
    return true;
  }
  // A market that has a row but lacks this type is a failure, unlike a market with no row at all,
  // which is answered above.
  auto found = row->second.find(type);
  if (found == row->second.end()) {
    fw::log::LogError("[CPTDBEngine::GetMarketStatus] m_mMarketStatusData.find(market) fail! market[%d], "
                      "sCode[%s], eType[%d]",
                      market, code.c_str(), type);
    return false;
  }
  status = found->second;
  // The stored status stands only once the market is in `status_reported_`. Before that it is
  // passed as the fallback, so it still comes back when the quote cannot tell.
  if (!status_reported_.count(market)) status = StatusFromQuoteClockLocked(market, code, status);
  return true;
}

// Works out the status from the minute of the security's own latest quote and the market's trade
// periods. Each missing piece, whether store, quote, current date, valid minute or periods,
// returns `fallback` unchanged. The guard must be held by the caller.
int32_t CPTDBEngine::StatusFromQuoteClockLocked(int16_t market, const std::string& code, int32_t fallback) const {
  CMarket* store = FindMarket(market);
  structs::HStockHq quote;
  // Default FlowPeriods ask for no flow period: only the date and minute are needed here.
  if (!store || !store->GetCurrStockNumbers(code, quote, FlowPeriods())) return fallback;
  const int32_t minute = quote.depth.iMinute;
  // A quote left from an earlier trade date says nothing about today, so its minute is not used.
  // Minutes count from midnight: 570 is 9:30, 1439 is the last one accepted and 1440 is refused.
  if (quote.depth.iDate != CurrentTradeDate() || minute < 0 || minute >= 24 * 60) return fallback;
  auto periods = trade_periods_.find(market);
  if (periods == trade_periods_.end()) return fallback;
  return StatusAtMinute(minute, periods->second);
}

void CPTDBEngine::GetTradePeriods(std::map<int16_t, std::vector<TradePeriod>>& out) const {
  ReadLock lock(guard_);
  out = trade_periods_;
}

// The margin data comes from the block data, not from the market's store, yet a market without a
// store is still refused. The guard is held across the Blocks() call as well.
bool CPTDBEngine::GetRZRQInfo(int16_t market, const std::string& code, MarginStockInfo& out) const {
  ReadLock lock(guard_);
  if (code.empty()) {
    fw::log::LogError("[CPTDBEngine::GetRZRQInfo] fail,code is empty!");
    return false;
  }
  if (!FindMarket(market)) {
    fw::log::LogError("[CPTDBEngine::GetRZRQInfo] fail,market:%d", market);
    return false;
  }
  return Blocks().GetRZRQInfo(market, code, out);
}

bool CPTDBEngine::GetSectorStarChartHis(const std::string& key, std::vector<StarChartPoint>& out) const {
  ReadLock lock(guard_);
  return Blocks().GetSectorStarChartHis(key, out);
}

// False means the key was never set, and `out` is then untouched. A key set to an empty list
// returns true and empties `out`.
bool CPTDBEngine::GetKeyedStocks(const std::string& key, std::vector<structs::StkInfo>& out) const {
  ReadLock lock(guard_);
  auto it = keyed_stocks_.find(key);
  if (it == keyed_stocks_.end()) return false;
  out = it->second;
  return true;
}

// Replaces the key's whole list, adding the key if it is new. It takes the guard alone, so it
// waits for running queries to finish and must not be called from a callback that runs under the
// shared hold.
void CPTDBEngine::SetKeyedStocks(const std::string& key, const std::vector<structs::StkInfo>& stocks) {
  WriteLock lock(guard_);
  keyed_stocks_[key] = stocks;
}

// Appends to `out` and returns its full size, not the number added: with 3 entries already there
// and 2 members found, the result is 5. Members whose code is not in their market's table are
// dropped, since the name comes from that entry.
int32_t CPTDBEngine::GetBlockStockInfos(const std::string& block_code, std::vector<StkNameInfo>& out) const {
  ReadLock lock(guard_);
  std::vector<structs::StkInfo> members;
  Blocks().GetStks(block_code, members);
  for (const structs::StkInfo& member : members) {
    MarketCodeInfo entry;
    if (GetMarketCodeInfoLocked(member.market, member.code, entry))
      out.push_back({member.market, member.code, entry.sName, 0});
  }
  return static_cast<int32_t>(out.size());
}

// Works as GetBlockStockInfos does, with the members of an index: it appends, drops members
// without a code entry, and counts what `out` held before.
int32_t CPTDBEngine::GetIndexStockInfos(const std::string& index_id, std::vector<StkNameInfo>& out) const {
  ReadLock lock(guard_);
  std::vector<structs::StkInfo> members;
  Blocks().GetIndexStks(index_id, members);
  for (const structs::StkInfo& member : members) {
    MarketCodeInfo entry;
    if (GetMarketCodeInfoLocked(member.market, member.code, entry))
      out.push_back({member.market, member.code, entry.sName, 0});
  }
  return static_cast<int32_t>(out.size());
}

int32_t CPTDBEngine::GetBlockFileStockInfos(int32_t key, const std::string& block_id,
                                            std::vector<StkNameInfo>& out) const {
  ReadLock lock(guard_);
  std::vector<SStockInfo> members;
  Blocks().GetBlockFileStks(key, block_id, members);
  for (const SStockInfo& member : members) {
    // Block file members carry a market of another type, narrowed here once so that the lookup and
    // the appended record use the same value.
    const auto market = static_cast<int16_t>(member.market);
    MarketCodeInfo entry;
    if (GetMarketCodeInfoLocked(market, member.code, entry)) out.push_back({market, member.code, entry.sName, 0});
  }
  return static_cast<int32_t>(out.size());
}

// False means only that a filter was empty. Unknown markets are skipped without a log line, so
// true can come with nothing found.
bool CPTDBEngine::GetStockUpInfoByType(const std::vector<int16_t>& markets, const std::vector<int32_t>& types,
                                       std::vector<StkNameInfo>& out) const {
  if (markets.empty() || types.empty()) return false;
  ReadLock lock(guard_);
  for (int16_t market : markets)
    if (CMarket* store = FindMarket(market)) store->GetStockUpInfoByType(types, out);
  return true;
}

bool CPTDBEngine::GetStockUpInfoByTypeAll(const std::vector<int32_t>& types, std::vector<StkNameInfo>& out) const {
  if (types.empty()) return false;
  ReadLock lock(guard_);
  for (const auto& entry : markets_) entry.second->GetStockUpInfoByType(types, out);
  return true;
}

// Lists the whole code table of each market, in the order of `markets`. Entries are appended
// without a check for duplicates, so a market named twice is listed twice.
bool CPTDBEngine::GetMarketStocks(const std::vector<int16_t>& markets, std::vector<StkNameInfo>& out) const {
  if (markets.empty()) return false;
  ReadLock lock(guard_);
  for (int16_t market : markets) {
    CMarket* store = FindMarket(market);
    if (!store) continue;
    const std::vector<MarketCodeInfo>& codes = store->CodeTable();
    // Makes room for the whole table at once, so the loop below does not reallocate while the
    // guard is held.
    out.reserve(out.size() + codes.size());
    for (const MarketCodeInfo& entry : codes) out.push_back({market, entry.sCode, entry.sName, 0});
  }
  return true;
}

// The date and column are passed to each store as they are. As in the other lists by market,
// unknown markets are skipped and true does not promise any result.
bool CPTDBEngine::GetHisMFlowStocksByDate(const std::vector<int16_t>& markets, int32_t date, int32_t column,
                                          std::vector<StkNameInfo>& out) const {
  if (markets.empty()) return false;
  ReadLock lock(guard_);
  for (int16_t market : markets)
    if (CMarket* store = FindMarket(market)) store->GetHisMFlowStocksByDate(date, column, out);
  return true;
}

// Asks every listed market for the same code. An empty code is not refused here but passed on to
// the stores.
bool CPTDBEngine::GetStockHisMFlowByColumn(const std::vector<int16_t>& markets, const std::string& code,
                                           int32_t column, std::vector<StkNameInfo>& out) const {
  if (markets.empty()) return false;
  ReadLock lock(guard_);
  for (int16_t market : markets)
    if (CMarket* store = FindMarket(market)) store->GetStockHisMFlowByColumn(code, column, out);
  return true;
}

#undef QRVL_CHECK_CODE_AND_MARKET

}  // namespace data_center
