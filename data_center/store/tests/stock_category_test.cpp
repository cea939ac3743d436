// The stock categories over one code table holding every type code, and the trade-status
// texts from the built resource pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "data_center/tests/log_lines.h"
#include "platform/duilib/ui_manager.h"
#include "platform/duilib/ui_resource_manager.h"
#include "platform/respack/resource_pack.h"

namespace {

using data_center::CPTDBEngine;
using data_center_testing::LogLines;

// Each type that a row of the table below accepts has to be listed here, or that row would never
// try it. 99 is in no accepted set, so every predicate has to refuse it.
const int16_t kAllTypes[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                             70, 71, 72, 73, 74, 75, 99};

std::string CodeOf(int16_t type) { return "T" + std::to_string(type); }

// Fills the engine's code table before each test and resets the engine after it, because the
// predicates take only a market and a code and find the type through that shared instance.
class StockCategoryTest : public ::testing::Test {
 protected:
  // Market 0 holds one entry of every type: the type, not the market, decides.
  void SetUp() override {
    // No name-history file where the index build looks for one.
    CPTDBEngine::GetInstance()->SetRoots(std::filesystem::temp_directory_path() / "no_such_qrvl_home",
                                         std::filesystem::temp_directory_path() / "no_such_qrvl_cache");
    std::vector<data_center::MarketCodeInfo> codes;
    for (int16_t type : kAllTypes) {
      data_center::MarketCodeInfo entry;
      entry.sCode = CodeOf(type);
      entry.sName = "N" + entry.sCode;
      entry.shtType = type;
      codes.push_back(entry);
    }
    CPTDBEngine::GetInstance()->UpdateMarketCodes(0, 1, "", codes);
  }
  void TearDown() override { CPTDBEngine::GetInstance()->ResetForTesting(); }
};

// Both ends are included, so Range(22, 31) holds ten types. A first above last gives an empty set.
std::set<int16_t> Range(int16_t first, int16_t last) {
  std::set<int16_t> out;
  for (int16_t t = first; t <= last; ++t) out.insert(t);
  return out;
}

std::set<int16_t> Union(std::set<int16_t> a, const std::set<int16_t>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST_F(StockCategoryTest, EveryTestAgainstEveryType) {
  using Wide = std::function<bool(int16_t, const std::wstring&)>;
  using Narrow = std::function<bool(int16_t, const std::string&)>;
  // Eleven types: five listed singly and 70 to 75. The Shanghai row {2, 4} and the Shenzhen row
  // {7, 9, 10} are subsets, while 70 to 75 count as A shares without belonging to either row.
  const std::set<int16_t> a_shares = Union({2, 4, 7, 9, 10}, Range(70, 75));
  struct Case {
    const char* name;
    // A nullptr in the table becomes an empty std::function, which tests false in the loop, so a
    // predicate listed in one string form runs only in that form.
    Wide wide;
    Narrow narrow;
    std::set<int16_t> accepted;
  };
  const Case cases[] = {
      {"IsShangHai_A_stock", stockcategory::IsShangHai_A_stock, nullptr, {2, 4}},
      {"IsShenZhen_A_stock", stockcategory::IsShenZhen_A_stock, nullptr, {7, 9, 10}},
      {"IsShangHaiAndShenZhen_SingleStock", stockcategory::IsShangHaiAndShenZhen_SingleStock,
       stockcategory::IsShangHaiAndShenZhen_SingleStock_Ansi, Union(a_shares, {3, 8})},
      {"IsHangYeBlock", stockcategory::IsHangYeBlock, nullptr, {22}},
      {"IsDiYuBlock", stockcategory::IsDiYuBlock, nullptr, {23}},
      {"IsGaiNianBlock", stockcategory::IsGaiNianBlock, nullptr, {24}},
      {"IsZhiShu", stockcategory::IsZhiShu, stockcategory::IsZhiShu_Ansi, {1, 6}},
      {"IsShangHaiZhiShu_Ansi", nullptr, stockcategory::IsShangHaiZhiShu_Ansi, {1}},
      {"IsShenZhenZhiShu_Ansi", nullptr, stockcategory::IsShenZhenZhiShu_Ansi, {6}},
      {"Is_A_stock", stockcategory::Is_A_stock, stockcategory::Is_A_stock_Ansi, a_shares},
      {"Is_B_stock", stockcategory::Is_B_stock, stockcategory::Is_B_stock_Ansi, {3, 8}},
      {"IsBlock", stockcategory::IsBlock, stockcategory::IsBlock_Ansi, Range(22, 31)},
  };
  for (const Case& c : cases) {
    for (int16_t type : kAllTypes) {
      SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(type));
      const bool expected = c.accepted.count(type) != 0;
      if (c.wide) {
        EXPECT_EQ(expected, c.wide(0, Utf8ToWide(CodeOf(type))));
      }
      if (c.narrow) {
        EXPECT_EQ(expected, c.narrow(0, CodeOf(type)));
      }
    }
  }
}

TEST_F(StockCategoryTest, BadInputIsQuietAndUnknownCodesWarn) {
  {
    // The block destroys this LogLines before the second one is made. Each call inside it has one
    // bad argument, a negative market or an empty code, and must return false without a line.
    LogLines log;
    EXPECT_FALSE(stockcategory::IsZhiShu(-1, L"T1"));
    EXPECT_FALSE(stockcategory::IsZhiShu(0, L""));
    EXPECT_FALSE(stockcategory::IsZhiShu_Ansi(-1, "T1"));
    EXPECT_TRUE(log.Lines().empty());
  }
  LogLines log;
  // Market 0 is seeded but holds no NOPE, so the arguments pass and the lookup itself fails; that
  // is the case which warns.
  EXPECT_FALSE(stockcategory::IsBlock_Ansi(0, "NOPE"));
  EXPECT_TRUE(log.Contains(
      "[stockcategory] name[stockcategory::IsBlock_Ansi] failed to GetMarketCodeInfoByCode, setcode[0], code[NOPE]."));
  // Market 3 was never filled, so two lines are expected from one call: the engine's about the
  // market, and the predicate's with its own name and the code.
  EXPECT_FALSE(stockcategory::IsZhiShu(3, L"T1"));
  EXPECT_TRUE(log.Contains("[CPTDBEngine::GetMarketCodeInfo] fail,market:3"));
  EXPECT_TRUE(log.Contains("name[stockcategory::IsZhiShu] failed to GetMarketCodeInfoByCode, setcode[3], code[T1]."));
}

TEST(TradeStatusTextTest, StatusesReadTheBundleOfTheBuiltPack) {
  platform::respack::SetPackPath(platform::respack::kResourceModule, std::string(QRVL_BINARY_DIR) + "/QRVLRes.pak");
  HMODULE res = platform::respack::LoadLibraryW(platform::respack::kResourceModule);
  ASSERT_NE(nullptr, res);
  HRSRC skin = platform::respack::FindResourceW(res, L"IDR_ZIPRES1", L"ZIPRES");
  ASSERT_NE(nullptr, skin);
  DuiLib::CPaintManagerUI::SetResourceZip(platform::respack::LockResource(platform::respack::LoadResource(res, skin)),
                                          platform::respack::SizeofResource(res, skin));
  platform::respack::FreeLibrary(res);
  ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));

  std::set<std::wstring> texts;
  for (int32_t status = 0; status <= 8; ++status) {
    const std::wstring text = data_center::GetTradeStatusText(status);
    EXPECT_FALSE(text.empty()) << status;
    EXPECT_EQ(std::wstring::npos, text.find(L"IDR_TEXT")) << status;  // a key would come back as itself
    texts.insert(text);
  }
  // A set drops repeats, so a size of nine shows that no two statuses from 0 to 8 share a text.
  EXPECT_EQ(9u, texts.size());  // nine distinct texts
  // 20 lies outside the loop yet gives the text of 3, while 9 and -1, just past either end, give
  // an empty one.
  EXPECT_EQ(data_center::GetTradeStatusText(3), data_center::GetTradeStatusText(20));
  EXPECT_TRUE(data_center::GetTradeStatusText(9).empty());
  EXPECT_TRUE(data_center::GetTradeStatusText(-1).empty());

  // The resource manager and the skin are shared by the process, so they and the pack path are put
  // back for later tests.
  DuiLib::CResourceManager::GetInstance().Reset();
  DuiLib::CPaintManagerUI::ResetSkin();
  platform::respack::SetPackPath(platform::respack::kResourceModule, "");
}

}  // namespace
