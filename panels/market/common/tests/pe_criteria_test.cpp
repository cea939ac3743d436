// The stock-pool row filters: stock types and names from the code table (wide text, not GBK
// bytes), block, code and name patterns, the "column=value" terms, and criteria narrowing a
// list together.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/pe_criteria.h"

namespace pe_criteria_test {
namespace {

using Row = data_web_signal::CirHolderPeriodStatsItem;

struct Security {
  int16_t market;
  const char* code;
  std::wstring name;
  int16_t type;
};

// Shares the code table knows; 600999 and 300999 it does not.
const Security kKnown[] = {
    {1, "688001", L"华兴源创", 4},  {0, "300001", L"特锐德", 10},  {1, "600000", L"浦发银行", 2},
    {0, "000004", L"ST国华", 7},    {0, "000005", L"丼T科技", 7},  {1, "600036", L"招商银行", 2},
};

class PeCriteriaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->ResetForTesting();
    for (int16_t market : {0, 1}) {
      std::vector<data_center::MarketCodeInfo> table;
      for (const Security& s : kKnown) {
        if (s.market != market) continue;
        data_center::MarketCodeInfo info;
        info.sCode = s.code;
        info.sName = WideToAnsi(s.name);
        info.shtType = s.type;
        info.cDecimals = 2;
        table.push_back(info);
      }
      store->UpdateMarketCodes(market, 1, "", table);
    }
  }
  void TearDown() override { data_center::CPTDBEngine::GetInstance()->ResetForTesting(); }

  static Row Stock(int16_t market, const char* code) {
    Row row;
    row.stockId = data_center::GetSecurityID(market, code);
    return row;
  }
  // A list of one visible item per row, tagged with the row's index.
  void Fill(const std::vector<Row>& rows) {
    rows_ = rows;
    list_ = std::make_unique<DuiLib::CListUI>();
    for (size_t i = 0; i < rows.size(); ++i) {
      auto* item = new DuiLib::CListContainerElementUI;
      item->SetTag(i);
      list_->Add(item);
    }
  }
  void ShowAll() {
    for (int i = 0; i < list_->GetCount(); ++i) list_->GetItemAt(i)->SetVisible(true);
  }
  // The tags of the visible items.
  std::vector<int> Visible() const {
    std::vector<int> tags;
    for (int i = 0; i < list_->GetCount(); ++i)
      if (list_->GetItemAt(i)->IsVisible()) tags.push_back(static_cast<int>(list_->GetItemAt(i)->GetTag()));
    return tags;
  }
  std::vector<int> Kept(const PeCriteria& criteria, const std::vector<Row>& rows) {
    Fill(rows);
    criteria.Filter(list_.get(), rows_);
    return Visible();
  }

  std::vector<Row> rows_;
  std::unique_ptr<DuiLib::CListUI> list_;
};

