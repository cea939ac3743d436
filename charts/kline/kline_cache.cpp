/*
 * Serves part of a chart request from disk and folds the service's answers back in. The public
 * functions pick the file and record size, the codecs map a record to fixed byte offsets, and both
 * record kinds share ReadDated and WriteDated, which look only at the date in a record's first
 * four bytes. A read comes before the request goes out, because it rewrites the caller's start and
 * count to what is still needed. WriteDated joins an answer to the file only where it contains the
 * file's first or last date. Nothing is kept in memory between calls.
 */
#include "charts/kline/kline_cache.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "base/files/app_paths.h"
#include "base/files/atomic_file.h"
#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "src/logmgr/fw_log.h"

namespace kline {
namespace {

namespace structs = data_center::structs;

template <typename T>
void PutLe(std::string* out, T value) {
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));  // the program runs on little-endian machines only
  out->append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

// Copies the bytes instead of casting the pointer, so p needs no alignment for T; T must be
// trivially copyable.
template <typename T>
T GetLe(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

// The 22 values of a money-flow record, in file order.
constexpr double MoneyFlowRecord::*kFlowValues[22] = {
    &MoneyFlowRecord::dIn1,    &MoneyFlowRecord::dOut1,   &MoneyFlowRecord::dIn2,    &MoneyFlowRecord::dOut2,
    &MoneyFlowRecord::dIn3,    &MoneyFlowRecord::dOut3,   &MoneyFlowRecord::dIn4,    &MoneyFlowRecord::dOut4,
    &MoneyFlowRecord::dExtra,  &MoneyFlowRecord::dNet1,   &MoneyFlowRecord::dNet2,   &MoneyFlowRecord::dNet3,
    &MoneyFlowRecord::dNet4,   &MoneyFlowRecord::dMainNet, &MoneyFlowRecord::dExt2,  &MoneyFlowRecord::dExt3,
    &MoneyFlowRecord::dSpare1, &MoneyFlowRecord::dSpare2, &MoneyFlowRecord::dSpare3, &MoneyFlowRecord::dSpare4,
    &MoneyFlowRecord::dSpare5, &MoneyFlowRecord::dSpare6};

std::string Narrow(const std::wstring& path) { return WideToUtf8(path.c_str()); }

// The whole file, or nothing when it is missing, empty or not whole records.
bool ReadRecords(const std::wstring& path, size_t recordSize, std::string* bytes) {
  std::ifstream in(Narrow(path), std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // ReadDated relies on this check: it reads record n - 1 at once, and with no whole record that
  // index would wrap around.
  return !bytes->empty() && bytes->size() % recordSize == 0;
}

// A failure is logged and WriteDated ignores the result, so a failed write never reaches the
// chart.
bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  int error = 0;
  if (WriteFileBytesAtomic(path, bytes.data(), bytes.size(), &error)) return true;
  fw::log::LogWarning("kline cache write failed, errno:%d", error);
  return false;
}

// No bounds check: index must be below the record count. The pointer goes stale when the string
// changes.
const uint8_t* RecordAt(const std::string& bytes, size_t recordSize, size_t index) {
  return reinterpret_cast<const uint8_t*>(bytes.data()) + index * recordSize;
}

// The shared read rule over dated records: loads into `load(index)` and shrinks the request.
// Returns the number of records loaded.
template <typename Load>
size_t ReadDated(const std::string& bytes, size_t recordSize, int32_t start, int32_t* count, int32_t* newStart,
                 Load load) {
  const size_t n = bytes.size() / recordSize;
  auto dateAt = [&](size_t i) { return GetLe<int32_t>(RecordAt(bytes, recordSize, i)); };
  const int32_t last = dateAt(n - 1);
  *newStart = start;
  // The file ends before the requested start. With count 300 and a gap of 3, the newest 297
  // records are loaded and the count becomes 4, the start unchanged: the gap plus the file's last
  // date, which WriteDated needs in the answer to append it. A file with fewer than 297 records is
  // refused, since the smaller request would leave the missing older bars unasked for.
  if (last < start) {
    const int64_t gap = DaysBetweenDateInts(last, start);
    const int64_t wanted = *count - gap;
    if (wanted <= 0 || static_cast<int64_t>(n) < wanted) return 0;
    for (size_t i = n; i > n - static_cast<size_t>(wanted); --i) load(i - 1);
    *count = static_cast<int32_t>(std::min<int64_t>(gap + 1, kPageSize));
    return static_cast<size_t>(wanted);
  }
  // The start must match a stored date exactly; n stands for not found, and then the request stays
  // whole.
  size_t at = n;
  for (size_t i = n; i > 0; --i) {
    if (dateAt(i - 1) == start) {
      at = i - 1;
      break;
    }
  }
  if (at == n) return 0;
  size_t loaded = 0;
  // Walks back from the start, moving the new start to the oldest record loaded. With 100 records
  // up to the start and a count of 300, all 100 load, the count drops to 200 and the request goes
  // on from the file's first date, so its answer overlaps the file there.
  for (size_t i = at + 1; i > 0 && *count > 0; --i) {
    load(i - 1);
    ++loaded;
    --*count;
    *newStart = dateAt(i - 1);
  }
  return loaded;
}

// The shared write rule. `items` are the answer's records oldest first with their dates.
void WriteDated(const std::wstring& path, size_t recordSize, const std::vector<std::pair<int32_t, std::string>>& items) {
  // An answer that held only today's record leaves no items; going on could replace a damaged file
  // with an empty one.
  if (items.empty()) return;
  std::string all;
  for (const auto& item : items) all += item.second;
  std::string old;
  {
    std::ifstream in(Narrow(path), std::ios::binary);
    if (in) old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (old.empty() || old.size() % recordSize != 0) {
    WriteWhole(path, all);
    return;
  }
  const int32_t first = GetLe<int32_t>(RecordAt(old, recordSize, 0));
  const int32_t last = GetLe<int32_t>(RecordAt(old, recordSize, old.size() / recordSize - 1));
  auto find = [&](int32_t date) {
    return std::find_if(items.begin(), items.end(), [date](const auto& item) { return item.first == date; });
  };
  std::string before, after;
  const auto f = find(first);
  // Only records outside the file's range are added, and stored ones keep their bytes. With a file
  // of days 10 to 20, an answer of 5 to 12 puts 5 to 9 in front, and one of 18 to 25 appends 21 to
  // 25.
  if (f != items.end() && f != items.begin()) {
    for (auto it = items.begin(); it != f; ++it) before += it->second;
  }
  const auto l = find(last);
  if (l != items.end()) {
    for (auto it = std::next(l); it != items.end(); ++it) after += it->second;
  }
  if (!before.empty() || !after.empty()) {
    WriteWhole(path, before + old + after);
  } else if (all.size() > old.size()) {
    // Without new records at either end, the longer side wins. An answer of days 22 to 30 shares
    // no date with a file of 10 to 20, so joining them could hide a hole at 21; its 9 records lose
    // to the file's 11.
    WriteWhole(path, all);
  }
}

}  // namespace

std::wstring CacheFilePath(const std::wstring& folder, int16_t market, const std::string& code) {
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'/' && path.back() != L'\\') path += L'/';
  return path + std::to_wstring(market) + L"_" + Utf8ToWide(code) + L".data";
}

// The order of the writes is the file layout: 4 + 2 + 2 bytes, six doubles and an 8-byte volume
// make 64. DecodeKLineRecord reads the same offsets, so change both together.
std::string EncodeKLineRecord(const KLineBar& bar) {
  std::string out;
  PutLe<int32_t>(&out, bar.iDate);
  PutLe<int16_t>(&out, bar.shtReserved);
  PutLe<int16_t>(&out, bar.shtMinute);
  for (double v : {bar.dPreClose, bar.dOpen, bar.dHigh, bar.dLow, bar.dClose, bar.dAmount}) PutLe<double>(&out, v);
  PutLe<int64_t>(&out, bar.lVolume);
  return out;
}

KLineBar DecodeKLineRecord(const uint8_t* p) {
  KLineBar bar;
  bar.iDate = GetLe<int32_t>(p);
  bar.shtReserved = GetLe<int16_t>(p + 4);
  bar.shtMinute = GetLe<int16_t>(p + 6);
  double* prices[] = {&bar.dPreClose, &bar.dOpen, &bar.dHigh, &bar.dLow, &bar.dClose, &bar.dAmount};
  for (int i = 0; i < 6; ++i) *prices[i] = GetLe<double>(p + 8 + 8 * i);
  bar.lVolume = GetLe<int64_t>(p + 56);
  // These fields are not stored, so they are rebuilt from the date, and the second high and low
  // from the first pair.
  bar.lPeriodDate = bar.lTime = bar.lTime2 = bar.lTime3 = bar.iDate;
  bar.dHigh2 = bar.dHigh;
  bar.dLow2 = bar.dLow;
  return bar;
}

std::string EncodeMoneyFlowRecord(const MoneyFlowRecord& record) {
  std::string out;
  PutLe<int32_t>(&out, record.iDate);
  PutLe<int32_t>(&out, record.iMarket);
  char code[8] = {};
  // At most six characters are copied into a zeroed field of eight, so the stored code always ends
  // in zeros and the values start at offset 16.
  std::memcpy(code, record.szCode, std::min<size_t>(6, strnlen(record.szCode, sizeof(record.szCode))));
  out.append(code, sizeof(code));
  for (auto member : kFlowValues) PutLe<double>(&out, record.*member);
  return out;
}

MoneyFlowRecord DecodeMoneyFlowRecord(const uint8_t* p) {
  MoneyFlowRecord record;
  record.iDate = GetLe<int32_t>(p);
  record.iMarket = GetLe<int32_t>(p + 4);
  std::memcpy(record.szCode, p + 8, 6);
  record.szCode[6] = record.szCode[7] = 0;
  for (int i = 0; i < 22; ++i) record.*kFlowValues[i] = GetLe<double>(p + 16 + 8 * i);
  return record;
}

bool ReadKLineCache(const std::wstring& folder, int16_t market, const std::string& code, int64_t* key,
                    int32_t* count, KLineBarMap* bars) {
  if (code.empty()) return false;
  std::string bytes;
  if (!ReadRecords(CacheFilePath(folder, market, code), kKLineRecordSize, &bytes)) return false;
  // Drops the key's last four digits: 202401150000 gives 20240115.
  int32_t start = static_cast<int32_t>(*key / 10000);
  const size_t loaded = ReadDated(bytes, kKLineRecordSize, start, count, &start, [&](size_t i) {
    const KLineBar bar = DecodeKLineRecord(RecordAt(bytes, kKLineRecordSize, i));
    bars->emplace(DayKey(bar.iDate), bar);
  });
  if (loaded > 0) *key = DayKey(start);
  return loaded > 0;
}

void WriteKLineCache(const std::wstring& folder, int16_t market, const std::string& code, const KLineBarMap& bars,
                     int today) {
  if (code.empty()) return;
  std::vector<std::pair<int32_t, std::string>> items;
  for (const auto& entry : bars) {
    if (entry.second.iDate >= today) continue;  // today's bar may still change
    items.emplace_back(entry.second.iDate, EncodeKLineRecord(entry.second));
  }
  // The items go in the map's own order, and WriteDated needs them oldest first.
  WriteDated(CacheFilePath(folder, market, code), kKLineRecordSize, items);
}

bool ReadMoneyFlowCache(const std::wstring& folder, int16_t market, const std::string& code, int32_t* date,
                        int32_t* count, MoneyFlowMap* records) {
  if (code.empty()) return false;
  std::string bytes;
  if (!ReadRecords(CacheFilePath(folder, market, code), kMoneyFlowRecordSize, &bytes)) return false;
  // The start goes in by value and the new start comes back through the same variable, which keeps
  // its value when nothing loads.
  const size_t loaded = ReadDated(bytes, kMoneyFlowRecordSize, *date, count, date, [&](size_t i) {
    const MoneyFlowRecord record = DecodeMoneyFlowRecord(RecordAt(bytes, kMoneyFlowRecordSize, i));
    records->emplace(record.iDate, record);
  });
  return loaded > 0;
}

void WriteMoneyFlowCache(const std::wstring& folder, int16_t market, const std::string& code,
                         const structs::GetStockMFlowByDay_ans& records, int today) {
  if (code.empty()) return;
  std::vector<std::pair<int32_t, std::string>> items;
  // The answer is not sorted here, so it must already arrive oldest first.
  for (const MoneyFlowRecord& record : records) {
    if (record.iDate >= today) continue;  // today's record may still change
    items.emplace_back(record.iDate, EncodeMoneyFlowRecord(record));
  }
  WriteDated(CacheFilePath(folder, market, code), kMoneyFlowRecordSize, items);
}

namespace {
// Creates missing parents too, such as "work" for "work/chip". The error code form does not throw,
// and the path is returned even when creation failed.
std::wstring MakeFolder(const std::wstring& relative) {
  const std::wstring path = GetAppDataDir() + relative;
  std::error_code ec;
  std::filesystem::create_directories(Narrow(path), ec);
  return path;
}
}  // namespace

// The two series need separate folders because a file name holds only market and code, and they
// would otherwise overwrite each other.
std::wstring GetMoneyFlowCacheDir(bool extended) { return MakeFolder(extended ? L"moneyflow3" : L"moneyflow2"); }

std::wstring InitKLineCacheDirs() {
  const std::wstring folder = MakeFolder(L"kline");
  MakeFolder(L"work/chip");
  MakeFolder(L"Draw");
  MakeFolder(L"work/min");
  return folder;
}

bool ReadCacheSwitch() {
  // The path has to be a full one: Windows looks for a bare ini file name in its own folder.
  const std::wstring ini = GetHomeDir() + L"config/kline.ini";
  return GetPrivateProfileIntW(L"cache", L"cache_enable", 0, ini.c_str()) != 0;
}

}  // namespace kline
