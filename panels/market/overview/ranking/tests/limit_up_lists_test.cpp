/*
 * Checks the limit-up lists kept in memory, the file names and paths behind them, the days offered
 * for choice and the filters applied before display. Lists are kept by kind and date, with date 0
 * standing for the live list, which is stored apart from the dated ones. The filters get the
 * security type and listing date through callbacks, so the tests supply their own facts and a
 * fixed day.
 */
#include "panels/market/overview/ranking/limit_up_lists.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/text/encoding.h"

namespace market_overview {
namespace limit_up_lists_test {
namespace {

// The name is converted to the narrow form that rows carry, because the name filter works on the
// stored item. The trade date is not set here.
CeilingStockItem Stock(const std::string& code, const std::wstring& name, short market = 1) {
  CeilingStockItem item;
  item.market = market;
  item.code = code;
  item.name = WideToAnsi(name);
  return item;
}

std::vector<std::string> Codes(const std::vector<CeilingStockItem>& rows) {
  std::vector<std::string> codes;
  for (const CeilingStockItem& r : rows) codes.push_back(r.code);
  return codes;
}

TEST(LimitUpPlacesTest, NamesAndPathsOfTheDatedAndLiveFiles) {
  EXPECT_EQ(L"up_lmt_moni_break_20240105.txt", LimitUpDatedFileName(2, 20240105));
  EXPECT_EQ(L"/KData/up_lmt_moni/up_lmt_moni_break_20240105.txt",
            LimitUpDatedRemotePath(LimitUpDatedFileName(2, 20240105)));
  EXPECT_EQ(L"up_lmt_moni_normal.txt", LimitUpLiveFileName(0));
  EXPECT_EQ(L"/DataFile/up_lmt_moni_continue.txt", LimitUpLiveRemotePath(LimitUpLiveFileName(1)));
  EXPECT_EQ(L"/home/u/.qrvl/work/ztjk/", LimitUpLocalFolder(L"/home/u/.qrvl/"));
}

TEST(LimitUpPlacesTest, ThePickerOffersTheTradingDaysFromTheFirstFileDayOn) {
  // The first day offered lies between these two tests: 20230309 is dropped here and below, while
  // 20230310 is kept.
  EXPECT_TRUE(LimitUpOfferedDays({20230306, 20230307, 20230308, 20230309}).empty());
  EXPECT_EQ((std::vector<int32_t>{20230310, 20240105}), LimitUpOfferedDays({20230309, 20230310, 20240105}));
  EXPECT_TRUE(LimitUpOfferedDays({}).empty());
}

TEST(LimitUpListsTest, ADateReadAgainReplacesItsRowsAndTheLiveListIsApart) {
  LimitUpLists lists;
  EXPECT_FALSE(lists.HoldsDate(0, 20240105));
  lists.Store(0, 20240105, {Stock("600000", L"a"), Stock("600001", L"b")});
  lists.Store(0, 20240104, {Stock("600009", L"c")});
  // The same two stocks in reverse order: the result must follow the new order and hold two rows,
  // not four.
  lists.Store(0, 20240105, {Stock("600001", L"b"), Stock("600000", L"a")});
  EXPECT_EQ((std::vector<std::string>{"600001", "600000"}), Codes(lists.Rows(0, false, 20240105)))
      << "a date read twice must show each stock once";
  EXPECT_EQ(std::vector<std::string>{"600009"}, Codes(lists.Rows(0, false, 20240104)));
  // Stock sets no trade date, so the date seen here must have been filled in by the lists.
  for (const CeilingStockItem& r : lists.Rows(0, false, 20240104)) EXPECT_EQ(20240104, r.tradeDate);
  EXPECT_TRUE(lists.HoldsDate(0, 20240104));
  EXPECT_FALSE(lists.HoldsDate(1, 20240104)) << "another kind's cache";

  lists.Store(0, 0, {Stock("000001", L"l", 0)});
  lists.Store(0, 0, {Stock("000002", L"m", 0)});
  // With the live flag set the date argument plays no part: the live rows come back although a
  // dated list exists for 20240105. The second live store replaced the first.
  EXPECT_EQ(std::vector<std::string>{"000002"}, Codes(lists.Rows(0, true, 20240105)));
  EXPECT_EQ(2u, lists.Rows(0, false, 20240105).size()) << "the live file touched the dated cache";
  EXPECT_FALSE(lists.HoldsDate(0, 0));
  // Kinds run from 0 to 2; storing under another one is ignored and reading it gives an empty
  // list.
  lists.Store(3, 20240105, {Stock("600000", L"a")});
  EXPECT_TRUE(lists.Rows(3, false, 20240105).empty());
}

TEST(LimitUpFiltersTest, EachFilterRemovesItsStocksAndOnlyThem) {
  // A fixed day keeps the listing ages below from changing with the clock.
  const int32_t today = 20240305;
  // 20230306 is 365 days before 20240305 (2024 is a leap year), 20230307 364.
  const std::map<std::string, std::pair<int, int32_t>> facts = {
      {"600000", {1, 20000101}}, {"688001", {4, 20190722}}, {"600002", {1, 20230307}},
      {"600003", {1, 20230306}}, {"600004", {1, 20240306}}, {"600005", {1, 0}},
  };
  // The names test the ST rule: "*ST" and "ST" at the start are removed, while "东方Star" stays. The
  // codes from 600002 on test listing age, including one listed tomorrow and one with no date.
  const std::vector<CeilingStockItem> rows = {
      Stock("600000", L"浦发银行"), Stock("600001", L"*ST海润"), Stock("600006", L"ST东航"),
      Stock("600007", L"东方Star"), Stock("688001", L"华兴源创"), Stock("600002", L"新股乙"),
      Stock("600003", L"次新丙"),    Stock("600004", L"明日股"),    Stock("600005", L"无日期"),
  };
  LimitUpStockFacts lookups;
  // A code without an entry gets type 1 here and an old listing date below, so only its name can
  // remove it. Both callbacks refer to the map above, which must outlive them.
  lookups.security_type = [&](short, const std::string& code) {
    auto it = facts.find(code);
    return it == facts.end() ? 1 : it->second.first;
  };
  lookups.listing_date = [&](short, const std::string& code) {
    auto it = facts.find(code);
    return it == facts.end() ? 20000101 : it->second.second;
  };
  // The three flags are, in order, ST names, STAR stocks and recent listings. With all set, 600001
  // and 600006 go by name, 688001 by type 4, 600002 at 364 days and 600004 because its age is -1
  // day. The four others remain in their original order.
  const struct Case {
    const char* name;
    LimitUpFilters filters;
    std::vector<std::string> kept;
  } cases[] = {
      {"none", {}, {"600000", "600001", "600006", "600007", "688001", "600002", "600003", "600004", "600005"}},
      {"ST and *ST names; a lower-case st stays", {true, false, false},
       {"600000", "600007", "688001", "600002", "600003", "600004", "600005"}},
      {"STAR type 4", {false, true, false},
       {"600000", "600001", "600006", "600007", "600002", "600003", "600004", "600005"}},
      {"listed 364 days or fewer ago; 365 stays; no date stays", {false, false, true},
       {"600000", "600001", "600006", "600007", "688001", "600003", "600005"}},
      {"all three", {true, true, true}, {"600000", "600007", "600003", "600005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.kept, Codes(FilterLimitUpRows(rows, c.filters, lookups, today)));
  }
}

}  // namespace
}  // namespace limit_up_lists_test
}  // namespace market_overview
