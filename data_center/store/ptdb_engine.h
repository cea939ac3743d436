#pragma once
// CPTDBEngine: the process-wide market data store. It owns one CMarket per known market
// (0 "SZ", 1 "SH", 8 "BLOCK"), the folder layout on disk, the market-status and trade-period
// tables and the former-name table, and is the single door through which the program reads
// code tables, quotes, finance, ex-rights, base information, money flow and block membership.
//
// Thread safety: one store guard (a reader-writer lock) covers the engine, every CMarket and
// the block-file store.
//  - Any thread: the queries and list builders below copy into the caller's records under the
//    guard shared (those over the block-file store too), except GetMarketInfo. The stores and
//    the import (the web-service pool) and the other quote-service updates hold the guard
//    alone. A pushed quote merge (the data worker) shares the guard and rewrites the stored
//    quote's numbers through the quote's sequence lock (QuoteRow), so a copy of a quote never
//    waits for a frame; only a merge that creates a quote or changes its texts or order-book
//    length holds the guard alone.
//  - UI thread only, checked in debug builds: the lifecycle and file operations (Init to
//    ReloadBlockFile), UpdateMarketCodes and GetMarketInfo. GetMarketInfo hands out a pointer
//    into a code table, which stays valid until the table changes, and only these operations
//    change it; so a UI-thread caller may keep the pointer while it does not yield.
// Operations that call out (feeding the keyboard-search manager, reporting a block-file
// reload) release the guard first, so the callee may query the store.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "data_center/blocks/block_records.h"
#include "data_center/store/keyboard_index.h"
#include "data_center/store/market.h"
#include "data_center/store/market_code_info.h"
#include "data_center/store/market_records.h"
#include "data_center/store/stock_filter_record.h"
#include "data_center/structs/records.h"
#include "data_center/structs/store_answer_records.h"
#include "platform/threading/thread_checker.h"

namespace data_center {

class BlockFileData;

// One trading session of a market, as the trade-period answer carries it.
using structs::TradePeriod;

// The head of a code-table payload as the import stores it.
struct CodeTableHeader {
  int16_t shtMarket = 0;
  int16_t shtFlag = 0;  // 1: the payload is the whole table
  std::string sCheckCode;
};

using FormerNameTable = std::map<int32_t, std::vector<FormerNameEntry>>;

class CPTDBEngine {
 public:
  static CPTDBEngine* GetInstance();

  CPTDBEngine();
  virtual ~CPTDBEngine();
  CPTDBEngine(const CPTDBEngine&) = delete;
  CPTDBEngine& operator=(const CPTDBEngine&) = delete;

  // ---- wiring
  // The keyboard-search manager's owner installs these; empty hooks skip the feeding.
  void SetKeyboardSearchHooks(KeyboardSearchHooks hooks);
  // The block-file store (the process-wide one unless a test gives its own; not owned).
  void SetBlockFileData(BlockFileData* blocks);
  BlockFileData& Blocks() const;
  // The installation and per-user roots before Init replaces them (GetHomeDir, GetAppDataDir
  // unless injected).
  void SetRoots(const std::filesystem::path& home, const std::filesystem::path& cache);
  std::wstring HomeDir() const;
  std::wstring CacheDir() const;
  // Back to the state of a fresh engine: default tables, empty markets, no roots, no former
  // names. The hooks and the block-file store stay.
  void ResetForTesting();

  // ---- lifecycle and files (UI thread only)
  bool Init(const std::wstring& cache_dir, const std::wstring& home_dir);
  bool CreatFileSys(const std::wstring& cache_dir, const std::wstring& home_dir);
  void SyncBlockFile();
  bool LoadData();
  bool Reload(const std::vector<std::wstring>& file_names);
  bool BuildKeyboardIndex();
  void ReloadBlockFile(const std::wstring& file_name);
  void GetMarketNames(std::map<int16_t, std::string>& out) const;
  // Whether the folder table holds the market (the quote service's request check).
  bool HasMarket(int16_t market) const;

