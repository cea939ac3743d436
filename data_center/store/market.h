#pragma once
// CMarket: the store of one market inside the market data store engine. It keeps the code
// table with its hash index and keyboard-search list, the merged quote of every pushed
// security, the finance, base-information, ex-rights, share-capital and version records, the
// money-flow history and the market's two CPT clocks. Every per-code map is keyed by the
// code's StringHashNoCase value alone: two codes with one value share one entry and the last
// write wins (the code index likewise keeps the later table position).
//
// Thread safety: none of its own. The engine reaches every CMarket from the UI thread, the
// data worker thread and the web-service pool under one store guard; a pointer from
// GetStockHq or FindQuoteRow is valid only while the merge that asked for it holds that guard.
// Every query copies out. The stored quotes are QuoteRows: a merge holding the guard shared may
// rewrite a row's numbers through its sequence lock, so GetCurrStockData copies through it too.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "data_center/store/market_code_info.h"
#include "data_center/store/market_records.h"
#include "data_center/store/quote_fields.h"
#include "data_center/store/quote_rows.h"
#include "data_center/structs/records.h"

namespace data_center {

// The cache files of a market folder; the share-capital increment file lies in the cache
// folder's parent only.
enum MarketFile {
  kFileVerControl,
  kFileStkInfo2,
  kFileVersion,
  kFileCaiwu,
  kFileLtgInfo,
  kFileBaseInfo,
  kFileChuquan,
  kFileMFlow,
  kFileMFlowEx,
  kFileHisMFlow,
  kFileTodayMFlow,
  kFileShareChgHis,  // in the parent folder
  kMarketFileCount,
};

// The file name of a market file ("stkinfo2", "ShareChgInfoHis.dat", ...).
const char* MarketFileName(MarketFile file);

class CMarket {
 public:
  CMarket();
  ~CMarket();

  // ---- preparation
  // A name already present takes the new flag; an absent name counts as false.
  void SetFileFlags(const std::map<std::string, bool>& flags);
  bool IsFileFlagged(const std::string& name) const;
  // Both folders end in a separator; the market folders below them are
  // folder + "data/DB/" + market name + "/".
  void SetPaths(const std::string& home, const std::string& cache);
  const std::string& HomePath(MarketFile file) const { return home_paths_[file]; }
  const std::string& CachePath(MarketFile file) const { return cache_paths_[file]; }
  const std::string& ShareChgIncreasePath() const { return share_chg_increase_path_; }
  const std::string& HomeFolder() const { return home_folder_; }
  const std::string& CacheFolder() const { return cache_folder_; }

  void SetMarket(int16_t market) { market_ = market; }
  int16_t GetMarket() const { return market_; }
  void SetMarketName(const std::string& name) { market_name_ = name; }
  std::string GetMarketName() const { return market_name_; }
  void SetCheckCode(const std::string& check_code) { check_code_ = check_code; }
  const std::string& GetCheckCode() const { return check_code_; }

  // Empties the code table and index, the keyboard list, every per-code map, the three
  // update lists and the money-flow history. Check code, clocks, flags and paths stay.
  void ClearData();
  // Index of the code table (hash of each code -> position; the later position wins).
  // Returns the table size.
  size_t BuildCodeIndex();
  // Rebuilt first when `rebuild` and the market is 0, 1, 3 or 8.
  const std::vector<MarketCodeInfo>& GetKeySearchList(bool rebuild);
  // Moves on whenever a keyboard-search list of any market of the process is made, emptied,
  // rebuilt or destroyed, so that a reader can tell that none changed since it looked.
  static uint64_t KeySearchListChanges();
  // An entry of the keyboard-search list (the index build attaches former names); null out of
  // range.
  MarketCodeInfo* KeySearchEntry(size_t position) {
    return position < key_search_list_.size() ? &key_search_list_[position] : nullptr;
  }
  // Home copies to the cache folder: the code table, then the versioned set.
  void SyncFiles();
  void SyncStkInfo();
  void SyncVersionFiles();
  // The full load: clears everything, then every flagged file. False only when the
  // base-information file cannot be had (the later files then stay unloaded).
  bool LoadData();
  // The reload after a data-file update, of the named parts only.
  bool LoadData(bool codes, bool ex_rights, bool money_flow, bool money_flow_ex, bool his_money_flow);
  bool LoadData_MB();
  bool LoadData_BaseInfo();
  bool LoadData_Ver();
  bool LoadData_CW();
  bool LoadData_ShareChg_Base();
  bool LoadData_ShareChg_Increase();
  bool LoadData_QX();
  bool LoadData_MFlow();
  bool LoadData_MFlowEx();
  bool LoadData_HisMFlow();
  // The load-time text dumps, and the update-time dump of one kind: 1 code table, 2 base
  // information, 3 new versions, 4 finance, 5 ex-rights.
  void DumpDataOnLoad();
  void DumpData(int32_t kind);

