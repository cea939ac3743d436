/*
 * Sets up the market stores and default tables, brings the disk folders in step, loads the data
 * and feeds the keyboard-search index. Init runs the chain in a fixed order under one exclusive
 * hold of the guard: folders and paths, file sync, then load. Reload repeats only the parts that
 * the named files touch. Work for outside listeners is gathered under the guard and delivered
 * after its release, because they may query the store. A separate wiring mutex covers the hooks
 * and the block-store pointer, so these can be read while the guard is held.
 */
#include "data_center/store/ptdb_engine.h"

#include <cerrno>
#include <exception>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/block_file_settings.h"
#include "data_center/market_store.h"
#include "data_center/security_id.h"
#include "data_center/store/former_names.h"
#include "data_center/store/market_store_bridge.h"
#include "src/logmgr/fw_log.h"
#include "win32/clock.h"
#include "platform/singletons/singleton_resets.h"

namespace data_center {

namespace {

// Downloaded market files, by the loader flags they set.
struct MarketFileRoute {
  const wchar_t* name;
  bool codes, ex_rights, money_flow, money_flow_ex, his_money_flow;
};
// Names are compared whole, with the ".gz" ending. A name missing from this table is handled by
// Reload as a block file.
const MarketFileRoute kMarketFileRoutes[] = {
    {L"SecurityInfo.dat.gz", true, false, false, false, false},
    {L"security_history_name.txt.gz", true, false, false, false, false},
    {L"dired_right_factor.dat.gz", false, true, false, false, false},
    {L"stat_summary.dat.gz", false, false, true, false, false},
    {L"stat_ex_summary.dat.gz", false, false, false, true, false},
    {L"120_days_inst_stat.dat.gz", false, false, false, false, true},
    {L"inst_stat_summary.dat.gz", false, false, false, false, true},
};

// Block-definition files whose reload the sector grids must hear of.
const wchar_t* const kBlockListNames[] = {
    L"sector_SecuritySample.xml", L"QRVL_HK.xml",        L"QRVL_Hgt.xml",
    L"QRVL_SGT.xml",              L"QRVL_HKInd.xml",     L"QRVL_AH.xml",
    L"QRVL_AHA.xml",              L"QRVL_US.xml",        L"QRVL_BLOCK.xml",
    L"QRVL_CNJJ.xml",             L"QRVL_CWJJ.xml",      L"QRVL_ZQBlock.xml",
    L"QRVL_GJINDBlock.xml",       L"QRVL_INDBlock.xml",  L"QRVL_NewThreeBlock.xml",
    L"QRVL_ThreeBLOCK.xml",       L"QRVL_ForexBlock.xml",
};

// An empty path stays empty; adding a separator would turn "not set" into the file system's root.
std::wstring WithSeparator(const std::wstring& dir) {
  if (dir.empty() || dir.back() == L'/' || dir.back() == L'\\') return dir;
  return dir + L"/";
}

}  // namespace

CPTDBEngine* CPTDBEngine::GetInstance() {
  // Destroyed at process exit, after the data threads have stopped.
  static CPTDBEngine engine;
  // The comma expression gives the void call a value, so that a static initialiser can run it
  // exactly once. Only this process-wide engine installs itself; an engine constructed directly
  // does not.
  static const bool installed = (InstallMarketStore(&engine), true);
  (void)installed;
  return &engine;
}

QRVL_SINGLETON_RESET("CPTDBEngine", platform::ResetLayer::kService,
                     [] { CPTDBEngine::GetInstance()->ResetForTesting(); });

CPTDBEngine::CPTDBEngine() {
  // The process-wide engine may be made on any thread; it belongs to the first UI-thread call.
  QRVL_DETACH_FROM_THREAD(ui_thread_);
  FillDefaultTables();
}

CPTDBEngine::~CPTDBEngine() {
  // Comes first, so that new calls from the quote service stop finding this engine before its
  // tables are torn down. It does nothing if another engine is the installed one.
  UninstallMarketStore(this);
  std::function<void()> destroy;
  {
    std::lock_guard<std::mutex> lock(wiring_mutex_);
    // Copied out and called after the unlock: the mutex is not recursive, and a hook that came
    // back to the wiring functions would deadlock.
    destroy = keyboard_hooks_.destroy;
  }
  if (destroy) destroy();
  WriteLock lock(guard_);
  markets_.clear();
  market_folders_.clear();
  file_flags_.clear();
  market_status_.clear();
  status_reported_.clear();
  trade_periods_.clear();
  former_names_.clear();
}

// Takes no lock itself: it runs in the constructor, or under the exclusive guard in
// ResetForTesting.
void CPTDBEngine::FillDefaultTables() {
  market_folders_ = {{0, "SZ"}, {1, "SH"}, {8, "BLOCK"}};
  const std::map<std::string, bool> full = {
      {"stkinfo2", true}, {"version", true}, {"caiwu", true},  {"ltginfo", true},  {"baseinfo", true},
      {"chuquanfactor", true}, {"mflow", true}, {"mflowex", true}, {"hismflow", true}};
  const std::map<std::string, bool> sectors = {
      {"stkinfo2", true}, {"version", false}, {"caiwu", false},  {"ltginfo", false},  {"baseinfo", false},
      {"chuquanfactor", false}, {"mflow", true}, {"mflowex", true}, {"hismflow", false}};
  file_flags_ = {{0, full}, {1, full}, {8, sectors}};
  const std::vector<TradePeriod> sessions = {{0, 570, 690}, {0, 780, 900}};
  // Market 3 has sessions and a status here but no entry in the folder table, so the loop below
  // makes no store for it and HasMarket answers false.
  trade_periods_ = {{0, sessions}, {1, sessions}, {3, sessions}, {8, sessions}};
  market_status_ = {{0, {{0, 1}, {2, 1}}}, {1, {{1, 1}, {2, 1}}}, {3, {{3, 1}, {2, 1}}}};
  status_reported_.clear();
  // Destroys the old stores, and with them every pointer into their code tables that a caller may
  // have kept.
  markets_.clear();
  for (const auto& [market, folder] : market_folders_) {
    auto store = std::make_unique<CMarket>();
    store->SetMarket(market);
    store->SetMarketName(folder);
    store->SetFileFlags(file_flags_[market]);
    markets_[market] = std::move(store);
  }
}

void CPTDBEngine::ResetForTesting() {
  // Lets the next checked call come from another thread, as when tests run on threads of their
  // own.
  QRVL_DETACH_FROM_THREAD(ui_thread_);
  WriteLock lock(guard_);
  home_root_.clear();
  cache_root_.clear();
  former_names_.clear();
  keyed_stocks_.clear();
  FillDefaultTables();
}

void CPTDBEngine::SetKeyboardSearchHooks(KeyboardSearchHooks hooks) {
  std::lock_guard<std::mutex> lock(wiring_mutex_);
  keyboard_hooks_ = std::move(hooks);
}

void CPTDBEngine::SetBlockFileData(BlockFileData* blocks) {
  std::lock_guard<std::mutex> lock(wiring_mutex_);
  blocks_ = blocks;
}

// The mutex covers only the choice of the pointer. The returned reference is used after the
// unlock, so an injected block store must outlive its use by the engine.
BlockFileData& CPTDBEngine::Blocks() const {
  std::lock_guard<std::mutex> lock(wiring_mutex_);
  return blocks_ ? *blocks_ : BlockFileData::GetInstance();
}

void CPTDBEngine::SetRoots(const std::filesystem::path& home, const std::filesystem::path& cache) {
  WriteLock lock(guard_);
  home_root_ = home;
  cache_root_ = cache;
}

std::wstring CPTDBEngine::HomeDir() const {
  ReadLock lock(guard_);
  return home_root_.empty() ? GetHomeDir() : WithSeparator(home_root_.wstring());
}

std::wstring CPTDBEngine::CacheDir() const {
  ReadLock lock(guard_);
  return CacheDirLocked();
}

// For callers that already hold the guard. A shared_mutex cannot be locked twice by one thread, so
// calling CacheDir from CollectKeyboardEntriesLocked would deadlock.
std::wstring CPTDBEngine::CacheDirLocked() const {
  return cache_root_.empty() ? GetAppDataDir() : WithSeparator(cache_root_.wstring());
}

bool CPTDBEngine::HasMarket(int16_t market) const {
  ReadLock lock(guard_);
  return market_folders_.count(market) != 0;
}

// Takes no lock, so the caller must hold the guard while it uses the result; the map keeps
// ownership of the store.
CMarket* CPTDBEngine::FindMarket(int16_t market) const {
  auto it = markets_.find(market);
  return it == markets_.end() ? nullptr : it->second.get();
}

void CPTDBEngine::GetMarketNames(std::map<int16_t, std::string>& out) const {
  ReadLock lock(guard_);
  out = market_folders_;
}

// Fails when the folders cannot be set up or an exception is thrown. A market or block file that
// merely fails to load is logged and still lets Init succeed.
bool CPTDBEngine::Init(const std::wstring& cache_dir, const std::wstring& home_dir) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  KeyboardFeed keyboard;
  try {
    WriteLock lock(guard_);
    if (!CreatFileSysLocked(cache_dir, home_dir)) {
      fw::log::LogError(L"[CPTDBEngine::Init] CreatFileSys fail,sCacheDir:%s,sHomeDir:%s", cache_dir, home_dir);
      return false;
    }
    SyncBlockFileLocked();
    if (!LoadDataLocked(keyboard)) {
      fw::log::LogError("[CPTDBEngine::Init] LoadData fail!!!");
      return false;
    }
  } catch (const std::exception&) {
    fw::log::LogError("[CPTDBEngine::Init]except,errorCode:%ld", static_cast<long>(errno));
    return false;
  }
  // The write lock ended with the try block. The index receives this engine and may query it,
  // which would deadlock under the guard.
  FeedKeyboardIndex(keyboard);
  return true;
}

