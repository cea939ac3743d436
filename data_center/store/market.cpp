/*
 * Holds one market's tables in memory and takes in the records that replace or extend them. The
 * codes_ vector leads: code_index_ stores positions in it and must be rebuilt after the table
 * changes, while key_search_list_ is a filtered copy that keeps its old entries until a caller
 * asks for a rebuild. Finance, base and ex-rights records land in maps under the hash of their
 * code. A counter shared by all markets moves on when a keyboard list changes, so readers compare
 * numbers instead of lists. SetPaths reads the market name, which has to be set first.
 */
#include "data_center/store/market.h"

#include <atomic>

#include "data_center/security_id.h"
#include "src/logmgr/fw_log.h"

namespace data_center {

namespace {

// Indexed by MarketFile, so both lists must keep one order; a swap would send a loader to another
// file.
const char* const kMarketFileNames[kMarketFileCount] = {
    "vercontrol.ini", "stkinfo2", "version",    "caiwu",      "ltginfo",
    "baseinfo",       "chuquanfactor", "mflow", "mflowex",    "hismflow",
    "todaymflow",     "ShareChgInfoHis.dat",
};

// Names lose their leading and trailing blanks (" " only).
std::string TrimBlanks(const std::string& text) {
  size_t begin = text.find_first_not_of(' ');
  // A name of blanks only ends here, since substr(npos) would throw. Otherwise "  AB C " gives
  // begin 2 and end 5, so 4 characters remain, the inner blank among them.
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(' ');
  return text.substr(begin, end - begin + 1);
}

}  // namespace

const char* MarketFileName(MarketFile file) {
  return file >= 0 && file < kMarketFileCount ? kMarketFileNames[file] : "";
}

namespace {
// Starts at 1, so a reader whose remembered number is still 0 sees a change at its first look.
std::atomic<uint64_t> g_key_search_list_changes{1};
void NoteKeySearchListChange() { g_key_search_list_changes.fetch_add(1, std::memory_order_acq_rel); }
}  // namespace

CMarket::CMarket() { NoteKeySearchListChange(); }
CMarket::~CMarket() { NoteKeySearchListChange(); }

uint64_t CMarket::KeySearchListChanges() { return g_key_search_list_changes.load(std::memory_order_acquire); }

void CMarket::SetFileFlags(const std::map<std::string, bool>& flags) {
  for (const auto& [name, flag] : flags) file_flags_[name] = flag;
}

bool CMarket::IsFileFlagged(const std::string& name) const {
  auto it = file_flags_.find(name);
  return it != file_flags_.end() && it->second;
}

void CMarket::SetPaths(const std::string& home, const std::string& cache) {
  home_folder_ = home + "data/DB/" + market_name_ + "/";
  cache_folder_ = cache + "data/DB/" + market_name_ + "/";
  for (int i = 0; i < kMarketFileCount; ++i) {
    // The share-capital files are shared by all markets in the parent folder.
    const std::string prefix = i == kFileShareChgHis ? "../" : "";
    home_paths_[i] = home_folder_ + prefix + kMarketFileNames[i];
    cache_paths_[i] = cache_folder_ + prefix + kMarketFileNames[i];
  }
  share_chg_increase_path_ = cache_folder_ + "../ShareChgInfo.dat";
}

void CMarket::ClearData() {
  code_index_.clear();
  codes_.clear();
  key_search_list_.clear();
  NoteKeySearchListChange();
  finance_.clear();
  share_changes_.clear();
  base_infos_.clear();
  ex_rights_.clear();
  local_versions_.clear();
  new_versions_.clear();
  quotes_.Clear();
  cw_update_list_.clear();
  qx_update_list_.clear();
  ltg_update_list_.clear();
  his_mflow_.clear();
}

size_t CMarket::BuildCodeIndex() {
  code_index_.clear();
  code_index_.reserve(codes_.size());
  for (size_t i = 0; i < codes_.size(); ++i)
    code_index_[StringHashNoCase(codes_[i].sCode.c_str())] = static_cast<uint32_t>(i);
  return codes_.size();
}

const std::vector<MarketCodeInfo>& CMarket::GetKeySearchList(bool rebuild) {
  if (rebuild && (market_ == 0 || market_ == 1 || market_ == 3 || market_ == 8)) {
    // Entries are copied afresh, so pointers from KeySearchEntry and former names attached through
    // them do not outlive a rebuild.
    key_search_list_.clear();
    for (const MarketCodeInfo& entry : codes_)
      if (IsKeySearchType(entry.shtType)) key_search_list_.push_back(entry);
    NoteKeySearchListChange();
  }
  return key_search_list_;
}

void CMarket::UpdateMarketCodes(const std::vector<MarketCodeInfo>& codes) {
  if (codes.empty()) return;
  codes_.clear();
  codes_.reserve(codes.size());
  for (const MarketCodeInfo& record : codes) {
    // Former names are not taken over from the record. |codes| must not be this market's own
    // CodeTable(), which was emptied above.
    MarketCodeInfo entry;
    entry.sCode = record.sCode;
    entry.shtLotSize = record.shtLotSize;
    entry.sName = TrimBlanks(record.sName);
    entry.lVolumeBase = record.lVolumeBase;
    entry.cDecimals = record.cDecimals;
    entry.shtType = record.shtType;
    entry.iAttribute = record.iAttribute;
    codes_.push_back(std::move(entry));
  }
  BuildCodeIndex();
}

int32_t CMarket::UpdateCWInfo(const std::vector<CWDataItem>& items) {
  // Codes missing from |items| keep their old record. The count is of the input: two records of
  // one code return 2 but leave one entry.
  for (const CWDataItem& item : items) finance_[StringHashNoCase(item.sCode.c_str())] = item;
  return static_cast<int32_t>(items.size());
}

int32_t CMarket::UpdateBaseInfo(const std::vector<StockBaseInfo>& items) {
  for (const StockBaseInfo& item : items) base_infos_[StringHashNoCase(item.sCode.c_str())] = item;
  return static_cast<int32_t>(items.size());
}

void CMarket::UpdateQXInfo(const std::vector<QXStockInfo>& items) {
  // The whole record is replaced, so a code's earlier vItems are dropped, not added to.
  for (const QXStockInfo& item : items) ex_rights_[StringHashNoCase(item.sCode.c_str())] = item;
}

void CMarket::UpdateCPTMin(const CPTMinInfo& clock) {
  fw::log::LogDebug(
      "[CMarket::UpdateCPTMin] update begin,market:%d,old dwTradeSequence:%d,old dwTradeDate:%d,"
      "old dwTradeTime:%d,new dwTradeSequence:%d,new dwTradeDate:%d,new dwTradeTime:%d",
      market_, prev_clock_.dwTradeSequence, prev_clock_.dwTradeDate, prev_clock_.dwTradeTime,
      curr_clock_.dwTradeSequence, curr_clock_.dwTradeDate, curr_clock_.dwTradeTime);
  // The shift must come before the new clock is stored. After clocks A and B, prev is A and curr
  // is B; sending B again makes both B.
  prev_clock_ = curr_clock_;
  curr_clock_ = clock;
  fw::log::LogDebug(
      "[CMarket::UpdateCPTMin] update end,market:%d,old dwTradeSequence:%d,old dwTradeDate:%d,"
      "old dwTradeTime:%d,new dwTradeSequence:%d,new dwTradeDate:%d,new dwTradeTime:%d",
      market_, prev_clock_.dwTradeSequence, prev_clock_.dwTradeDate, prev_clock_.dwTradeTime,
      curr_clock_.dwTradeSequence, curr_clock_.dwTradeDate, curr_clock_.dwTradeTime);
}

}  // namespace data_center
