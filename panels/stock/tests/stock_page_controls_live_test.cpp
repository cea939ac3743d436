// The stock page's own controls against the local quote and web servers, with the real formula
// kernel: each control a user clicks changes what the page draws or lists. One table, one case
// per control: the option clicked, and what the user then sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "charts/chip/chip_painter.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/intraday/tests/fs_line_chart_peer.h"
#include "charts/kline/tests/kline_chart_peer.h"
#include "panels/stock/tests/single_stock_panel_fixture.h"
#include "platform/gdi_recorder.h"
#include "platform/input.h"
#include "testing/quote_server/market_simulator.h"

namespace single_panel_test {
namespace {

class StockPageControlsLiveTest : public SingleStockPanelTest {
 public:
  // Clicks a control of |parent| (the whole panel when null) at its centre, as the mouse does.
  void Choose(SingleStockPanel* panel, const wchar_t* name, DuiLib::CControlUI* parent = nullptr) {
    DuiLib::CControlUI* control = parent ? panel->GetManager()->FindSubControlByName(parent, name) : Named(panel, name);
    ASSERT_NE(nullptr, control) << Narrow(name);
    ASSERT_TRUE(control->IsVisible()) << Narrow(name);
    const RECT& rc = control->GetPos();
    POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(hwnd_, &pt);
    platform::input::Move(pt.x, pt.y);
    platform::input::Click(pt.x, pt.y);
    PumpUntilIdle();
  }
  std::vector<std::wstring> DrawnTexts() { return Repaint(hwnd_).Texts(); }
  DuiLib::CControlUI* Control(SingleStockPanel* panel, const wchar_t* name) { return Named(panel, name); }

 protected:
  void SetUp() override {
    SingleStockPanelTest::SetUp();
    ASSERT_TRUE(LoadFormulaRoot());
  }
  void TearDown() override {
    SingleStockPanelTest::TearDown();
    ZBMgr::GetInstance().ResetForTesting();
  }
};

// The distinct day labels ("12-14") the intraday chart's time axis draws.
std::set<std::wstring> DayLabels(const std::vector<std::wstring>& texts) {
  static const std::wregex day(L"^\\d\\d-\\d\\d$");
  std::set<std::wstring> days;
  for (const std::wstring& t : texts) {
    if (std::regex_match(t, day)) days.insert(t);
  }
  return days;
}

std::wstring DayLabel(int32_t yyyymmdd) {
  wchar_t text[8];
  swprintf(text, 8, L"%02d-%02d", yyyymmdd / 100 % 100, yyyymmdd % 100);
  return text;
}

// The labels of the four trading days before the quote server's trade date: the market's days,
// not the machine's.
std::set<std::wstring> PastDayLabels() {
  std::set<std::wstring> labels;
  int32_t day = qrvl_testing::quote::SimulatorOptions().trade_date;
  for (int i = 0; i < 4; ++i) {
    day = qrvl_testing::quote::PreviousTradingDay(day);
    labels.insert(DayLabel(day));
  }
  return labels;
}

bool Drawn(const std::vector<std::wstring>& texts, const std::wstring& prefix) {
  for (const std::wstring& t : texts) {
    if (t.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// A click on a control named |name| inside the control named |inside| (the whole panel when null).
struct ControlClick {
  const wchar_t* inside;
  const wchar_t* name;
};

struct ControlCase {
  const char* what;
  // The clicks, in order, once the page is open on 600000 with its first quote.
  std::vector<ControlClick> clicks;
  // What the user sees once it came about; polled, bounded.
  std::function<bool(StockPageControlsLiveTest*, SingleStockPanel*)> seen;
};

TEST_F(StockPageControlsLiveTest, EachControlChangesWhatThePageShows) {
  const ControlCase cases[] = {
      {"多日 shows five trading days, the four before the market's trade date by their dates",
       {{nullptr, L"moretimeline"}},
       [](StockPageControlsLiveTest* t, SingleStockPanel* p) {
         // The time axis is drawn into the chart's cached layer, which a repaint rebuilds only
         // after a change: this repaint draws it anew.
         Peer(*Peer(p->GetChart()).m_pFSLineChart).m_bDataChanged = true;
         // The trade date's own label may stand elsewhere on the page (the tick list's day).
         std::set<std::wstring> drawn = DayLabels(t->DrawnTexts());
         drawn.erase(DayLabel(qrvl_testing::quote::SimulatorOptions().trade_date));
         return drawn == PastDayLabels();
       }},
      {"the intraday MACD tab adds its region with its title",
       {{nullptr, L"timeline"}, {L"zbtab_tline", L"MACD"}},
       [](StockPageControlsLiveTest* t, SingleStockPanel*) {
         return Drawn(t->DrawnTexts(), L"MACD(");
       }},
      {"the 筹码 side tab of the day chart shows the chip view",
       {{nullptr, L"klineday"}, {nullptr, L"details_tab_chip"}},
       [](StockPageControlsLiveTest* t, SingleStockPanel* p) {
         DuiLib::CControlUI* chip = t->Control(p, L"ss_details_chip_layout");
         return chip && chip->IsVisible() && !t->Control(p, L"ss_details_info_layout")->IsVisible();
       }},
      {"the 股东 side tab lists the web service's top holders of the latest date",
       {{nullptr, L"klineday"}, {nullptr, L"details_tab_holder"}},
       [](StockPageControlsLiveTest* t, SingleStockPanel* p) {
         auto* dates = dynamic_cast<DuiLib::CComboUI*>(t->Control(p, L"com_holder_date"));
         auto* rows = dynamic_cast<DuiLib::CListUI*>(t->Control(p, L"list_holder"));
         return dates && rows && rows->IsVisible() && dates->GetText() == L"2026-09-30" && rows->GetCount() == 3;
       }},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.what);
    SingleStockPanel* panel = Open(1, L"600000");
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(RunUntil([&] {
      quote_server().Tick();
      return RoleText(panel, qs::kStockName) == "浦发银行";
    }));
    for (const ControlClick& click : c.clicks) Choose(panel, click.name, click.inside ? Named(panel, click.inside) : nullptr);
    EXPECT_TRUE(RunUntil([&] {
      quote_server().Tick();
      return c.seen(this, panel);
    }));
  }
}


std::wstring Figure(const wchar_t* format, double value) {
  wchar_t text[32];
  swprintf(text, 32, format, value);
  return text;
}

// The 筹码 tab with the cursor on a past day: the chip view draws that day's record of the
// year's history file the web service published, made from the same day bars the chart shows:
// its date, profit ratio, average cost, support and pressure as figures, and its levels as
// lines beside the chart.
TEST_F(StockPageControlsLiveTest, TheChipTabDrawsThePublishedDistributionOfThePastDayUnderTheCursor) {
  SingleStockPanel* panel = Open(1, L"600000");
  ASSERT_NE(nullptr, panel);
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return RoleText(panel, qs::kStockName) == "浦发银行";
  }));
  Choose(panel, L"klineday");
  CKLineChartPanelUI* chart = panel->GetChart();
  ASSERT_TRUE(RunUntil([&] { return chart->ShowBarCount() > 10; }));
  Choose(panel, L"details_tab_chip");
  // Five bars before the last: a day of the history files, not the trade date's own answer.
  const int index = chart->View().Last() - 5;
  const int32_t date = static_cast<int32_t>(chart->GetShowBarKey(index) / 10000);
  ASSERT_LT(date, quote_server().TradeDate());
  const std::optional<std::vector<qrvl_testing::quote::Chip>> year = quote_server().ChipYear(100600000, date / 10000);
  ASSERT_TRUE(year);
  auto published = std::find_if(year->begin(), year->end(), [&](const auto& c) { return c.date == date; });
  ASSERT_NE(year->end(), published);
  ASSERT_GT(published->levels.size(), 10u);
  ASSERT_TRUE(RunUntil([&] { return chart->ChipData().GetChip(date) != nullptr; }));

