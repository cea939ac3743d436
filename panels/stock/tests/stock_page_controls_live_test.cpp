// The stock page's own controls against the local quote and web servers, with the real formula
// kernel: each control a user clicks changes what the page draws or lists. One table, one case
// per control: the option clicked, and what the user then sees.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace single_panel_test