  // ---- cache files: an 8-byte little-endian payload length, the payload, anything after it
  // ignored. True only when the whole announced payload was read.
  static bool ReadFileData(const std::string& path, std::vector<uint8_t>& out);
  // The whole file without a prefix.
  static bool ReadRawFile(const std::string& path, std::vector<uint8_t>& out);
  // Replaces the file whole (an empty payload gives an empty file); false when it cannot.
  static bool WriteFileData(const std::string& path, const std::vector<uint8_t>& bytes);
  static bool WriteFileData(const std::string& path, const uint8_t* data, int64_t length);

  // ---- updates from quote-service answers
  // Replaces the code table (names trimmed of blanks) and rebuilds the index; an empty list
  // changes nothing.
  void UpdateMarketCodes(const std::vector<MarketCodeInfo>& codes);
  // Each returns the number of records stored (0 for an empty list).
  int32_t UpdateCWInfo(const std::vector<CWDataItem>& items);
  int32_t UpdateBaseInfo(const std::vector<StockBaseInfo>& items);
  void UpdateQXInfo(const std::vector<QXStockInfo>& items);
  // Replaces the new version map, then the version dump (3).
  void UpdateVerInfo(const std::vector<StockVerInfo>& items);
  // Rebuilds the finance, ex-rights and circulating-share update lists from the two version
  // maps.
  void CompareVerInfo();
  // Carries the new versions of the updated codes into the local map: kind 4 finance,
  // kind 5 ex-rights; any other kind does nothing. The local map is then written to the cache
  // "version" file (when the paths are set).
  void StoreVerInfo(int32_t kind);
  void UpdateCPTMin(const CPTMinInfo& clock);
  // Merges one money-flow history value (column 8192, 12288 or 20480) of an A share of the
  // code table; anything else is dropped.
  void MergeHisMFlow(int32_t column, int16_t market, const std::string& code, int32_t date,
                     double value);

  // ---- quote merges
  // The stored quote of the code, created with its "no value" defaults when absent. Needs the
  // store guard alone.
  structs::HStockHq* GetStockHq(const std::string& code);
  // The stored quote's row, or null; creates nothing, so the guard held shared will do.
  QuoteRow* FindQuoteRow(const std::string& code);
  // The stored quote's row to read (CopyQuoteFields and its kin), or null.
  const QuoteRow* FindQuoteRow(const std::string& code) const;
  // FindQuoteRow in two steps for a reader of many codes: the key of a code with its index
  // slot asked for, then, a few codes later, the row of that key.
  int32_t PrefetchQuoteRow(const std::string& code) const;
  const QuoteRow* FindQuoteRowByKey(int32_t key) const { return quotes_.Find(key); }
  QuoteRow* FindQuoteRowByKey(int32_t key) { return quotes_.Find(key); }
  static void MergePriceGroup(const structs::StockHqItem& item, const QuoteMergeInfo& info,
                              structs::HStockHq& hq);
  static void MergeOrderBookGroup(const structs::StockHqItem& item, const QuoteMergeInfo& info,
                                  structs::HStockHq& hq);
  static void MergeExtensionGroup(const structs::StockHqItem& item, const QuoteMergeInfo& info,
                                  structs::HStockHq& hq);
  static void MergePeriodStatGroup(const structs::StockHqItem& item, const QuoteMergeInfo& info,
                                   structs::HStockHq& hq);
  // The slot the period-statistic merge of |info| fills: the current flow (mfFlow), else the
  // mfPeriods index MergedFlowPeriod gives, else none (-1).
  static bool FillsCurrentFlow(const QuoteMergeInfo& info);
  static int MergedFlowPeriod(const QuoteMergeInfo& info);
  // How the record's first integer reads: a push's time stamp, or the period code of the
  // money-flow files (no date then).
  enum class FlowStamp { kTime, kPeriodCode };
  // Fill a money-flow slot from a record. The Ex form takes the main-force net from the
  // tenth value and the percentages over the four inflows; the plain form nets the two
  // largest order sizes and takes the percentages over all eight amounts.
  static void FillMFlowSlotEx(const structs::MoneyFlowBlock& record, FlowStamp stamp,
                              structs::HqFlowBlock& slot);
  static void FillMFlowSlot(const structs::MoneyFlowBlock& record, FlowStamp stamp,
                            structs::HqFlowBlock& slot);