bool CPTDBEngine::CreatFileSys(const std::wstring& cache_dir, const std::wstring& home_dir) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  WriteLock lock(guard_);
  return CreatFileSysLocked(cache_dir, home_dir);
}

bool CPTDBEngine::CreatFileSysLocked(const std::wstring& cache_dir, const std::wstring& home_dir) {
  if (cache_dir.empty() || home_dir.empty()) {
    fw::log::LogError(L"[CPTDBEngine::CreatFileSys] param error,sCacheDir:%s,sHomeDir:%s", cache_dir, home_dir);
    return false;
  }
  const std::wstring cache = WithSeparator(cache_dir);
  const std::wstring home = WithSeparator(home_dir);
  // The roots change before any folder is made, so a later false return still leaves the new roots
  // in place.
  cache_root_ = cache;
  home_root_ = home;
  for (const auto& [market, store] : markets_) {
    store->SetPaths(WideToAnsi(home), WideToAnsi(cache));
    // A market folder that cannot be made costs only a warning, whereas the block folder below is
    // required and ends the call.
    if (!MakeDirectories(store->CacheFolder().c_str())) {
      fw::log::LogWarning("[CPTDBEngine::CreatFileSys] market Creat Market CacheDir fail,market:%s",
                          market_folders_[market].c_str());
    }
  }
  const std::string cache_blocks = WideToAnsi(cache) + "data/BLOCK/";
  if (!MakeDirectories(cache_blocks.c_str())) {
    fw::log::LogWarning("[CPTDBEngine::CreatFileSys] market Creat Block CacheDir fail");
    return false;
  }
  Blocks().SetMaxFileBytes(ReadBlockFileMaxBytes(home + L"config/server.ini"));
  Blocks().Init(home + L"data/BLOCK/", cache + L"data/BLOCK/");
  return true;
}

