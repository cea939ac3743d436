/*
 * Checks the text dumps of the market store. A file in the cache folder acts as the trigger:
 * DumpData, or LoadData for the load-time dumps, replaces its content with GBK text. So the tests
 * first fill the store, then create the trigger, dump, and read the same path back. Expected texts
 * are converted from UTF-8, which makes the comparisons byte for byte in GBK.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include "data_center/store/tests/cache_files_fixture.h"

namespace data_center {
namespace {

using data_center_testing::CacheFilesTest;
namespace fs = std::filesystem;

// iconv's GBK form of a UTF-8 text.
std::string Utf8ToGbk(const std::string& text) {
  iconv_t cd = ::iconv_open("GBK", "UTF-8");
  EXPECT_NE(reinterpret_cast<iconv_t>(-1), cd);
  std::string in = text;
  // Ample room, as a GBK character takes at most two bytes. The four characters of "浦发银行" are 12
  // bytes in UTF-8, so the buffer has 12 * 2 + 16 = 40 bytes.
  std::string out(text.size() * 2 + 16, '\0');
  char* src = in.data();
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  EXPECT_NE(static_cast<size_t>(-1), ::iconv(cd, &src, &src_left, &dst, &dst_left));
  ::iconv_close(cd);
  // iconv lowers dst_left by what it writes; with 8 of 40 bytes used, 32 are left and the text is
  // cut to 8.
  out.resize(out.size() - dst_left);
  return out;
}

class TextDumpsTest : public CacheFilesTest {
 protected:
  // The name is appended without a separator, so the path is right only if CacheFolder() ends in
  // one.
  std::string Trigger(const std::string& name) const { return market_->CacheFolder() + name; }
  void FillSmallMarket() {
    MarketCodeInfo a;
    a.sCode = "600000";
    a.shtLotSize = 100;
    a.sName = Utf8ToGbk("浦发银行");
    a.lVolumeBase = 12345;
    a.cDecimals = 2;
    a.shtType = 2;
    a.iAttribute = 7;
    // Copied so that the second row differs from the first only in code, name and type.
    MarketCodeInfo b = a;
    b.sCode = "000001";
    b.sName = "PAYH";
    b.shtType = 7;
    market_->SetCheckCode("CHK");
    market_->UpdateMarketCodes({a, b});
    CWDataItem cw;
    cw.shtMarket = 1;
    cw.sCode = "600000";
    cw.iUpdateDate = 20240101;
    cw.iListDate = 19991110;
    cw.dTotalShares = 100.5;
    cw.dEps = 0.5;
    cw.dValue12 = 99;  // not printed
    cw.lReportPeriod = 12;
    cw.sIndustry = Utf8ToGbk("银行");
    cw.lVersion = 3;
    market_->UpdateCWInfo({cw});
  }
};

TEST_F(TextDumpsTest, CodeTableAndFinanceDumpsAreGbkGoldens) {
  FillSmallMarket();
  WriteRaw(Trigger("ConvertData_MB2"), "");
  WriteRaw(Trigger("ConvertData_CW2"), "");
  market_->DumpData(1);
  market_->DumpData(4);
  // The check code comes first, then the rows in the order they were passed in, not sorted by
  // code. An empty list of former names still prints a space.
  EXPECT_EQ(Utf8ToGbk("校验码:CHK,\n"
                      "股票代码:600000,交易单位:100,证券名称:浦发银行,量比的基量:12345,小数点位数:2,主站证券类别码:2,"
                      "证券属性:7,曾用名: \n"
                      "股票代码:000001,交易单位:100,证券名称:PAYH,量比的基量:12345,小数点位数:2,主站证券类别码:7,"
                      "证券属性:7,曾用名: \n"),
            ReadRaw(Trigger("ConvertData_MB2")));
  // Fields left unset print as 0.000000, and the runs of tabs belong to the format. The 99 of
  // dValue12 must not appear.
  EXPECT_EQ(
      Utf8ToGbk(
          "股票代码:600000,市场:1,更新日期:20240101,上市日期:19991110,总股本:100.500000,流通股本:0.000000,B "
          "股:0.000000,H 股:0.000000,人均持股:0.000000,每股收益:0.500000,每股净资产:0.000000,\t\t\t\t\t\t每股公积金:0."
          "000000,每股未分配:0.000000,营业收入同比:0.000000,净利润同比:0.000000,净资产收益率:0.000000,净利率:0."
          "000000,营业利润率:0.000000,销售毛利率:0.000000,流动比率:0.000000,资产负债比率:0.000000,\t\t\t\t\t\t股东权益"
          "比:0.000000,营业收入:0.000000,营业成本:0.000000,投资收益:0.000000,营业利润:0.000000,营业外收支:0.000000,"
          "利润总额:0.000000,净利润:0.000000,总资产:0.000000,流动资产:0.000000,\t\t\t\t\t\t固定资产:0.000000,无形资产:"
          "0.000000,长期股权投资:0.000000,总负债:0.000000,流动负债:0.000000,长期负债:0.000000,净资产:0.000000,资本公"
          "积金:0.000000,未分配利润:0.000000,报告期:12,行业:银行,发行价:0.000000,版本号:3,每股收益动态:0.000000,\n"),
      ReadRaw(Trigger("ConvertData_CW2")));
}

TEST_F(TextDumpsTest, OnlyExistingTriggersGetADumpAndFoldersStay) {
  FillSmallMarket();
  // A folder at the trigger's path exists but is no file, so the dump must leave it alone.
  fs::create_directories(Trigger("ConvertData_MB2"));
  market_->DumpData(1);
  EXPECT_TRUE(fs::is_directory(Trigger("ConvertData_MB2")));
  market_->DumpData(4);  // no trigger: no file
  EXPECT_FALSE(fs::exists(Trigger("ConvertData_CW2")));

  // The load-time dumps follow the loaded data.
  WriteRaw(Trigger("ConvertData_VER"), "");
  fs::create_directories(Trigger("ConvertData_MB"));
  std::vector<uint8_t> body;
  ASSERT_TRUE(netfw::EncodeVerDataBody(data_center_testing::Versions(1), &body));
  // The version file must be on disk before LoadData, because the dump shows what that load has
  // read.
  ASSERT_TRUE(CMarket::WriteFileData(Cache(kFileVersion), body));
  ASSERT_TRUE(market_->LoadData());
  EXPECT_EQ(Utf8ToGbk("股票代码:600000,股票市场:1,财务数据最新版本:1,权息数据最新版本:2,流通股本最新版本:3,\n"),
            ReadRaw(Trigger("ConvertData_VER")));
  EXPECT_TRUE(fs::is_directory(Trigger("ConvertData_MB")));
}

TEST_F(TextDumpsTest, LongFieldsAreNeverCut) {
  CWDataItem cw;
  cw.sCode = "600000";
  // Far longer than an ordinary field, to expose a line built in a fixed-size buffer.
  cw.sIndustry = std::string(9000, 'x');
  market_->UpdateCWInfo({cw});
  WriteRaw(Trigger("ConvertData_CW2"), "");
  market_->DumpData(4);
  const std::string dump = ReadRaw(Trigger("ConvertData_CW2"));
  // The comma after the value proves that the whole text was printed and not a prefix; the next
  // check proves that later fields follow it.
  EXPECT_NE(std::string::npos, dump.find(Utf8ToGbk("行业:") + cw.sIndustry + ","));
  EXPECT_EQ(Utf8ToGbk("每股收益动态:0.000000,\n"), dump.substr(dump.size() - Utf8ToGbk("每股收益动态:0.000000,\n").size()));
}

TEST_F(TextDumpsTest, ExRightsDumpNamesTheKind) {
  QXStockInfo stock{1, "600000", {}};
  QXItem item;
  item.lDate = 20240102;
  item.dCashPer10 = 1.5;
  item.iKind = 4;
  stock.vItems.push_back(item);
  // push_back took a copy, so the item can be reused: both events share the date and differ only
  // in kind, 4 printing as 配股 and 9 as 未知.
  item.iKind = 9;
  stock.vItems.push_back(item);
  market_->UpdateQXInfo({stock});
  // The old text is there to show that a dump overwrites the trigger and does not append to it.
  WriteRaw(Trigger("ConvertData_QX2"), "old trigger text");
  market_->DumpData(5);
  const std::string line = "code:600000,变更日期:20240102,每10股派现:1.500000,每10股送股:0.000000,每10股转增:0.000000,"
                           "10配几:0.000000,配股价:0.000000,增发价格:0.000000,发行数量:0.000000,权息变动类型:";
  EXPECT_EQ(Utf8ToGbk(line + "配股 \n" + line + "未知 \n"), ReadRaw(Trigger("ConvertData_QX2")));
}

}  // namespace
}  // namespace data_center
