// The engine's update operations (quote-service answers), market status and trade periods,
// the cache-file stores of the import, and the former-name table.
#include <cstdio>

#include "data_center/store/ptdb_engine.h"
#include "data_center/store/tlv_record_conversion.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

// Applies quote-service answers to the engine's per-market stores and to its own status,
// trade-period and former-name tables, and writes import bytes to the markets' cache files.
// Changes run under a write lock on guard_ and the lookups under a read lock. Operations on a
// market's store find it with FindMarket first, and an unknown market is logged and left alone. An
// Update call changes the store's records and has them dumped where a dump applies, while a Store
// call puts the given bytes straight into a cache file and reports success to its caller.
void CPTDBEngine::UpdateMarketCodes(int16_t market, int16_t full_table, const std::string& check_code,
                                    const std::vector<MarketCodeInfo>& codes) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  // Filled while guard_ is held and used after its release, so it has to live outside the locked
  // block.
  KeyboardFeed keyboard;
  {
    WriteLock lock(guard_);
    CMarket* store = FindMarket(market);
    if (!store) {
      fw::log::LogWarning("[CPTDBEngine::UpdateMarketCodes] fail,market:%d", market);
      return;
    }
    store->SetCheckCode(check_code);
    // Any flag but 1 means only the check code is taken over: the codes are ignored, nothing is
    // dumped and the keyboard index is not fed.
    if (full_table != 1) return;
    store->UpdateMarketCodes(codes);
    // Must follow UpdateMarketCodes on the store, so that the entries come from the new table.
    CollectKeyboardEntriesLocked(keyboard);
    store->DumpData(1);
  }
  // Runs on the local copy once the block above has released guard_, so readers and writers do not
  // wait for the index work.
  FeedKeyboardIndex(keyboard);
}

// Takes no lock itself: UpdateMarketStatus calls it with guard_ already held. Market 1 with type 2
// at status 5 gives "market:1,type:2,status:5, ".
std::string CPTDBEngine::FormatMarketStatusTable() const {
  std::string text;
  char piece[64];
  for (const auto& [market, row] : market_status_) {
    std::snprintf(piece, sizeof(piece), "market:%d,", market);
    text += piece;
    for (const auto& [type, status] : row) {
      std::snprintf(piece, sizeof(piece), "type:%d,status:%d, ", type, status);
      text += piece;
    }
  }
  return text;
}

// Merges the received pairs into the market's row instead of replacing it. With {1:5, 2:5} stored,
// an answer of {2:7} leaves {1:5, 2:7}; if a type occurs twice in the answer, the later pair wins.
// The table is logged before and after the merge.
void CPTDBEngine::UpdateMarketStatus(int16_t market,
                                     const std::vector<std::pair<int32_t, int32_t>>& type_status) {
  WriteLock lock(guard_);
  // Tested against market_folders_ before the operator[] below, which would otherwise create a
  // status row for an unknown market.
  if (!market_folders_.count(market)) {
    fw::log::LogWarning("[CPTDBEngine::UpdateMarketStatus] fail,market:%d", market);
    return;
  }
  // Returning here keeps an empty answer from marking the market as reported.
  if (type_status.empty()) {
    fw::log::LogWarning("[CPTDBEngine::UpdateMarketStatus] vTypeStatus is empty!");
    return;
  }
  fw::log::LogInfo("[CPTDBEngine::UpdateMarketStatus] old,%s", FormatMarketStatusTable());
  std::string received = " vMarketStatus from server:";
  // Large enough for the longest piece: two full-width negative 32-bit numbers with their labels
  // take 37 characters.
  char piece[64];
  std::snprintf(piece, sizeof(piece), "market:%d, ", market);
  received += piece;
  for (const auto& [type, status] : type_status) {
    std::snprintf(piece, sizeof(piece), "type:%d,status:%d, ", type, status);
    received += piece;
  }
  fw::log::LogInfo("[CPTDBEngine::UpdateMarketStatus] %s", received);
  auto& row = market_status_[market];
  for (const auto& [type, status] : type_status) row[type] = status;
  // Recorded apart from the row, so a market that has had a report can be told from one that has
  // not.
  status_reported_.insert(market);
  fw::log::LogInfo("[CPTDBEngine::UpdateMarketStatus] new,%s", FormatMarketStatusTable());
}

// Replaces the whole period list of each market in the map, even with an empty one. Markets absent
// from the map keep theirs, and no market store is needed.
void CPTDBEngine::UpdateTradePeriod(const std::map<int16_t, std::vector<TradePeriod>>& periods) {
  WriteLock lock(guard_);
  for (const auto& [market, list] : periods) trade_periods_[market] = list;
}

