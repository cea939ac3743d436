// Loading the market's cache files: the full load at start and the selective reload after a
// data-file update. Each loader decodes a whole file before it applies any record, so a
// broken file leaves that file's data unapplied.

#include <cstdio>

#include "data_center/security_id.h"
#include "data_center/store/market.h"
#include "data_center/store/market_file_io.h"
#include "data_center/store/tlv_record_conversion.h"
#include "data_center/trade_date.h"
#include "src/logmgr/fw_log.h"
#include "tlv/cache_file_bodies.h"

namespace data_center {

namespace {

// Fills one market's in-memory tables from its cache files. Each loader gets the bytes, decodes
// them into a list of records and then applies these to a member map or table, mostly under the
// hash of the code. The two LoadData overloads drive the loaders, log most failures and carry on,
// but stop when the base info fails. The code table and its index come first because the
// money-flow history looks each code up there, and the share-capital base file comes before its
// increase file, which extends the same lists.
const char* const kWhiteSpace = " \t\n\r\v\f";

// Cut at the first NUL, then trimmed of white space at both ends.
std::string CleanName(const std::string& name) {
  // Without a NUL, find gives npos and substr then takes the whole text.
  std::string cut = name.substr(0, name.find('\0'));
  const size_t begin = cut.find_first_not_of(kWhiteSpace);
  if (begin == std::string::npos) return std::string();
  // For " AB " the first kept character is at 1 and the last at 2, so 2 - 1 + 1 = 2 characters are
  // taken.
  return cut.substr(begin, cut.find_last_not_of(kWhiteSpace) - begin + 1);
}

// Slot position of a money-flow period code, or -1.
int PeriodSlot(int32_t period) {
  // The slot counts within one group of five. LoadMoneyFlowFile adds the offset of the group, so
  // code 128 ends in mfPeriods[2] for the extended file and in mfPeriods[7] for the plain one.
  switch (period) {
    case 32: return 0;
    case 64: return 1;
    case 128: return 2;
    case 256: return 3;
    case 288: return 4;
    default: return -1;
  }
}

structs::MoneyFlowBlock ToFlowRecord(const netfw::MFlowData& r) {
  structs::MoneyFlowBlock block;
  // The date field carries the period code here, which is why the fills are called with
  // FlowStamp::kPeriodCode and do not turn it into a date.
  block.iFlowDate = r.iPeriod;
  block.shtMarket = r.shtMarket;
  block.sCode = r.sCode;
  // The order matters to the slot fills: they subtract each odd entry from the even one before it,
  // and the extended fill takes its total from index 9.
  const double values[10] = {r.dIn1, r.dOut1, r.dIn2, r.dOut2, r.dIn3, r.dOut3, r.dIn4, r.dOut4, r.dValue12, r.dNet12};
  for (int i = 0; i < 10; ++i) block.dFlow[i] = values[i];
  return block;
}

// One record of the share-capital files.
struct ShareChgRecord {
  int16_t market;
  std::string code;
  int32_t date;
  int64_t first;
  int64_t second;
};

// Builds the value from the highest byte down, so the result does not depend on the machine's byte
// order or on alignment. The bytes 01 02 00 00 give 0x0201 = 513.
template <typename T>
T ReadLittle(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<T>(v);
}

// Decodes one 24-byte record: id at 0, date at 4, the two values at 8 and 16. The caller must make
// sure that 24 bytes are there.
ShareChgRecord ReadShareChgRecord(const uint8_t* p) {
  const int32_t id = ReadLittle<int32_t>(p);
  const int32_t prefix = id / 1000000;
  char code[16];
  // The id packs a prefix and a six-digit code. 200000001 splits into prefix 200, which means
  // market 0, and code "000001"; the padding restores the leading zeros. 100600000 gives market 1
  // and "600000". Other prefixes are kept as the market number.
  std::snprintf(code, sizeof(code), "%06d", id % 1000000);
  return ShareChgRecord{static_cast<int16_t>(prefix == 100 ? 1 : prefix == 200 ? 0 : prefix), code,
                        ReadLittle<int32_t>(p + 4), ReadLittle<int64_t>(p + 8), ReadLittle<int64_t>(p + 16)};
}

}  // namespace

// Tries the cache file first and, when that gives no data, replaces it with the home copy and
// reads again. The caller can tell "no home copy either" (kNothing), which the loaders treat as
// success, from a copy or second read that failed (kFailed).
CMarket::FallbackRead CMarket::ReadWithHomeFallback(MarketFile file, std::vector<uint8_t>& out) {
  if (ReadFileData(CachePath(file), out)) return FallbackRead::kRead;
  if (!MarketPathExists(HomePath(file))) return FallbackRead::kNothing;
  if (!CopyMarketFile(HomePath(file), CachePath(file)) || !ReadFileData(CachePath(file), out))
    return FallbackRead::kFailed;
  return FallbackRead::kRead;
}

// The loaders that use this return true when it gives false: a file that is missing or cannot be
// read is logged here and does not count as a failed load.
bool CMarket::ReadCacheOnly(MarketFile file, const char* loader, std::vector<uint8_t>& out) {
  if (!MarketPathExists(CachePath(file))) {
    fw::log::LogWarning("[CMarket::%s] file not exist,path:%s", loader, CachePath(file).c_str());
    return false;
  }
  if (!ReadFileData(CachePath(file), out)) {
    fw::log::LogWarning("[CMarket::%s] ReadFileData fail,market:%s", loader, market_name_.c_str());
    return false;
  }
  return true;
}

// Appends to codes_ without clearing it, so the caller empties the table first and calls
// BuildCodeIndex afterwards, since the index holds positions in this table.
bool CMarket::LoadData_MB() {
  std::vector<uint8_t> bytes;
  if (!ReadCacheOnly(kFileStkInfo2, "LoadData_MB", bytes)) return true;
  netfw::RegCodesData table;
  if (!netfw::DecodeCodeTableBody(bytes.data(), bytes.size(), &table)) {
    fw::log::LogError("[CMarket::LoadData_MB] except!");
    return false;
  }
  codes_.reserve(codes_.size() + table.vCodes.size());
  for (const netfw::StockCodeData& item : table.vCodes) {
    if (item.shtType == kTypeShBShare || item.shtType == kTypeSzBShare) continue;
    MarketCodeInfo entry;
    entry.sCode = item.sCode;
    entry.shtLotSize = item.shtTradeUnit;
    entry.sName = CleanName(item.sName);
    entry.lVolumeBase = item.iVolBase;
    entry.cDecimals = static_cast<uint8_t>(item.cDecimal);
    entry.shtType = item.shtType;
    entry.iAttribute = item.iAttribute;
    codes_.push_back(std::move(entry));
  }
  // Set only after the whole table was applied, so a failed decode keeps the earlier check code.
  check_code_ = table.sCheckCode;
  return true;
}

bool CMarket::LoadData_CW() {
  std::vector<uint8_t> bytes;
  if (!ReadCacheOnly(kFileCaiwu, "LoadData_CW", bytes)) return true;
  std::vector<netfw::CWData> records;
  if (!netfw::DecodeCWDataBody(bytes.data(), bytes.size(), &records)) {
    fw::log::LogError("[CMarket::LoadData_CW] except!");
    return false;
  }
  // The hash of the code is the key, so a later record with the same key replaces the earlier one.
  for (const netfw::CWData& r : records) finance_[StringHashNoCase(r.sCode.c_str())] = ToFinance(r);
  return true;
}

bool CMarket::LoadData_BaseInfo() {
  std::vector<uint8_t> bytes;
  const FallbackRead read = ReadWithHomeFallback(kFileBaseInfo, bytes);
  // Only kFailed becomes false. This matters more here than in the other loaders, because both
  // LoadData overloads stop when this one returns false.
  if (read != FallbackRead::kRead) return read == FallbackRead::kNothing;
  std::vector<netfw::BaseInfoData> records;
  if (!netfw::DecodeBaseInfoBody(bytes.data(), bytes.size(), &records)) {
    fw::log::LogError("[CMarket::LoadData_BaseInfo] except!");
    return false;
  }
  if (records.empty()) {
    fw::log::LogInfo("CMarket::LoadData_BaseInfo no data!");
    return false;
  }
  for (const netfw::BaseInfoData& r : records) base_infos_[StringHashNoCase(r.sCode.c_str())] = ToBaseInfo(r);
  return true;
}

bool CMarket::LoadData_Ver() {
  std::vector<uint8_t> bytes;
  if (!ReadCacheOnly(kFileVersion, "LoadData_Ver", bytes)) return true;
  std::vector<netfw::VerData> records;
  if (!netfw::DecodeVerDataBody(bytes.data(), bytes.size(), &records)) {
    fw::log::LogError("[CMarket::LoadData_Ver] except!");
    return false;
  }
  for (const netfw::VerData& r : records)
    local_versions_[StringHashNoCase(r.sCode.c_str())] = ToVerInfo(r);
  return true;
}

bool CMarket::LoadData_QX() {
  std::vector<uint8_t> bytes;
  if (!ReadCacheOnly(kFileChuquan, "LoadData_QX", bytes)) return true;
  std::vector<netfw::QXData> records;
  if (!netfw::DecodeQXDataBody(bytes.data(), bytes.size(), &records)) {
    fw::log::LogError("[CMarket::LoadData_QX] except!");
    return false;
  }
  // Items dated after the current trade date are left out. A code whose items all lie ahead still
  // gets an entry, with an empty list.
  const int64_t today = CurrentTradeDate();
  for (const netfw::QXData& r : records) {
    QXStockInfo stock;
    stock.shtMarket = r.shtMarket;
    stock.sCode = r.sCode;
    for (const netfw::QXItemData& item : r.vItems)
      if (item.lDate <= today) stock.vItems.push_back(ToQXItem(item));
    ex_rights_[StringHashNoCase(r.sCode.c_str())] = std::move(stock);
  }
  return true;
}

// Serves both money-flow files; the flag picks the log name, the fill method and the half of
// mfPeriods that is written. Slots are overwritten in place, and rows of codes that the file does
// not name are not touched.
bool CMarket::LoadMoneyFlowFile(MarketFile file, bool extended) {
  const char* name = extended ? "LoadData_MFlowEx" : "LoadData_MFlow";
  std::vector<uint8_t> bytes;
  const FallbackRead read = ReadWithHomeFallback(file, bytes);
  if (read != FallbackRead::kRead) return read == FallbackRead::kNothing;
  std::vector<netfw::MFlowData> records;
  if (!netfw::DecodeMFlowBody(bytes.data(), bytes.size(), &records)) {
    fw::log::LogError("[CMarket::%s] except!", name);
    return false;
  }
  if (records.empty()) {
    fw::log::LogInfo("CMarket::%s no data!", name);
    return false;
  }
  // Every code of the table is likely to get its row here: one block for them all.
  quotes_.Reserve(codes_.size());
  // A code's periods come one after the other: one lookup serves them all.
  const std::string* last_code = nullptr;
  structs::HStockHq* hq = nullptr;
  for (const netfw::MFlowData& r : records) {
    const int slot = PeriodSlot(r.iPeriod);
    if (slot < 0) continue;
    // last_code points into records, which does not change during the loop. The row is fetched
    // again at every change of code, so a code that comes back later is still handled correctly,
    // only with one more lookup.
    if (last_code == nullptr || *last_code != r.sCode) {
      hq = GetStockHq(r.sCode);
      last_code = &r.sCode;
    }
    if (extended)
      FillMFlowSlotEx(ToFlowRecord(r), FlowStamp::kPeriodCode, hq->mfPeriods[slot]);
    else
      FillMFlowSlot(ToFlowRecord(r), FlowStamp::kPeriodCode, hq->mfPeriods[5 + slot]);
  }
  return true;
}

bool CMarket::LoadData_MFlow() { return LoadMoneyFlowFile(kFileMFlow, false); }

bool CMarket::LoadData_MFlowEx() { return LoadMoneyFlowFile(kFileMFlowEx, true); }

// Merges the history file and then today's file into his_mflow_, so today's value wins where both
// hold the same date, code and column. MergeHisMFlow drops codes that the code table lacks, so
// that table must be in place before this runs.
bool CMarket::LoadData_HisMFlow() {
  const struct {
    MarketFile file;
    const char* empty_line;
  } steps[] = {{kFileHisMFlow, "CMarket::LoadData_HisMFlow no data!"},
               {kFileTodayMFlow, "CMarket::LoadData_HisMFlow Today no data!"}};
  for (const auto& step : steps) {
    std::vector<uint8_t> bytes;
    const FallbackRead read = ReadWithHomeFallback(step.file, bytes);
    // A step with nothing to read ends the whole load as a success; what earlier steps merged
    // stays.
    if (read == FallbackRead::kNothing) return true;
    if (read == FallbackRead::kFailed) return false;
    std::vector<netfw::HisMFlowData> records;
    if (!netfw::DecodeHisMFlowBody(bytes.data(), bytes.size(), &records)) {
      fw::log::LogError("[CMarket::LoadData_HisMFlow] except!");
      return false;
    }
    if (records.empty()) {
      fw::log::LogInfo("%s", step.empty_line);
      return false;
    }
    for (const netfw::HisMFlowData& r : records) MergeHisMFlow(r.iColumn, r.shtMarket, r.sCode, r.iDate, r.dValue);
  }
  return true;
}

// The share-capital files have no length prefix, so they are read raw and checked by size instead.
bool CMarket::ReadShareChgFile(const std::string& path, const char* loader, std::vector<uint8_t>& out) {
  if (!MarketPathExists(path)) {
    fw::log::LogWarning("[CMarket::%s] file not exist,path:%s", loader, path.c_str());
    return false;
  }
  if (!ReadRawFile(path, out)) {
    fw::log::LogWarning("[CMarket::%s] ReadFileData fail,market:%s", loader, market_name_.c_str());
    return false;
  }
  // Records are 4 + 4 + 8 + 8 = 24 bytes. The loops step by 24 without a further check and rely on
  // this test to stay within the buffer.
  if (out.empty() || out.size() % 24 != 0) {
    fw::log::LogWarning("[CMarket::%s] Data error,market:%s", loader, market_name_.c_str());
    return false;
  }
  return true;
}

// Turns the records into two lists of changes per code. It compares each record with the one
// before it, so the records of a code are expected to stand together. Records of other markets are
// skipped and do not break a run.
bool CMarket::LoadData_ShareChg_Base() {
  std::vector<uint8_t> bytes;
  if (!ReadShareChgFile(CachePath(kFileShareChgHis), "LoadData_ShareChg_Base", bytes)) return true;
  bool have_last = false;
  ShareChgRecord last{};
  ShareChgInfo* entry = nullptr;
  for (size_t at = 0; at < bytes.size(); at += 24) {
    const ShareChgRecord r = ReadShareChgRecord(bytes.data() + at);
    if (r.market != market_) continue;
    if (!have_last || r.code != last.code) {
      entry = &share_changes_[StringHashNoCase(r.code.c_str())];
      entry->shtMarket = r.market;
      entry->sCode = r.code;
      // The first record of a run goes into both lists as their starting point.
      entry->vFirst.push_back({r.date, r.first});
      entry->vSecond.push_back({r.date, r.second});
    } else {
      // Each list grows only when its own value changes. After (100, 80), a record (100, 90) adds
      // nothing to vFirst and one entry to vSecond.
      if (r.first != last.first) entry->vFirst.push_back({r.date, r.first});
      if (r.second != last.second) entry->vSecond.push_back({r.date, r.second});
    }
    last = r;
    have_last = true;
  }
  return true;
}

// Extends the lists that the base load built, so it has to run after it. It looks each record's
// code up, so the records may come in any order of codes.
bool CMarket::LoadData_ShareChg_Increase() {
  std::vector<uint8_t> bytes;
  if (!ReadShareChgFile(share_chg_increase_path_, "LoadData_ShareChg_Increase", bytes)) return true;
  for (size_t at = 0; at < bytes.size(); at += 24) {
    const ShareChgRecord r = ReadShareChgRecord(bytes.data() + at);
    if (r.market != market_) continue;
    const int32_t key = StringHashNoCase(r.code.c_str());
    auto it = share_changes_.find(key);
    if (it == share_changes_.end()) {
      share_changes_[key] = ShareChgInfo{r.market, r.code, {{r.date, r.first}}, {{r.date, r.second}}};
      continue;
    }
    ShareChgInfo& entry = it->second;
    // Compared with the last kept value, not with the previous record: if the list ends in 100,
    // another 100 is dropped and 120 is appended with its date.
    if (entry.vFirst.empty() || entry.vFirst.back().lValue != r.first) entry.vFirst.push_back({r.date, r.first});
    if (entry.vSecond.empty() || entry.vSecond.back().lValue != r.second) entry.vSecond.push_back({r.date, r.second});
  }
  return true;
}

// The full load: everything is cleared, then each flagged file is loaded. The share-capital files
// are loaded without asking for a flag.
bool CMarket::LoadData() {
  ClearData();
  if (IsFileFlagged("stkinfo2")) {
    if (LoadData_MB())
      BuildCodeIndex();
    else
      fw::log::LogWarning("[CMarket::LoadData] LoadData_MB fail,market:%s", market_name_.c_str());
  }
  // Leaving here also skips all later loaders and the dump, with the code table already in place.
  if (IsFileFlagged("baseinfo") && !LoadData_BaseInfo()) return false;
  if (IsFileFlagged("version") && !LoadData_Ver())
    fw::log::LogWarning("[CMarket::LoadData] LoadData_Ver fail,market:%s", market_name_.c_str());
  if (IsFileFlagged("caiwu") && !LoadData_CW())
    fw::log::LogWarning("[CMarket::LoadData] LoadData_CW fail,market:%s", market_name_.c_str());
  LoadData_ShareChg_Base();
  LoadData_ShareChg_Increase();
  if (IsFileFlagged("chuquanfactor") && !LoadData_QX())
    fw::log::LogWarning("[CMarket::LoadData] LoadData_QX fail,market:%s", market_name_.c_str());
  if (IsFileFlagged("mflow") && !LoadData_MFlow())
    fw::log::LogWarning("[CMarket::LoadData] LoadData_MFlow fail,market:%s", market_name_.c_str());
  if (IsFileFlagged("mflowex") && !LoadData_MFlowEx())
    fw::log::LogWarning("[CMarket::LoadData] LoadData_MFlowEx fail,market:%s", market_name_.c_str());
  if (IsFileFlagged("hismflow") && !LoadData_HisMFlow())
    fw::log::LogWarning("[CMarket::LoadData] LoadData_HisMFlow fail,market:%s", market_name_.c_str());
  DumpDataOnLoad();
  return true;
}

// Each flag names a group to reload, and only that group's tables are emptied first. The version
// and share-capital data are not part of it.
bool CMarket::LoadData(bool codes, bool ex_rights, bool money_flow, bool money_flow_ex, bool his_money_flow) {
  if (codes) {
    if (IsFileFlagged("stkinfo2")) {
      // If the reload fails the table stays empty while the index keeps its old positions; the
      // lookups therefore compare a position with the table size before they use it.
      codes_.clear();
      if (LoadData_MB())
        BuildCodeIndex();
      else
        fw::log::LogWarning("[CMarket::LoadData] LoadData_MB fail,market:%s", market_name_.c_str());
    }
    if (IsFileFlagged("baseinfo")) {
      base_infos_.clear();
      // Returning here leaves the remaining groups as they were, even when their flags are set.
      if (!LoadData_BaseInfo()) return false;
    }
    if (IsFileFlagged("caiwu")) {
      finance_.clear();
      if (!LoadData_CW())
        fw::log::LogWarning("[CMarket::LoadData] LoadData_CW fail,market:%s", market_name_.c_str());
    }
  }
  if (ex_rights) {
    ex_rights_.clear();
    if (IsFileFlagged("chuquanfactor") && !LoadData_QX())
      fw::log::LogWarning("[CMarket::LoadData] LoadData_QX fail,market:%s", market_name_.c_str());
  }
  // No clearing for the two money-flow files: they write into quote rows that hold other data too.
  if (money_flow && IsFileFlagged("mflow") && !LoadData_MFlow())
    fw::log::LogWarning("[CMarket::LoadData] LoadData_MFlow fail,market:%s", market_name_.c_str());
  if (money_flow_ex && IsFileFlagged("mflowex") && !LoadData_MFlowEx())
    fw::log::LogWarning("[CMarket::LoadData] LoadData_MFlowEx fail,market:%s", market_name_.c_str());
  if (his_money_flow && IsFileFlagged("hismflow")) {
    his_mflow_.clear();
    if (!LoadData_HisMFlow())
      fw::log::LogWarning("[CMarket::LoadData] LoadData_HisMFlow fail,market:%s", market_name_.c_str());
  }
  return true;
}

}  // namespace data_center
