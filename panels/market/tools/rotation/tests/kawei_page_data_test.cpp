// The sector-rotation page's own data: the id tables built by rule, the rotation test against
// the composite and the stock list built from the rotating, checked subgroups.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "panels/market/tools/rotation/kawei_ids.h"
#include "panels/market/tools/rotation/kawei_judge.h"
#include "panels/market/tools/rotation/kawei_stock_list.h"

namespace {

namespace structs = data_center::structs;
using kawei::StockList;

// The sampled ids include both ends of the table. Ids 1 and 4 have no layer in their subgroup name
// and so an empty label.
TEST(KaWeiIdsTest, TheRuleGivesEachIdItsNamesAndEveryIdOneTheme) {
  const auto& ids = kawei::SubgroupIds();
  ASSERT_EQ(46u, ids.size());
  const struct {
    int id;
    const wchar_t* option;
    const wchar_t* label;
    const wchar_t* subgroup;
  } cases[] = {
      {1, L"op_qfii", L"", L"QFII"},
      {4, L"op_hgt", L"", L"沪港通"},
      {5, L"op_jinrongkaifang_hexin", L"label_jinrongkaifang_hexin", L"金融开放-核心层"},
      {25, L"op_maoyi_waiyan", L"label_maoyi_waiyan", L"贸易-外延层"},
      {40, L"op_rengongzhineng_waiyan", L"label_rengongzhineng_waiyan", L"人工智能-外延层"},
      {41, L"op_gangtie_zhicheng", L"label_gangtie_zhicheng", L"钢铁-支撑层"},
      {46, L"op_meitan_waiyan", L"label_meitan_waiyan", L"煤炭-外延层"},
  };
  for (const auto& c : cases) {
    // Ids start at 1 and the table is ordered by them, so id n sits at position n - 1.
    const auto& id = ids[c.id - 1];
    EXPECT_EQ(c.id, id.id);
    EXPECT_EQ(c.option, id.option);
    EXPECT_EQ(c.label, id.label);
    EXPECT_EQ(c.subgroup, id.subgroup);
  }
  // The set drops duplicates, so its size equals the table's only if no two ids share an option
  // name.
  std::set<std::wstring> options;
  for (const auto& id : ids) {
    options.insert(id.option);
    ASSERT_NE(nullptr, kawei::ThemeOfId(id.id)) << id.id;
  }
  EXPECT_EQ(46u, options.size()) << "option names are unique";
  // 0 and 47 lie just outside the valid range of 1 to 46 and give null, not a neighbouring theme.
  EXPECT_EQ(nullptr, kawei::ThemeOfId(0));
  EXPECT_EQ(nullptr, kawei::ThemeOfId(47));
  EXPECT_EQ(L"op_ydylhqx", kawei::ThemeOfId(25)->option);
}

// The name with both layer words takes the core colours. An idle layer is still coloured, in one
// grey set for all layers, while a name without a layer word is refused even when it rotates.
TEST(KaWeiIdsTest, LayersColourByTheFirstLayerWordAndIdleLayersAlike) {
  const struct {
    const wchar_t* name;
    bool rotating;
    bool coloured;
    uint32_t option, selected, label;
  } cases[] = {
      {L"金融开放-核心层", true, true, 0xFF234B89, 0xFF438BFB, 0xFF2F80FC},
      {L"钢铁-支撑层", true, true, 0xFFD32F2B, 0xFFFF403B, 0xFFF13530},
      {L"煤炭-外延层", true, true, 0xFFFBA323, 0xFFFFBE60, 0xFFFBA323},
      {L"核心外延", true, true, 0xFF234B89, 0xFF438BFB, 0xFF2F80FC},
      {L"煤炭-外延层", false, true, 0xFF272935, 0xFF45495D, 0xFF999999},
      {L"QFII", true, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    kawei::LayerColours got;
    ASSERT_EQ(c.coloured, kawei::ColoursOfLayer(c.name, c.rotating, got));
    // The colours are not examined after a refusal; callers have to go by the return value.
    if (!c.coloured) continue;
    EXPECT_EQ(c.option, got.option_bk);
    EXPECT_EQ(c.selected, got.option_selected_bk);
    EXPECT_EQ(c.label, got.label_text);
  }
}

// One judge is used throughout, so each Take starts from the composite the earlier ones left.
TEST(KaWeiJudgeTest, ValuesAreJudgedAgainstTheLastCompositeSeen) {
  kawei::RotationJudge judge;
  EXPECT_FALSE(judge.Take({{0, "399006", 3.0}})) << "no composite yet: nothing judged";
  // The composite is market 1, code 000001. Sector 880301 comes twice, and only its later 2.0
  // reaches the composite's 1.5.
  ASSERT_TRUE(judge.Take({{1, "000001", 1.5}, {0, "399006", 1.5}, {9, "880301", 1.0}, {9, "880301", 2.0}}));
  EXPECT_TRUE(judge.Rotates(1.5)) << "equal to the composite rotates";
  EXPECT_FALSE(judge.Rotates(1.49));
  EXPECT_FALSE(judge.Rotates(kawei::kNoValue));
  // 880300 has no value here, yet it does not hold the subgroup back.
  EXPECT_TRUE(judge.SubgroupRotates({{9, "880300"}, {9, "880301"}})) << "the later item of a code counts";
  EXPECT_FALSE(judge.SubgroupRotates({{9, "880300"}})) << "a sector without a value";
  EXPECT_FALSE(judge.SubgroupRotates({}));

  // A set without the composite keeps the earlier one.
  ASSERT_TRUE(judge.Take({{9, "880301", 1.2}}));
  EXPECT_EQ(1.5, judge.composite());
  EXPECT_FALSE(judge.SubgroupRotates({{9, "880301"}}));
  // The composite may stand anywhere in the set. At -2.0 nearly any real value would reach it,
  // which makes the missing one the cause of the refusal.
  ASSERT_TRUE(judge.Take({{9, "880301", kawei::kNoValue}, {1, "000001", -2.0}}));
  EXPECT_FALSE(judge.SubgroupRotates({{9, "880301"}})) << "a missing value never rotates";
}

// Sectors 880001 (stocks A, B), 880002 (B, C), 880003 (D); subgroup 5 has 880001, 6 has 880002,
// 7 has 880003 and 8 has none.
struct ListFixture {
  std::map<int, std::string> names{{5, "five"}, {6, "six"}, {7, "seven"}, {8, "eight"}};
  std::map<int, std::vector<structs::StkInfo>> sectors{
      {5, {{9, "880001"}}}, {6, {{9, "880002"}}}, {7, {{9, "880003"}}}, {8, {}}};
  std::map<std::string, std::vector<structs::StkInfo>> members{
      {"880001", {{1, "600001"}, {0, "000002"}}},
      {"880002", {{0, "000002"}, {0, "300003"}}},
      {"880003", {{1, "688004"}}},
  };
  // Lets the test tell a refresh that read the sectors from one that returned early with the same
  // rows.
  int member_reads = 0;
  // The members callback holds a pointer to this fixture, so the fixture must outlive the returned
  // sources.
  kawei::StockListSources Sources() {
    kawei::StockListSources s;
    s.members = [this](const std::string& sector, std::vector<structs::StkInfo>& out) {
      ++member_reads;
      const auto found = members.find(sector);
      // An unknown sector leaves the output as it was.
      if (found != members.end()) out = found->second;
    };
    // Filter 1 stands for Shanghai, 2 for Shenzhen in this fixture.
    s.passes = [](int filter, const structs::StkInfo& stock) {
      return filter == 0 || (filter == 1 && stock.market == 1) || (filter == 2 && stock.market == 0);
    };
    return s;
  }
};

// Writes a row as market, colon, code and then its subgroup names, for example "0:000002 five
// six".
std::vector<std::string> Rows(const StockList& list) {
  std::vector<std::string> out;
  for (const auto& row : list.rows()) {
    std::string text = std::to_string(row.market) + ":" + row.code;
    for (const auto& a : row.attributes) text += " " + a;
    out.push_back(text);
  }
  return out;
}

// All steps run on one list, so each starts from the ids, filter and rows the previous one left,
// and reordering them changes the expected results.
TEST(KaWeiStockListTest, RefreshesBuildOnlyOnNewIdsOrFilter) {
  ListFixture f;
  StockList list;
  std::map<int, bool> checked;
  for (int id = 1; id <= 46; ++id) checked[id] = true;
  // With nothing rotating, the first step is kUnchanged because there were no ids before either,
  // while the later one is kEmpty and keeps the old rows. Subgroup 8 does rotate but has no
  // sectors, so it gives kRows and clears the list.
  const struct Step {
    const char* name;
    std::map<int, bool> rotating;
    std::map<int, bool> unchecked;
    int filter;
    StockList::Change change;
    std::vector<std::string> rows;  // after the step
  } steps[] = {
      {"no id at the start: the empty page", {}, {}, 0, StockList::Change::kUnchanged, {}},
      {"a stock of two subgroups once with both names",
       {{5, true}, {6, true}, {7, false}},
       {},
       0,
       StockList::Change::kRows,
       {"1:600001 five", "0:000002 five six", "0:300003 six"}},
      {"the same ids and filter", {{5, true}, {6, true}, {7, false}}, {}, 0, StockList::Change::kUnchanged,
       {"1:600001 five", "0:000002 five six", "0:300003 six"}},
      {"only the filter changes", {{5, true}, {6, true}}, {}, 1, StockList::Change::kRows, {"1:600001 five"}},
      {"an unchecked id is left out", {{5, true}, {6, true}, {7, true}}, {{5, false}}, 2, StockList::Change::kRows,
       {"0:000002 six", "0:300003 six"}},
      {"no id rotates: the rows stay", {{5, false}}, {}, 0, StockList::Change::kEmpty,
       {"0:000002 six", "0:300003 six"}},
      {"an id without sectors lists nothing", {{8, true}}, {}, 0, StockList::Change::kRows, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    std::map<int, bool> check = checked;
    // Applied to a copy, so an unchecked id counts for its own step only. In the step with 5
    // unchecked, 6 and 7 remain; filter 2 then drops 688004 of market 1, leaving the two stocks of
    // 880002.
    for (const auto& [id, on] : step.unchecked) check[id] = on;
    const int reads = f.member_reads;
    EXPECT_EQ(step.change, list.Refresh(step.rotating, check, step.filter, f.names, f.sectors, f.Sources()));
    // Only kRows may read the sectors' members; the other two results must be decided from ids and
    // filter alone.
    if (step.change != StockList::Change::kRows) {
      EXPECT_EQ(reads, f.member_reads) << "nothing was read";
    }
    EXPECT_EQ(step.rows, Rows(list));
    ASSERT_EQ(list.rows().size(), list.shown().size());
    // shown() runs parallel to rows(), the same stock at the same position, after every kind of
    // result.
    for (size_t i = 0; i < list.rows().size(); ++i) EXPECT_EQ(list.rows()[i].code, list.shown()[i].code);
  }
}

}  // namespace
