#include "charts/indicators/zb_explain_mgr.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/respack/string_bundle.h"
#include "platform/testing/ui_test.h"

namespace {

// The store reads the bundle once, when first used: the texts are loaded before any test uses it.
class ZBExplainMgrTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
  }
};

std::wstring KeyText(int n) {
  return StringBundle::GetText(L"IDR_TEXT_KLINE_ZBCOMM_" + std::to_wstring(n));
}

TEST_F(ZBExplainMgrTest, EveryBundleIndicatorHasItsFamilyAndMask) {
  struct Row {
    std::vector<int> keys;
    int32_t family;
    std::wstring family_name;
  };
  const std::vector<Row> rows = {
      {{1, 2, 3, 18, 19, 22}, 1, L"Trelvost"},
      {{4, 5, 6, 21}, 2, L"Magnora"},
      {{7, 8, 9, 36, 10, 20, 23, 24, 25, 26, 27, 28, 29, 30, 31}, 4, L"资金监控"},
      {{12, 13, 14, 15, 16, 17, 32, 33, 34, 35}, 3, L"辅助指标"},
  };
  ZBExplainMgr& store = ZBExplainMgr::GetInstance();
  size_t named = 0;
  for (const Row& row : rows) {
    for (int key : row.keys) {
      SCOPED_TRACE(key);
      const std::wstring name = KeyText(key);
      ASSERT_FALSE(name.empty());
      const ZBExplainInfo info = store.GetExplainInfo(name);
      EXPECT_EQ(row.family, info.family);
      EXPECT_EQ(1, info.on);
      EXPECT_EQ(0, info.reserved);
      // The two Stock Connect inflows show on the two market indexes only.
      EXPECT_EQ(key == 23 || key == 24 ? kZBApplyIndex : kZBApplyStock, info.mask);
      EXPECT_TRUE(info.text.empty());
      EXPECT_EQ(row.family_name, store.GetFamilyName(name));
      ++named;
    }
  }
  EXPECT_EQ(KeyText(23), L"沪股通资金流入");
  const ZBExplainInfo fund = store.GetExplainInfo(L"私募变动");
  EXPECT_EQ(0, fund.family);
  EXPECT_TRUE(fund.text.empty());
  EXPECT_EQ(L"", store.GetFamilyName(L"私募变动"));
  for (int option : {1, 2, 3}) EXPECT_TRUE(store.GetTrevanorSwitch(option));
  EXPECT_FALSE(store.GetTrevanorSwitch(4));
}

TEST_F(ZBExplainMgrTest, AnUnknownNameLeavesAnEmptyRecordBehind) {
  ZBExplainMgr& store = ZBExplainMgr::GetInstance();
  // A name of its own per run: the empty record stays for the rest of the process.
  static int run = 0;
  const std::wstring name = L"未知指标" + std::to_wstring(++run);
  EXPECT_EQ(0u, store.GetExplainMap().count(name));
  const ZBExplainInfo info = store.GetExplainInfo(name);
  EXPECT_EQ(0, info.family);
  EXPECT_EQ(0, info.on);
  EXPECT_EQ(0, info.mask);
  EXPECT_TRUE(info.text.empty());
  ASSERT_EQ(1u, store.GetExplainMap().count(name));
  EXPECT_EQ(0, store.GetExplainMap().at(name).on);
}

}  // namespace
