// Queries of one market: each copies into the caller's record. An empty code logs one WARN
// line; an allocation that fails while copying logs one ERROR line; both give false.

#include <cerrno>
#include <exception>

#include "data_center/security_id.h"
#include "data_center/store/market.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

namespace {

// Answers lookups by code, by type and by neighbour from the tables that the loaders and merges
// fill. Most per-code queries go through CopyByCode, which rejects an empty code, finds the entry
// by the hash of the code and hands it to the CopyOut overload that fits the stored type and the
// wanted extent. The Find methods give pointers into the tables instead of copies and do not log.
void LogQueryFailure(const char* operation, const std::string& code, int16_t market) {
  fw::log::LogError("[CMarket::%s] fail,code:%s,market:%d,errorCode:%ld", operation, code.c_str(),
                    market, static_cast<long>(errno));
}

}  // namespace

// Two steps: the index turns the hash of the code into a position, and the position picks the
// entry in codes_. A code that is not found gives false without a log line.
bool CMarket::GetStockUpInfo(const std::string& code, MarketCodeInfo& out) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetStockUpInfo] fail,code is NULL");
    return false;
  }
  try {
    auto it = code_index_.find(StringHashNoCase(code.c_str()));
    // After a reload whose code table failed the index may point past the table.
    if (it == code_index_.end() || it->second >= codes_.size()) return false;
    out = codes_[it->second];
    return true;
  } catch (const std::exception&) {
    LogQueryFailure("GetStockUpInfo", code, market_);
    return false;
  }
}

// Appends the matches grouped in the order of types, and within a type in table order. A type
// listed twice gives its entries twice, and no match at all is still true.
bool CMarket::GetStockUpInfoByType(const std::vector<int32_t>& types,
                                   std::vector<StkNameInfo>& out) const {
  try {
    for (int32_t type : types)
      for (const MarketCodeInfo& entry : codes_)
        if (entry.shtType == type) out.push_back({market_, entry.sCode, entry.sName, 0});
    return true;
  } catch (const std::exception&) {
    fw::log::LogError("[CMarket::GetStockUpInfoByType] fail,market:%d,errorCode:%ld", market_,
                      static_cast<long>(errno));
    return false;
  }
}

// Steps to the neighbour in key_search_list_, whose order decides what next and previous mean. The
// code is compared as exact text.
bool CMarket::GetMarketCodeNextCodeInfo(const std::string& code, bool forward,
                                        MarketCodeInfo& out) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetStockUpInfo] fail,code is NULL");
    return false;
  }
  try {
    const size_t n = key_search_list_.size();
    for (size_t i = 0; i < n; ++i) {
      if (key_search_list_[i].sCode != code) continue;
      // The list is a ring. With three entries, forward from 2 gives 0 and backward from 0 gives
      // 2; with one entry both directions give the same code. The test for 0 keeps the unsigned i
      // - 1 from wrapping round.
      const size_t next = forward ? (i + 1 == n ? 0 : i + 1) : (i == 0 ? n - 1 : i - 1);
      out = key_search_list_[next];
      return true;
    }
    fw::log::LogWarning("[CMarket::GetStockUpInfo] m_vecKeySearchStockInfo not Find,code:%s,market:%d",
                        code.c_str(), market_);
    return false;
  } catch (const std::exception&) {
    LogQueryFailure("GetMarketCodeNextCodeInfo", code, market_);
    return false;
  }
}