  // ---- answers from the quote service, made on the UI thread by the adapter and the data-file
  // updater. UpdateMarketCodes changes a code table and is UI thread only; the others hold the
  // guard alone and may come from any thread.
  void UpdateMarketCodes(int16_t market, int16_t full_table, const std::string& check_code,
                         const std::vector<MarketCodeInfo>& codes);
  void UpdateMarketStatus(int16_t market, const std::vector<std::pair<int32_t, int32_t>>& type_status);
  void UpdateTradePeriod(const std::map<int16_t, std::vector<TradePeriod>>& periods);
  void UpdateCPTMin(int16_t market, const CPTMinInfo& clock);
  void UpdateVerInfo(int16_t market, const std::vector<StockVerInfo>& versions);
  void UpdateCWInfo(int16_t market, const std::vector<CWDataItem>& items);
  void UpdateQXInfo(int16_t market, const std::vector<QXStockInfo>& items);
  void UpdateBaseInfo(int16_t market, const std::vector<StockBaseInfo>& items);
  // The quote service's answers as they arrive, each entry made the store's record.
  void UpdateVerInfo(int16_t market, const structs::GetCWVer_ans& answer);
  void UpdateCWInfo(int16_t market, const structs::GetCWData_ans& answer);
  void UpdateQXInfo(int16_t market, const structs::GetQXData_ans& answer);
  void UpdateBaseInfo(int16_t market, const structs::GetStockBaseBatch_ans& answer);
  void GetNeedUpdateCW(int16_t market, std::vector<structs::StkInfo>& out) const;
  void GetNeedUpdateLTG(int16_t market, std::vector<structs::StkInfo>& out) const;

  // ---- stores: write one cache file whole (the import, on the web-service pool). False, with
  // the operation's market line, for an unknown market or a file that could not be written.
  bool StoreMarketCodes(const CodeTableHeader& header, const std::vector<uint8_t>& bytes);
  bool StoreBaseInfo(int16_t market, const std::vector<uint8_t>& bytes);
  bool StoreCWInfo(int16_t market, const std::vector<uint8_t>& bytes);
  bool StoreQXInfo(int16_t market, const std::vector<uint8_t>& bytes);
  bool StoreMFlowInfo(int16_t market, const std::vector<uint8_t>& bytes);
  bool StoreMFlowInfoEx(int16_t market, const std::vector<uint8_t>& bytes);
  bool StoreHisMFlowInfo(int16_t market, const std::vector<uint8_t>& bytes);
  bool StoreTodayMFlowInfo(int16_t market, const std::vector<uint8_t>& bytes);
  // The import's additions to the former-name table.
  void AddFormerNames(int32_t security_id, const std::vector<FormerNameEntry>& entries);
  // Each identifier of |table| gets its list from |table|; the others keep theirs, so a
  // repeated name-history import lists each name once.
  void ReplaceFormerNames(const FormerNameTable& table);
  bool GetFormerNames(int32_t security_id, std::vector<FormerNameEntry>& out) const;

  // ---- import of downloaded data files (on the web-service pool; the store guard is taken by
  // the store operations only). Each known name in the cache's "data/TEMP/" becomes its cache
  // files, former names or copy; unknown names are left alone. Returns the known names whose
  // import failed (missing, damaged, beyond the inflate limit or not written), so that the
  // caller does not record them as current.
  std::vector<std::wstring> ImportDataFiles(const std::vector<std::wstring>& file_names);

  // ---- pushed-quote merges (data worker thread). Items of a market without a store are
  // skipped; a code without a stored quote gets one. UpdateStockHq appends a copy of each
  // merged quote, taken under the guard.
  void UpdateStockHq(const std::vector<structs::StockHqItem>& items, const QuoteMergeInfo& info,
                     std::vector<structs::HStockHq>& merged);
  void UpdateType2StockSimple(const std::vector<structs::StockHqItem>& items, const QuoteMergeInfo& info);

