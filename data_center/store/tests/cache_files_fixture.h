/*
 * Builds a throwaway market on disk for the cache tests: generators make records for a chosen
 * number of stocks, and the fixture encodes them into the cache folder that its market object
 * loads from. The generators share one numbering, so index i means code 600000 + i in each of them
 * and records of different files meet on the same stock. Most values are simple functions of i,
 * which lets a test work out the expected number again without keeping the records. SetUp must run
 * before the path helpers, since they ask the market it creates.
 */
#pragma once
// A market with real home and cache folders under a temporary root, and writers of its cache
// files from tagged records.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data_center/store/market.h"
#include "tlv/cache_file_bodies.h"

namespace data_center_testing {

namespace fs = std::filesystem;

// Pads with zeros on the left, so 1 becomes "000001"; the codes built from 600000 upwards already
// have six digits.
inline std::string SixDigits(int n) {
  char code[16];
  std::snprintf(code, sizeof(code), "%06d", n);
  return code;
}

// Records of a generated market: codes 600000, 600001, ... all type 2 unless told.
inline netfw::RegCodesData CodeTable(int count, const std::string& check = "CHK") {
  netfw::RegCodesData table;
  table.shtMarket = 1;
  table.shtFlag = 1;
  table.sCheckCode = check;
  for (int i = 0; i < count; ++i) {
    netfw::StockCodeData c;
    c.sCode = SixDigits(600000 + i);
    c.shtTradeUnit = 100;
    c.sName = "NAME" + std::to_string(i);
    // Negative for all but the first code, so a reader that drops the sign is noticed.
    c.iVolBase = -i;
    c.cDecimal = 2;
    c.shtType = 2;
    c.iAttribute = i * 3;
    table.vCodes.push_back(c);
  }
  return table;
}

inline std::vector<netfw::CWData> Finance(int count) {
  std::vector<netfw::CWData> records;
  for (int i = 0; i < count; ++i) {
    netfw::CWData r;
    r.shtMarket = 1;
    r.sCode = SixDigits(600000 + i);
    // The remainder keeps the day between 1 and 28: i = 27 gives 20240128 and i = 28 starts again
    // at 20240101, so the number stays a real date.
    r.iUpdateDate = 20240101 + i % 28;
    r.dTotalShares = 1e8 + i;
    // Cycles through 0 to 1.75 in quarters, which a double holds exactly; every eighth stock has
    // earnings of zero.
    r.dEps = 0.25 * (i % 8);
    r.dValue12 = i + 0.5;
    r.dUndistProfit = -i;
    r.lReportPeriod = 12;
    r.sIndustry = "IND" + std::to_string(i % 7);
    r.lVersion = 1000 + i;
    r.dDynamicEps = i * 0.01;
    records.push_back(r);
  }
  return records;
}

inline std::vector<netfw::BaseInfoData> BaseInfo(int count) {
  std::vector<netfw::BaseInfoData> records;
  for (int i = 0; i < count; ++i) {
    netfw::BaseInfoData r;
    r.shtMarket = 1;
    r.sCode = SixDigits(600000 + i);
    r.sName = "T" + std::to_string(i);
    r.dPe = i + 0.25;
    r.cValue9 = 1;
    r.dPb = i * 2.0;
    r.iValue12 = i;
    r.dValue13 = 13;
    r.dValue14 = 14;
    r.dValue15 = 15;
    r.dPrice16 = 16;
    r.dPrice17 = 17;
    records.push_back(r);
  }
  return records;
}

inline std::vector<netfw::VerData> Versions(int count) {
  std::vector<netfw::VerData> records;
  for (int i = 0; i < count; ++i) {
    netfw::VerData r;
    r.shtMarket = 1;
    r.sCode = SixDigits(600000 + i);
    // The three versions of one stock differ by one, so swapped fields show: stock 0 has 1, 2 and
    // 3.
    r.lCWVersion = i + 1;
    r.lQXVersion = i + 2;
    r.lLTGVersion = i + 3;
    records.push_back(r);
  }
  return records;
}

inline std::vector<netfw::QXData> ExRights(int count) {
  std::vector<netfw::QXData> records;
  for (int i = 0; i < count; ++i) {
    netfw::QXData r;
    r.shtMarket = 1;
    r.sCode = SixDigits(600000 + i);
    for (int k = 0; k < 3; ++k) {
      netfw::QXItemData item;
      // Adding 10000 moves the date on by one year: 20200101, 20210101, 20220101. The kinds run 1,
      // 2, 3 alongside, so date, cash and kind together tell the three events apart.
      item.lDate = 20200101 + k * 10000;
      item.dCashPer10 = i + k;
      item.dValue10 = 10;
      item.eChangeType = static_cast<netfw::QXChangeType>(1 + k);
      r.vItems.push_back(item);
    }
    records.push_back(r);
  }
  return records;
}

inline std::vector<netfw::MFlowData> MoneyFlow(int count) {
  static const int32_t kPeriods[] = {32, 64, 128, 256, 288};
  std::vector<netfw::MFlowData> records;
  for (int i = 0; i < count; ++i) {
    // Five rows for each code, one per period. The differences between in and out are 6 + i, 5, 1
    // and 1, so the first two add up to 11 + i for stock i.
    for (int32_t period : kPeriods) {
      netfw::MFlowData r;
      r.iPeriod = period;
      r.shtMarket = 1;
      r.sCode = SixDigits(600000 + i);
      r.dIn1 = 10 + i;
      r.dOut1 = 4;
      r.dIn2 = 8;
      r.dOut2 = 3;
      r.dIn3 = 6;
      r.dOut3 = 5;
      r.dIn4 = 2;
      r.dOut4 = 1;
      r.dValue12 = period;
      r.dNet12 = 7;
      records.push_back(r);
    }
  }
  return records;
}

inline std::vector<netfw::HisMFlowData> HisFlow(int count, int32_t date) {
  std::vector<netfw::HisMFlowData> records;
  for (int i = 0; i < count; ++i) {
    // Three rows per code and date, one for each column. The value is the column number plus i, so
    // it tells both which column and which stock it came from.
    for (int32_t column : {8192, 12288, 20480}) {
      netfw::HisMFlowData r;
      r.iColumn = column;
      r.shtMarket = 1;
      r.sCode = SixDigits(600000 + i);
      r.iDate = date;
      r.dValue = column + i;
      records.push_back(r);
    }
  }
  return records;
}

// One share-capital record: identifier, date, two figures, little-endian.
inline std::string ShareRecord(int32_t id, int32_t date, int64_t first, int64_t second) {
  // The size is 4 + 4 + 8 + 8 bytes. The casts to unsigned make the shifts well defined for
  // negative values too. Date 20200101 is hexadecimal 01343AA5 and is stored as the bytes A5 3A 34
  // 01.
  std::string out(24, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(static_cast<uint32_t>(id) >> (8 * i));
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>(static_cast<uint32_t>(date) >> (8 * i));
  for (int i = 0; i < 8; ++i) out[8 + i] = static_cast<char>(static_cast<uint64_t>(first) >> (8 * i));
  for (int i = 0; i < 8; ++i) out[16 + i] = static_cast<char>(static_cast<uint64_t>(second) >> (8 * i));
  return out;
}

class CacheFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number separates test programs running at the same time, and the counter
    // separates the tests within one program.
    root_ = fs::temp_directory_path() /
            ("market_files_" + std::to_string(::getpid()) + "_" + std::to_string(++counter_));
    // Clears what an earlier process with the same number may have left behind.
    fs::remove_all(root_);
    fs::create_directories(root_ / "home" / "data" / "DB" / "SH");
    fs::create_directories(root_ / "cache" / "data" / "DB" / "SH");
    // Comes after root_ is set, because MakeMarket builds its paths from it.
    market_ = MakeMarket();
  }
  void TearDown() override { fs::remove_all(root_); }