  // ---- queries (copies; false for an empty or unknown code)
  bool GetStockUpInfo(const std::string& code, MarketCodeInfo& out) const;
  bool GetStockUpInfoByType(const std::vector<int32_t>& types, std::vector<StkNameInfo>& out) const;
  bool GetMarketCodeNextCodeInfo(const std::string& code, bool forward, MarketCodeInfo& out) const;
  bool GetCurrStockData(const std::string& code, structs::HStockHq& out) const;
  // The quote's numbers with only the money-flow periods in |periods|; out's texts and other
  // periods keep what they held. The periods are two thirds of a quote: a caller that reads a
  // few numbers asks for the periods it reads (often none) and copies a third of the record.
  bool GetCurrStockNumbers(const std::string& code, structs::HStockHq& out, FlowPeriods periods) const;
  // Only the quote's fields in |fields| (see CopyQuoteFields); out's other fields keep what
  // they held.
  bool GetCurrStockFields(const std::string& code, QuoteFieldSet fields, structs::HStockHq& out) const;
  bool GetCWData(const std::string& code, CWDataItem& out) const;
  // The stored code-table entry and finance record of a code, or null: for a reader of one
  // field of many stocks, who reads it in place while it holds the store guard.
  const MarketCodeInfo* FindCodeEntry(const std::string& code) const;
  const CWDataItem* FindFinance(const std::string& code) const;
  bool GetHistoryShareChgData(const std::string& code, ShareChgInfo& out) const;
  bool GetBaseInfo(const std::string& code, StockBaseInfo& out) const;
  bool GetQXInfo(const std::string& code, std::vector<QXItem>& out) const;
  bool GetCurrStockHisMFlowDataByDate(const std::string& code, int32_t date, HisMFlowInfo& out) const;
  bool GetHisMFlowStocksByDate(int32_t date, int32_t column, std::vector<StkNameInfo>& out) const;
  bool GetStockHisMFlowByColumn(const std::string& code, int32_t column,
                                std::vector<StkNameInfo>& out) const;
  bool IsStockCodeExist(const std::string& code) const;
  bool IsKeySearchStock(const std::string& code) const;

  const CPTMinInfo& GetPrevCPTMin() const { return prev_clock_; }
  const CPTMinInfo& GetCurrCPTMin() const { return curr_clock_; }
  const std::vector<structs::StkInfo>& GetNeedUpdateCW() const { return cw_update_list_; }
  const std::vector<structs::StkInfo>& GetNeedUpdateQX() const { return qx_update_list_; }
  const std::vector<structs::StkInfo>& GetNeedUpdateLTG() const { return ltg_update_list_; }
  const std::unordered_map<int32_t, StockVerInfo>& LocalVersions() const { return local_versions_; }
  const std::vector<MarketCodeInfo>& CodeTable() const { return codes_; }

 private:
  enum class FallbackRead { kRead, kNothing, kFailed };
  // Slot of a history column (0, 1, 2), or -1.
  static int HisMFlowSlot(int32_t column);
  // The cache file, else the home copy copied over it and read again. kNothing when the cache
  // read fails and there is no home copy.
  FallbackRead ReadWithHomeFallback(MarketFile file, std::vector<uint8_t>& out);
  // The cache file alone, with the loader's lines for a missing or unreadable file.
  bool ReadCacheOnly(MarketFile file, const char* loader, std::vector<uint8_t>& out);
  bool ReadShareChgFile(const std::string& path, const char* loader, std::vector<uint8_t>& out);
  bool LoadMoneyFlowFile(MarketFile file, bool extended);
  std::string FormatCodeTableDump() const;
  std::string FormatFinanceDump() const;
  std::string FormatBaseInfoDump() const;
  std::string FormatVersionDump(const std::unordered_map<int32_t, StockVerInfo>& versions) const;
  std::string FormatExRightsDump() const;
  void WriteDump(const char* trigger, const std::string& text) const;

  std::string home_folder_;
  std::string cache_folder_;
  std::string home_paths_[kMarketFileCount];
  std::string cache_paths_[kMarketFileCount];
  std::string share_chg_increase_path_;
  std::map<std::string, bool> file_flags_;
  std::string check_code_;
  int16_t market_ = 0;
  std::string market_name_ = "SZ";
  CPTMinInfo prev_clock_;
  CPTMinInfo curr_clock_;

  std::unordered_map<int32_t, uint32_t> code_index_;
  std::vector<MarketCodeInfo> codes_;
  std::vector<MarketCodeInfo> key_search_list_;
  std::unordered_map<int32_t, CWDataItem> finance_;
  std::unordered_map<int32_t, ShareChgInfo> share_changes_;
  std::unordered_map<int32_t, StockBaseInfo> base_infos_;
  std::unordered_map<int32_t, QXStockInfo> ex_rights_;
  std::unordered_map<int32_t, StockVerInfo> local_versions_;
  std::unordered_map<int32_t, StockVerInfo> new_versions_;
  QuoteRows quotes_;
  std::vector<structs::StkInfo> cw_update_list_;
  std::vector<structs::StkInfo> qx_update_list_;
  std::vector<structs::StkInfo> ltg_update_list_;
  std::map<int32_t, std::map<std::string, HisMFlowInfo>> his_mflow_;
};

}  // namespace data_center