void CPTDBEngine::SyncBlockFile() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  WriteLock lock(guard_);
  SyncBlockFileLocked();
}

// Comes before loading in Init, so that the load finds the cache files already in step with the
// installation.
void CPTDBEngine::SyncBlockFileLocked() {
  for (const auto& entry : markets_) entry.second->SyncFiles();
  if (!Blocks().SyncBlockFile()) fw::log::LogWarning("[CPTDBEngine::SyncBlockFile]SyncBlockFile fail");
}

bool CPTDBEngine::LoadData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  KeyboardFeed keyboard;
  bool ok;
  {
    WriteLock lock(guard_);
    ok = LoadDataLocked(keyboard);
  }
  if (ok) FeedKeyboardIndex(keyboard);
  return ok;
}

// Returns false only on an exception. One market's failed load is logged and the loop goes on to
// the others.
bool CPTDBEngine::LoadDataLocked(KeyboardFeed& keyboard) {
  try {
    for (const auto& [market, store] : markets_) {
      if (!store->LoadData())
        fw::log::LogWarning("[CPTDBEngine::LoadData] fail,market:%s", market_folders_[market].c_str());
    }
    CollectKeyboardEntriesLocked(keyboard);
    if (!Blocks().LoadData()) fw::log::LogWarning("[CPTDBEngine::LoadData]LoadData fail");
    return true;
  } catch (const std::exception&) {
    fw::log::LogError("[CPTDBEngine::LoadData]except,errorCode:%ld", static_cast<long>(errno));
    return false;
  }
}