  // Gives a new market over the same folders with nothing loaded, so a test can read files back
  // without the memory of the market that wrote them.
  std::unique_ptr<data_center::CMarket> MakeMarket() const {
    auto market = std::make_unique<data_center::CMarket>();
    market->SetMarket(1);
    market->SetMarketName("SH");
    std::map<std::string, bool> flags;
    for (const char* name : {"stkinfo2", "baseinfo", "version", "caiwu", "chuquanfactor", "mflow", "mflowex",
                             "hismflow", "ltginfo"})
      flags[name] = true;
    market->SetFileFlags(flags);
    market->SetPaths((root_ / "home").string() + "/", (root_ / "cache").string() + "/");
    return market;
  }

  // Writes an encoded body as the cache file (prefix and payload).
  template <typename Encode, typename Records>
  void WriteBody(const std::string& path, Encode encode, const Records& records) {
    std::vector<uint8_t> body;
    // A failed ASSERT leaves only this helper; the calling test goes on and is still reported as
    // failed.
    ASSERT_TRUE(encode(records, &body));
    ASSERT_TRUE(data_center::CMarket::WriteFileData(path, body));
  }
  // Stores the bytes exactly as given, without the prefix that WriteFileData adds.
  static void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Cache(data_center::MarketFile file) const { return market_->CachePath(file); }
  std::string Home(data_center::MarketFile file) const { return market_->HomePath(file); }

  static inline int counter_ = 0;
  fs::path root_;
  std::unique_ptr<data_center::CMarket> market_;
};

}  // namespace data_center_testing
