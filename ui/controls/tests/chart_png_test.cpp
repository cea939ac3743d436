// One picture per chart control with real fonts, saved only when QRVL_TEST_PNG_DIR is set, so
// that a person can look at the drawing; the assertions live in the controls' own tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi.h"
#include "ui/controls/bar_chart_ex_ui.h"
#include "ui/controls/bar_chart_ui.h"
#include "ui/controls/chart_pie_ui.h"
#include "ui/controls/dashboard_ui.h"
#include "ui/controls/line_chart_ex_ui.h"
#include "ui/controls/line_chart_ui.h"
#include "ui/controls/polygon_label_ui.h"
#include "ui/controls/subject_star_panel_ui.h"
#include "ui/controls/tree_map_ui.h"
#include <cmath>
#include "ui/controls/tests/chart_host.h"

using charts_test::HostWindow;

namespace {

// Fixture for the pictures. Without the environment variable the skip returns from SetUp and the
// test body does not run, so an ordinary test run draws nothing here and leaves the font mode
// alone.
class ChartPngTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    if (!std::getenv("QRVL_TEST_PNG_DIR")) GTEST_SKIP() << "QRVL_TEST_PNG_DIR not set";
    platform::gdi::SetBoxFontMode(false);
  }
  // Pending messages are handled first so that the layout has settled, then the window is
  // repainted so that the saved picture includes data set after it opened.
  void Save(HostWindow& w, const std::string& name) {
    PumpUntilIdle();
    Repaint(w.GetHWND());
    SavePng(w.GetHWND(), name);
  }
};

TEST_F(ChartPngTest, BarChart) {
  HostWindow w(L"<BarChart name=\"c\" bkcolor=\"#FF16171B\" enablecross=\"true\" itemleftspacing=\"4\" "
               L"itemrightspacing=\"4\" xruletextalign=\"center\"/>",
               600, 320);
  auto* chart = w.Get<CBarChartUI>();
  charts::BarChartData data;
  // The fixed range leaves room around the data, which runs from -30 to 70, and puts the zero line
  // inside the chart.
  data.minValue = -40;
  data.maxValue = 80;
  const int values[] = {60, -30, 25, 70, -10, 5, 40};
  for (int i = 0; i < 7; ++i) {
    charts::BarChartItem item;
    item.label = L"第" + std::to_wstring(i + 1) + L"档";
    item.valueText = std::to_wstring(values[i]);
    // Segments are keyed by the value they reach, so a bar can hold several. Values above 20 get a
    // second segment at a third of the height: 60 adds one at 20, and 25 adds one at 8 by integer
    // division. The keys of one bar cannot collide.
    item.segments[values[i]].fillColor = values[i] >= 0 ? 0xFFEA2827 : 0xFF26DE5B;
    if (values[i] > 20) item.segments[values[i] / 3].fillColor = 0xFFF2B134;
    data.items.push_back(item);
  }
  data.legend.push_back({5, L"上涨", 0xFFEA2827, L"4", L"#BCBFC4", L"#EA2827"});
  data.legend.push_back({5, L"下跌", 0xFF26DE5B, L"2", L"#BCBFC4", L"#26DE5B"});
  chart->SetData(data);
  Save(w, "bar_chart");
}

}  // namespace

namespace {

TEST_F(ChartPngTest, PieAndGauge) {
  {
    // The hollow colour equals the background, so the centre looks like a hole. The inner block
    // destroys this window before the dashboard's opens.
    HostWindow w(L"<ChartPie name=\"c\" bkcolor=\"#FF16171B\" hollow=\"true\" hollowradius=\"50\" hollowbkcolor=\"#FF16171B\" "
                 L"bordercolor1=\"#FF63646A\" bordercolor2=\"#FF16171B\" markwidth=\"20\" markheight=\"10\"/>",
                 300, 240);
    auto* pie = w.Get<CChartPieUI>();
    // The weights add up to 6, so the slices should look like a half, a third and a sixth.
    pie->AddItem(3, L"a", 0xFFEA2827);
    pie->AddItem(2, L"b", 0xFF26DE5B);
    pie->AddItem(1, L"c", 0xFFF2B134);
    Save(w, "chart_pie");
  }
  HostWindow w(L"<Dashboard name=\"c\" bkcolor=\"#FF16171B\" height=\"240\" text=\"市场温度\" textcolor=\"#FFBCBFC4\"/>", 240, 240);
  w.Get<CDashboardUI>()->SetValue(69);
  Save(w, "dashboard");
}

}  // namespace

