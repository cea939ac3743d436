// The money-flow display the three detail panels share, on the real layout it is drawn from:
// sums over the chosen window, shares and pie slices, the labels, both bar charts, the blank
// state, and each panel's rules for day answers and day buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/stock/detail_host/money_flow_display.h"
#include "ui/controls/bar_chart_ex_ui.h"
#include "ui/controls/chart_pie_ui.h"
#include "ui/controls/tests/chart_host.h"

namespace {

namespace structs = data_center::structs;

constexpr const wchar_t* kLabels[] = {
    L"superintotal",  L"superintrate",  L"bigintotal",    L"bigintrate",    L"midintotal",
    L"midinrate",     L"smallintotal",  L"smallinrate",   L"superouttotal", L"superoutrate",
    L"bigouttotal",   L"bigoutrate",    L"midouttotal",   L"midoutrate",    L"smallouttotal",
    L"smalloutrate",  L"totalmainin",   L"totalmainout",  L"totalmainnetin"};

// A record with every amount of one order size alike: in, out and net per size; main-force
// in, out, net.
structs::GetStockMFlow_ans Flow(int32_t date, std::vector<double> in, std::vector<double> out,
                                std::vector<double> net, double mainIn, double mainOut, double mainNet) {
  structs::GetStockMFlow_ans r;
  r.iDate = date;
  r.iMarket = 1;
  std::strcpy(r.szCode, "600000");
  r.dIn1 = in[0], r.dIn2 = in[1], r.dIn3 = in[2], r.dIn4 = in[3];
  r.dOut1 = out[0], r.dOut2 = out[1], r.dOut3 = out[2], r.dOut4 = out[3];
  r.dNet1 = net[0], r.dNet2 = net[1], r.dNet3 = net[2], r.dNet4 = net[3];
  r.dExt2 = mainIn, r.dExt3 = mainOut, r.dMainNet = mainNet;
  return r;
}
// A day of unit amounts: every amount equals |v|.
structs::GetStockMFlow_ans Day(int32_t date, double v) {
  return Flow(date, {v, v, v, v}, {v, v, v, v}, {v, -v, v, -v}, v, v, v);
}
structs::GetStockMFlowByDay_ans Days(std::vector<structs::GetStockMFlow_ans> records) {
  structs::GetStockMFlowByDay_ans days;
  for (auto& r : records) days.push_back(r);
  return days;
}

class MoneyFlowDisplayTest : public charts_test::ControlTest {
 protected:
  // The units (万, 亿) come from the program's string bundle.
  void SetUp() override {
    ControlTest::SetUp();
    std::ifstream in(SourceDir() + "/res/skin/i18n/string_bundle.xml");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(DuiLib::Utf8ToWide(text.str()).c_str()));
  }
  void OpenView() {
    Open<DuiLib::CControlUI>(L"<Include source=\"panel_layout\\money_flow_view.xml\"/>", 900, 140);
    root_ = win_->Get<DuiLib::CControlUI>(L"money_flow_view");
    ASSERT_NE(nullptr, root_);
  }
  std::unique_ptr<MoneyFlowDisplay> Make(MoneyFlowPolicy policy) {
    auto display = std::make_unique<MoneyFlowDisplay>(policy);
    display->BindControls(&win_->pm(), root_);
    display->UpdateMoneyFlowDisplay();
    return display;
  }
  std::string Text(const wchar_t* name) {
    DuiLib::CControlUI* c = win_->Get<DuiLib::CControlUI>(name);
    return c ? WideToUtf8(c->GetText().GetData()) : "<none>";
  }
  DWORD Colour(const wchar_t* name) {
    auto* label = win_->Get<DuiLib::CLabelUI>(name);
    return label ? label->GetTextColor() : 0;
  }
  std::vector<double> Slices() {
    std::vector<double> values;
    for (const auto& s : win_->Get<CChartPieUI>(L"ChartView_Pie")->Items()) values.push_back(s.value);
    return values;
  }
  std::vector<charts::BarChartExItem> Bars(const wchar_t* name) {
    std::vector<charts::BarChartExItem> items;
    charts::BarChartExItem item;
    for (int i = 0; win_->Get<CBarChartExUI>(name)->GetItem(i, item); ++i) items.push_back(item);
    return items;
  }
  // The blank display: eight slices of 12.5, every label "---", both bar charts empty.
  void ExpectBlank(const std::string& context) {
    EXPECT_EQ(std::vector<double>(8, 12.5), Slices()) << context;
    for (const wchar_t* name : kLabels) EXPECT_EQ("---", Text(name)) << context << " " << WideToUtf8(name);
    EXPECT_EQ(0xFFBCBFC4u, Colour(L"totalmainnetin")) << context;
    EXPECT_TRUE(Bars(L"mainfuncflow").empty()) << context;
    EXPECT_TRUE(Bars(L"recentfivedayposchange").empty()) << context;
  }

