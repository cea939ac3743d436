/*
 * Checks the manager's formula lookup, its failure to open, and the rules for creating, replacing
 * and removing stored entries. Formula names resolve only after OpenManager has succeeded on the
 * fixture's temporary folder, while the maps and parameters work without it. The manager is a
 * singleton, so what a test stores stays until the fixture's teardown resets it.
 */
#include "charts/indicators/zb_mgr.h"

#include <gtest/gtest.h>

#include <cstring>

#include "charts/indicators/tests/indicator_fixture.h"
#include "data_center/tests/log_lines.h"

namespace {

using indicators_testing::IndicatorTest;

using ZBMgrTest = IndicatorTest;

TEST_F(ZBMgrTest, FormulasAreFoundByExactNameWithOneErrorPerMiss) {
  ASSERT_TRUE(OpenManager());
  ZBMgr& mgr = ZBMgr::GetInstance();
  const fc::FormulaRecord* macd = mgr.GetZB(0, "MACD");
  ASSERT_NE(nullptr, macd);
  EXPECT_STREQ("MACD", macd->name);
  EXPECT_EQ(0, macd->flags & fc::kMainRegion);
  ASSERT_NE(nullptr, mgr.GetZB(0, "MA"));
  EXPECT_NE(0u, mgr.GetZB(0, "MA")->flags & fc::kMainRegion);

  // Started after the successful lookups, so the counts below concern the two misses. "macd"
  // differs from a shipped name in case alone and must still miss.
  data_center_testing::LogLines log;
  EXPECT_EQ(nullptr, mgr.GetZB(0, "macd"));
  EXPECT_EQ(nullptr, mgr.GetZB(0, "NOSUCH"));
  EXPECT_EQ(1u, log.Count("[ZBMgr][GetZB]查询名称为\"macd\"的指标公式失败"));
  EXPECT_EQ(1u, log.Count("[ZBMgr][GetZB]查询名称为\"NOSUCH\"的指标公式失败"));
}

TEST_F(ZBMgrTest, InitFailsWithoutTheFormulaFolderAndLookupsThenFail) {
  // Has to exist before both Init calls: a missing folder and a null folder each log one error,
  // which makes the expected 2.
  data_center_testing::LogLines log;
  const std::string missing = folder_ + "/absent";
  EXPECT_FALSE(ZBMgr::GetInstance().Init(fc::RootOptions{missing.c_str(), CALCPLUG_SO_PATH}));
  EXPECT_FALSE(ZBMgr::GetInstance().Init(fc::RootOptions{nullptr, CALCPLUG_SO_PATH}));
  EXPECT_EQ(2u, log.Count("ERROR client [ZBMgr][Init]打开指标公式库失败"));
  EXPECT_EQ(nullptr, ZBMgr::GetInstance().GetZB(0, "MACD"));
  EXPECT_TRUE(log.Contains("[ZBMgr][GetZB]指标公式根节点m_lpSelf为空"));
}

TEST_F(ZBMgrTest, MapsAndParameterEntries) {
  ZBMgr& mgr = ZBMgr::GetInstance();
  // A new parameter entry reads 0, 0 and stays for the next reader.
  ZBParam& p = mgr.GetZBParam("\xD6\xF7\xC1\xA6\xD7\xCA\xBD\xF0");  // 主力资金
  EXPECT_EQ(0, p.first);
  EXPECT_EQ(0, p.second);
  // The getter returns a reference to the stored entry, so this write is what the next call reads.
  p.first = 5;
  EXPECT_EQ(5, mgr.GetZBParam("\xD6\xF7\xC1\xA6\xD7\xCA\xBD\xF0").first);

  // An empty money-flow answer removes the stock's entry; other stocks keep theirs.
  MFlowDayRecord day;
  day.dIn1 = 1;
  mgr.SetMFlowDayData(1, L"600000", {{20240102, day}});
  mgr.SetMFlowDayData(0, L"000001", {{20240102, day}});
  EXPECT_TRUE(mgr.HasMFlowDayEntry(1, L"600000"));
  mgr.SetMFlowDayData(1, L"600000", {});
  EXPECT_FALSE(mgr.HasMFlowDayEntry(1, L"600000"));
  EXPECT_TRUE(mgr.HasMFlowDayEntry(0, L"000001"));

  // Stock Connect money: markets 1 and 0 only; any other market reads a map that never fills.
  mgr.SetHSGTMoneyData(1, {{20240102, {1.5f, 0}}});
  // Market 2 has no map of its own, so this is dropped and market 1 keeps its single record.
  mgr.SetHSGTMoneyData(2, {{20240102, {9.0f, 0}}});
  EXPECT_EQ(1u, mgr.GetHSGTMoneyData(1).size());
  EXPECT_TRUE(mgr.GetHSGTMoneyData(0).empty());
  EXPECT_TRUE(mgr.GetHSGTMoneyData(2).empty());

  // Getters create the stock's entry empty; setters replace it whole.
  EXPECT_TRUE(mgr.GetForeignHoldData(1, L"600000").empty());
  mgr.SetForeignHoldData(1, L"600000", {{20240101, {1, 2}}, {20240105, {3, 4}}});
  // One record with value 5 must remain; a merge would leave three.
  mgr.SetForeignHoldData(1, L"600000", {{20240108, {5, 6}}});
  ASSERT_EQ(1u, mgr.GetForeignHoldData(1, L"600000").size());
  EXPECT_EQ(5, mgr.GetForeignHoldData(1, L"600000").begin()->second.value32);
}

}  // namespace