namespace {

TEST_F(ChartPngTest, LineChart) {
  HostWindow w(L"<LineChart name=\"c\" bkcolor=\"#FF16171B\" bordercolor=\"#FF2A2C33\" yscalewidth=\"50\" "
               L"xscaleheight=\"30\" linewidth=\"2\"/>",
               600, 300);
  charts::LineChartCategoryAxis axis;
  std::vector<double> a, b;
  for (int i = 0; i < 12; ++i) {
    axis.labels.push_back(std::to_wstring(i + 1) + L"月");
    // Stays between -25 and 35, so the curve crosses zero and the axis has to show both signs.
    // Dividing by 2.0 keeps the half steps that integer division would lose.
    a.push_back(30 * std::sin(i / 2.0) + 5);
    // The straight line from -12 to 15.5 has a hole at index 5. The marker takes the place of the
    // value, so the later points stay under their own months.
    b.push_back(i == 5 ? charts::kMissingValue : 2.5 * i - 12);
  }
  w.Get<CLineChartUI>()->SetData(axis, {{0xFFEA2827, a}, {0xFF2080F0, b}}, {});
  Save(w, "line_chart");
}

}  // namespace

namespace {

TEST_F(ChartPngTest, LineChartEx) {
  HostWindow w(L"<LineChartEx name=\"c\" bkcolor=\"#FF16171B\" bordercolor=\"#FF2A2C33\" yscalewidth=\"50\" "
               L"xscaleheight=\"30\" linewidth=\"1\"/>",
               600, 300);
  auto* chart = w.Get<CLineChartExUI>();
  charts::LineChartTickAxis axis;
  charts::LineChartSeries series;
  charts::LineChartPointValues points;
  const DWORD colors[] = {0xFFEA2827, 0xFF2080F0, 0xFFF2B134};
  // Three sine curves, each shifted by one radian and raised by 40 from the one before, so they
  // cross without covering each other. The same values go into both containers: the series holds
  // them by position, the point values by explicit index, and the two have to agree.
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < 24; ++i) {
      const double v = 150 * std::sin(i / 4.0 + s) + 40 * s;
      series[colors[s]].push_back(v);
      points[colors[s]][i] = v;
    }
  // Two points make a month and each fourth point gets a label, so indexes 0, 4 and 8 read 1月, 3月
  // and 5月, up to 11月 at index 20.
  for (int i = 0; i < 24; i += 4) axis.ticks[i] = std::to_wstring(i / 2 + 1) + L"月";
  chart->SetDataEx(axis, series, {});
  // Overrides the markup's line width of 1 for the red series, so the picture shows two widths
  // side by side.
  chart->SetPenWidths({{0xFFEA2827, 2}});
  chart->SetPointValues(points, w.GetHWND());
  // The index has to lie within the 24 points, 0 to 23.
  chart->ShowSelection(9, series);
  Save(w, "line_chart_ex");
}

}  // namespace

namespace {

TEST_F(ChartPngTest, BarChartEx) {
  HostWindow w(L"<BarChartEx name=\"c\" bkcolor=\"#FF16171B\" titletext=\"主力净流入\" titlecolor=\"#FFBCBFC4\" "
               L"xrulecolor=\"#FF2A2C33\" textcolor1=\"#FFEA2827\" textcolor2=\"#FF26DE5B\" xscalecolor=\"#FFBCBFC4\" "
               L"clickenable=\"true\" bcontent=\"true\" contentheight=\"70\"/>",
               500, 360);
  charts::BarChartExData data;
  const double values[] = {3.2, -1.5, 5.8, -4.1, 0.6};
  const wchar_t* names[] = {L"超大单", L"大单", L"中单", L"小单", L"散户"};
  for (int i = 0; i < 5; ++i) {
    charts::BarChartExItem item;
    // The bar takes the magnitude, and the sign moves into the rising flag: -1.5 becomes 1.5 with
    // rising false. The text below is made from the signed value, so it reads -1500万.
    item.value = std::fabs(values[i]);
    item.rising = values[i] > 0;
    item.color = item.rising ? 0xFFB23036 : 0xFF2E8B4A;
    item.valueText = std::to_wstring(static_cast<int>(values[i] * 1000)) + L"万";
    item.scaleText = names[i];
    item.contentText = names[i];
    data.items.push_back(item);
  }
  auto* chart = w.Get<CBarChartExUI>();
  chart->SetData(data);
  // No mouse click happens here, so the clicked state is applied from code, after the items are in
  // place.
  chart->ApplyClickedItem();
  Save(w, "bar_chart_ex");
}

}  // namespace