TEST_F(PeCriteriaTest, StockTypesHideKnownSecuritiesOnly) {
  const std::vector<Row> rows = {Stock(1, "688001"), Stock(0, "300001"), Stock(1, "600000"), Stock(0, "000004"),
                                 Stock(0, "000005"),  Stock(1, "600999"), Stock(0, "300999")};
  const struct {
    int mode;
    std::vector<int> kept;
  } cases[] = {
      {0, {1, 2, 3, 4, 5, 6}},  // STAR
      {1, {0, 2, 3, 4, 5, 6}},  // ChiNext
      // "ST": the GBK bytes of "丼T" hold "ST", the characters do not
      {2, {0, 1, 2, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    PeCriteriabyStockType criteria(c.mode);
    EXPECT_EQ(0, criteria.Kind());
    EXPECT_EQ(c.kept, Kept(criteria, rows));
  }
  ASSERT_NE(WideToAnsi(L"丼T科技").find("ST"), std::string::npos);  // the case means what it says
}

TEST_F(PeCriteriaTest, ColumnPatterns) {
  auto With = [](Row row, auto set) {
    set(row);
    return row;
  };
  const std::vector<Row> rows = {
      With(Stock(1, "600000"),
           [](Row& r) {
             r.blockName = L"银行";
             r.holdingQuantityChange = 49999;
             r.maxBullHolderName = L"高毅资产";
             r.increaseRatioToCirculating = 1.5;
           }),
      With(Stock(1, "600036"),
           [](Row& r) {
             r.blockName = L"银行业";
             r.holdingQuantityChange = 50000;
             r.maxBullHolderName = L"景林资产";
             r.increaseRatioToCirculating = 3;
           }),
      With(Stock(0, "300001"),
           [](Row& r) {
             r.blockName = L"电气";
             r.holdingQuantityChange = -65000;  // -6 toward zero, -7 floored
             r.bullHoldVolume = 90000;
             r.increaseRatioToCirculating = 2;
           }),
      Stock(0, "000999"),  // unknown to the code table
  };
  const struct {
    int mode;
    const wchar_t* pattern;
    std::vector<int> kept;
  } cases[] = {
      {0, L"银行", {0}},
      {1, L"600", {0, 1}},
      {1, L"36", {1}},
      {1, L"银行", {0, 1, 3}},
      {1, L"特锐", {2, 3}},
      {2, L"hold_num=5", {1}},
      {2, L"hold_num=-6", {0, 1, 2, 3}},
      {2, L"sm_name=资产&zc_rate=2", {1}},
      {2, L"&&zc_rate=2&", {1, 2}},
      {2, L"nsm_hole_amount=9", {2}},
      {2, L"zc_rate", {0, 1, 2, 3}},         // no "=": skipped
      {2, L"unknown=1&zc_rate2", {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + WideToAnsi(c.pattern));
    PeCriteriaByColumn criteria(c.mode, c.pattern);
    EXPECT_EQ(20, criteria.Kind());
    EXPECT_EQ(c.kept, Kept(criteria, rows));
  }
}

// Each form column judges its own field: one row per column with only that field high enough,
// so a column that reads another field keeps another row.
TEST_F(PeCriteriaTest, EachFormColumnReadsItsOwnField) {
  const struct {
    const wchar_t* pattern;
    void (*set)(Row&);
  } columns[] = {
      {L"sm_name=景林", [](Row& r) { r.maxBullHolderName = L"景林资产"; }},
      {L"sm_trapped_name=景林", [](Row& r) { r.trappedBullHolderName = L"景林资产"; }},
      {L"hold_num=5", [](Row& r) { r.holdingQuantityChange = 60000; }},
      {L"zc_rate=5", [](Row& r) { r.increaseRatioToCirculating = 6; }},
      {L"zc_nsm_count=5", [](Row& r) { r.holdChangeCount = 6; }},
      {L"zc_amount=5", [](Row& r) { r.increasedAmount = 60000; }},
      {L"bt_rate=5", [](Row& r) { r.trappedRatio = 6; }},
      {L"hold_cost=5", [](Row& r) { r.holdingCost = 6; }},
      {L"hold_count=5", [](Row& r) { r.holdVolume = 6; }},
      {L"nsm_hole_amount=5", [](Row& r) { r.bullHoldVolume = 60000; }},
  };
  std::vector<Row> rows;
  for (const auto& c : columns) {
    rows.push_back(Stock(1, "600000"));
    c.set(rows.back());
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(WideToAnsi(columns[i].pattern));
    EXPECT_EQ(std::vector<int>{static_cast<int>(i)}, Kept(PeCriteriaByColumn(2, columns[i].pattern), rows));
  }
}

TEST_F(PeCriteriaTest, CriteriaNarrowTogetherAndRemovingOneRestoresItsRows) {
  const std::vector<Row> rows = {Stock(1, "688001"), Stock(0, "300001"), Stock(1, "600000"),
                                 Stock(0, "000004"), Stock(1, "600036")};
  Fill(rows);
  auto* stray = new DuiLib::CListContainerElementUI;  // an item with no row behind it stays
  stray->SetTag(99);
  list_->Add(stray);
  PeCriteriabyStockType star(0);
  PeCriteriabyStockType st(2);
  PeCriteriaByColumn name(1, L"华");
  const std::vector<const PeCriteria*> all = {&star, &st, &name};
  for (const PeCriteria* c : all) c->Filter(list_.get(), rows_);
  EXPECT_EQ(std::vector<int>{99}, Visible());  // 688001 has 华 but is STAR; 000004 is ST
  name.SetPattern(L"银行");
  ShowAll();
  for (const PeCriteria* c : all) c->Filter(list_.get(), rows_);
  EXPECT_EQ((std::vector<int>{2, 4, 99}), Visible());
  // Dropping the name criterion brings back exactly the rows only it hid.
  ShowAll();
  star.Filter(list_.get(), rows_);
  st.Filter(list_.get(), rows_);
  EXPECT_EQ((std::vector<int>{1, 2, 4, 99}), Visible());
  // A hidden item stays hidden: no criterion shows one.
  list_->GetItemAt(2)->SetVisible(false);
  PeCriteriaByColumn(1, L"6").Filter(list_.get(), rows_);
  EXPECT_EQ((std::vector<int>{4, 99}), Visible());
}

}  // namespace
}  // namespace pe_criteria_test
