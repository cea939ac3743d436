// The sector-rotation page on the page fixture: today's file from the local file host, the
// seeded group file's subgroups, the tiles, layers and stock list as the user sees them.
#include "panels/market/tools/rotation/kawei_page.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "testing/market/market_model.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/rotation_files.h"
#include "ui/grid/controls/grid_ctrl_ui.h"

namespace {

namespace web = qrvl_testing::web;

class KaWeiPageTest : public qrvl_testing::SeededMarketPageFixture {
 public:
  MarketHuShenToolKaWeiPanel* Open() {
    EXPECT_TRUE(WaitForLinkUp());
    if (!OpenPage(MarketHuShenToolKaWeiPanel::kType)) return nullptr;
    return dynamic_cast<MarketHuShenToolKaWeiPanel*>(Page());
  }
  using qrvl_testing::PageFixture::TextsOf;
  DuiLib::CControlUI* ControlOf(const wchar_t* name) { return Control(name); }
  DuiLib::CControlUI* Control(const wchar_t* name) {
    DuiLib::CControlUI* page = Page();
    return page && page->GetManager() ? page->GetManager()->FindSubControlByName(page, name) : nullptr;
  }
  page_kit::ScopedPageRegistration registration_{MarketHuShenToolKaWeiPanel::kType,
                                                  page_kit::KitPageCreator<MarketHuShenToolKaWeiPanel>()};
};

// Today's values, whole day: each tile and layer judged against the composite, the list filled.
TEST_F(KaWeiPageTest, TodaysFileColoursTilesAndLayersAndFillsTheList) {
  const std::vector<web::RatioRecord> records = web::TodayRatioRecords(*Model());
  web_service().files().Publish(web::kTodayRatioPath, web::RatioFileBytes(records));
  MarketHuShenToolKaWeiPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return !page->rotating().empty(); }, 30))
      << "no values reached the page; date " << WideToUtf8(page->date()) << " request "
      << page->controller().download_request_id() << " live " << page->controller().live_mode();

  auto* combo = dynamic_cast<DuiLib::CComboUI*>(Control(L"com_period"));
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(6, combo->GetCount()) << "the current day and the five history dates";
  EXPECT_EQ(L"当前交易日", page->date());

  // The seeded file names 14 subgroups, QFII first; ids without sectors are never judged.
  EXPECT_EQ(14u, page->rotating().size());
  EXPECT_EQ(0u, page->rotating().count(10)) << "出口转内销-外延层 has no sectors";
  SavePagePng("kawei_page_today");

  auto* qfii = dynamic_cast<DuiLib::CLabelUI*>(Control(L"qfii_status"));
  ASSERT_NE(nullptr, qfii);
  EXPECT_EQ(page->rotating().at(1) ? L"轮动中" : L"轮空", std::wstring(qfii->GetText().GetData()));
  auto* core = dynamic_cast<DuiLib::CLabelUI*>(Control(L"label_jinrongkaifang_hexin"));
  ASSERT_NE(nullptr, core);
  EXPECT_EQ(page->rotating().at(5) ? 0xFF2F80FCu : 0xFF999999u, core->GetTextColor());

  bool any = false;
  for (const auto& [id, on] : page->rotating()) any |= on;
  auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(Control(L"tab_main"));
  ASSERT_NE(nullptr, tab);
  EXPECT_EQ(any ? 1 : 0, tab->GetCurSel());
  if (any) {
    ASSERT_FALSE(page->stock_list().rows().empty());
    std::set<std::wstring> codes;
    for (const auto& row : page->stock_list().rows()) codes.insert(std::wstring(row.code.begin(), row.code.end()));
    bool drawn = false;
    for (const std::wstring& text : TextsOf("grid")) drawn |= codes.count(text) > 0;
    EXPECT_TRUE(drawn) << "the grid draws a listed stock";
  }
}

}  // namespace

namespace {

// The board filters against the store the page reads: every stock of each board of the seeded
// market and the filters 0-6 that list it. The seeded code table types Shanghai's main board 2,
// the STAR board 4, Shenzhen's main board 7, ChiNext 10 and Beijing 75, so the STAR and ChiNext
// type filters (3, 5) list their own boards and the small-board one (4) none.
TEST_F(KaWeiPageTest, BoardFiltersFollowTheStoresCategories) {
  using qrvl_testing::market::Board;
  const struct {
    Board board;
    const char* filters;
  } cases[] = {{Board::kShanghaiMain, "01"}, {Board::kStar, "013"}, {Board::kShenzhenMain, "02"},
               {Board::kChiNext, "025"},     {Board::kBeijing, ""}};
  for (const auto& c : cases) {
    size_t checked = 0;
    for (const qrvl_testing::market::Security& s : Model()->securities()) {
      if (s.board != c.board) continue;
      const data_center::structs::StkInfo stock{static_cast<int16_t>(s.market), s.CodeText()};
      std::string passes;
      for (int filter = 0; filter <= 6; ++filter) {
        if (kawei::PassesMarketFilter(filter, stock)) passes += std::to_string(filter);
      }
      ASSERT_EQ(c.filters, passes) << s.market << ":" << s.CodeText();
      ++checked;
    }
    EXPECT_GT(checked, 0u) << static_cast<int>(c.board);
  }
}

}  // namespace

