// The pool pages' stock rows built from their own item layouts: each row judged by its own
// record when an earlier item failed to build, the industries of the built rows, and the cells
// of each pool's columns with their colours and follow buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/pe_criteria.h"
#include "panels/market/common/row_cells.h"
#include "panels/market/private_equity/pool/pool_kinds.h"
#include "panels/market/private_equity/pool/pool_rows.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/list_controls_ui.h"

namespace private_equity {
namespace {

using Record = data_web_signal::CirHolderPeriodStatsItem;
using Item = data_web_signal::CirHolderRobberyItem;

// The fixture fills the shared engine with four stocks on market 1, the market Stat() also uses
// when it makes an id. A record carries a stock id but no stock name, so the name a row shows can
// come from this table alone.
class PoolRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCommonControls();
    DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::Utf8ToWide(QRVL_SOURCE_DIR "/res/skin").c_str());
    auto* store = data_center::CPTDBEngine::GetInstance();
    // The engine is one instance for the whole process, so it is emptied here and again in
    // TearDown(); otherwise codes left by one test could answer lookups in the next.
    store->ResetForTesting();
    std::vector<data_center::MarketCodeInfo> table;
    for (const auto& [code, name] : {std::pair<const char*, const wchar_t*>{"600000", L"浦发银行"},
                                     {"600036", L"招商银行"}, {"600519", L"贵州茅台"}, {"601398", L"工商银行"}}) {
      data_center::MarketCodeInfo info;
      info.sCode = code;
      info.sName = WideToAnsi(name);
      info.shtType = 2;
      info.cDecimals = 2;
      table.push_back(info);
    }
    store->UpdateMarketCodes(1, 1, "", table);
    list_ = std::make_unique<DuiLib::CListUI>();
  }
  void TearDown() override {
    list_.reset();
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
  }

  // Rows from |kind|'s own layout; the |failing|-th (0-based) does not build.
  PoolRowMaker Maker(PoolKind kind, int failing = -1) {
    const std::wstring layout = std::wstring(kPoolLayoutDir) + PoolNamesOf(kind).row_layout;
    // made_ counts calls, not built rows, and the failing call counts too: with failing = 1 the
    // first call builds, the second returns null and the third builds again. The counter lives in
    // the fixture, so a test sets made_ to 0 before it uses a new maker. The default of -1 never
    // matches, as the count starts at 0.
    return [this, layout, failing]() -> CListContainerElementExUI* {
      if (made_++ == failing) return nullptr;
      DuiLib::CDialogBuilder builder;
      return dynamic_cast<CListContainerElementExUI*>(builder.Create(layout.c_str(), nullptr, nullptr, nullptr, nullptr));
    };
  }
  static Record Stat(const char* code, const wchar_t* block, int32_t holder) {
    Record r;
    r.stockId = data_center::GetSecurityID(1, code);
    r.blockName = block;
    r.holderId = holder;
    return r;
  }
  CListContainerElementExUI* Row(int i) const { return dynamic_cast<CListContainerElementExUI*>(list_->GetItemAt(i)); }
  std::wstring Text(int i, const wchar_t* cell) const {
    DuiLib::CLabelUI* label = market_common::RowCells(Row(i)).Label(cell);
    return label ? std::wstring(label->GetText().GetData()) : L"<none>";
  }
  // A missing label gives 0, which cannot pass for an expected colour: the cases that compare
  // colours all expect a nonzero one.
  DWORD Colour(int i, const wchar_t* cell) const {
    DuiLib::CLabelUI* label = market_common::RowCells(Row(i)).Label(cell);
    return label ? label->GetTextColor() : 0;
  }
  std::unique_ptr<DuiLib::CListUI> list_;
  int made_ = 0;
};

TEST_F(PoolRowsTest, AfterAnItemThatFailsEveryRowKeepsItsOwnRecord) {
  const std::vector<Record> records{Stat("600000", L"银行", 1), Stat("600519", L"食品饮料", 2),
                                    Stat("600036", L"食品饮料", 3), Stat("601398", L"银行", 4)};
  for (PoolKind kind : {PoolKind::kBuilding, PoolKind::kLocked, PoolKind::kBidding}) {
    SCOPED_TRACE(static_cast<int>(kind));
    list_->RemoveAll();
    made_ = 0;
    PoolRowsBuilt built;
    if (kind == PoolKind::kBidding) {
      std::vector<Item> items;
      for (const Record& r : records) {
        Item item;
        item.stockId = r.stockId;
        item.blockName = r.blockName;
        item.holderId = r.holderId;
        items.push_back(item);
      }
      built = AppendBiddingRows(list_.get(), Maker(kind, 1), items);
    } else {
      built = AppendPoolRows(list_.get(), kind, Maker(kind, 1), records);
    }
    // All four records are kept, including the one whose row failed, so that a row can point at
    // its record by index. Just three rows reach the list.
    ASSERT_EQ(4u, built.records.size());
    EXPECT_EQ(records[1].stockId, built.records[1].stockId);
    ASSERT_EQ(3, list_->GetCount());
    EXPECT_EQ((std::vector<std::wstring>{L"银行", L"食品饮料"}), built.industries);  // by code point
    // The last row is third in the list but belongs to record 3. Its number counts built rows,
    // without a gap, while its name and stock id must come from the record.
    EXPECT_EQ(L"3", Text(2, L"index"));
    EXPECT_EQ(L"工商银行", Text(2, L"name"));
    EXPECT_EQ(std::to_wstring(records[3].stockId), std::wstring(Row(2)->GetUserData().GetData()));
    // The industry criterion keeps the one built 食品饮料 row: a row tagged by its place among
    // the built rows would be judged by the record before its own.
    PeCriteriaByColumn industry(0, L"食品饮料");
    // Rows 0, 1 and 2 belong to records 0, 2 and 3. Judged by list position, row 2 would be read
    // as record 2, which is 食品饮料, and 工商银行 would wrongly stay visible beside 招商银行.
    industry.Filter(list_.get(), built.records);
    std::vector<std::wstring> kept;
    for (int i = 0; i < list_->GetCount(); ++i)
      if (list_->GetItemAt(i)->IsVisible()) kept.push_back(Text(i, L"name"));
    EXPECT_EQ(std::vector<std::wstring>{L"招商银行"}, kept);
  }
}