void CPTDBEngine::UpdateCPTMin(int16_t market, const CPTMinInfo& clock) {
  WriteLock lock(guard_);
  CMarket* store = FindMarket(market);
  if (!store) {
    fw::log::LogWarning("[CPTDBEngine::UpdateCPTMin] fail,market:%d", market);
    return;
  }
  store->UpdateCPTMin(clock);
}

void CPTDBEngine::UpdateVerInfo(int16_t market, const std::vector<StockVerInfo>& versions) {
  WriteLock lock(guard_);
  CMarket* store = FindMarket(market);
  if (!store) {
    fw::log::LogWarning("[CPTDBEngine::UpdateVerInfo] fail,market:%d", market);
    return;
  }
  store->UpdateVerInfo(versions);  // dumps the new versions itself
  // Comes after the update, so the comparison sees the versions just received.
  store->CompareVerInfo();
}

void CPTDBEngine::UpdateCWInfo(int16_t market, const std::vector<CWDataItem>& items) {
  WriteLock lock(guard_);
  CMarket* store = FindMarket(market);
  if (!store) {
    fw::log::LogWarning("[CPTDBEngine::UpdateCWInfo] fail,market:%d", market);
    return;
  }
  store->UpdateCWInfo(items);
  // Dumped after the update and under the same lock, so no other writer can change the records
  // between the two steps.
  store->DumpData(4);
}

void CPTDBEngine::UpdateQXInfo(int16_t market, const std::vector<QXStockInfo>& items) {
  WriteLock lock(guard_);
  CMarket* store = FindMarket(market);
  if (!store) {
    fw::log::LogWarning("[CPTDBEngine::UpdateQXInfo] fail,market:%d", market);
    return;
  }
  store->UpdateQXInfo(items);
  store->DumpData(5);
}

void CPTDBEngine::UpdateBaseInfo(int16_t market, const std::vector<StockBaseInfo>& items) {
  WriteLock lock(guard_);
  CMarket* store = FindMarket(market);
  if (!store) {
    fw::log::LogWarning("[CPTDBEngine::UpdateBaseInfo] fail,market:%d", market);
    return;
  }
  store->UpdateBaseInfo(items);
  store->DumpData(2);
}

namespace {

// Builds a vector of whatever type the converter returns, in the answer's order. The front()
// inside decltype is never evaluated, so an empty answer is fine and gives an empty vector.
template <class Answer, class Convert>
auto Converted(const Answer& answer, Convert convert) {
  std::vector<decltype(convert(answer.front()))> records;
  records.reserve(answer.size());
  for (const auto& entry : answer) records.push_back(convert(entry));
  return records;
}

}  // namespace

// Converts before the vector overload takes guard_, so the lock is not held during the conversion.
// The three overloads below work the same way.
void CPTDBEngine::UpdateVerInfo(int16_t market, const structs::GetCWVer_ans& answer) {
  UpdateVerInfo(market, Converted(answer, ToVerInfo));
}

void CPTDBEngine::UpdateCWInfo(int16_t market, const structs::GetCWData_ans& answer) {
  UpdateCWInfo(market, Converted(answer, ToFinance));
}

void CPTDBEngine::UpdateQXInfo(int16_t market, const structs::GetQXData_ans& answer) {
  UpdateQXInfo(market, Converted(answer, ToQXStockInfo));
}

void CPTDBEngine::UpdateBaseInfo(int16_t market, const structs::GetStockBaseBatch_ans& answer) {
  UpdateBaseInfo(market, Converted(answer, ToBaseInfo));
}

// On an unknown market |out| keeps what it held, so a caller that reuses a vector must not read it
// as a fresh answer.
void CPTDBEngine::GetNeedUpdateCW(int16_t market, std::vector<structs::StkInfo>& out) const {
  ReadLock lock(guard_);
  CMarket* store = FindMarket(market);
  if (!store) {
    fw::log::LogWarning("[CPTDBEngine::GetNeedUpdateCW] fail,market:%d", market);
    return;
  }
  out = store->GetNeedUpdateCW();
}

void CPTDBEngine::GetNeedUpdateLTG(int16_t market, std::vector<structs::StkInfo>& out) const {
  ReadLock lock(guard_);
  CMarket* store = FindMarket(market);
  if (!store) {
    fw::log::LogWarning("[CPTDBEngine::GetNeedUpdateLTG] fail,market:%d", market);
    return;
  }
  out = store->GetNeedUpdateLTG();
}