namespace {

TEST_F(ChartPngTest, TreeMap) {
  HostWindow w(L"<TreeMap name=\"c\" titlefont=\"0\" contentfont=\"0\"/>", 640, 400);
  std::vector<charts::TreeMapNode> roots;
  const wchar_t* sectors[] = {L"银行", L"半导体", L"医药", L"汽车", L"白酒"};
  int id = 1;
  for (int s = 0; s < 5; ++s) {
    charts::TreeMapNode group;
    group.name = sectors[s];
    // The groups get 3, 5, 7, 9 and 11 leaves, so the map has to fit sectors of clearly different
    // sizes.
    for (int i = 0; i < 3 + s * 2; ++i) {
      charts::TreeMapNode leaf;
      leaf.id = id++;
      // Spreads the weights between -4.0 and 4.9 without random numbers, so each run draws the
      // same map. In the first sector the leaves get -4.0, -0.3 and 3.4.
      leaf.weight = ((i * 37 + s * 11) % 90 - 40) / 10.0;
      leaf.name = DuiLib::CDuiString(L"股票") + std::to_wstring(leaf.id).c_str();
      // Cutting to four characters keeps the sign within the width: 3.4 shows as 3.40% and -4.0 as
      // -4.0%.
      leaf.valueText = (std::to_wstring(static_cast<int>(leaf.weight * 10) / 10.0).substr(0, 4) + L"%").c_str();
      leaf.color = leaf.weight >= 0 ? 0xFFB23036 : 0xFF2E8B4A;
      // A group weighs the sum of its leaves' magnitudes, since signed weights would cancel out:
      // the first sector gets 4.0 + 0.3 + 3.4 = 7.7.
      group.weight += std::fabs(leaf.weight);
      group.children.push_back(leaf);
    }
    // The vector stores a copy, so the group has to be complete before this line.
    roots.push_back(group);
  }
  w.Get<CTreeMapUI>()->SetNodes(roots);
  Save(w, "tree_map");
}

}  // namespace

namespace {

TEST_F(ChartPngTest, StarChart) {
  HostWindow w(L"<SubjectStarPanel name=\"c\" bkcolor=\"#FF16171B\"/>", 800, 480);
  std::vector<SubjectStarItem> items;
  const wchar_t* names[] = {L"芯片", L"锂电池", L"光伏", L"白酒", L"券商", L"军工", L"医美", L"煤炭"};
  for (int i = 0; i < 8; ++i) {
    SubjectStarItem s;
    s.id = std::to_wstring(100 + i);
    s.name = names[i];
    s.timeValue = 10 + i * 28;
    // Multiplying by 5 modulo 13 scatters the counts (1, 6, 11, 3, 8 and so on), so the stars do
    // not line up along a diagonal.
    s.countValue = 1 + (i * 5) % 13;
    s.change = (i * 97) % 700 - 350;
    // The LL suffix makes the product 64-bit; even the first amount, 10 billion, does not fit in
    // 32 bits.
    s.amount = (10 + i * 12) * 1000000000LL;
    items.push_back(s);
  }
  auto* chart = w.Get<CSubjectStarPanelUI>();
  chart->SetStarItems(items);
  // The mouse position is read back from the chart's own items, so the move lands on the fourth
  // star wherever the chart placed it.
  charts_test::SendMouse(chart, DuiLib::UIEVENT_MOUSEMOVE, chart->items()[3].x, chart->items()[3].y);
  Save(w, "star_chart");
}

}  // namespace

namespace {

TEST_F(ChartPngTest, SegmentBar) {
  HostWindow w(L"<VerticalLayout bkcolor=\"#FF16171B\" inset=\"10,0,10,10\"><Control height=\"30\"/><PolygonMultiLabel name=\"c\" height=\"20\"/>"
               L"<PolygonLabel name=\"p\" height=\"24\" bkcolor=\"#FF3A3D45\" clippadding=\"12,0,0,0\"/></VerticalLayout>",
               320, 90);
  auto* bar = w.Get<CPolygonMultiLabelUI>();
  // The three calls describe the same segments in the same order: rising, flat, falling. The texts
  // repeat the counts because they are passed separately from the sizes, so a change to one list
  // has to be made in the others too.
  bar->SetItems({{2120, 0xffea2827}, {310, 0xff666666}, {1830, 0xff61c869}}, false);
  bar->SetSegmentTexts({{L"2120", 0xFFFFFFFF}, {L"310", 0xFFFFFFFF}, {L"1830", 0xFFFFFFFF}}, false);
  bar->SetCaptions({{L"上涨", 0xFFEA2827}, {L"平盘", 0xFF999999}, {L"下跌", 0xFF61C869}}, 22, true);
  Save(w, "segment_bar");
}

}  // namespace
