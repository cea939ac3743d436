// The statistics records and the star chart text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/record_file_parsers.h"
#include "data_center/blocks/tests/block_folder.h"
#include "data_center/tests/log_lines.h"

namespace data_center {
namespace {

using data_center_testing::BlockFolder;
using data_center_testing::Record24;

// Keeps record order and duplicates, so the comparisons below check the order in the store as well
// as its content.
std::vector<int32_t> Keys(const std::vector<UdeRecord>& records) {
  std::vector<int32_t> out;
  for (const UdeRecord& r : records) out.push_back(r.key);
  return out;
}

// The last of the six integers is the kind, and file and kind together pick the list: kinds 1 and
// 3 of the first file fill lists 0 and 1, kinds 8 and 7 of the second fill lists 2 and 3. A kind
// that belongs to the other file is dropped, as keys 13 and 23 show.
TEST(UdeRecordTest, RecordsAreSplitByKindAndCarriedWhole) {
  BlockFolder folder;
  // The four bytes of "tail" are less than a 24-byte record and must not produce an entry after
  // key 14.
  folder.WriteCache("ude_day_900888002.dat", Record24({11, 7, 8, 9, 10, 1}) +
                                                 Record24({12, 0, 0, 0, 0, 3}) +
                                                 Record24({13, 0, 0, 0, 0, 8}) +  // wrong file
                                                 Record24({14, 0, 0, 0, 0, 1}) + "tail");
  folder.WriteCache("ude_day_900888003.dat", Record24({21, 0, 0, 0, 0, 8}) +
                                                 Record24({22, 0, 0, 0, 0, 7}) +
                                                 Record24({23, 0, 0, 0, 0, 1}));
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();

  EXPECT_EQ((std::vector<int32_t>{11, 14}), Keys(store.ude_day_list(0)));
  EXPECT_EQ((std::vector<int32_t>{12}), Keys(store.ude_day_list(1)));
  EXPECT_EQ((std::vector<int32_t>{21}), Keys(store.ude_day_list(2)));
  EXPECT_EQ((std::vector<int32_t>{22}), Keys(store.ude_day_list(3)));
  const UdeRecord& first = store.ude_day_list(0)[0];
  // The body is addressed by byte while the file holds 32-bit integers, so the second value starts
  // at offset 4 and the fourth at 12. The small values sit in the low byte, which comes first in
  // little-endian order.
  EXPECT_EQ(7, first.body[0]);
  EXPECT_EQ(8, first.body[4]);
  EXPECT_EQ(10, first.body[12]);
}

// Unlike the day lists, the percent files are not filtered by kind: kinds 0 to 3 are kept here and
// the records are grouped by key alone.
TEST(UdeRecordTest, PercentFilesFillTheirOwnIndexByKey) {
  BlockFolder folder;
  folder.WriteCache("ude_percent_day_900888201.dat",
                    Record24({5, 0, 0, 0, 0, 1}) + Record24({3, 0, 0, 0, 0, 2}) +
                        Record24({5, 0, 0, 0, 0, 3}));
  // Only the files for indexes 0 and 2 are written, which leaves index 1 empty for the failing
  // lookup. The key -1 checks that negative keys are stored like others.
  folder.WriteCache("ude_percent_day_900888203.dat", Record24({-1, 0, 0, 0, 0, 0}));
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();

  std::map<int32_t, std::vector<UdeRecord>> map;
  ASSERT_TRUE(store.GetUdePercentDay(0, map));
  ASSERT_EQ(2u, map.size());
  EXPECT_EQ(1u, map[3].size());
  // Key 5 occurs twice with key 3 in between; both records are kept, in file order, so kind 1
  // comes before kind 3.
  ASSERT_EQ(2u, map[5].size());
  EXPECT_EQ(1, map[5][0].kind);
  EXPECT_EQ(3, map[5][1].kind);
  // A failed lookup also empties the map, so entries of index 0 cannot be mistaken for those of
  // index 1.
  EXPECT_FALSE(store.GetUdePercentDay(1, map));
  EXPECT_TRUE(map.empty());
  ASSERT_TRUE(store.GetUdePercentDay(2, map));
  EXPECT_EQ(1u, map.count(-1));

  // Reloading one index leaves the others.
  folder.WriteCache("ude_percent_day_900888201.dat", Record24({9, 0, 0, 0, 0, 0}));
  store.Reload(L"ude_percent_day_900888201.dat");
  ASSERT_TRUE(store.GetUdePercentDay(0, map));
  // Keys 3 and 5 are gone, so the reload replaced the content of index 0 instead of adding key 9
  // to it.
  EXPECT_EQ(1u, map.size());
  EXPECT_EQ(1u, map.count(9));
  EXPECT_TRUE(store.GetUdePercentDay(2, map));
}

TEST(HotSectorRatioTest, HistoryIsKeyedAndScaled) {
  BlockFolder folder;
  folder.WriteCache("HotSector_PxChgRatio_His.dat",
                    Record24({800880301, 20260102, 12345, -500, 0, 10000}) +
                        Record24({100600000, 20260101, 1, 2, 3, 4}) +
                        Record24({800880302, 20260102, 0, 0, 0, 0}));
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();

  std::vector<HotSectorRatio> list;
  ASSERT_TRUE(store.GetHotSectorRatioHis(20260102, list));
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(8, list[0].market);
  EXPECT_EQ("880301", list[0].code);
  EXPECT_DOUBLE_EQ(1.2345, list[0].ratios[0]);
  EXPECT_DOUBLE_EQ(-0.05, list[0].ratios[1]);
  EXPECT_DOUBLE_EQ(1.0, list[0].ratios[3]);
  EXPECT_EQ("880302", list[1].code);
  EXPECT_FALSE(store.GetHotSectorRatioHis(20260103, list));

  // Starts with one empty inner list, so the first appended day lands at index 1. Days come in
  // ascending key order although the file names 20260102 first.
  std::vector<std::vector<HotSectorRatio>> all{{}};
  ASSERT_TRUE(store.GetAllHotSectorRatioHis(all));
  ASSERT_EQ(3u, all.size());  // appended after what was there
  EXPECT_EQ(20260101, all[1][0].key);
  EXPECT_EQ(20260102, all[2][0].key);
}

// Today's ratio file is part of the standard registry: a reload after its download replaces the
// day's entries with what the file now holds, whole records only.
TEST(HotSectorRatioTest, TodaysFileIsRegisteredAndReloadReplacesTheDay) {
  // The expected pairs are market and code; empty_line tells whether the reload must log the line
  // for an empty file.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::pair<int16_t, std::string>> expected;
    bool empty_line;
  };
  // One whole record of 24 bytes. With 23 more bytes the file is one byte short of a second
  // record, so one entry is expected; its code 1 is padded to "000001".
  const std::string one = Record24({100000001, 20261217, 10, 20, 30, 40});
  const Case cases[] = {
      {"47 bytes: one record", one + std::string(23, '\x7f'), {{1, "000001"}}, false},
      {"23 bytes: none", one.substr(0, 23), {}, false},
      {"0 bytes: none and the empty-file line", "", {}, true},
      {"markets by quotient",
       Record24({100600000, 1, 1, 1, 1, 1}) + Record24({200000002, 1, 1, 1, 1, 1}) +
           Record24({900880301, 1, 1, 1, 1, 1}),
       {{1, "600000"}, {0, "000002"}, {9, "880301"}},
       false},
  };
  BlockFolder folder;
  // The store starts with one entry, and the cases share the store, so each reload has to remove
  // what the load or the case before it left.
  folder.WriteCache("HotSector_PxChgRatio.dat", Record24({800880399, 1, 5, 5, 5, 5}));
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();
  ASSERT_EQ(1u, store.hot_sector_ratios().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.WriteCache("HotSector_PxChgRatio.dat", c.bytes);
    // A new capture per case keeps the empty-file line of one case out of the count of the next.
    data_center_testing::LogLines log;
    store.Reload(L"HotSector_PxChgRatio.dat");
    std::vector<std::pair<int16_t, std::string>> got;
    for (const HotSectorRatio& r : store.hot_sector_ratios()) got.emplace_back(r.market, r.code);
    EXPECT_EQ(c.expected, got);
    EXPECT_EQ(c.empty_line ? 1u : 0u, log.Count("data_center::BlockFileData::ReadFile"));
  }
  // The history is another file: today's reload leaves it alone.
  std::vector<std::vector<HotSectorRatio>> all;
  store.GetAllHotSectorRatioHis(all);
  EXPECT_TRUE(all.empty());
}

// A point takes the first, third and fourth fields, and the second field without its market digit
// is the map key: 800880301 becomes "880301". Fields after the fourth are ignored, and a last line
// without a newline still counts. An empty first line yields nothing even though a valid line
// follows it.
TEST(StarChartTest, LinesWithFourFieldsGivePointsUnderTheCode) {
  struct Case {
    const char* name;
    std::string text;
    std::map<std::string, std::vector<StarChartPoint>> expected;
  } cases[] = {
      {"header skipped, short line skipped",
       "a\tb\tc\td\n"
       "1\t800880301\t3\t4\n"
       "5\t800880301\t7\n"
       "\n"
       "8\t800880302\t10\t11\textra\n"
       "12\t800880301\t14\t15",
       {{"880301", {{1, 3, 4}, {12, 14, 15}}}, {"880302", {{8, 10, 11}}}}},
      {"empty first line", "\n1\t800880301\t3\t4\n", {}},
      {"header only", "a\tb\tc\td", {}},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::vector<StarChartPoint>> out;
    ParseStarChart(c.text.data(), c.text.size(), &out);
    EXPECT_EQ(c.expected, out) << c.name;
  }

  BlockFolder folder;
  // Sends the first case's text through the store as well, to cover file loading and lookup by
  // code in addition to the parser.
  folder.WriteCache("sector_star_chart_his_data.txt", cases[0].text);
  BlockFileData store;
  store.Init(folder.HomeDir(), folder.CacheDir());
  store.LoadData();
  std::vector<StarChartPoint> points;
  ASSERT_TRUE(store.GetSectorStarChartHis("880301", points));
  EXPECT_EQ((std::vector<StarChartPoint>{{1, 3, 4}, {12, 14, 15}}), points);
  // A miss must clear the points left by the successful lookup above.
  EXPECT_FALSE(store.GetSectorStarChartHis("880303", points));
  EXPECT_TRUE(points.empty());
}

}  // namespace
}  // namespace data_center
