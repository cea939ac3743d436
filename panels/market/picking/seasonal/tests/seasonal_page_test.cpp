// The seasonality page on the page fixture against the local quote server's twenty years of
// bars: the month table and the year lines of 000001, the legend, the day popup, the combos
// with the registrations they hold, the block menu, and answers that must change nothing.
#include "panels/market/picking/seasonal/seasonal_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <set>

#include "base/text/encoding.h"
#include "data_center/datacenter_signal.h"
#include "data_center/hq_request.h"
#include "data_center/pinyin/py_name_mgr.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/shared_registry.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/seasonal/season_line_chart_frame.h"
#include "panels/market/picking/seasonal/season_page_layout.h"
#include "platform/respack/resource_pack.h"
#include "win32/clock.h"
#include "shell/ui_data/answer_receiver.h"
#include "shell/ui_signals.h"
#include "testing/market/market_model.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/market_files.h"
#include "ui/controls/line_chart_ex_ui.h"

namespace {

namespace structs = data_center::structs;
using SeasonalPage = MarketHuShenToolSeasonalPanel;

constexpr int32_t kIndex = 100000001;  // 000001 of Shanghai, the page's first source

std::wstring Percent(double v) {
  wchar_t buf[48];
  std::swprintf(buf, 48, L"%.2f%%", v);
  return buf;
}

COLORREF Ref(uint32_t argb) { return DuiLib::CRenderEngine::ToColorRef(argb); }

// The block menu as the page sees it: what it was handed and where it was opened.
struct MenuLog {
  seasonal::BlockCategories categories;
  int shown = 0;
};
class RecordingMenu : public seasonal::SeasonBlockMenu {
 public:
  explicit RecordingMenu(MenuLog* log) : log_(log) {}
  void SetCategories(const seasonal::BlockCategories& categories) override { log_->categories = categories; }
  void ShowAt(int, int) override { ++log_->shown; }
  void Hide() override {}

