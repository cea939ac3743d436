// The import of downloaded data files: each gzip file in the cache's "data/TEMP/" becomes the
// per-market cache files the store reads, an update of the former-name table, or a plain copy
// under "data/BLOCK/" or "data/DB/". Decompression and parsing run without the store guard;
// only the store operations take it.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/files/atomic_file.h"
#include "base/files/gzip_file.h"
#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/former_names.h"
#include "data_center/store/market_file_io.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/security_class.h"
#include "src/logmgr/fw_log.h"
#include "tlv/cache_file_bodies.h"

namespace data_center {

namespace {

// One fixed-size record of a downloaded file. Every field is read by offset within the record's
// own span, so a field can never reach into the next record or past the buffer.
class RecordView {
 public:
  // Borrows the bytes without copying them, so a view is valid only while the file buffer lives;
  // the callbacks below copy out what they keep.
  RecordView(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  template <typename T>
  T At(size_t offset) const {
    T value{};
    // The offset is tested first so that size_ - offset cannot wrap around. A field that does not
    // fit whole reads as zero. The copy through memcpy is needed because 8-byte fields sit at
    // offsets such as 12 and 188, which are not aligned for a direct read.
    if (offset <= size_ && sizeof(T) <= size_ - offset) std::memcpy(&value, data_ + offset, sizeof(T));
    return value;  // the files are little-endian, as the supported hosts
  }
  // A GBK text field: up to its first NUL, or the whole width when it has none.
  std::string TextAt(size_t offset, size_t width) const {
    if (offset > size_) return {};
    // Clips the field to the record, so the search for the NUL stays inside it. The bytes come
    // back still in GBK; nothing is converted here.
    width = std::min(width, size_ - offset);
    const auto* begin = reinterpret_cast<const char*>(data_ + offset);
    const void* nul = std::memchr(begin, '\0', width);
    return std::string(begin, nul ? static_cast<const char*>(nul) - begin : width);
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Calls fn with each whole record; a trailing partial record is left out.
template <typename Fn>
void ForEachRecord(const std::vector<uint8_t>& bytes, size_t width, Fn fn) {
  // The subtraction cannot wrap, since at grows by width only after a whole width was found. With
  // 700 bytes and width 300 the records start at 0 and 300, and the last 100 bytes end the loop.
  for (size_t at = 0; bytes.size() - at >= width; at += width) {
    // A callback returns false to end the walk early and true to go on, so skipping a single
    // record means returning true.
    if (!fn(RecordView(bytes.data() + at, width))) return;
  }
}

constexpr double kTenThousandth = 0.0001;
constexpr double kHundredth = 0.01;

enum class Handling { kSecurityInfo, kFormerNames, kExRights, kMoneyFlow, kMoneyFlowEx, kInstStat120,
                      kInstStatToday, kCopyToBlock, kCopyToDb };

// Doubles as the list of accepted names: only an exact match, ".gz" included, gets a path built
// for it. A further file that is merely copied needs just an entry here; a parsed one also needs a
// Handling value and its case in ImportDataFiles.
const std::map<std::wstring, Handling>& KnownFiles() {
  static const std::map<std::wstring, Handling> files = {
      {L"SecurityInfo.dat.gz", Handling::kSecurityInfo},
      {L"security_history_name.txt.gz", Handling::kFormerNames},
      {L"dired_right_factor.dat.gz", Handling::kExRights},
      {L"stat_summary.dat.gz", Handling::kMoneyFlow},
      {L"stat_ex_summary.dat.gz", Handling::kMoneyFlowEx},
      {L"120_days_inst_stat.dat.gz", Handling::kInstStat120},
      {L"inst_stat_summary.dat.gz", Handling::kInstStatToday},
      {L"sector_SecuritySample.xml.gz", Handling::kCopyToBlock},
      {L"ShareChgInfo.dat.gz", Handling::kCopyToDb},
      {L"ShareChgInfoHis.dat.gz", Handling::kCopyToDb},
      {L"sector_sw_relation.xml.gz", Handling::kCopyToBlock},
      {L"sh_index_sample.xml.gz", Handling::kCopyToBlock},
      {L"sz_index_sample.xml.gz", Handling::kCopyToBlock},
      {L"ude_percent_day_900888201.dat.gz", Handling::kCopyToBlock},
      {L"ude_percent_day_900888202.dat.gz", Handling::kCopyToBlock},
      {L"ude_percent_day_900888203.dat.gz", Handling::kCopyToBlock},
      {L"ude_day_900888002.dat.gz", Handling::kCopyToBlock},
      {L"ude_day_900888003.dat.gz", Handling::kCopyToBlock},
      {L"HotSectorGroup.xml.gz", Handling::kCopyToBlock},
      {L"HotSector_PxChgRatio_His.dat.gz", Handling::kCopyToBlock},
      {L"sector_star_chart_his_data.txt.gz", Handling::kCopyToBlock},
  };
  return files;
}

// Maps the class number of a money-flow record to the period value stored with it. An unlisted
// class gives 0, and ImportMoneyFlow still keeps that record, with period 0.
int32_t MoneyFlowPeriod(int32_t cls) {
  switch (cls) {
    case 1: return 32;
    case 2: return 64;
    case 4: return 128;
    case 9: return 256;
    case 19: return 288;
    default: return 0;
  }
}

// The two institution files number the same three columns differently: today's file uses 1, 2 and
// 4, the 120-day file 2, 3 and 5. Kind 2 is therefore 12288 when today is set but 8192 when it is
// not. Other kinds give 0, and the record is kept.
int32_t InstStatColumn(int32_t kind, bool today) {
  const int32_t first = today ? 1 : 2, second = today ? 2 : 3, third = today ? 4 : 5;
  if (kind == first) return 8192;
  if (kind == second) return 12288;
  if (kind == third) return 20480;
  return 0;
}

// The records of one market of the security master.
struct SecurityMarket {
  int16_t market = 0;
  std::vector<netfw::StockCodeData> codes;
  std::vector<netfw::BaseInfoData> base;
  std::vector<netfw::CWData> finance;
};

}  // namespace

// Works through the names in the caller's order and returns those that could not be read or
// stored. One failure does not stop the rest. Names that are not known are passed over and do not
// appear in the result.
std::vector<std::wstring> CPTDBEngine::ImportDataFiles(const std::vector<std::wstring>& file_names) {
  std::vector<std::wstring> failed;
  const std::wstring cache = CacheDir();
  for (const std::wstring& name : file_names) {
    auto known = KnownFiles().find(name);
    if (known == KnownFiles().end() || name.find(L".gz") == std::wstring::npos) continue;
    const std::string path = WideToAnsi(cache + L"data/TEMP/" + name);
    std::vector<uint8_t> bytes;
    // A missing or unreadable file leaves ok false, which skips the switch and reports the name as
    // failed without touching the store.
    bool ok = MarketPathExists(path) && ReadGzFileData(path.c_str(), bytes);
    if (ok) {
      switch (known->second) {
        case Handling::kSecurityInfo: ok = ImportSecurityInfo(bytes); break;
        // This handler returns nothing, so once the file has been inflated it counts as imported,
        // however many lines were usable.
        case Handling::kFormerNames: ImportFormerNames(bytes); break;
        case Handling::kExRights: ok = ImportExRights(bytes); break;
        case Handling::kMoneyFlow: ok = ImportMoneyFlow(bytes, false); break;
        case Handling::kMoneyFlowEx: ok = ImportMoneyFlow(bytes, true); break;
        case Handling::kInstStat120: ok = ImportInstStat(bytes, false); break;
        case Handling::kInstStatToday: ok = ImportInstStat(bytes, true); break;
        case Handling::kCopyToBlock:
        case Handling::kCopyToDb: {
          const std::wstring folder = cache + (known->second == Handling::kCopyToBlock ? L"data/BLOCK/" : L"data/DB/");
          MakeDirectories(WideToAnsi(folder).c_str());
          // Drops the three characters of ".gz", because the bytes are already inflated:
          // "ShareChgInfo.dat.gz" is written as "ShareChgInfo.dat".
          const std::wstring target = folder + name.substr(0, name.size() - 3);
          int error = 0;
          ok = WriteFileBytesAtomic(target, bytes.data(), bytes.size(), &error);
          break;
        }
      }
    }
    if (!ok) {
      fw::log::LogWarning("[CPTDBEngine::ImportDataFiles] fail,file:%s", WideToUtf8(name).c_str());
      failed.push_back(name);
    }
  }
  return failed;
}

// Reads the security master in one pass, turning each 300-byte record into a code, a base-info and
// a finance entry, then encodes and stores three tables per market.
bool CPTDBEngine::ImportSecurityInfo(const std::vector<uint8_t>& bytes) {
  std::vector<SecurityMarket> markets;
  int32_t last_base = -1;
  bool in_order = true;
  ForEachRecord(bytes, 300, [&](const RecordView& r) {
    const int32_t id = r.At<int32_t>(0);
    // The identifier divided by 1000000 may stay equal or rise but not fall. After 101600000
    // (101), an identifier 100000001 (100) ends the walk. The grouping below depends on this
    // order, since it looks only at the last group.
    if (id / 1000000 < last_base) {
      in_order = false;
      return false;
    }
    last_base = id / 1000000;
    const structs::StkInfo stock = SecurityIDToStock(id);
    // A new group starts whenever the market differs from that of the previous record; earlier
    // groups are not searched. Two identifier ranges that lead to the same market share a group
    // when they follow each other.
    if (markets.empty() || markets.back().market != stock.market) {
      markets.emplace_back();
      markets.back().market = stock.market;
    }
    SecurityMarket& m = markets.back();
    const std::string name = r.TextAt(24, 24);
    const uint32_t class_word = r.At<uint32_t>(96);
    // The classification uses the 48-byte text at offset 48 together with the word right behind it
    // at 96.
    const SecurityClass cls = ClassifySecurity(stock.market, r.TextAt(48, 48), class_word);

    netfw::StockCodeData code;
    code.sCode = stock.code;
    code.shtTradeUnit = 100;
    code.sName = name;
    code.iVolBase = 0;
    code.cDecimal = 2;
    code.shtType = cls.type;
    code.iAttribute = cls.attribute;
    std::vector<FormerNameEntry> former;
    // Former names are looked up now and copied into the code entry. As files are handled in the
    // caller's order, a name history later in the same batch is imported only after this lookup.
    if (GetFormerNames(id, former)) {
      for (const FormerNameEntry& e : former) {
        netfw::FormerNameData f;
        f.lDate = e.lValue;
        f.sName = e.sName;
        f.eValue3 = e.iValue;
        code.vFormerName.push_back(std::move(f));
      }
    }
    m.codes.push_back(std::move(code));

    netfw::BaseInfoData base;
    base.shtMarket = stock.market;
    base.sCode = stock.code;
    base.sName = name;
    // Prices are whole ten-thousandths: a raw 123456 becomes 12.3456. They are read unsigned,
    // unlike the signed finance figures below.
    base.dPrice16 = r.At<uint32_t>(104) * kTenThousandth;
    base.dPrice17 = r.At<uint32_t>(108) * kTenThousandth;
    m.base.push_back(std::move(base));

    netfw::CWData cw;
    cw.shtMarket = stock.market;
    cw.sCode = stock.code;
    // Share counts are whole numbers and are taken unscaled; the asset, profit and per-share
    // figures that follow are in ten-thousandths.
    cw.dTotalShares = static_cast<double>(r.At<int64_t>(124));
    cw.dFloatShares = static_cast<double>(r.At<int64_t>(132));
    cw.iListDate = r.At<int32_t>(144);
    cw.dTotalAssets = r.At<int64_t>(152) * kTenThousandth;
    cw.dNavPerShare = r.At<int32_t>(184) * kTenThousandth;
    cw.dTotalProfit = r.At<int64_t>(188) * kTenThousandth;
    cw.dNetProfit = r.At<int64_t>(196) * kTenThousandth;
    cw.dEps = r.At<int32_t>(204) * kTenThousandth;
    cw.iUpdateDate = r.At<int32_t>(216);
    // The record's one date at offset 216 serves as both update date and report period.
    cw.lReportPeriod = cw.iUpdateDate;
    cw.dRevenue = r.At<int64_t>(220) * kTenThousandth;
    cw.dOperProfit = r.At<int64_t>(228) * kTenThousandth;
    cw.dCurrentAssets = r.At<int64_t>(236) * kTenThousandth;
    cw.dCurrentRatio = r.At<int32_t>(244) * kTenThousandth;
    m.finance.push_back(std::move(cw));
    return true;
  });
  if (!in_order) {
    fw::log::LogWarning("[CPTDBEngine::ImportDataFiles] SecurityInfo.dat out of market order, stopped at %zu",
                        markets.empty() ? size_t{0} : markets.back().codes.size());
  }
  // Markets gathered before an order break are still stored below, but the result stays false, so
  // the caller lists the file as failed.
  bool ok = in_order;
  for (SecurityMarket& m : markets) {
    // A market this client keeps no store for is not a fault of the file.
    const bool kept = HasMarket(m.market);
    std::vector<uint8_t> body;
    if (!m.codes.empty()) {
      netfw::RegCodesData table;
      table.shtMarket = m.market;
      table.shtFlag = 1;
      table.vCodes = std::move(m.codes);
      // Storing is tried only when encoding succeeded. The codes were moved into the table, so
      // m.codes must not be read after this point.
      bool stored = netfw::EncodeCodeTableBody(table, &body) && StoreMarketCodes({m.market, 1, ""}, body);
      ok = ok && (stored || !kept);
    }
    if (!m.base.empty()) {
      bool stored = netfw::EncodeBaseInfoBody(m.base, &body) && StoreBaseInfo(m.market, body);
      ok = ok && (stored || !kept);
    }
    if (!m.finance.empty()) {
      bool stored = netfw::EncodeCWDataBody(m.finance, &body) && StoreCWInfo(m.market, body);
      ok = ok && (stored || !kept);
    }
  }
  return ok;
}

void CPTDBEngine::ImportFormerNames(const std::vector<uint8_t>& bytes) {
  FormerNameTable table;
  // Parsing appends to whatever the table holds, so it starts from an empty one; filling the table
  // in use would repeat its entries on each import.
  ParseFormerNames(std::string(bytes.begin(), bytes.end()), table);
  ReplaceFormerNames(table);
}

// Gathers the 36-byte records by stock, regroups the stocks by market, and stores one body per
// market found in the file.
bool CPTDBEngine::ImportExRights(const std::vector<uint8_t>& bytes) {
  // Identifier, then date: a later record of one stock and date replaces the earlier one.
  std::map<int32_t, std::map<int32_t, netfw::QXItemData>> by_stock;
  ForEachRecord(bytes, 36, [&](const RecordView& r) {
    netfw::QXItemData item;
    const int32_t date = r.At<int32_t>(4);
    item.lDate = date;
    item.dCashPer10 = r.At<int32_t>(8) * kTenThousandth;
    item.dBonusPer10 = r.At<int32_t>(12) * kTenThousandth;
    item.dTransferPer10 = r.At<int32_t>(16) * kTenThousandth;
    item.dRightsPer10 = r.At<int32_t>(20) * kTenThousandth;
    item.dRightsPrice = r.At<int32_t>(24) * kTenThousandth;
    // The last two fields are in millionths, not ten-thousandths: a raw 1500000 becomes 1.5.
    item.dValue9 = r.At<int32_t>(28) * 0.000001;
    item.dValue10 = r.At<int32_t>(32) * 0.000001;
    by_stock[r.At<int32_t>(0)][date] = item;
    return true;
  });
  std::map<int16_t, std::vector<netfw::QXData>> by_market;
  for (auto& [id, items] : by_stock) {
    const structs::StkInfo stock = SecurityIDToStock(id);
    netfw::QXData data;
    data.shtMarket = stock.market;
    data.sCode = stock.code;
    // The inner map is ordered by date, so each stock's items come out oldest first whatever their
    // order in the file.
    for (auto& [date, item] : items) data.vItems.push_back(std::move(item));
    by_market[stock.market].push_back(std::move(data));
  }
  bool ok = true;
  for (const auto& [market, list] : by_market) {
    std::vector<uint8_t> body;
    const bool stored = netfw::EncodeQXDataBody(list, &body) && StoreQXInfo(market, body);
    // Failing to store counts against the file only for a market the store keeps; one bad market
    // does not keep the others from being stored.
    ok = ok && (stored || !HasMarket(market));
  }
  return ok;
}

bool CPTDBEngine::ImportMoneyFlow(const std::vector<uint8_t>& bytes, bool extended) {
  // The lists are created up front because their keys are also the filter: records of markets
  // other than 1, 0 and 8 find no list and are skipped.
  std::map<int16_t, std::vector<netfw::MFlowData>> lists = {{1, {}}, {0, {}}, {8, {}}};
  // Only the record width and the source of dNet12 differ between the two layouts. Offsets 0 to
  // 135 are read alike, and the last field used, at 136, ends at 144.
  ForEachRecord(bytes, extended ? 160 : 144, [&](const RecordView& r) {
    const structs::StkInfo stock = SecurityIDToStock(r.At<int32_t>(0));
    auto list = lists.find(stock.market);
    if (list == lists.end()) return true;
    netfw::MFlowData m;
    m.iPeriod = MoneyFlowPeriod(r.At<int32_t>(4));
    m.shtMarket = stock.market;
    m.sCode = stock.code;
    // Amounts are in hundredths: a raw 12345 becomes 123.45.
    m.dIn1 = r.At<int64_t>(72) * kHundredth;
    m.dIn2 = r.At<int64_t>(80) * kHundredth;
    m.dIn3 = r.At<int64_t>(88) * kHundredth;
    m.dIn4 = r.At<int64_t>(96) * kHundredth;
    m.dOut1 = r.At<int64_t>(104) * kHundredth;
    m.dOut2 = r.At<int64_t>(112) * kHundredth;
    m.dOut3 = r.At<int64_t>(120) * kHundredth;
    m.dOut4 = r.At<int64_t>(128) * kHundredth;
    m.dNet12 = extended ? r.At<int64_t>(136) * kHundredth : (m.dIn2 + m.dIn1 - (m.dOut2 + m.dOut1)) * kHundredth;
    list->second.push_back(std::move(m));
    return true;
  });
  bool ok = true;
  for (int16_t market : {1, 0, 8}) {
    std::vector<uint8_t> body;
    const bool encoded = static_cast<bool>(netfw::EncodeMFlowBody(lists[market], &body));
    // ok stands last so that every market is encoded and stored even after an earlier one failed;
    // placed first, it would cut the rest short. A market without records is still passed on, with
    // an empty list.
    ok = encoded && (extended ? StoreMFlowInfoEx(market, body) : StoreMFlowInfo(market, body)) && ok;
  }
  return ok;
}

bool CPTDBEngine::ImportInstStat(const std::vector<uint8_t>& bytes, bool today) {
  std::map<int16_t, std::vector<netfw::HisMFlowData>> lists = {{1, {}}, {0, {}}};
  std::map<int16_t, uint32_t> trade_dates;
  // The current trade date of both markets is fetched once before the walk, so every record of a
  // market is compared with the same date.
  if (today) {
    for (int16_t market : {1, 0}) {
      CPTMinInfo previous, current;
      GetCPTMin(market, previous, current);
      trade_dates[market] = current.dwTradeDate;
    }
  }
  ForEachRecord(bytes, 20, [&](const RecordView& r) {
    const structs::StkInfo stock = SecurityIDToStock(r.At<int32_t>(0));
    auto list = lists.find(stock.market);
    if (list == lists.end()) return true;
    const int32_t date = r.At<int32_t>(4);
    // Only records of the market's current trade date count as today's; others are skipped without
    // an error. The list check above guarantees that the market has an entry in trade_dates.
    if (today && static_cast<uint32_t>(date) != trade_dates[stock.market]) return true;
    netfw::HisMFlowData h;
    h.iColumn = InstStatColumn(r.At<int32_t>(8), today);
    h.shtMarket = stock.market;
    h.sCode = stock.code;
    h.iDate = date;
    // The 8-byte value at offset 12 exactly fills the rest of the 20-byte record.
    h.dValue = r.At<int64_t>(12) * kHundredth;
    list->second.push_back(std::move(h));
    return true;
  });
  bool ok = true;
  for (int16_t market : {1, 0}) {
    // Unlike the money-flow import, an empty list is not stored. A today file holding only another
    // day's records thus leaves the store as it was and still returns true.
    if (lists[market].empty()) continue;
    std::vector<uint8_t> body;
    const bool encoded = static_cast<bool>(netfw::EncodeHisMFlowBody(lists[market], &body));
    ok = encoded && (today ? StoreTodayMFlowInfo(market, body) : StoreHisMFlowInfo(market, body)) && ok;
  }
  return ok;
}

}  // namespace data_center
