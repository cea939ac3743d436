// The compound-filter criteria that look stocks up in the market data store (code table, block
// files, the watch list) and the compound sort, over the seeded market: which rows pass and in
// which order, with stocks the tables lack and values that are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/row_cells.h"
#include "panels/market/longhubang/compound/compound_rows.h"
#include "panels/market/longhubang/compound/zxsb_compound_sort.h"
#include "panels/market/longhubang/compound/zxsb_criteria.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/tests/grid_fakes.h"

namespace longhubang {
namespace {

using data_web_signal::LhbOnListStock;
using Security = qrvl_testing::market::Security;
using qrvl_testing::market::Board;

// Codes in row order, so comparing two lists checks the order of the rows as well as which ones
// were kept.
std::vector<std::string> KeptCodes(const ZxsbRows& rows) {
  std::vector<std::string> codes;
  for (const LhbOnListStock& r : rows) codes.push_back(r.code);
  return codes;
}

// Copies only the market and the code, the pair by which the criteria look a stock up. Money and
// quote fields keep their defaults until a test sets them.
LhbOnListStock RowOf(const Security& s) {
  LhbOnListStock r;
  r.market = s.market;
  r.code = s.CodeText();
  return r;
}

// A code the code table lacks.
LhbOnListStock Unknown() {
  LhbOnListStock r;
  r.market = 0;
  r.code = "009999";
  return r;
}

// Runs each test over the seeded market, with helpers to pick stocks from the model and to find
// the store's own code for one of the model's blocks.
class ZxsbStoreCriteriaTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  // Returns the stock of the board that comes after skip earlier matches, leaving out suspended
  // ones, or nullptr when there are too few. Callers assert the pointer before using it.
  const Security* First(Board board, int skip = 0) const {
    // The order of the conditions matters: skip goes down only for a stock that is on the board
    // and trading. With skip 1 the first match lowers it to 0 and the second match is returned.
    for (const Security& s : Model()->securities())
      if (s.board == board && !s.suspended && skip-- == 0) return &s;
    return nullptr;
  }
  // The store's code of the block of the model's |index| that lists |s|; empty when none.
  static std::string BlockCode(const Security& s, int index) {
    // The model names its blocks in UTF-8 while the store's names are compared in the ANSI code
    // page, so the name is converted first. An index in the model is no store code, hence the
    // match by name.
    const std::string name = WideToAnsi(Utf8ToWide(Model()->blocks()[static_cast<size_t>(index)].name));
    std::vector<data_center::BlockInfo> blocks;
    data_center::CPTDBEngine::GetInstance()->Blocks().GetBlocksByCode(static_cast<int16_t>(s.market), s.CodeText(), blocks);
    for (const data_center::BlockInfo& b : blocks)
      if (b.name == name) return b.code;
    return {};
  }
};

// Each board removal drops its own board's stocks, as the code table types them (STAR 4, ChiNext
// 10), and every stock the table lacks; the other boards stay in reply order.
TEST_F(ZxsbStoreCriteriaTest, BoardRemovalsDropTheirBoardAndStocksTheCodeTableLacks) {
  const Security* star = First(Board::kStar);
  const Security* star2 = First(Board::kStar, 1);
  const Security* chinext = First(Board::kChiNext);
  const Security* shanghai = First(Board::kShanghaiMain);
  const Security* shenzhen = First(Board::kShenzhenMain);
  ASSERT_TRUE(star && star2 && chinext && shanghai && shenzhen);
  // The two STAR stocks stand apart, with the unknown code between them and other boards around. A
  // removal that stopped at the first hit or changed the order of the rest would show.
  const ZxsbRows rows = {RowOf(*star), Unknown(), RowOf(*chinext), RowOf(*shanghai), RowOf(*star2), RowOf(*shenzhen)};
  LhbZxsbCriteriaRemoveKCB no_star;
  LhbZxsbCriteriaRemoveCYB no_chinext;
  const struct {
    const char* what;
    LhbZxsbCriteria* criterion;
    std::vector<std::string> kept;
  } cases[] = {
      {"without the STAR board", &no_star,
       {chinext->CodeText(), shanghai->CodeText(), shenzhen->CodeText()}},
      {"without ChiNext", &no_chinext,
       {star->CodeText(), shanghai->CodeText(), star2->CodeText(), shenzhen->CodeText()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, because Filter may move rows out of the vector it is given.
    ZxsbRows input = rows;
    EXPECT_EQ(c.kept, KeptCodes(c.criterion->Filter(input)));
    ZxsbRows empty;
    EXPECT_TRUE(c.criterion->Filter(empty).empty());
  }
}

TEST_F(ZxsbStoreCriteriaTest, BlocksPassAStockInAnyListedBlock) {
  const Security* a = First(Board::kShanghaiMain);
  const Security* b = First(Board::kShenzhenMain);
  ASSERT_TRUE(a && b && a->sw_level2 >= 0 && b->sw_level2 >= 0);
  // The two stocks must sit in different sub-sectors. If they shared one, the first case would
  // keep both and could not tell a match from a miss.
  ASSERT_NE(a->sw_level2, b->sw_level2);
  const ZxsbRows rows = {RowOf(*a), Unknown(), RowOf(*b)};
  const std::string a_block = BlockCode(*a, a->sw_level2), b_block = BlockCode(*b, b->sw_level2);
  // BlockCode gives an empty string when no block matches, so the test stops here rather than
  // filter by a code that names no block.
  ASSERT_FALSE(a_block.empty() || b_block.empty());
  const struct {
    const char* what;
    std::vector<std::string> blocks;
    std::vector<std::string> kept;
  } cases[] = {
      {"one stock's sub-sector", {a_block}, {a->CodeText()}},
      {"either sub-sector, the first hit deciding", {b_block, a_block},
       {a->CodeText(), b->CodeText()}},
      {"a block no stock is in", {"no-such-block"}, {}},
      {"no block listed passes nothing", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LhbZxsbCriteriaBlock criterion;
    // The list in the second case names b's block first, yet a still comes first in the result:
    // the order of the rows decides, not the order of the blocks.
    criterion.SetBlocks(c.blocks);
    ZxsbRows input = rows;
    EXPECT_EQ(c.kept, KeptCodes(criterion.Filter(input)));
    ZxsbRows empty;
    EXPECT_TRUE(criterion.Filter(empty).empty());
  }
}

// The criteria and sort values read the store once a pass; each must keep exactly the rows (and
// give exactly the values) that a lookup per row gives, over the whole seeded market shuffled
// with the rows the store lacks: unknown codes, markets without blocks, an empty code.
TEST_F(ZxsbStoreCriteriaTest, OnePassReadsMatchALookupPerRow) {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  ZxsbRows rows;
  for (const Security& s : Model()->securities()) rows.push_back(RowOf(s));
  ASSERT_GT(rows.size(), 20u);
  // Market 3 is paired with a code that belongs to another market, so a pass that looked stocks up
  // by code alone would find this row when a lookup by market and code does not treat it as the
  // same stock.
  LhbOnListStock other_market = rows.front();
  other_market.market = 3;
  LhbOnListStock no_code;
  no_code.market = 1;
  rows.insert(rows.end(), {Unknown(), other_market, no_code});
  // The fixed seed gives the same numbers on each run, so a failure can be repeated. Shuffling
  // mixes the markets and puts the rows the store lacks among the others.
  std::mt19937 random(183);
  std::shuffle(rows.begin(), rows.end(), random);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Purchases are 0 to 4 and sales 0 to 2 times 100000, so the rows include equal values and
    // sales of 0, where the ratio of column 2 is missing.
    rows[i].buyAllMoney = static_cast<double>(random() % 5) * 1e5;
    rows[i].sellAllMoney = static_cast<double>(random() % 3) * 1e5;
  }
  // Some stocks quoted, the others not.
  for (size_t i = 0; i < rows.size(); i += 3) {
    // A quote for every third row. The rows between are left alone, so quoted and unquoted stocks
    // alternate within one pass.
    data_center::structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = static_cast<int16_t>(rows[i].market);
    item.sCode = rows[i].code;
    // Prices run from 9 to 10.8 against a previous close of 10, so changes fall on both sides of
    // zero. Row 3 gets 9.9 and row 6 gets 10.8.
    item.price.dNowPrice = item.price.dHigh = item.price.dLow = 9 + static_cast<double>(i % 7) * 0.3;
    item.price.dPreClose = item.price.dOpen = 10;
    item.price.lVolume = 1000;
    item.price.dAmount = 1e6;
    item.depth.dTurnoverRate = static_cast<double>(i % 11) * 0.4;
    std::vector<data_center::structs::HStockHq> merged;
    store->UpdateStockHq({item}, {"stockHq", 0, 15, 0}, merged);
  }

  // The blocks of a few stocks, one listed twice, and one no stock is in.
  std::vector<std::string> blocks = {"no-such-block"};
  for (size_t i = 0; i < 4; ++i) {
    std::vector<data_center::BlockInfo> of_stock;
    store->Blocks().GetBlocksByCode(static_cast<int16_t>(rows[i].market), rows[i].code, of_stock);
    // Takes every other block of the stock, so some of the blocks it belongs to are listed and
    // some are not.
    for (size_t b = 0; b < of_stock.size(); b += 2) blocks.push_back(of_stock[b].code);
  }
  // Entry 0 is the made-up block, so more than three entries means that real ones follow and that
  // blocks[1] exists for the repeat below.
  ASSERT_GT(blocks.size(), 3u);
  // Lists the first real block a second time. A stock in it must still be kept once, not once for
  // each mention.
  blocks.push_back(blocks[1]);

  // The watch list is a global pointer, so the one in place is kept and put back after the
  // criteria have run.
  IGridWatchList* before = GetGridWatchList();
  grid_ui_test::FakeWatchList watch;
  // Watches every fourth row, whatever it is, so rows that the store lacks may be watched too.
  for (size_t i = 0; i < rows.size(); i += 4) watch.held.insert({static_cast<short>(rows[i].market), Utf8ToWide(rows[i].code)});
  // This code is watched but absent from the code table, so a criterion that asked the watch list
  // alone would keep one row too many.
  watch.held.insert({0, L"009999"});
  SetGridWatchList(&watch);

  // The reference lookup, one store call per row. The type is written even when nothing is found,
  // so callers test the returned flag before they read it.
  const auto in_code_table = [store](const LhbOnListStock& r, int16_t* type) {
    data_center::MarketCodeInfo info;
    const bool found = store->GetMarketCodeInfo(static_cast<int16_t>(r.market), r.code, info);
    *type = info.shtType;
    return found;
  };
  LhbZxsbCriteriaRemoveKCB no_star;
  LhbZxsbCriteriaRemoveCYB no_chinext;
  LhbZxsbCriteriaBlock in_blocks;
  in_blocks.SetBlocks(blocks);
  LhbZxsbCriteriaZxg watched;
  const struct {
    const char* what;
    LhbZxsbCriteria* criterion;
    // Decides for a single row, with its own lookup, whether the criterion should keep it. The
    // expected list is built from these answers.
    std::function<bool(const LhbOnListStock&)> passes;
  } cases[] = {
      {"without the STAR board", &no_star,
       [&](const LhbOnListStock& r) {
         int16_t type = 0;
         return in_code_table(r, &type) && type != LhbZxsbCriteriaRemoveKCB::kStarMarketType;
       }},
      {"without ChiNext", &no_chinext,
       [&](const LhbOnListStock& r) {
         int16_t type = 0;
         return in_code_table(r, &type) && type != LhbZxsbCriteriaRemoveCYB::kChiNextType;
       }},
      {"in a listed block", &in_blocks,
       [&](const LhbOnListStock& r) {
         std::vector<data_center::BlockInfo> of_stock;
         store->Blocks().GetBlocksByCode(static_cast<int16_t>(r.market), r.code, of_stock);
         // Any one shared block is enough. The repeated entry in blocks changes nothing here,
         // since the search stops at its first hit.
         for (const data_center::BlockInfo& b : of_stock)
           if (std::find(blocks.begin(), blocks.end(), b.code) != blocks.end()) return true;
         return false;
       }},
      {"in the watch list and the code table", &watched,
       [&](const LhbOnListStock& r) {
         int16_t type = 0;
         return in_code_table(r, &type) && watch.IsInZxg(static_cast<short>(r.market), Utf8ToWide(r.code), -1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> expected;
    for (const LhbOnListStock& r : rows)
      if (c.passes(r)) expected.push_back(r.code);
    // The expected rows must be some but not all. Otherwise a criterion that drops everything, or
    // one that passes everything, could still match.
    ASSERT_FALSE(expected.empty());
    ASSERT_LT(expected.size(), rows.size());
    ZxsbRows input = rows;
    EXPECT_EQ(expected, KeptCodes(c.criterion->Filter(input)));
  }
  // The fake list is local to this test, so the earlier pointer goes back before the fake is
  // destroyed. The sort values below do not need it.
  SetGridWatchList(before);

  // Columns 0 to 4 are the ones with a rule of their own. Column 5 has none and must read as
  // missing by both routes.
  for (int32_t column = 0; column <= 5; ++column) {
    SCOPED_TRACE(column);
    const std::vector<double> values = SortRuleValues(column, rows);
    ASSERT_EQ(rows.size(), values.size());
    // Compared exactly, with no tolerance: both routes read the same stored numbers or do the same
    // arithmetic. A missing value must also come back as the same marker.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(SortRuleValue(column, rows[i]), values[i]) << rows[i].code;
  }
}

TEST_F(ZxsbStoreCriteriaTest, TheWatchListCriterionKeepsWatchedStocks) {
  const Security* a = First(Board::kShanghaiMain);
  const Security* b = First(Board::kShenzhenMain);
  ASSERT_TRUE(a && b);
  IGridWatchList* before = GetGridWatchList();
  grid_ui_test::FakeWatchList watch;
  // Only b is both watched and in the code table. Stock a fails the first condition and the
  // unknown code fails the second, so each is dropped for a different reason.
  watch.held.insert({static_cast<short>(b->market), Utf8ToWide(b->CodeText())});
  watch.held.insert({0, L"009999"});  // watched, but not in the code table
  SetGridWatchList(&watch);
  ZxsbRows rows = {RowOf(*a), Unknown(), RowOf(*b)};
  LhbZxsbCriteriaZxg criterion;
  EXPECT_EQ(std::vector<std::string>{b->CodeText()}, KeptCodes(criterion.Filter(rows)));
  ZxsbRows empty;
  EXPECT_TRUE(criterion.Filter(empty).empty());

  // The rows tell a watched stock by its colour and mark.
  for (const Security* s : {a, b}) {
    DuiLib::CDialogBuilder builder;
    // The builder hands back a raw control, and the unique_ptr deletes it at the end of each
    // round, so the labels in cells must not be used after that.
    std::unique_ptr<CListContainerElementExUI> row(
        AsListRowEx(builder.Create(kStockRowLayout, nullptr, nullptr, nullptr, nullptr)));
    ASSERT_TRUE(row);
    const LhbOnListStock record = RowOf(*s);
    // The row is filled while the fake watch list is still installed, because the mark, the
    // colours and the stored value checked below follow from it.
    FillRow(row.get(), static_cast<int16_t>(s->market), record, 0, false, record.code, DateRelation::kLater);
    const market_common::RowCells cells(row.get());
    const bool watched = s == b;
    EXPECT_EQ(watched ? L"√" : L"---", cells.Label(L"zx")->GetText().str());
    EXPECT_EQ(watched ? 0xFF02E2F4u : 0xFFF4F636u, cells.Label(L"code")->GetTextColor());
    EXPECT_EQ(watched ? 0xFF02E2F4u : 0xFFF4F636u, cells.Label(L"name")->GetTextColor());
    // The watched state is also stored on the row as a value, 1 or 0, apart from the text of its
    // label. The pointer is asserted before it is read.
    const VARIANT* kept = row->GetItemValue(column::kWatched);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(watched ? 1 : 0, kept->lVal);
  }
  // Put back only after both rows have been filled, since the second half of the test depends on
  // the fake list as well.
  SetGridWatchList(before);
}

// Rows whose seats bought |buy| and sold |sell|: the ratio column 2 and the net column 4.
ZxsbRows Seats(const std::vector<std::pair<double, double>>& money) {
  ZxsbRows rows;
  for (size_t i = 0; i < money.size(); ++i) {
    LhbOnListStock r;
    // Codes are single letters by position, so the first pair is a and the second b, as in the
    // list of ratios and nets kept with the sort cases.
    r.code = std::string(1, static_cast<char>('a' + i));
    r.buyAllMoney = money[i].first;
    r.sellAllMoney = money[i].second;
    rows.push_back(r);
  }
  return rows;
}

TEST_F(ZxsbStoreCriteriaTest, TheCompoundSortCascadesItsRules) {
  // Ratios: a 2, b none, c 0.5, d none, e 4, f 1.2; nets: a 10, b 7, c -5, d 0, e 30, f 2.
  const ZxsbRows six = Seats({{20, 10}, {7, 0}, {5, 10}, {0, 0}, {40, 10}, {12, 10}});
  ZxsbRows ten;
  for (int i = 0; i < 10; ++i) {
    LhbOnListStock r;
    r.code = std::to_string(i);
    // Nets rise with the index, so the largest is row 9 and the smallest are rows 0, 1 and 2. Ten
    // rows make the percentages easy to follow: 15 percent is 1.5, cut to 1.
    r.buyAllMoney = 100 + i;
    ten.push_back(r);
  }
  const struct {
    const char* what;
    const ZxsbRows* rows;
    // Each rule is column, kind, count. Kinds 0 and 1 take a number of rows, largest or smallest
    // first; kinds 2 and 3 do the same with a percentage. For {4, 0, 4} then {2, 1, 2}, the first
    // keeps e, a, b, f by net, and the second ranks those by ratio, f 1.2, a 2, e 4, b none, and
    // keeps f and a.
    std::vector<ZxsbSortRule> rules;
    std::vector<std::string> kept;
  } cases[] = {
      {"largest ratios first, no sales after every ratio", &six, {{2, 0, 3}}, {"e", "a", "f"}},
      {"a count past the ratios takes the missing ones last", &six, {{2, 0, 5}}, {"e", "a", "f", "c", "b"}},
      {"smallest ratios first: still no sales last", &six, {{2, 1, 6}}, {"c", "f", "a", "e", "b", "d"}},
      {"a count above the size keeps all, sorted", &six, {{4, 0, 99}}, {"e", "a", "b", "f", "d", "c"}},
      {"15 percent of 10 rows is 1", &ten, {{4, 2, 15}}, {"9"}},
      {"5 percent of 10 rows is none", &ten, {{4, 2, 5}}, {}},
      {"smallest percent", &ten, {{4, 3, 30}}, {"0", "1", "2"}},
      {"a second rule of count 0 returns the first's", &six, {{4, 0, 2}, {2, 1, 0}}, {"e", "a"}},
      {"a first rule of count 0 returns nothing", &six, {{4, 0, 0}, {2, 0, 3}}, {}},
      {"the second rule ranks what the first kept", &six, {{4, 0, 4}, {2, 1, 2}}, {"f", "a"}},
      {"no rules", &six, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LhbZxsbCriteriaCompoundFilter sort;
    sort.SetRules(c.rules);
    // The sort moves rows out of its input, so it gets a copy. Several cases share the same six
    // rows and would otherwise find them emptied.
    ZxsbRows input = *c.rows;
    const std::vector<std::string> kept = KeptCodes(sort.Filter(input));
    EXPECT_EQ(c.kept, kept);
    ZxsbRows empty;
    EXPECT_TRUE(sort.Filter(empty).empty());
  }
}

TEST_F(ZxsbStoreCriteriaTest, QuoteColumnsRankStocksWithoutAQuoteLast) {
  const Security* quoted = First(Board::kShanghaiMain);
  const Security* falling = First(Board::kShanghaiMain, 1);
  const Security* never = First(Board::kShenzhenMain);
  ASSERT_TRUE(quoted && falling && never);
  // Writes a quote whose previous close is 10, so a last price of 11 is a rise of 10 percent and 9
  // a fall of 10 percent.
  const auto write = [](const Security& s, double last) {
    data_center::structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = static_cast<int16_t>(s.market);
    item.sCode = s.CodeText();
    item.price.dNowPrice = item.price.dHigh = item.price.dLow = last;
    item.price.dPreClose = item.price.dOpen = 10;
    item.price.lVolume = 1000;
    item.price.dAmount = 1e6;
    // Turnover follows the price, 1.1 for 11 and 0.9 for 9, so columns 0 and 1 rank the two quoted
    // stocks the same way.
    item.depth.dTurnoverRate = last / 10;
    std::vector<data_center::structs::HStockHq> merged;
    data_center::CPTDBEngine::GetInstance()->UpdateStockHq({item}, {"stockHq", 0, 15, 0}, merged);
  };
  write(*quoted, 11);
  write(*falling, 9);
  // Both directions are tried because a missing value treated as an ordinary number would come
  // last in one of them and first in the other.
  for (const int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    LhbZxsbCriteriaCompoundFilter sort;
    // Each count equals the number of rows, so nothing is cut. The second rule sorts all three
    // again, and the stock without a quote has to come last there too.
    sort.SetRules({{0, kind, 3}, {1, kind, 3}});
    // The input starts with the unquoted stock, so neither expected order can come from a sort
    // that leaves the rows where they were.
    ZxsbRows input = {RowOf(*never), RowOf(*falling), RowOf(*quoted)};
    const std::vector<std::string> expected =
        kind == 0 ? std::vector<std::string>{quoted->CodeText(), falling->CodeText(), never->CodeText()}
                  : std::vector<std::string>{falling->CodeText(), quoted->CodeText(), never->CodeText()};
    EXPECT_EQ(expected, KeptCodes(sort.Filter(input)));
  }
}

}  // namespace
}  // namespace longhubang