 private:
  MenuLog* log_;
};

class SeasonalPageTest : public qrvl_testing::PageFixture {
 protected:
  // The whole seeded market, trading on 17 December 2026 with twenty years behind it, its
  // clock standing still.
  static std::shared_ptr<const qrvl_testing::market::MarketModel> Model() {
    return qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{7, 20261217});
  }
  qrvl_testing::quote::QuoteServerOptions QuoteOptions() const override {
    qrvl_testing::quote::QuoteServerOptions options;
    options.market = Model();
    options.clock.start_seconds = 10 * 3600 + 30 * 60;
    options.clock.speed = 0;
    return options;
  }
  void SetUp() override {
    PageFixture::SetUp();
    ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*Model()));
    // The pinyin tables are resources of the pack, read once by the process.
    platform::respack::SetPackPath(L"QRVLRes.dll", QRVL_RES_PAK);
    seasonal::SetSeasonBlockMenuCreator([this](HWND, DuiLib::CControlUI*) -> std::unique_ptr<seasonal::SeasonBlockMenu> {
      return std::make_unique<RecordingMenu>(&menu_);
    });
  }
  void TearDown() override {
    seasonal::SetSeasonBlockMenuCreator(nullptr);
    platform::respack::SetPackPath(L"QRVLRes.dll", "");
    platform::clock::SetWallTimeOffsetMs(0);
    PageFixture::TearDown();
  }
  // Local noon of the day: the page's current year comes from the wall clock.
  static void PinWallTime(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    const int64_t target = static_cast<int64_t>(std::mktime(&tm)) * 1000;
    platform::clock::SetWallTimeOffsetMs(0);
    platform::clock::SetWallTimeOffsetMs(target - platform::clock::WallTimeMs());
  }
  SeasonalPage* Open() {
    EXPECT_TRUE(WaitForLinkUp());
    if (!OpenPage(SeasonalPage::kType)) return nullptr;
    return dynamic_cast<SeasonalPage*>(qrvl_testing::PageFixture::Page());
  }

  DuiLib::CListUI* table() { return Role<DuiLib::CListUI>("table"); }
  std::vector<std::wstring> Row(int row) {
    std::vector<std::wstring> cells;
    auto* item = dynamic_cast<DuiLib::CContainerUI*>(table()->GetItemAt(row));
    for (int i = 0; item && i < item->GetCount(); ++i) cells.push_back(item->GetItemAt(i)->GetText().GetData());
    return cells;
  }
  DWORD CellColour(int row, int cell) {
    auto* item = dynamic_cast<DuiLib::CContainerUI*>(table()->GetItemAt(row));
    return item ? item->GetItemAt(cell)->GetBkColor() : 0;
  }
  // Every year row of the table has its January: all the years' month answers are in.
  bool TableFilled(int years) {
    if (!table() || table()->GetCount() != years + 3) return false;
    for (int r = 0; r < years; ++r) {
      const std::vector<std::wstring> cells = Row(r);
      if (cells.size() != 14 || cells[1] == L"--") return false;
    }
    return true;
  }
  std::vector<platform::gdi::DrawOp> Lines() { return Drawn("chart").Of("gp_draw_path").ops(); }
  // Registrations the shared K-line registry holds, over every key.
  static size_t Held() {
    size_t n = 0;
    for (const auto& [key, holders] : data_center::requst::RegKLineRequst::GetInstance().RegCountMapForTesting())
      n += holders.size();
    return n;
  }
  // The month bars of the index up to the end of 2026, as the quote service serves them.
  std::vector<structs::KLineBar> MonthBars() {
    std::optional<structs::RegKLine_ans> got;
    ui_data::AnswerReceiver<structs::RegKLine_ans, structs::RegKLine_req> receiver(
        data_center::answers::RegKLine{},
        [&](const structs::RegKLine_ans& ans, const structs::RegKLine_req& req, const structs::ResultMsg&) {
          if (req.iWantNum == 150) got = ans;
        });
    EXPECT_TRUE(receiver.Ask([](int32_t* id) {
      structs::RegKLine_req req;
      req.market = 1;
      req.code = "000001";
      req.eLineType = 8;
      req.lDate = 202612310000;
      req.iWantNum = 150;
      return data_center::net::HQ_RegKLine(req, id);
    }));
    EXPECT_TRUE(RunUntil([&] { return got.has_value(); })) << "no month bars came";
    std::vector<structs::KLineBar> bars;
    if (got)
      for (const auto& [key, bar] : got->mapBars) bars.push_back(bar);
    return bars;
  }
  // The legend's year labels, in order.
  std::vector<std::wstring> LegendYears() {
    std::vector<std::wstring> years;
    const platform::gdi::DrawOps texts = Drawn("legend").Of("text");
    for (const platform::gdi::DrawOp& op : texts.ops())
      if (op.text != L"全选") years.push_back(op.text);
    return years;
  }
  DuiLib::COptionUI* LegendOption(int j) {
    auto* legend = Role<DuiLib::CContainerUI>("legend");
    int seen = 0;
    for (int r = 0; legend && r < legend->GetCount(); ++r) {
      auto* row = dynamic_cast<DuiLib::CContainerUI*>(legend->GetItemAt(r));
      for (int e = 0; row && e < row->GetCount(); ++e) {
        auto* entry = dynamic_cast<DuiLib::CContainerUI*>(row->GetItemAt(e));
        if (!entry) continue;
        if (seen++ == j) return dynamic_cast<DuiLib::COptionUI*>(entry->FindSubControl(L"option_year"));
      }
    }
    return nullptr;
  }
  void SendBlockPick(SeasonalPage* page, const std::wstring& code) {
    DuiLib::TNotifyUI pick;
    pick.pSender = page;
    pick.sType = L"block_menu_notify_set_block";
    pick.wParam = reinterpret_cast<WPARAM>(code.c_str());
    page->GetManager()->SendNotify(pick, false);
    PumpUntilIdle();
  }
  // The chart's crosshair on, then the mouse over column |column| halfway down the plot.
  void HoverColumn(int column) {
    auto* chart = Role<CLineChartExUI>("chart");
    if (!chart->crossOn()) DoubleClick(window(), L"linechart_season");
    const RECT plot = chart->plotRect();
    MoveTo(window(), POINT{static_cast<int>(plot.left + (column + 0.5) * chart->xStep()), (plot.top + plot.bottom) / 2});
    PumpUntilIdle();
  }

  MenuLog menu_;
  page_kit::ScopedPageRegistration page_{SeasonalPage::kType, page_kit::KitPageCreator<SeasonalPage>()};
};

