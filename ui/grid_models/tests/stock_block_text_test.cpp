// The industry and concept texts of a stock from a security-sample block file.
#include "ui/grid_models/stock_block_text.h"

#include <gtest/gtest.h>

#include <string>

#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "data_center/store/ptdb_engine.h"

namespace {

// Writes a small block file, loads it through BlockFileData, points the engine at it and compares
// the industry and concept texts of four stocks. In the file a stock of market 1 carries the
// prefix 100 and one of market 0 the prefix 200, so 200000002 is the case {0, "000002"}. An
// industry block of another type stands between concepts B and C, which shows that it neither
// enters nor breaks the concept list.
std::string BlockFile() {
  return data_center_testing::Gbk(
      L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<SecurityBlocks>\n"
      L" <SecurityBlock BlockID=\"800801010\" BlockName=\"银行\" BlockTypeName=\"申万一级行业\">"
      L"<Security>100600000</Security></SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800801011\" BlockName=\"国有大行\" BlockTypeName=\"申万二级行业\">"
      L"<Security>100600000</Security><Security>100600030</Security></SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880311\" BlockName=\"A\" BlockTypeName=\"概念板块\">"
      L"<Security>100600000</Security></SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880312\" BlockName=\"B\" BlockTypeName=\"概念板块\">"
      L"<Security>100600000</Security></SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880301\" BlockName=\"银行业\" BlockTypeName=\"行业板块\">"
      L"<Security>100600000</Security><Security>200000002</Security></SecurityBlock>\n"
      L" <SecurityBlock BlockID=\"800880313\" BlockName=\"C\" BlockTypeName=\"概念板块\">"
      L"<Security>100600000</Security></SecurityBlock>\n"
      L"</SecurityBlocks>\n");
}

TEST(StockBlockTextTest, IndustryAndConceptTexts) {
  data_center_testing::BlockFolder folder;
  folder.WriteCache("sector_SecuritySample.xml", BlockFile());
  // The name here must match the one given to WriteCache.
  data_center::BlockFileData blocks({{8, L"sector_SecuritySample.xml"}});
  blocks.Init(folder.HomeDir(), folder.CacheDir());
  blocks.LoadData();
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  // The engine now refers to a local object, so it must be pointed elsewhere before this test
  // returns.
  engine->SetBlockFileData(&blocks);

  const struct {
    int16_t market;
    const char* code;
    const wchar_t* industry;
    const wchar_t* concepts;
  } cases[] = {
      {1, "600000", L"银行-国有大行", L"A|B|C"},
      {1, "600030", L"-国有大行", L"---"},  // only a second-level industry
      {0, "000002", L"---", L"---"},        // an industry block, but not a Shenwan one
      {0, "000009", L"---", L"---"},        // in no block
  };
  // Checks with EXPECT, not ASSERT: a failed case must not leave the test before the engine's
  // block data is put back.
  for (const auto& c : cases) {
    EXPECT_EQ(c.industry, GetStockIndustryText(c.market, c.code)) << c.code;
    EXPECT_EQ(c.concepts, GetStockConceptText(c.market, c.code)) << c.code;
  }
  engine->SetBlockFileData(&data_center::BlockFileData::GetInstance());
}

}  // namespace