  DuiLib::CControlUI* root_ = nullptr;
};

TEST_F(MoneyFlowDisplayTest, WindowsSumTheNewestRecordsOrStayBlankByThePanelsRules) {
  OpenView();
  const structs::GetStockMFlow_ans today = Day(20240315, 1000);
  const auto fourDays = Days({Day(20240311, 1), Day(20240312, 10), Day(20240313, 100), Day(20240314, 10000)});
  struct Case {
    const char* name;
    MoneyFlowPolicy policy;
    int32_t window;
    bool withToday;
    bool withDays;
    const char* superIn;  // "---" for the blank display
  };
  const Case cases[] = {
      {"window 1 before today's record", MoneyFlowPolicy::SingleStock(), 1, false, true, "---"},
      {"window 1 is today's record alone", MoneyFlowPolicy::SingleStock(), 1, true, true, "1000"},
      {"window 5 sums four days and today", MoneyFlowPolicy::SingleStock(), 5, true, true, "1.11万"},
      {"window 3 takes the newest two days and today", MoneyFlowPolicy::Block(), 3, true, true, "1.11万"},
      {"window 20 takes what exists", MoneyFlowPolicy::Block(), 20, true, true, "1.11万"},
      {"window 3 before today's record", MoneyFlowPolicy::Block(), 3, false, true, "---"},
      {"single-stock window 3 without day records", MoneyFlowPolicy::SingleStock(), 3, true, false, "---"},
      {"block window 3 without day records is today", MoneyFlowPolicy::Block(), 3, true, false, "1000"},
  };
  for (const Case& c : cases) {
    auto display = Make(c.policy);
    ASSERT_TRUE(display->SelectWindow(c.window)) << c.name;
    if (c.withDays) display->PushDays(fourDays);
    if (c.withToday) display->PushToday(today);
    if (std::string(c.superIn) == "---") {
      ExpectBlank(c.name);
      continue;
    }
    EXPECT_EQ(c.superIn, Text(L"superintotal")) << c.name;
    EXPECT_EQ(c.superIn, Text(L"totalmainin")) << c.name;
    EXPECT_EQ(8u, Slices().size()) << c.name;
  }
  // Window 3 of the four days: 100 + 10000 + 1000 (the two oldest days are left out).
  auto display = Make(MoneyFlowPolicy::Block());
  display->SelectWindow(3);
  display->PushDays(fourDays);
  display->PushToday(today);
  MoneyFlowSums sums;
  ASSERT_TRUE(display->ComputeSums(&sums));
  EXPECT_DOUBLE_EQ(11100, sums.in[0]);
  EXPECT_DOUBLE_EQ(-11100, sums.net[1]);
}