namespace {

// What the user reads of the theme layers and the list: each judged subgroup's label and
// colour as the page holds them, and the grid drawing a listed stock.
void ExpectDrawnAsHeld(KaWeiPageTest* test, MarketHuShenToolKaWeiPanel* page) {
  auto* qfii = dynamic_cast<DuiLib::CLabelUI*>(test->ControlOf(L"qfii_status"));
  ASSERT_NE(nullptr, qfii);
  ASSERT_EQ(1u, page->rotating().count(1));
  EXPECT_EQ(page->rotating().at(1) ? L"轮动中" : L"轮空", std::wstring(qfii->GetText().GetData()));
  auto* core = dynamic_cast<DuiLib::CLabelUI*>(test->ControlOf(L"label_jinrongkaifang_hexin"));
  ASSERT_NE(nullptr, core);
  EXPECT_EQ(page->rotating().at(5) ? 0xFF2F80FCu : 0xFF999999u, core->GetTextColor());
  if (page->stock_list().rows().empty()) return;
  // The grid orders its rows by the live change, so which listed stock comes first depends on
  // the quotes that have arrived: every code it draws is a listed one, and it draws some.
  std::set<std::wstring> listed;
  for (const auto& row : page->stock_list().rows()) listed.insert(AnsiToWide(row.code));
  size_t drawn = 0;
  for (const std::wstring& text : test->TextsOf("grid")) {
    const bool code_like = text.size() == 6 && text.find_first_not_of(L"0123456789") == std::wstring::npos;
    if (!code_like) continue;
    EXPECT_EQ(1u, listed.count(text)) << "the grid draws " << WideToUtf8(text) << ", which the list does not hold";
    ++drawn;
  }
  EXPECT_GT(drawn, 0u) << "the grid draws none of the " << listed.size() << " listed stocks";
}

// A history date: the values are that day's records from the store's history file, judged
// against that day's composite.
TEST_F(KaWeiPageTest, AHistoryDateShowsThatDaysRotation) {
  web_service().files().Publish(web::kTodayRatioPath, web::RatioFileBytes(web::TodayRatioRecords(*Model())));
  MarketHuShenToolKaWeiPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return !page->rotating().empty(); }, 30));
  auto* combo = dynamic_cast<DuiLib::CComboUI*>(Control(L"com_period"));
  ASSERT_NE(nullptr, combo);
  ASSERT_GE(combo->GetCount(), 2);
  const std::wstring date = combo->GetItemAt(1)->GetText().GetData();
  combo->SelectItem(1, true);
  PumpUntilIdle();
  ASSERT_EQ(date, page->date());
  EXPECT_FALSE(page->controller().live_mode());

  // The same day judged here from the simulator's records (the whole day's values).
  std::vector<KaWeiValueItem> values;
  for (const web::RatioRecord& r : web::RatioRecords(*Model(), std::stoi(WideToAnsi(date)))) {
    const data_center::structs::StkInfo s = data_center::SecurityIDToStock(r.id);
    values.push_back({s.market, s.code, static_cast<double>(r.values[3])});
  }
  kawei::RotationJudge judge;
  ASSERT_TRUE(judge.Take(values));
  const auto& groups = data_center::CPTDBEngine::GetInstance()->Blocks().hot_sector_groups();
  std::map<int, bool> want;
  for (const kawei::SubgroupId& id : kawei::SubgroupIds()) {
    const auto sectors = groups.subgroups.find(WideToAnsi(id.subgroup));
    if (sectors != groups.subgroups.end() && !sectors->second.empty()) want[id.id] = judge.SubgroupRotates(sectors->second);
  }
  EXPECT_EQ(want, page->rotating());
  ExpectDrawnAsHeld(this, page);
  SavePagePng("kawei_page_history");
}

// Today's file is missing (404): the live quotes of the theme groups drive the group tiles,
// the layers and the list.
TEST_F(KaWeiPageTest, AfterAMissingTodaysFileLiveQuotesDriveTheTiles) {
  MarketHuShenToolKaWeiPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(TickUntil([&] { return page->controller().live_mode() && !page->rotating().empty(); }, 30))
      << "the live quotes never reached the page";
  EXPECT_TRUE(page->controller().started());
  // A group tile reads its subgroup's state, over the state's background. (The board-index
  // tiles have no live value: only the files carry them.)
  auto* qfii = dynamic_cast<DuiLib::CLabelUI*>(ControlOf(L"qfii_status"));
  ASSERT_NE(nullptr, qfii);
  const bool rotates = page->rotating().at(1);
  EXPECT_NE(std::wstring::npos, std::wstring(qfii->GetBkImage()).find(rotates ? L"rotation" : L"bye"));
  ExpectDrawnAsHeld(this, page);
  SavePagePng("kawei_page_live_after_404");
}

}  // namespace