namespace {

// The copy types are tags that choose a CopyOut overload at compile time. For a QuoteRow with
// WholeCopy the plain function wins over the template, so a quote goes through CopyQuote and not
// through an assignment.
struct WholeCopy {};
template <typename Out, typename Stored>
void CopyOut(const Stored& stored, Out& out, WholeCopy) {
  out = stored;
}
// A stored quote may be rewritten in place by a merge beside this copy.
void CopyOut(const QuoteRow& row, structs::HStockHq& out, WholeCopy) { CopyQuote(row, out); }
// Carries the caller's choice of flow periods through CopyByCode to the copy function.
struct NumbersCopy {
  FlowPeriods periods;
};
void CopyOut(const QuoteRow& row, structs::HStockHq& out, NumbersCopy copy) {
  CopyQuoteNumbersWithoutTexts(row, copy.periods, out);
}

struct FieldsCopy {
  QuoteFieldSet fields;
};
void CopyOut(const QuoteRow& row, structs::HStockHq& out, FieldsCopy copy) {
  CopyQuoteFields(row, copy.fields, out);
}

// Gives CopyByCode one way to look up both kinds of container: maps through their iterator,
// QuoteRows through its own Find. Null means that the key is absent.
template <typename Map>
const typename Map::mapped_type* FindStored(const Map& map, int32_t key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}
const QuoteRow* FindStored(const QuoteRows& rows, int32_t key) { return rows.Find(key); }

// The copy-out shared by the per-code maps.
template <typename Map, typename Out, typename How = WholeCopy>
bool CopyByCode(const Map& map, const char* operation, const std::string& code, int16_t market,
                Out& out, How how = How()) {
  // On an empty or unknown code out is left as it was, so callers must look at the result before
  // they use it.
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::%s] fail,code is NULL", operation);
    return false;
  }
  try {
    const auto* stored = FindStored(map, StringHashNoCase(code.c_str()));
    if (!stored) return false;
    CopyOut(*stored, out, how);
    return true;
  } catch (const std::exception&) {
    LogQueryFailure(operation, code, market);
    return false;
  }
}

}  // namespace

bool CMarket::GetCurrStockData(const std::string& code, structs::HStockHq& out) const {
  return CopyByCode(quotes_, "GetCurrStockData", code, market_, out);
}

bool CMarket::GetCurrStockNumbers(const std::string& code, structs::HStockHq& out, FlowPeriods periods) const {
  return CopyByCode(quotes_, "GetCurrStockNumbers", code, market_, out, NumbersCopy{periods});
}

bool CMarket::GetCurrStockFields(const std::string& code, QuoteFieldSet fields, structs::HStockHq& out) const {
  return CopyByCode(quotes_, "GetCurrStockFields", code, market_, out, FieldsCopy{fields});
}

bool CMarket::GetCWData(const std::string& code, CWDataItem& out) const {
  return CopyByCode(finance_, "GetCWData", code, market_, out);
}

// The pointer leads into codes_ and is valid only until that table is cleared or filled again; it
// must not be kept across a reload. Null stands for an empty code, an unknown one or a stale index
// position.
const MarketCodeInfo* CMarket::FindCodeEntry(const std::string& code) const {
  if (code.empty()) return nullptr;
  auto it = code_index_.find(StringHashNoCase(code.c_str()));
  // After a reload whose code table failed the index may point past the table.
  if (it == code_index_.end() || it->second >= codes_.size()) return nullptr;
  return &codes_[it->second];
}

// Points at the stored item itself, so it must not be used once finance_ has been cleared by a
// reload.
const CWDataItem* CMarket::FindFinance(const std::string& code) const {
  if (code.empty()) return nullptr;
  auto it = finance_.find(StringHashNoCase(code.c_str()));
  return it == finance_.end() ? nullptr : &it->second;
}

bool CMarket::GetHistoryShareChgData(const std::string& code, ShareChgInfo& out) const {
  return CopyByCode(share_changes_, "GetHistoryShareChgData", code, market_, out);
}

bool CMarket::GetBaseInfo(const std::string& code, StockBaseInfo& out) const {
  return CopyByCode(base_infos_, "GetBaseInfo", code, market_, out);
}

// Replaces out with the stored items only, without market and code. A known code with no items
// gives true and an empty list.
bool CMarket::GetQXInfo(const std::string& code, std::vector<QXItem>& out) const {
  if (code.empty()) {
    fw::log::LogWarning("[CMarket::GetQXInfo] fail,code is NULL");
    return false;
  }
  try {
    auto it = ex_rights_.find(StringHashNoCase(code.c_str()));
    if (it == ex_rights_.end()) return false;
    out = it->second.vItems;
    return true;
  } catch (const std::exception&) {
    LogQueryFailure("GetQXInfo", code, market_);
    return false;
  }
}

bool CMarket::IsStockCodeExist(const std::string& code) const {
  return !code.empty() && code_index_.count(StringHashNoCase(code.c_str())) != 0;
}

// Walks the list and compares exact text, so the cost grows with its length.
bool CMarket::IsKeySearchStock(const std::string& code) const {
  if (code.empty()) return false;
  for (const MarketCodeInfo& entry : key_search_list_)
    if (entry.sCode == code) return true;
  return false;
}

}  // namespace data_center