TEST_F(SeasonalPageTest, TheTableAndTheChartShowTheServedYearsOfTheIndex) {
  PinWallTime(2026, 12, 18);
  SeasonalPage* page = Open();
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(page->security_id(), std::to_wstring(kIndex));
  ASSERT_TRUE(RunUntil([&] { return TableFilled(10); })) << "the ten years' month table did not fill";

  // What the table must show: each month's change against the month before, 2015 to 2024.
  const std::vector<structs::KLineBar> bars = MonthBars();
  std::map<int, std::map<int, double>> change;
  for (size_t i = 1; i < bars.size(); ++i) {
    const int year = bars[i].iDate / 10000;
    if (year >= 2017) change[year][bars[i].iDate / 100 % 100] = (bars[i].dClose / bars[i - 1].dClose - 1) * 100;
  }
  ASSERT_EQ(change.size(), 10u);
  ASSERT_EQ(change[2026].size(), 12u) << "the market trades into December";
  for (int r = 0; r < 10; ++r) {
    const int year = 2026 - r;
    const std::vector<std::wstring> cells = Row(r);
    SCOPED_TRACE(year);
    EXPECT_EQ(cells.front(), std::to_wstring(year));
    EXPECT_EQ(cells.back(), std::to_wstring(year));
    for (int m = 1; m <= 12; ++m) {
      auto v = change[year].find(m);
      EXPECT_EQ(cells[m], v == change[year].end() ? L"--" : Percent(v->second)) << m;
      if (v != change[year].end()) {
        EXPECT_EQ(CellColour(r, m), *seasonal::SeasonCellColour(v->second, true)) << m;
      }
    }
  }
  // Minimum, maximum and average of each month over the years that have it.
  const char* const labels[] = {"最小", "最大", "平均"};
  for (int s = 0; s < 3; ++s) {
    const std::vector<std::wstring> cells = Row(10 + s);
    EXPECT_EQ(cells.front(), L"10年" + Utf8ToWide(labels[s]));
    for (int m = 1; m <= 12; ++m) {
      double lo = DBL_MAX, hi = -DBL_MAX, sum = 0;
      int n = 0;
      for (const auto& [year, months] : change) {
        auto v = months.find(m);
        if (v == months.end()) continue;
        lo = std::min(lo, v->second);
        hi = std::max(hi, v->second);
        sum += v->second;
        ++n;
      }
      EXPECT_EQ(cells[m], Percent(s == 0 ? lo : s == 1 ? hi : sum / n)) << labels[s] << " " << m;
    }
  }

  // One line per year once every year's day answer is in; 2026 the thick one in the first colour.
  ASSERT_TRUE(RunUntil([&] { return Lines().size() == 10; })) << Lines().size() << " lines";
  int thick = 0;
  bool oldest_drawn = false;
  for (const platform::gdi::DrawOp& line : Lines()) {
    if (line.pen == Ref(0xFFB463FF)) {
      EXPECT_EQ(line.pen_width, 2) << "2026";
    }
    thick += line.pen_width == 2;
    oldest_drawn |= line.pen == Ref(0xFFFF8581) && line.pen_width == 1;
  }
  EXPECT_EQ(thick, 1);
  EXPECT_TRUE(oldest_drawn) << "2017 in the tenth colour";
  const std::vector<std::wstring> legend = LegendYears();
  ASSERT_EQ(legend.size(), 10u);
  EXPECT_EQ(legend.front(), L"2026");
  EXPECT_EQ(legend.back(), L"2017");
  ASSERT_NE(nullptr, LegendOption(9));
  EXPECT_EQ(LegendOption(0)->GetBkColor(), 0xFFB463FFu);
  EXPECT_EQ(LegendOption(9)->GetBkColor(), 0xFFFF8581u);

  // The header's columns fill the table's width.
  auto* header = Role<DuiLib::CContainerUI>("month_header");
  const RECT list = table()->GetPos();
  const auto columns = seasonal::LayOutMonthColumns(list.right - list.left, false);
  ASSERT_TRUE(columns.has_value());
  EXPECT_EQ(header->GetItemAt(0)->GetFixedWidth(), columns->first);
  EXPECT_EQ(header->GetItemAt(1)->GetFixedWidth(), columns->month);
  EXPECT_EQ(header->GetItemAt(13)->GetFixedWidth(), columns->last);

  SavePagePng("seasonal_page");
  // A hover lists every year's close on the day, newest first, and the three summaries.
  HoverColumn(100);
  SeasonLineChartFrame* popup = page->day_popup();
  ASSERT_TRUE(IsWindowVisible(popup->GetHWND())) << "no day popup";
  EXPECT_EQ(popup->RowCount(), 10);
  const std::vector<std::wstring> texts = Repaint(popup->GetHWND()).Of("text").Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"2026"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"10年平均"), texts.end());
  SaveWindowPng(popup->GetHWND(), "seasonal_page_day_popup");
  // Off the plot (over the value axis) the popup goes.
  const RECT chart = Role("chart")->GetPos();
  MoveTo(window(), POINT{chart.left + 5, (chart.top + chart.bottom) / 2});
  EXPECT_FALSE(IsWindowVisible(popup->GetHWND()));
}

