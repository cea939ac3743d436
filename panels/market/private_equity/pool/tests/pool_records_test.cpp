// The stock-pool pages' differences and what they compute from their replies.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "panels/market/private_equity/common/pending_follow_changes.h"
#include "panels/market/private_equity/pool/pool_kinds.h"
#include "panels/market/private_equity/pool/pool_records.h"

namespace private_equity {
namespace {

using Record = data_web_signal::CirHolderPeriodStatsItem;

TEST(PoolKindsTest, EachSubPageHasItsOwnPoolAndControls) {
  // Shared by all three cases, so a control name is caught when any two pools use it. Strings are
  // stored and not pointers, which makes the comparison one of text.
  std::set<std::wstring> names;
  const struct {
    int32_t type;
    PoolKind kind;
    int32_t service;
  } cases[] = {{5, PoolKind::kBuilding, 1}, {6, PoolKind::kLocked, 2}, {7, PoolKind::kBidding, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const PoolNames* pool = PoolNamesOfSubPage(c.type);
    ASSERT_NE(nullptr, pool);
    EXPECT_EQ(c.kind, pool->kind);
    EXPECT_EQ(c.service, pool->service_type);
    // Both lookups must give the same object, not an equal copy, so there is one set of names for
    // each pool.
    EXPECT_EQ(pool, &PoolNamesOf(c.kind));
    EXPECT_EQ(std::wstring(pool->class_name) + L"::Create| 创建“私募论剑”窗格失败！！！", pool->create_failure);
    // A control name two pools shared would make one page find the other's controls in a shared
    // layout; the fund-name labels are the one meant overlap.
    for (const wchar_t* name : {pool->container_name, pool->page_layout, pool->row_layout, pool->duration_page,
                                pool->header, pool->filter_form, pool->stock_list, pool->period_combo,
                                pool->industry_combo, pool->period_label, pool->hide_options[0],
                                pool->hide_options[1], pool->hide_options[2]})
      EXPECT_TRUE(names.insert(name).second) << name;
  }
  // 4 and 8 lie just outside the valid range of 5 to 7; an unknown sub-page gives null, which
  // callers have to check.
  for (int32_t type : {-1, 0, 4, 8}) EXPECT_EQ(nullptr, PoolNamesOfSubPage(type)) << type;
}

TEST(PoolRecordsTest, BiddingItemsBecomeRecordsOfTheirOwnFigures) {
  data_web_signal::CirHolderRobberyItem item;
  item.stockId = 100600519;
  item.holdChangeCount = 3;
  item.holdVolume = 4500000;
  // Negative on purpose: a reduced holding must keep its sign on the way into
  // holdingQuantityChange.
  item.changeVolume = -250000;
  item.maxHolderName = L"高毅资产";
  item.floatProfitRatio = 7.5;
  item.blockName = L"食品饮料";
  item.declareDateInt = 20261028;
  item.endDateInt = 20260930;
  item.attentionId = 77;
  item.holderId = 80010002;
  item.holderType = 1;
  const Record r = PoolRecordOf(item);
  EXPECT_EQ(100600519, r.stockId);
  EXPECT_EQ(3, r.holdChangeCount);
  EXPECT_EQ(-250000, r.holdingQuantityChange);
  EXPECT_EQ(4500000, r.bullHoldVolume);
  // The item's holdVolume lands in bullHoldVolume, so the record's field of the same name stays 0.
  EXPECT_EQ(0, r.holdVolume);
  EXPECT_EQ(L"高毅资产", r.maxBullHolderName);
  EXPECT_EQ(L"食品饮料", r.blockName);
  EXPECT_EQ(80010002, r.holderId);
  // The item has 7.5, 20260930 and 77 in these three fields, so the defaults here prove they are
  // left out and not merely unset: a bidding record starts out as not followed.
  EXPECT_EQ(0, r.floatProfitRatio);
  EXPECT_EQ(0, r.endDateInt);
  EXPECT_EQ(-1, r.attentionId);
}

TEST(PoolRecordsTest, IndustriesOnceAscendingAndTheComboTexts) {
  // The third record keeps an empty industry, which must not become an entry, and 银行 appears twice
  // but is listed once.
  PeRows records(5);
  records[0].blockName = L"银行";
  records[1].blockName = L"电子";
  records[3].blockName = L"银行";
  records[4].blockName = L"医药";
  const std::vector<std::wstring> industries = PoolIndustries(records);
  const std::vector<std::wstring> expected{L"医药", L"电子", L"银行"};  // by code point, as the combo sorts
  EXPECT_EQ(expected, industries);
  EXPECT_TRUE(PoolIndustries(PeRows(2)).empty());

  EXPECT_EQ(L"2026-09-30", PoolDateText(20260930));
  // Month and day are padded to two digits: 20270105 gives 01 and 05.
  EXPECT_EQ(L"2027-01-05", PoolDateText(20270105));
  EXPECT_EQ(L"当前持有私募分析(2026-06-30)", PoolPeriodLabel(L"2026-06-30"));

  // An empty field is left out together with its separator, and the others keep the order they
  // were given in.
  EXPECT_EQ(L"cgl=5&sshy=银", PoolFormPattern({{L"cgl", L"5"}, {L"nsmgs", L""}, {L"sshy", L"银"}}));
  EXPECT_EQ(L"", PoolFormPattern({{L"cgl", L""}, {L"nsmgs", L""}}));
}

TEST(PoolRecordsTest, AStockChangeReachesTheRowOfItsFundAndStockOnly) {
  PeRows records(4);
  // Fund 7 holds stocks 11 and 12; fund 8 holds stock 11 too.
  records[0].holderId = 7, records[0].stockId = 12;
  records[1].holderId = 8, records[1].stockId = 11;
  records[2].holderId = 7, records[2].stockId = 11;
  records[3].holderId = 9, records[3].stockId = 13;
  PendingFollowChanges pending;
  pending.Add({501, 7, 11});
  pending.Add({-1, 9, 13});
  pending.Add({600, 9, 0});  // the fund itself: the holders list's
  pending.Add({502, 5, 11});  // a fund without a row here
  const std::vector<FollowChange> all = pending.TakeAll();
  EXPECT_TRUE(pending.empty());
  ASSERT_EQ(4u, all.size());
  // Both ids must match. Row 0 has the fund of the first change and row 1 its stock, but only row
  // 2 has both. The change with stock 0 and the one for fund 5 find no row and are passed over, so
  // four changes give two.
  const std::vector<PoolRowChange> rows = PoolRowChanges(records, all);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(2u, rows[0].row);
  EXPECT_EQ(501, rows[0].attention_id);
  EXPECT_EQ(3u, rows[1].row);
  // The -1 of an unfollow is passed on as it is, so the row can go back to its follow button.
  EXPECT_EQ(-1, rows[1].attention_id);
}

}  // namespace
}  // namespace private_equity