TEST_F(MoneyFlowDisplayTest, SharesSlicesRatesAndTheNetFlowBars) {
  OpenView();
  auto display = Make(MoneyFlowPolicy::SingleStock());
  // In 40, 30, 20, 10; nothing out; main net 0.
  display->PushToday(Flow(20240315, {40, 30, 20, 10}, {0, 0, 0, 0}, {40, -30, 0, 10}, 70, 0, 0));
  EXPECT_EQ((std::vector<double>{20, 15, 10, 5, 12.5, 12.5, 12.5, 12.5}), Slices());
  EXPECT_EQ("20%", Text(L"superintrate"));
  EXPECT_EQ("15%", Text(L"bigintrate"));
  EXPECT_EQ("10%", Text(L"midinrate"));
  EXPECT_EQ("5%", Text(L"smallinrate"));
  for (const wchar_t* rate : {L"superoutrate", L"bigoutrate", L"midoutrate", L"smalloutrate"})
    EXPECT_EQ("0%", Text(rate)) << WideToUtf8(rate);
  EXPECT_EQ("40", Text(L"superintotal"));
  EXPECT_EQ("0", Text(L"smallouttotal"));
  // A main net of exactly 0 is grey.
  EXPECT_EQ("0", Text(L"totalmainnetin"));
  EXPECT_EQ(0xFFBCBFC4u, Colour(L"totalmainnetin"));
  // The pie's slices are named and coloured in and out.
  const auto& items = win_->Get<CChartPieUI>(L"ChartView_Pie")->Items();
  EXPECT_EQ(L"超大单", std::wstring(items[0].label.GetData()));
  EXPECT_EQ(0xFF860807u, items[0].color);
  EXPECT_EQ(L"小单", std::wstring(items[4].label.GetData()));
  EXPECT_EQ(0xFF34E575u, items[4].color);

  // Net bars: magnitude, signed text, kind 2, rising and colour by sign; 0 is not rising.
  const auto bars = Bars(L"mainfuncflow");
  ASSERT_EQ(4u, bars.size());
  EXPECT_EQ(L"超大单", bars[0].scaleText);
  EXPECT_DOUBLE_EQ(40, bars[0].value);
  EXPECT_TRUE(bars[0].rising);
  EXPECT_EQ(0xFFA20100u, bars[0].color);
  EXPECT_DOUBLE_EQ(30, bars[1].value);
  EXPECT_EQ(L"-30", bars[1].valueText);
  EXPECT_FALSE(bars[1].rising);
  EXPECT_EQ(0xFF009643u, bars[1].color);
  EXPECT_FALSE(bars[2].rising);
  EXPECT_EQ(0xFF01B753u, bars[2].color);
  EXPECT_EQ(2, bars[3].kind);

  // A positive and a negative main net colour the net label red and green.
  display->PushToday(Flow(20240315, {40, 30, 20, 10}, {1, 1, 1, 1}, {0, 0, 0, 0}, 70, 4, 2.5e5));
  EXPECT_EQ("25万", Text(L"totalmainnetin"));
  EXPECT_EQ(0xFFE42E37u, Colour(L"totalmainnetin"));
  display->PushToday(Flow(20240315, {40, 30, 20, 10}, {1, 1, 1, 1}, {0, 0, 0, 0}, 70, 4, -3));
  EXPECT_EQ(0xFF01A64Bu, Colour(L"totalmainnetin"));
  // A day without any money in is blank.
  display->PushToday(Flow(20240315, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, 0, 4, -4));
  ExpectBlank("total in 0");
}

TEST_F(MoneyFlowDisplayTest, TheFiveDayBarsRunFromTheNewestDayBackAndResetBlanksEverything) {
  OpenView();
  auto display = Make(MoneyFlowPolicy::SingleStock());
  display->PushDays(Days({Flow(20231229, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, 1, 1, 0),
                          Flow(20240102, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, 1, 1, -2e4),
                          Flow(20240315, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, 1, 1, 7)}));
  display->PushToday(Day(20240318, 5));
  const auto recent = Bars(L"recentfivedayposchange");
  ASSERT_EQ(5u, recent.size());
  EXPECT_TRUE(recent[0].scaleText.empty());
  EXPECT_TRUE(recent[1].scaleText.empty());
  EXPECT_EQ(L"12-29", recent[2].scaleText);
  EXPECT_FALSE(recent[2].rising);  // a main net of 0
  EXPECT_EQ(0xFF01A64Bu, recent[2].color);
  EXPECT_EQ(L"01-02", recent[3].scaleText);
  EXPECT_EQ(L"-2万", recent[3].valueText);
  EXPECT_DOUBLE_EQ(2e4, recent[3].value);
  EXPECT_EQ(L"03-15", recent[4].scaleText);
  EXPECT_TRUE(recent[4].rising);
  EXPECT_EQ(0xFFE42E37u, recent[4].color);
  EXPECT_EQ(2, recent[4].kind);

  display->Reset();
  ExpectBlank("after reset");
  EXPECT_TRUE(display->Days().empty());
  EXPECT_TRUE(MoneyFlowDisplay::IsNoDataRecord(display->Today()));
}