TEST_F(SeasonalPageTest, ALegendEntrySwitchesItsYearOffInTheChartAndPopupButNotInTheTable) {
  PinWallTime(2026, 12, 18);
  SeasonalPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return TableFilled(10) && Lines().size() == 10; }));
  ASSERT_NE(nullptr, LegendOption(1));
  LegendOption(1)->Selected(true);  // 2025
  PumpUntilIdle();
  EXPECT_EQ(Lines().size(), 9u);
  for (const platform::gdi::DrawOp& line : Lines()) EXPECT_NE(line.pen, Ref(seasonal::kSeasonPalette[1]));
  EXPECT_EQ(Row(1).front(), L"2025") << "the table keeps the year";
  HoverColumn(50);
  ASSERT_TRUE(IsWindowVisible(page->day_popup()->GetHWND()));
  EXPECT_EQ(page->day_popup()->RowCount(), 9);
  const std::vector<std::wstring> texts = Repaint(page->day_popup()->GetHWND()).Of("text").Texts();
  EXPECT_EQ(std::find(texts.begin(), texts.end(), L"2025"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"9年平均"), texts.end());

  ASSERT_TRUE(Click(window(), L"btn_select_all"));
  EXPECT_EQ(Lines().size(), 10u);
  ASSERT_NE(nullptr, LegendOption(1));
  EXPECT_FALSE(LegendOption(1)->IsSelected());
}