TEST_F(PoolRowsTest, EachPoolShowsItsColumns) {
  Record r = Stat("600519", L"食品饮料", 80010002);
  r.holdChangeCount = 3;
  r.holdingQuantityChange = -250000;
  // The ratios are percentages already: 1.256 is rounded to 1.26%, not multiplied by 100. The
  // signs are mixed on purpose, as the expected colours differ for a gain, a loss and the exact
  // zero of declareProfitRatio.
  r.increaseRatioToCirculating = 1.256;
  r.floatProfitRatio = -4.5;
  r.maxBullHolderName = L"高毅资产";
  r.trappedBullHolderName = L"景林资产";
  r.holderType = 2;
  r.trappedRatio = 12.5;
  r.declareProfitRatio = 0;
  r.declareRangeProfitRatio = 3.25;
  r.declareDateInt = 20261028;
  r.declareDate = L"2026-10-28";
  // With -1 the stock counts as not followed, which is why the follow button is expected to be
  // visible and the unfollow button hidden.
  r.attentionId = -1;
  const struct {
    PoolKind kind;
    const wchar_t* cell;
    const wchar_t* text;
    DWORD colour;  // 0: the layout's
  } cases[] = {
      {PoolKind::kBuilding, L"zczltpb", L"1.26%", 0xFFEA2827},
      {PoolKind::kBuilding, L"float_yk", L"-4.50%", 0xFF0FBA0F},
      {PoolKind::kBuilding, L"zxplsj", L"2026-10-28", 0xFFE6E6E6},
      {PoolKind::kBuilding, L"zdnsmname", L"高毅资产", 0},
      {PoolKind::kBuilding, L"sshy", L"食品饮料", 0},
      {PoolKind::kLocked, L"zdbtnsmmc", L"景林资产", 0},
      {PoolKind::kLocked, L"btbl", L"12.50%", 0xFF31ED24},
      {PoolKind::kLocked, L"plryk", L"0.00%", 0xFFBCBFC4},
      {PoolKind::kLocked, L"plhqjzf", L"3.25%", 0xFFEA2827},
      {PoolKind::kLocked, L"plrq", L"2026-10-28", 0xFFE6E6E6},
      {PoolKind::kBuilding, L"code", L"600519", 0xFFF4F636},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DuiLib::WideToUtf8(c.cell));
    list_->RemoveAll();
    made_ = 0;
    AppendPoolRows(list_.get(), c.kind, Maker(c.kind), {r});
    ASSERT_EQ(1, list_->GetCount());
    EXPECT_EQ(c.text, Text(0, c.cell));
    // Cases with colour 0 check the text alone, because their colour is whatever the layout gives.
    if (c.colour) {
      EXPECT_EQ(c.colour, Colour(0, c.cell));
    }
  }
  // The fund link carries the holder type; the follow button the holder and the stock.
  list_->RemoveAll();
  made_ = 0;
  AppendPoolRows(list_.get(), PoolKind::kLocked, Maker(PoolKind::kLocked), {r});
  const market_common::RowCells locked(Row(0));
  EXPECT_EQ(2u, locked.Find(L"zdbtnsmmc")->GetTag());
  DuiLib::CControlUI* follow = locked.Find(L"btn_listitem_add_attention");
  DuiLib::CControlUI* unfollow = locked.Find(L"btn_listitem_del_attention");
  ASSERT_TRUE(follow && unfollow);
  EXPECT_TRUE(follow->IsVisible());
  EXPECT_FALSE(unfollow->IsVisible());
  // The button has to identify both sides of a follow by itself: the holder id travels in its tag
  // and the stock id, as decimal text, in its user data.
  EXPECT_EQ(80010002u, follow->GetTag());
  EXPECT_EQ(std::to_wstring(r.stockId), std::wstring(follow->GetUserData().GetData()));
}

TEST_F(PoolRowsTest, TheIndustryComboStartsWithAllAndIsRefilledWhole) {
  DuiLib::CComboUI combo;
  FillIndustryCombo(&combo, {L"电子", L"医药"});
  FillIndustryCombo(&combo, {L"银行", L"食品饮料"});
  // The second fill must replace the first: 全部 plus two industries makes 3 items, where appending
  // would leave the old industries in the combo as well.
  ASSERT_EQ(3, combo.GetCount());
  const wchar_t* expected[] = {L"全部", L"银行", L"食品饮料"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i], std::wstring(combo.GetItemAt(i)->GetText().GetData()));
    EXPECT_EQ(35, combo.GetItemAt(i)->GetFixedHeight());
  }
  EXPECT_EQ(0, combo.GetCurSel());
}

}  // namespace
}  // namespace private_equity