  // ---- queries (copies into the caller's records; any thread but GetMarketInfo)
  bool GetMarketCodeInfo(int16_t market, const std::string& code, MarketCodeInfo& out) const;
  // True whenever the market is known; the name is copied only for a known code.
  bool GetMarketCodeInfo(int16_t market, const std::string& code, std::string& name) const;
  bool GetMarketCodeNextCodeInfo(int16_t market, const std::string& code, bool forward,
                                 MarketCodeInfo& out) const;
  // Into the market's keyboard-search list; UI thread only (see the thread-safety note above).
  virtual const MarketCodeInfo* GetMarketInfo(int32_t market, uint32_t position) const;
  // GetMarketInfo for many keyboard-search ids ((position << 16) | market) under one hold of the
  // guard, as a keystroke looks up thousands; out[i] is null where GetMarketInfo gives null.
  void GetMarketInfos(const std::vector<uint32_t>& ids, std::vector<const MarketCodeInfo*>& out) const;
  // Moves on whenever a keyboard-search list may have changed; the feed hands the index the
  // version its entries were taken at (KeyboardSearchIndex::SetListsVersion). Any thread.
  uint64_t KeyboardListsVersion() const;
  bool IsStockCodeExist(int16_t market, const std::string& code) const;
  // The check code the market's code table came with; false for a market the table lacks.
  bool GetCheckCode(int16_t market, std::string& out) const;
  bool IsKeySearchStock(int16_t market, const std::string& code) const;
  bool GetCurrStockData(int16_t market, const std::string& code, structs::HStockHq& out) const;
  // The numbers with only the money-flow periods in |periods| (see
  // CMarket::GetCurrStockNumbers): for a caller that reads a few numbers of many quotes, such
  // as a grid's sort over a whole market.
  bool GetCurrStockNumbers(int16_t market, const std::string& code, structs::HStockHq& out,
                           FlowPeriods periods) const;
  // Only the quote's fields in |fields| (see CopyQuoteFields); out's other fields keep what
  // they held.
  bool GetCurrStockFields(int16_t market, const std::string& code, QuoteFieldSet fields,
                          structs::HStockHq& out) const;
  // GetCurrStockFields for every security of |securities| under one hold of the guard, as a
  // grid keys a whole market: |each|(i, quote) in order, with |quote| a scratch record whose
  // fields in |fields| are those of securities[i] (its other fields are left over from
  // earlier ones), or null where GetCurrStockFields would give false. |each| runs under the
  // guard and must not call the store.
  void GetCurrStocksFields(const std::vector<StkNameInfo>& securities, QuoteFieldSet fields,
                           const std::function<void(size_t, const structs::HStockHq*)>& each) const;
  // The same for the securities at |positions| of |securities| only, in that order; |each|
  // gets the position. A list re-read after a push that named some of its securities reads
  // those alone.
  void GetCurrStocksFields(const std::vector<StkNameInfo>& securities, const std::vector<size_t>& positions,
                           QuoteFieldSet fields,
                           const std::function<void(size_t, const structs::HStockHq*)>& each) const;
  // For every stock of |stocks| under one hold of the guard, as a list filter reads them all:
  // |each|(i, record) in order, with record.quote a scratch record holding only |fields| of
  // stocks[i] (as GetCurrStocksFields), the security type looked up only when |with_type| and
  // the listing date only when |with_list_date|. |each| runs under the guard and must not call
  // the store.
  void GetStocksFilterRecords(const std::vector<structs::StkInfo>& stocks, QuoteFieldSet fields, bool with_type,
                              bool with_list_date,
                              const std::function<void(size_t, const StockFilterRecord&)>& each) const;
  bool GetCWData(int16_t market, const std::string& code, CWDataItem& out) const;
  bool GetBaseInfo(int16_t market, const std::string& code, StockBaseInfo& out) const;
  bool GetQXInfo(int16_t market, const std::string& code, std::vector<QXItem>& out) const;
  bool GetHistoryShareChgData(int16_t market, const std::string& code, ShareChgInfo& out) const;
  bool GetStockHisMFlowInfoByDate(int16_t market, const std::string& code, int32_t date,
                                  HisMFlowInfo& out) const;
  void GetCPTMin(int16_t market, CPTMinInfo& previous, CPTMinInfo& current) const;
  bool GetMarketStatusType(int16_t market, const std::string& code, int32_t& type) const;
  bool GetMarketStatus(int16_t market, const std::string& code, int32_t& status) const;
  void GetTradePeriods(std::map<int16_t, std::vector<TradePeriod>>& out) const;
  bool GetRZRQInfo(int16_t market, const std::string& code, MarginStockInfo& out) const;
  bool GetSectorStarChartHis(const std::string& key, std::vector<StarChartPoint>& out) const;
  // The stock list kept under a key; false, leaving out unchanged, while none is kept there.
  bool GetKeyedStocks(const std::string& key, std::vector<structs::StkInfo>& out) const;
  void SetKeyedStocks(const std::string& key, const std::vector<structs::StkInfo>& stocks);

  // ---- list builders (append; the counts are the list's size afterwards)
  int32_t GetBlockStockInfos(const std::string& block_code, std::vector<StkNameInfo>& out) const;
  int32_t GetIndexStockInfos(const std::string& index_id, std::vector<StkNameInfo>& out) const;
  int32_t GetBlockFileStockInfos(int32_t key, const std::string& block_id,
                                 std::vector<StkNameInfo>& out) const;
  bool GetStockUpInfoByType(const std::vector<int16_t>& markets, const std::vector<int32_t>& types,
                            std::vector<StkNameInfo>& out) const;
  bool GetStockUpInfoByTypeAll(const std::vector<int32_t>& types, std::vector<StkNameInfo>& out) const;
  bool GetMarketStocks(const std::vector<int16_t>& markets, std::vector<StkNameInfo>& out) const;
  bool GetHisMFlowStocksByDate(const std::vector<int16_t>& markets, int32_t date, int32_t column,
                               std::vector<StkNameInfo>& out) const;
  bool GetStockHisMFlowByColumn(const std::vector<int16_t>& markets, const std::string& code,
                                int32_t column, std::vector<StkNameInfo>& out) const;