TEST_F(SeasonalPageTest, AMonthHeaderShowsItsCursorAndThePopupsGoWithTheFocusAndThePage) {
  PinWallTime(2026, 12, 18);
  SeasonalPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return TableFilled(10) && Lines().size() == 10; }));
  auto* chart = Role<CLineChartExUI>("chart");
  auto* march = dynamic_cast<DuiLib::CContainerUI*>(Role<DuiLib::CContainerUI>("month_header")->GetItemAt(3));
  ASSERT_NE(nullptr, march);
  auto* option = dynamic_cast<DuiLib::COptionUI*>(march->FindSubControl(L"opt_list_header"));
  ASSERT_NE(nullptr, option);
  const RECT at = option->GetPos();
  ASSERT_TRUE(ClickAt(window(), POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
  EXPECT_TRUE(option->IsSelected());
  ASSERT_TRUE(chart->selectionShown()) << "no month cursor";
  // The cursor stands on March's first collected day.
  const RECT line = chart->selectionLine();
  const int column = static_cast<int>((line.left - chart->plotRect().left) / chart->xStep() + 0.5);
  EXPECT_EQ(page->data().DayAt(static_cast<size_t>(column)) / 100, 3);

  // Another control of the page taking the focus hides the cursor and the popup and clears the
  // header (the focus notice as the window's manager sends it).
  HoverColumn(40);
  ASSERT_TRUE(IsWindowVisible(page->day_popup()->GetHWND()));
  page->GetManager()->SendNotify(table(), DUI_MSGTYPE_SETFOCUS, 0, 0, false);
  PumpUntilIdle();
  EXPECT_FALSE(chart->selectionShown());
  EXPECT_FALSE(option->IsSelected());
  EXPECT_FALSE(IsWindowVisible(page->day_popup()->GetHWND()));

  // Another page hides the popup; the registrations stay.
  HoverColumn(41);
  ASSERT_TRUE(IsWindowVisible(page->day_popup()->GetHWND()));
  const size_t held = page->registrations().in_force().size();
  OpenPage(1);
  EXPECT_FALSE(IsWindowVisible(page->day_popup()->GetHWND()));
  EXPECT_EQ(page->registrations().in_force().size(), held);
}

TEST_F(SeasonalPageTest, TwentyYearsWidenThePopupWhichFlipsLeftNearTheRightEdge) {
  PinWallTime(2026, 12, 18);
  SeasonalPage* page = Open();
  ASSERT_NE(nullptr, page);
  auto* range = Role<DuiLib::CComboUI>("range");
  range->SelectItem(19);  // 20 years
  PumpUntilIdle();
  ASSERT_EQ(page->year_range(), 20);
  ASSERT_TRUE(RunUntil([&] { return TableFilled(20) && Lines().size() == 20; })) << Lines().size() << " lines";
  EXPECT_EQ(LegendYears().size(), 20u);
  EXPECT_EQ(LegendYears().back(), L"2007");
  HWND popup = page->day_popup()->GetHWND();
  HoverColumn(20);
  ASSERT_TRUE(IsWindowVisible(popup));
  HoverColumn(21);  // shown: now in its wide form
  EXPECT_EQ(page->day_popup()->RowCount(), 20);
  EXPECT_EQ(page->day_popup()->GetFrameWidth(), 410);
  RECT near_left{};
  GetWindowRect(popup, &near_left);
  POINT mouse{};
  GetCursorPos(&mouse);
  EXPECT_GT(near_left.left, mouse.x);
  // Near the right edge of the chart it opens on the mouse's left.
  const int last = static_cast<int>(page->data().CollectedDays()) - 3;
  HoverColumn(last);
  RECT near_right{};
  GetWindowRect(popup, &near_right);
  GetCursorPos(&mouse);
  EXPECT_LT(near_right.right, mouse.x);
  // The window moving hides it.
  GetMainWndStateSignal().emit(4, window());
  EXPECT_FALSE(IsWindowVisible(popup));
}

TEST_F(SeasonalPageTest, TheCombosSetTheRangeAndTheRegistrationsFollowThem) {
  const size_t held_before = Held();
  PinWallTime(2025, 3, 1);
  SeasonalPage* page = Open();
  ASSERT_NE(nullptr, page);
  auto* end_year = Role<DuiLib::CComboUI>("end_year");
  ASSERT_EQ(end_year->GetCount(), 16);
  EXPECT_EQ(end_year->GetCurSel(), 0);
  EXPECT_EQ(end_year->GetItemAt(0)->GetText(), L"2025年");
  EXPECT_EQ(end_year->GetItemAt(15)->GetText(), L"2010年");
  EXPECT_EQ(page->end_year(), 2025);
  EXPECT_EQ(Held(), held_before + 20) << "ten years, a day and a month line each";
  ASSERT_TRUE(WaitForServerToCatchUp());
  auto asked = [&](int command, const std::string& text) {
    for (const auto& frame : quote_server().Frames())
      if (frame.command == command && frame.text.find(text) != std::string::npos) return true;
    return false;
  };
  const std::string id = std::to_string(kIndex);
  EXPECT_TRUE(asked(90, id + "=20161231,250"));
  EXPECT_TRUE(asked(92, id + "=20251231,13"));
  EXPECT_FALSE(asked(90, id + "=20151231,250")) << "eleven years asked";

  // Five years ending 2023: the old set goes first.
  Role<DuiLib::CComboUI>("range")->SelectItem(4);
  end_year->SelectItem(2);
  PumpUntilIdle();
  EXPECT_EQ(page->year_range(), 5);
  EXPECT_EQ(page->end_year(), 2023);
  EXPECT_EQ(Held(), held_before + 10);
  const auto in_force = page->registrations().in_force();
  ASSERT_EQ(in_force.size(), 10u);
  EXPECT_EQ(in_force.front().lDate, 201912310000);
  EXPECT_EQ(in_force.back().lDate, 202312310000);
  ASSERT_TRUE(RunUntil([&] { return TableFilled(5); }));
  EXPECT_EQ(Row(0).front(), L"2023");
  EXPECT_EQ(Row(5).front(), L"5年最小");

  // The mode: both combos and the colour keys follow, the table shows amplitudes, nothing asked.
  const std::wstring january_change = Row(0)[1];
  const size_t frames = CaughtUpFrames();
  Role<DuiLib::CComboUI>("type_right")->SelectItem(1);
  PumpUntilIdle();
  EXPECT_EQ(Role<DuiLib::CComboUI>("type_left")->GetCurSel(), 1);
  EXPECT_FALSE(Role("change_key")->IsVisible());
  EXPECT_TRUE(Role("amplitude_key")->IsVisible());
  EXPECT_FALSE(page->show_change());
  EXPECT_NE(Row(0)[1], january_change);
  EXPECT_EQ(CaughtUpFrames(), frames) << "switching the mode asked for data";

  // The page going releases its set.
  DestroyWindow(window());
  PumpUntilIdle();
  EXPECT_EQ(Held(), held_before);
}

TEST_F(SeasonalPageTest, TheMenuListsTheShenwanBlocksAndAPickedBlockIsAnalysed) {
  PinWallTime(2026, 12, 18);
  SeasonalPage* page = Open();
  ASSERT_NE(nullptr, page);
  // Every Shenwan industry of the sector file, level 1 and level 2, under its name's letter.
  std::set<std::string> listed, shenwan;
  for (const auto& [letter, blocks] : menu_.categories) {
    ASSERT_EQ(letter.size(), 1u);
    EXPECT_TRUE(letter[0] >= L'A' && letter[0] <= L'Z') << WideToUtf8(letter);
    for (const auto& [code, name] : blocks) {
      listed.insert(code);
      const std::wstring initials = PyNameMgr::GetInstance()->GetInitials(AnsiToWide(name.c_str()).c_str());
      EXPECT_EQ(letter, initials.substr(0, 1)) << code;
    }
  }
  for (const qrvl_testing::market::Block& block : Model()->blocks()) {
    if (block.kind != qrvl_testing::market::BlockKind::kSwLevel1 && block.kind != qrvl_testing::market::BlockKind::kSwLevel2)
      continue;
    char code[8];
    std::snprintf(code, sizeof code, "%06d", block.id % 1000000);
    shenwan.insert(code);
  }
  ASSERT_FALSE(shenwan.empty());
  EXPECT_EQ(listed, shenwan);
  ASSERT_TRUE(Click(window(), L"hy_category_btn"));
  EXPECT_EQ(menu_.shown, 1);

  const std::string code = menu_.categories.begin()->second.front().first;
  const std::wstring name = AnsiToWide(menu_.categories.begin()->second.front().second.c_str());
  SendBlockPick(page, Utf8ToWide(code));
  EXPECT_EQ(Role("category")->GetText(), name);
  EXPECT_EQ(page->security_id(), std::to_wstring(data_center::GetSecurityID(8, code)));
  EXPECT_FALSE(Role("code_type")->IsEnabled());
  ASSERT_FALSE(page->registrations().in_force().empty());
  EXPECT_EQ(page->registrations().in_force().front().code, code);

  // A block the code table lacks: the source stays, the combo is off all the same.
  Role("code_type")->SetEnabled(true);
  data_center::MarketCodeInfo absent;
  ASSERT_FALSE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(8, "899999", absent));
  SendBlockPick(page, L"899999");
  EXPECT_EQ(Role("category")->GetText(), name);
  EXPECT_EQ(page->security_id(), std::to_wstring(data_center::GetSecurityID(8, code)));
  EXPECT_FALSE(Role("code_type")->IsEnabled());

  // Clearing the filter brings back the index over ten years and both sources.
  ASSERT_TRUE(Click(window(), L"btn_clear_filter"));
  EXPECT_EQ(page->security_id(), std::to_wstring(kIndex));
  EXPECT_EQ(page->year_range(), 10);
  EXPECT_TRUE(Role("code_type")->IsEnabled());
  EXPECT_TRUE(Role("category")->IsEnabled());
  EXPECT_EQ(Role("category")->GetText(), L"行业名称");
}