// Writes the code table's bytes as they came, without parsing them here or touching the keyboard
// index.
bool CPTDBEngine::StoreMarketCodes(const CodeTableHeader& header, const std::vector<uint8_t>& bytes) {
  fw::log::ScopedPerfLog perf("data_center::CPTDBEngine::StoreMarketCodes");
  WriteLock lock(guard_);
  CMarket* store = FindMarket(header.shtMarket);
  if (!store) {
    fw::log::LogWarning("[CPTDBEngine::StoreMarketCodes] fail,market:%d", header.shtMarket);
    return false;
  }
  store->SetCheckCode(header.sCheckCode);
  // Without a full table there is no file to write: taking over the check code is the whole job,
  // and it counts as success.
  if (header.shtFlag != 1) return true;
  if (!CMarket::WriteFileData(store->CachePath(kFileStkInfo2), bytes)) {
    fw::log::LogWarning("[CPTDBEngine::StoreMarketCodes] fail,market:%d", header.shtMarket);
    return false;
  }
  return true;
}

// Shared path of the Store calls below. |operation| only names the caller in the log, and a
// |version_kind| of 0 means that no version is recorded.
bool CPTDBEngine::StoreFile(int16_t market, MarketFile file, const char* operation,
                            const std::vector<uint8_t>& bytes, int32_t version_kind) {
  WriteLock lock(guard_);
  CMarket* store = FindMarket(market);
  // An unwritten file must not pass for a stored one: the import reports it upward.
  if (!store || !CMarket::WriteFileData(store->CachePath(file), bytes)) {
    fw::log::LogWarning("[CPTDBEngine::%s] fail,market:%d", operation, market);
    return false;
  }
  // Reached only once the file is written, so a failed write never records a version for data that
  // is not on disk.
  if (version_kind) store->StoreVerInfo(version_kind);
  return true;
}

bool CPTDBEngine::StoreBaseInfo(int16_t market, const std::vector<uint8_t>& bytes) {
  fw::log::ScopedPerfLog perf("data_center::CPTDBEngine::StoreBaseInfo");
  return StoreFile(market, kFileBaseInfo, "StoreBaseInfo", bytes, 0);
}

bool CPTDBEngine::StoreCWInfo(int16_t market, const std::vector<uint8_t>& bytes) {
  fw::log::ScopedPerfLog perf("data_center::CPTDBEngine::StoreCWInfo");
  // Passes a version kind, as StoreQXInfo does with 5; the other callers of StoreFile pass 0.
  return StoreFile(market, kFileCaiwu, "StoreCWInfo", bytes, 4);
}

bool CPTDBEngine::StoreQXInfo(int16_t market, const std::vector<uint8_t>& bytes) {
  return StoreFile(market, kFileChuquan, "StoreQXInfo", bytes, 5);
}

bool CPTDBEngine::StoreMFlowInfo(int16_t market, const std::vector<uint8_t>& bytes) {
  return StoreFile(market, kFileMFlow, "StoreMFlowInfo", bytes, 0);
}

bool CPTDBEngine::StoreMFlowInfoEx(int16_t market, const std::vector<uint8_t>& bytes) {
  return StoreFile(market, kFileMFlowEx, "StoreMFlowInfoEx", bytes, 0);
}

bool CPTDBEngine::StoreHisMFlowInfo(int16_t market, const std::vector<uint8_t>& bytes) {
  return StoreFile(market, kFileHisMFlow, "StoreHisMFlowInfo", bytes, 0);
}

bool CPTDBEngine::StoreTodayMFlowInfo(int16_t market, const std::vector<uint8_t>& bytes) {
  return StoreFile(market, kFileTodayMFlow, "StoreTodayMFlowInfo", bytes, 0);
}

// Appends without looking for duplicates, so adding the same entries twice stores them twice. An
// empty |entries| still creates the id's row, after which GetFormerNames returns true with an
// empty list.
void CPTDBEngine::AddFormerNames(int32_t security_id, const std::vector<FormerNameEntry>& entries) {
  WriteLock lock(guard_);
  auto& list = former_names_[security_id];
  list.insert(list.end(), entries.begin(), entries.end());
}

// Overwrites the lists of the ids in |table|; ids it does not name keep their entries.
void CPTDBEngine::ReplaceFormerNames(const FormerNameTable& table) {
  WriteLock lock(guard_);
  for (const auto& [id, entries] : table) former_names_[id] = entries;
}

// Copies the list out under the lock, so the caller's vector stays valid through later updates.
// For an unknown id it returns false and leaves |out| as it was.
bool CPTDBEngine::GetFormerNames(int32_t security_id, std::vector<FormerNameEntry>& out) const {
  ReadLock lock(guard_);
  auto it = former_names_.find(security_id);
  if (it == former_names_.end()) return false;
  out = it->second;
  return true;
}

}  // namespace data_center