 private:
  using ReadLock = std::shared_lock<std::shared_mutex>;
  using WriteLock = std::unique_lock<std::shared_mutex>;
  // One searchable entry to hand to the keyboard-search manager once the guard is released.
  struct KeyboardEntry {
    int market;
    int position;
    MarketCodeInfo entry;
  };
  // The entries with the version of the lists they were taken from.
  struct KeyboardFeed {
    std::vector<KeyboardEntry> entries;
    uint64_t lists_version = 0;
  };

  void FillDefaultTables();
  CMarket* FindMarket(int16_t market) const;
  // Both GetCurrStocksFields: every security of the list, or those at |positions| (non-null).
  void ReadQuoteFields(const std::vector<StkNameInfo>& securities, const std::vector<size_t>* positions,
                       QuoteFieldSet fields, const std::function<void(size_t, const structs::HStockHq*)>& each) const;
  std::wstring CacheDirLocked() const;
  // The Locked forms expect the guard held by the caller.
  bool CreatFileSysLocked(const std::wstring& cache_dir, const std::wstring& home_dir);
  void SyncBlockFileLocked();
  bool LoadDataLocked(KeyboardFeed& keyboard);
  void CollectKeyboardEntriesLocked(KeyboardFeed& keyboard);
  // Feeds the manager; the guard must not be held.
  void FeedKeyboardIndex(const KeyboardFeed& keyboard);
  bool ReloadBlockFileLocked(const std::wstring& file_name);
  static bool IsBlockListName(const std::wstring& file_name);
  bool GetMarketCodeInfoLocked(int16_t market, const std::string& code, MarketCodeInfo& out) const;
  // The market and code checks and the code-table entry of a status lookup; a code the table
  // lacks is a miss without a log line.
  bool FindStatusEntryLocked(int16_t market, const std::string& code, MarketCodeInfo& entry) const;
  // The status type of |entry|'s security type; logs an unknown type.
  // The status at the time of |code|'s latest quote of the trade date; |fallback| without one.
  int32_t StatusFromQuoteClockLocked(int16_t market, const std::string& code, int32_t fallback) const;
  bool StatusTypeOfLocked(int16_t market, const std::string& code, const MarketCodeInfo& entry, int32_t& type) const;
  // The import's parsers, by downloaded file; false when a file was not stored whole.
  bool ImportSecurityInfo(const std::vector<uint8_t>& bytes);
  void ImportFormerNames(const std::vector<uint8_t>& bytes);
  bool ImportExRights(const std::vector<uint8_t>& bytes);
  bool ImportMoneyFlow(const std::vector<uint8_t>& bytes, bool extended);
  bool ImportInstStat(const std::vector<uint8_t>& bytes, bool today);
  // The shared tail of the single-file stores.
  bool StoreFile(int16_t market, MarketFile file, const char* operation,
                 const std::vector<uint8_t>& bytes, int32_t version_kind);
  std::string FormatMarketStatusTable() const;
  // The merge pass of both pushed-quote merges over the field groups |groups|; appends each
  // merged quote to |merged| when given.
  void MergeItems(const std::vector<structs::StockHqItem>& items, uint32_t groups,
                  const QuoteMergeInfo& info, std::vector<structs::HStockHq>* merged);

  mutable std::shared_mutex guard_;
  // Held across a pushed-quote merge, outside the guard: merges run one at a time, so each
  // rewrites its quotes as their only writer.
  std::mutex merge_mutex_;
  std::filesystem::path home_root_;
  std::filesystem::path cache_root_;
  FormerNameTable former_names_;
  std::map<int16_t, std::unique_ptr<CMarket>> markets_;
  std::map<int16_t, std::string> market_folders_;
  std::map<int16_t, std::map<std::string, bool>> file_flags_;
  std::map<int16_t, std::map<int32_t, int32_t>> market_status_;
  // Markets whose status the quote server has reported; the others' statuses are read off the
  // time of each security's latest quote (the default table says closed all day).
  std::set<int16_t> status_reported_;
  std::map<int16_t, std::vector<TradePeriod>> trade_periods_;
  std::map<std::string, std::vector<structs::StkInfo>> keyed_stocks_;

  // The UI thread of the operations that change code tables and of GetMarketInfo.
  platform::ThreadChecker ui_thread_;

  mutable std::mutex wiring_mutex_;
  KeyboardSearchHooks keyboard_hooks_;
  BlockFileData* blocks_ = nullptr;
};

}  // namespace data_center