TEST_F(SeasonalPageTest, AnswersForOtherSecuritiesAndYearsChangeNothingAndAZeroCloseShowsNoValue) {
  PinWallTime(2026, 12, 18);
  SeasonalPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return TableFilled(10); }));
  const std::vector<std::wstring> before = Row(3);  // 2023

  // Thirteen month bars of 2023, December 2022 first, each month closing at `close(m)`.
  auto year_bars = [](int year, double first_base) {
    structs::RegKLine_ans ans;
    for (int m = 0; m <= 12; ++m) {
      structs::KLineBar bar;
      bar.iDate = m == 0 ? (year - 1) * 10000 + 1230 : year * 10000 + m * 100 + 28;
      bar.dClose = m == 0 ? first_base : 100 + m;
      bar.dHigh = bar.dClose + 1;
      bar.dLow = bar.dClose - 1;
      ans.mapBars[structs::KLineBarKey(bar.iDate, 0)] = bar;
    }
    return ans;
  };
  auto push = [&](const structs::RegKLine_ans& ans, int16_t market, const char* code) {
    structs::RegKLine_req req;
    req.market = market;
    req.code = code;
    req.eLineType = seasonal::kMonthLine;
    structs::ResultMsg result;
    result.nReqId = ui_data::kPushedAnswerId;
    data_center::GetRegKLineSignal().emit(ans, req, result);
    PumpUntilIdle();
  };
  push(year_bars(2023, 0), 0, "000001");  // the stock 000001, not the index
  EXPECT_EQ(Row(3), before);
  push(year_bars(2013, 0), 1, "000001");  // a year outside the range
  EXPECT_EQ(table()->GetCount(), 13);
  for (int r = 0; r < 10; ++r) EXPECT_NE(Row(r).front(), L"2013");

  // The index's 2023 with a December 2022 close of 0: January has no change to show.
  push(year_bars(2023, 0), 1, "000001");
  const std::vector<std::wstring> cells = Row(3);
  EXPECT_EQ(cells[1], L"--");
  EXPECT_EQ(cells[2], Percent((102.0 / 101.0 - 1) * 100));
}

}  // namespace