  const RECT& rc = chart->GetPos();
  POINT pt{chart->IndexToCenterX(index), (rc.top + rc.bottom) / 2};
  ClientToScreen(hwnd_, &pt);
  platform::input::Move(pt.x, pt.y);
  CChipPainter& painter = panel->ChipPainter();
  ASSERT_TRUE(RunUntil([&] { return painter.Record() && painter.Record()->date == date; }));
  const platform::gdi::DrawOps ops = Repaint(hwnd_);
  SavePng(hwnd_, "stock_page_chip_view");

  wchar_t dateText[32];
  swprintf(dateText, 32, L"%.4d年%.2d月%.2d日", date / 10000, date / 100 % 100, date % 100);
  const std::vector<std::wstring> texts = ops.Texts();
  for (const std::wstring& want :
       {std::wstring(dateText), Figure(L"%.2f%%", published->profit_ratio / 100.0),
        Figure(L"%.2f", published->avg_cost / 10000.0), Figure(L"%.2f", published->support / 10000.0),
        Figure(L"%.2f", published->pressure / 10000.0)}) {
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), want)) << Narrow(want.c_str());
  }
  // One line per level inside the chart's price range, in the view's distribution area, and
  // the average cost's full-width line at the height the chart gives that price (the detail
  // tabs put the view's top below the chart's).
  const RECT area = painter.LastRect();
  size_t inRange = 0, drawn = 0;
  for (const auto& level : published->levels) {
    const double price = level.price / 10000.0;
    inRange += price >= painter.Low() && price <= painter.High();
  }
  const int avgY = rc.top + chart->PriceToY(published->avg_cost / 10000.0);
  bool avgLine = false;
  const platform::gdi::DrawOps lines = ops.Of("line");
  for (const platform::gdi::DrawOp& op : lines.ops()) {
    if (op.points.size() != 2 || op.points[0].y != op.points[1].y || op.points[0].x != area.left) continue;
    const int y = op.points[0].y;
    if (op.points[1].x == area.right) avgLine |= op.pen == RGB(255, 255, 0) && std::abs(y - avgY) <= 4;
    drawn += y >= area.top && y < area.bottom - CChipPainter::kInfoHeight;
  }
  EXPECT_GT(inRange, 10u);
  EXPECT_GE(drawn, inRange);
  EXPECT_TRUE(avgLine) << "the average cost at y " << avgY;
}

}  // namespace
}  // namespace single_panel_test