TEST_F(MoneyFlowDisplayTest, DayAnswersAndDayButtonsFollowEachPanelsRule) {
  OpenView();
  const auto newer = Days({Day(20240311, 1), Day(20240314, 2)});
  const auto older = Days({Day(20240301, 3), Day(20240311, 4)});
  struct Case {
    const char* name;
    MoneyFlowPolicy policy;
    bool olderReplaces;
    int32_t twentyDayWindow;
  };
  const Case cases[] = {
      {"single stock", MoneyFlowPolicy::SingleStock(), false, 20},
      {"block", MoneyFlowPolicy::Block(), true, 20},
      {"index", MoneyFlowPolicy::Index(), true, 0},
  };
  for (const Case& c : cases) {
    auto display = Make(c.policy);
    EXPECT_FALSE(display->PushDays({})) << c.name;
    EXPECT_TRUE(display->PushDays(newer)) << c.name;
    display->PushToday(Day(20240315, 1));
    display->SelectWindow(5);
    const std::string shown = Text(L"superintotal");
    // The older answer's last date (0311) is not after the first stored one (0311).
    EXPECT_EQ(c.olderReplaces, display->PushDays(older)) << c.name;
    EXPECT_EQ(c.olderReplaces ? "8" : shown, Text(L"superintotal")) << c.name;
    EXPECT_EQ(c.olderReplaces ? 20240301 : 20240311, display->Days().front().iDate) << c.name;

    EXPECT_EQ(1, display->WindowOfButton(L"FundFlowOneDayBtn")) << c.name;
    EXPECT_EQ(10, display->WindowOfButton(L"fundflowtendayBtn")) << c.name;
    EXPECT_EQ(c.twentyDayWindow, display->WindowOfButton(L"fundflowtwentydayBtn")) << c.name;
    EXPECT_EQ(0, display->WindowOfButton(L"fundflow")) << c.name;
    EXPECT_EQ(c.twentyDayWindow == 20, display->SelectWindow(20)) << c.name;
    EXPECT_EQ(c.twentyDayWindow == 20 ? 20 : 5, display->Window()) << c.name;
    EXPECT_FALSE(display->SelectWindow(7)) << c.name;
  }
}

TEST_F(MoneyFlowDisplayTest, TheMainForceNamesAndFiguresFitTheirPlaces) {
  OpenView();
  auto display = Make(MoneyFlowPolicy::SingleStock());
  // Figures as wide as a day of a large stock gives.
  display->PushToday(Flow(20240315, {4.5e8, 3.2e8, 1e8, 5e7}, {4.1e8, 3.3e8, 1e8, 5e7}, {4e7, -1e7, 0, 0},
                          -1234567.89e4, -2345678.91e4, -1111111.02e4));
  auto* in = win_->Get<DuiLib::CLabelUI>(L"totalmainin");
  ASSERT_NE(nullptr, in);
  auto* row = dynamic_cast<DuiLib::CContainerUI*>(in->GetParent());
  ASSERT_NE(nullptr, row);
  HDC dc = ::GetDC(win_->GetHWND());
  for (int i = 0; i < row->GetCount(); ++i) {
    auto* label = dynamic_cast<DuiLib::CLabelUI*>(row->GetItemAt(i));
    ASSERT_NE(nullptr, label);
    const std::wstring text = label->GetText().GetData();
    HGDIOBJ old = ::SelectObject(dc, win_->pm().GetFont(label->GetFont()));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, old);
    const RECT at = label->GetPos();
    EXPECT_LE(extent.cx, at.right - at.left) << WideToUtf8(text);
  }
  ::ReleaseDC(win_->GetHWND(), dc);
}

}  // namespace
