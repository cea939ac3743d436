/*
 * Checks what CMarket does with cache files that are empty, cut short, too long or undecodable.
 * Apart from the share-capital files, a cache file here is an 8-byte body length followed by the
 * body; the fixture encodes good files, and the tests cut, extend or replace their bytes. A loader
 * may report true with nothing loaded, so the log line and the queries are checked along with the
 * result. The later tests run the whole LoadData, where the failing file decides whether the load
 * goes on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data_center/store/tests/cache_files_fixture.h"
#include "data_center/tests/log_lines.h"

namespace data_center {
namespace {

using data_center_testing::CacheFilesTest;
namespace fs = std::filesystem;

// Least significant byte first, whatever the byte order of the host: Prefix(3) is the byte 3
// followed by seven zero bytes.
std::string Prefix(uint64_t length) {
  std::string out(8, '\0');
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(length >> (8 * i));
  return out;
}

class DamagedFilesTest : public CacheFilesTest {
 protected:
  std::string Encoded(const std::vector<uint8_t>& body) { return Prefix(body.size()) + std::string(body.begin(), body.end()); }
  std::string CodeTableFile(int count) {
    std::vector<uint8_t> body;
    netfw::EncodeCodeTableBody(data_center_testing::CodeTable(count), &body);
    return Encoded(body);
  }
  std::string FinanceFile(int count) {
    std::vector<uint8_t> body;
    netfw::EncodeCWDataBody(data_center_testing::Finance(count), &body);
    return Encoded(body);
  }
  std::string BaseInfoFile(int count) {
    std::vector<uint8_t> body;
    netfw::EncodeBaseInfoBody(data_center_testing::BaseInfo(count), &body);
    return Encoded(body);
  }
};

TEST_F(DamagedFilesTest, EachLoaderHandlesADamagedFile) {
  const std::string finance = FinanceFile(3);
  struct Case {
    std::string name;
    MarketFile file;
    std::string content;
    std::function<bool(CMarket&)> load;
    bool result;
    // An empty string means that no log line is checked for the case.
    std::string line;
    std::function<void(CMarket&)> check;
  };
  auto codes = [](CMarket& m) { return m.LoadData_MB(); };
  auto cw = [](CMarket& m) { return m.LoadData_CW(); };
  auto mflow = [](CMarket& m) { return m.LoadData_MFlow(); };
  auto no_finance = [](CMarket& m) {
    CWDataItem out;
    EXPECT_FALSE(m.GetCWData("600000", out));
  };
  // A finance file that cannot be read still makes LoadData_CW return true, with this line logged
  // and no data. A body that is read but does not decode returns false.
  const std::string unreadable = "[CMarket::LoadData_CW] ReadFileData fail,market:SH";
  // The prefix is checked against the real size: five bytes cannot hold it, and a file one byte
  // short or a prefix of 2^40 promises more than is there. Extra bytes after the body do no harm.
  std::vector<Case> cases = {
      {"empty code table", kFileStkInfo2, "", codes, true, "[CMarket::LoadData_MB] ReadFileData fail,market:SH",
       [](CMarket& m) { EXPECT_TRUE(m.CodeTable().empty()); }},
      {"fewer than 8 bytes", kFileCaiwu, finance.substr(0, 5), cw, true, unreadable, no_finance},
      {"prefix larger than the file", kFileCaiwu, finance.substr(0, finance.size() - 1), cw, true, unreadable,
       no_finance},
      {"prefix of 2^40", kFileCaiwu, Prefix(uint64_t{1} << 40) + finance.substr(8), cw, true, unreadable,
       no_finance},
      {"trailing bytes", kFileCaiwu, finance + "trailing", cw, true, "",
       [](CMarket& m) {
         CWDataItem out;
         EXPECT_TRUE(m.GetCWData("600002", out));
       }},
      {"payload that does not decode", kFileCaiwu, Prefix(4) + "\x19\x7f\x7f\x7f", cw, false,
       "[CMarket::LoadData_CW] except!", no_finance},
      {"code table that does not decode", kFileStkInfo2, Prefix(3) + "\x1a\xff\xff", codes, false,
       "[CMarket::LoadData_MB] except!", [](CMarket& m) { EXPECT_TRUE(m.CodeTable().empty()); }},
      {"empty money-flow list", kFileMFlow, Prefix(0), mflow, false, "CMarket::LoadData_MFlow no data!",
       [](CMarket& m) {
         // The prefix is valid and announces a body of zero bytes. The file can be read, yet the
         // loader returns false because the list is empty.
         structs::HStockHq hq;
         EXPECT_FALSE(m.GetCurrStockData("600000", hq));
       }},
      {"empty base-information list", kFileBaseInfo, Prefix(0), [](CMarket& m) { return m.LoadData_BaseInfo(); },
       false, "CMarket::LoadData_BaseInfo no data!", [](CMarket&) {}},
      {"share capital empty", kFileShareChgHis, "", [](CMarket& m) { return m.LoadData_ShareChg_Base(); }, true,
       "[CMarket::LoadData_ShareChg_Base] Data error,market:SH", [](CMarket&) {}},
      {"share capital not a multiple of 24", kFileShareChgHis,
       data_center_testing::ShareRecord(100600000, 20200101, 1, 2) + "x",
       [](CMarket& m) { return m.LoadData_ShareChg_Base(); }, true,
       "[CMarket::LoadData_ShareChg_Base] Data error,market:SH", [](CMarket& m) {
         // One whole record of 24 bytes is followed by a single byte. The size check rejects the
         // file as a whole, so even the complete record is not loaded.
         ShareChgInfo out;
         EXPECT_FALSE(m.GetHistoryShareChgData("600000", out));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases write the same file, so each one gets its own market and removes its file at
    // the end; otherwise an earlier load could satisfy a later check.
    auto market = MakeMarket();
    WriteRaw(market->CachePath(c.file), c.content);
    data_center_testing::LogLines log;
    EXPECT_EQ(c.result, c.load(*market));
    if (!c.line.empty()) {
      EXPECT_EQ(1u, log.Count(c.line));
    }
    c.check(*market);
    fs::remove(market->CachePath(c.file));
  }
}

TEST_F(DamagedFilesTest, ShareCapitalIncreaseChecksItsFileToo) {
  data_center_testing::LogLines log;
  // 25 bytes is one more than a record. The loader returns true for this file and for a missing
  // one, so only the log line tells the two apart.
  WriteRaw(market_->ShareChgIncreasePath(), std::string(25, '\0'));
  EXPECT_TRUE(market_->LoadData_ShareChg_Increase());
  EXPECT_TRUE(log.Contains("[CMarket::LoadData_ShareChg_Increase] Data error,market:SH"));
  fs::remove(market_->ShareChgIncreasePath());
  EXPECT_TRUE(market_->LoadData_ShareChg_Increase());
  EXPECT_TRUE(log.Contains("[CMarket::LoadData_ShareChg_Increase] file not exist,path:"));
}

TEST_F(DamagedFilesTest, EmptyBaseInformationIsReplacedByTheHomeCopy) {
  WriteRaw(Cache(kFileBaseInfo), "");
  WriteRaw(Home(kFileBaseInfo), BaseInfoFile(2));
  ASSERT_TRUE(market_->LoadData_BaseInfo());
  StockBaseInfo out;
  EXPECT_TRUE(market_->GetBaseInfo("600001", out));
  // The home copy is written over the empty cache file byte for byte, not just read in its place.
  EXPECT_EQ(ReadRaw(Home(kFileBaseInfo)), ReadRaw(Cache(kFileBaseInfo)));
}

TEST_F(DamagedFilesTest, BaseInformationDecidesWhetherTheLoadGoesOn) {
  WriteRaw(Cache(kFileStkInfo2), CodeTableFile(2));
  WriteRaw(Cache(kFileCaiwu), FinanceFile(2));
  WriteRaw(Cache(kFileBaseInfo), "bad");
  // The home copy exists but is unreadable too: the load stops after the code table.
  WriteRaw(Home(kFileBaseInfo), "bad");
  // The code table is loaded before the base information and the finance data after it, so this
  // stop leaves two codes and no finance data.
  EXPECT_FALSE(market_->LoadData());
  EXPECT_EQ(2u, market_->CodeTable().size());
  CWDataItem cw;
  EXPECT_FALSE(market_->GetCWData("600000", cw));

  // Without a home copy the load goes on with nothing of that file.
  fs::remove(Home(kFileBaseInfo));
  // The cached file still holds "bad"; the missing home copy alone changes the outcome.
  EXPECT_TRUE(market_->LoadData());
  EXPECT_TRUE(market_->GetCWData("600000", cw));
}

TEST_F(DamagedFilesTest, AFailedCodeTableReloadKeepsTheOldIndex) {
  WriteRaw(Cache(kFileStkInfo2), CodeTableFile(3));
  ASSERT_TRUE(market_->LoadData());
  WriteRaw(Cache(kFileStkInfo2), Prefix(3) + "\x1a\xff\xff");
  data_center_testing::LogLines log;
  // Only the first flag is set, which selects the code table. Its failure is logged but does not
  // make LoadData return false.
  EXPECT_TRUE(market_->LoadData(true, false, false, false, false));
  EXPECT_TRUE(log.Contains("[CMarket::LoadData] LoadData_MB fail,market:SH"));
  MarketCodeInfo out;
  EXPECT_FALSE(market_->GetStockUpInfo("600001", out));
  // After a failed reload the code still counts as existing although its entry can no longer be
  // fetched, so a true result here does not promise that GetStockUpInfo succeeds.
  EXPECT_TRUE(market_->IsStockCodeExist("600001"));
}

TEST_F(DamagedFilesTest, WriteFailsWhenTheFileCannotBeReplaced) {
  EXPECT_FALSE(CMarket::WriteFileData((root_ / "missing" / "caiwu").string(), std::vector<uint8_t>{1, 2}));
  // The inner folder makes the target a directory with content, which a file cannot replace.
  fs::create_directories(root_ / "folder" / "inside");
  EXPECT_FALSE(CMarket::WriteFileData((root_ / "folder").string(), std::vector<uint8_t>{1, 2}));
  // An empty body gives an empty file without a prefix. That differs from Prefix(0), whose eight
  // bytes can be read as an empty list.
  ASSERT_TRUE(CMarket::WriteFileData((root_ / "empty").string(), std::vector<uint8_t>{}));
  EXPECT_EQ("", ReadRaw((root_ / "empty").string()));
  ASSERT_TRUE(CMarket::WriteFileData((root_ / "three").string(), std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Prefix(3) + "\x01\x02\x03", ReadRaw((root_ / "three").string()));
}

}  // namespace
}  // namespace data_center