// Sorts the names into market files and block files, then reloads each group under one hold of the
// guard. Index feeding and block-list reports wait until the guard is free, and an exception skips
// both.
bool CPTDBEngine::Reload(const std::vector<std::wstring>& file_names) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  KeyboardFeed keyboard;
  bool rebuilt = false;
  int block_lists = 0;
  try {
    WriteLock lock(guard_);
    // Collects the flags of all named files so that each market loads once. SecurityInfo.dat.gz
    // with stat_summary.dat.gz becomes a single LoadData(true, false, true, false, false) per
    // market.
    MarketFileRoute flags{nullptr, false, false, false, false, false};
    bool any_market_file = false;
    std::vector<std::wstring> block_files;
    for (const std::wstring& name : file_names) {
      const MarketFileRoute* route = nullptr;
      for (const MarketFileRoute& r : kMarketFileRoutes)
        if (name == r.name) route = &r;
      if (!route) {
        block_files.push_back(name);
        continue;
      }
      any_market_file = true;
      flags.codes |= route->codes;
      flags.ex_rights |= route->ex_rights;
      flags.money_flow |= route->money_flow;
      flags.money_flow_ex |= route->money_flow_ex;
      flags.his_money_flow |= route->his_money_flow;
    }
    if (any_market_file) {
      for (const auto& [market, store] : markets_) {
        if (!store->LoadData(flags.codes, flags.ex_rights, flags.money_flow, flags.money_flow_ex,
                             flags.his_money_flow))
          fw::log::LogWarning("[CPTDBEngine::LoadData] fail,market:%s", market_folders_[market].c_str());
      }
      // Only the code-table flag leads to new search entries; a money-flow or ex-rights file
      // leaves the index as it is.
      if (flags.codes) {
        CollectKeyboardEntriesLocked(keyboard);
        rebuilt = true;
      }
    }
    for (const std::wstring& name : block_files) {
      // Cuts the name at the first ".gz": "QRVL_HK.xml.gz" becomes "QRVL_HK.xml", the form
      // kBlockListNames holds.
      const size_t gz = name.find(L".gz");
      if (ReloadBlockFileLocked(gz == std::wstring::npos ? name : name.substr(0, gz))) ++block_lists;
    }
  } catch (const std::exception&) {
    fw::log::LogError("[CPTDBEngine::LoadData]except,errorCode:%ld", static_cast<long>(errno));
    return false;
  }
  if (rebuilt) FeedKeyboardIndex(keyboard);
  // The slots (the sector grids) query the store: emitted with the guard released, once per
  // reloaded block list.
  for (int i = 0; i < block_lists; ++i) ReportBlockFilesReloaded(structs::ResultMsg{});
  return true;
}

void CPTDBEngine::ReloadBlockFile(const std::wstring& file_name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  bool list;
  {
    WriteLock lock(guard_);
    list = ReloadBlockFileLocked(file_name);
  }
  if (list) ReportBlockFilesReloaded(structs::ResultMsg{});
}

// The result tells whether the name is one the sector grids must hear of, not whether the reload
// succeeded.
bool CPTDBEngine::ReloadBlockFileLocked(const std::wstring& file_name) {
  Blocks().Reload(file_name);
  return IsBlockListName(file_name);
}

bool CPTDBEngine::IsBlockListName(const std::wstring& file_name) {
  for (const wchar_t* name : kBlockListNames)
    if (file_name == name) return true;
  return false;
}

// Rebuilds the index from the lists in memory without loading the market files again.
bool CPTDBEngine::BuildKeyboardIndex() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_thread_);
  KeyboardFeed keyboard;
  {
    WriteLock lock(guard_);
    CollectKeyboardEntriesLocked(keyboard);
  }
  FeedKeyboardIndex(keyboard);
  return true;
}

// Needs the guard held alone, since it may fill the former-name table and writes the names into
// the stores' own entries.
void CPTDBEngine::CollectKeyboardEntriesLocked(KeyboardFeed& keyboard) {
  keyboard.entries.clear();
  // The file is read only while the table is empty; names already loaded or imported are kept.
  if (former_names_.empty()) {
    const std::string path = WideToAnsi(CacheDirLocked()) + "data/TEMP/security_history_name.txt.gz";
    LoadFormerNamesFile(path, former_names_);
  }
  for (const auto& [market, store] : markets_) {
    if (market != 0 && market != 1 && market != 3 && market != 8) continue;
    const std::vector<MarketCodeInfo>& list = store->GetKeySearchList(true);
    if (list.empty()) continue;
    fw::log::LogDebug("[keyboarddebug] market[%d], size[%d].", market, static_cast<int>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
      MarketCodeInfo* entry = store->KeySearchEntry(i);
      // The lookup key combines code and market, so equal codes in two markets keep separate
      // former names.
      auto names = former_names_.find(ToSecurityID(entry->sCode, market));
      if (names != former_names_.end()) entry->vFormerNames = names->second;
      // Copies the entry, so the feed can run without the guard. The position is the entry's place
      // in its market's list, by which the index refers back to it.
      keyboard.entries.push_back({market, static_cast<int>(i), *entry});
    }
  }
  // Read while the guard is still held, so the version belongs to the lists just copied.
  keyboard.lists_version = CMarket::KeySearchListChanges();
}

// Hands the copied entries to the index in one build, from BeginBuild to EndBuildIndex. The hook
// is copied under the wiring mutex and called outside it.
void CPTDBEngine::FeedKeyboardIndex(const KeyboardFeed& keyboard) {
  std::function<KeyboardSearchIndex*()> obtain;
  {
    std::lock_guard<std::mutex> lock(wiring_mutex_);
    obtain = keyboard_hooks_.obtain;
  }
  KeyboardSearchIndex* index = obtain ? obtain() : nullptr;
  // Without a hook, or when the hook gives no index, the feed is simply skipped.
  if (!index) return;
  index->SetEngine(this);
  index->BeginBuild();
  for (const KeyboardEntry& e : keyboard.entries) index->BuildIndexItem(e.market, e.position, e.entry);
  index->EndBuildIndex();
  // Stamps the finished build with the version taken along with the entries, not the current one,
  // so a list that changed in between shows up as newer.
  index->SetListsVersion(keyboard.lists_version);
  const uint32_t begin = index->BeginTick();
  // The elapsed time is logged in whole seconds: 2500 ms appears as 2.
  fw::log::LogInfo(L"[keyboarddebug] 建索引结束耗时[%lu](begin_init_index_tick_[%lu])",
                   static_cast<unsigned long>((GetTickCount() - begin) / 1000),
                   static_cast<unsigned long>(begin));
}

}  // namespace data_center
