// The drawing functions of indicator outputs in the K-line chart's bar geometry, on formulas
// written for the test: STICKLINE at the body width, DRAWTEXTEX placed in the plot, own colours
// in the title, a flat region, FILLRGN with its conditions and crossings, DRAWICON's icons.
#include <fstream>
#include <string>
#include <vector>

#include "charts/kline/tests/kline_chart_fixture.h"

namespace kline_tests {
namespace {

// Drawing functions in the chart's geometry, on formulas written for the test.
const char kDrawFormulas[] = R"(
formula KOWN
id 9201
desc own colours
region sub
body
A:C,COLORFF0000;
B:C*1.01,COLOR00FF00;
STICKLINE(1,H,L,8,0),COLOR0000FF;
DRAWTEXTEX(1,5,0.5,0.5,'left5'),COLOR0000FF;
end

formula KFILL
id 9203
desc fill
region sub
body
LN:C;
FILLRGN(C,10,C>10,COLORRED,C<=10,COLORGREEN);
end

formula KICON
id 9204
desc icons
region sub
body
LN:C;
DRAWICON(C>10,C,1);
DRAWICON(C>10,C,2,1);
DRAWICON(C>10,C,7);
end

formula KTYPES
id 9205
desc line types
region sub
body
DOTS:C,POINTDOT,LINETHICK5,COLOR0000FF;
TRIS:C*1.01,TRIANGLE,LINETHICK5,COLOR00FF00;
THIN:C*1.02,POINTDOT,COLORFF0000;
NONE:C*1.03,CROSSDOT,COLORFFFF00;
end

formula KSTICK3D
id 9206
desc gradient sticks
region sub
body
LN:C;
STICKLINE3DEX(C>10,H,L,8,0,'COLORFFFF00'),COLOR0000FF;
STICKLINE3DEX(C<=10,H,L,8,1,'COLORFFFF00'),COLOR0000FF;
end

formula KFLAT
id 9202
desc flat
region sub
body
STICKLINE(1,5,5,8,0),COLOR0000FF;
DRAWTEXTEX(1,0,0.5,0.5,'flat'),COLOR0000FF;
end
)";

class KLineDrawingTest : public KLineChartTest {
 protected:
  const char* ExtraFormulas() const override { return kDrawFormulas; }
  void PrepareProgramFolder() override {
    // Icons 1 and 2 of the shipped set; 7 is missing.
    std::filesystem::create_directories(folder_ + "/icon");
    for (const char* icon : {"/icon/1.ico", "/icon/2.ico"})
      std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + icon, folder_ + icon);
  }
};

// Closes from 9.501 rising by 0.05 a bar: above 10 from bar 10 on.
KLineBarMap RisingBars() {
  KLineBarMap bars;
  int date = 20240102;
  for (int i = 0; i < 20; ++i) {
    const double c = 9.5 + 0.05 * i + 0.001;
    bars[kline::DayKey(date)] = MakeBar(date, c, c + 0.02, c - 0.02, c, c - 0.05);
    date = NextWeekday(date);
  }
  return bars;
}

TEST_F(KLineDrawingTest, DrawingFunctionsInTheChartsGeometry) {
  auto chart = FedChart(DayBars(60));
  ASSERT_TRUE(chart->AddZB(L"KOWN"));
  ASSERT_TRUE(chart->AddZB(L"KFLAT"));
  ASSERT_EQ(4, chart->RegionList()->GetRegionCount());
  const tagTREGION* own = chart->RegionList()->GetRegion(2);
  DrawOps ops = Record(*chart, [&](HDC dc) { kline::RegionPainter(chart->BuildScene()).PaintRegionOutputs(dc, 2); });
  // STICKLINE width 8: exactly the candle body.
  const int h = static_cast<int>(0.5 * chart->View().BodyWidth());
  const int body = 2 * h + (chart->View().BodyWidth() > 2 * h ? 1 : 0);
  size_t sticks = 0;
  for (const DrawOp& op : OpsOf(ops, "fill_rect")) {
    if (op.brush != Bgr(0x0000FF)) continue;
    ++sticks;
    EXPECT_EQ(body, op.rect.right - op.rect.left);
  }
  EXPECT_EQ(60u, sticks);
  // DRAWTEXTEX alignment 5 is left: the text starts at the middle of the plot.
  const DrawOp* left = TextOp(ops, L"left5");
  ASSERT_NE(nullptr, left);
  EXPECT_EQ(own->plot.left + (own->plot.right - own->plot.left) / 2, left->rect.left);
  // Own colours in the title; the palette does not move for them.
  const DrawOps titles = Record(*chart, [&](HDC dc) { kline::RegionPainter(chart->BuildScene()).PaintRegionTitle(dc, 2); });
  std::vector<COLORREF> colours;
  for (const DrawOp& op : OpsOf(titles, "text")) {
    if (op.text.rfind(L"A : ", 0) == 0 || op.text.rfind(L"B : ", 0) == 0) colours.push_back(op.text_color);
  }
  EXPECT_EQ((std::vector<COLORREF>{Bgr(0xFF0000), Bgr(0x00FF00)}), colours);

  // A flat region draws its sticks as lines and still places DRAWTEXTEX.
  const tagTREGION* flat = chart->RegionList()->GetRegion(3);
  ASSERT_LT(flat->max_value - flat->min_value, 0.0001);
  ops = Record(*chart, [&](HDC dc) { kline::RegionPainter(chart->BuildScene()).PaintRegionOutputs(dc, 3); });
  EXPECT_TRUE(OpsOf(ops, "fill_rect").empty());
  EXPECT_NE(nullptr, TextOp(ops, L"flat"));
}

// Filled 3D sticks are gradients one pixel wider and taller than the plain stick's body;
// unfilled ones are outlines of the same box.
TEST_F(KLineDrawingTest, GradientSticksFillOnlyWhereAskedAndSpanHighToLow) {
  auto chart = FedChart(RisingBars());
  ASSERT_TRUE(chart->AddZB(L"KSTICK3D"));
  const DrawOps ops = Record(*chart, [&](HDC dc) { kline::RegionPainter(chart->BuildScene()).PaintRegionOutputs(dc, 2); });
  // Each filled stick is two mirrored halves, edge colour to middle colour and back.
  const DrawOps gradients = ops.Of("gradient_fill");
  ASSERT_EQ(20u, gradients.size()) << ops.Dump();
  const int h = static_cast<int>(0.5 * chart->View().BodyWidth());
  const double high = 9.5 + 0.05 * 10 + 0.001 + 0.02, low = high - 0.04;
  const DrawOp& left = gradients.ops()[0];
  const DrawOp& right = gradients.ops()[1];
  EXPECT_EQ(chart->IndexToCenterX(10) - h, left.rect.left);
  EXPECT_EQ(2 * h + 1, right.rect.right - left.rect.left);
  EXPECT_EQ(left.rect.right, right.rect.left);
  EXPECT_EQ(right.brush, left.text_color);
  EXPECT_EQ(chart->RegionValueToY(high, 2), left.rect.top);
  EXPECT_EQ(chart->RegionValueToY(low, 2) + 1, left.rect.bottom);
  // Bar 0 closes under 10: its stick is outlined in the stick's colour, from its left edge.
  bool outlined = false;
  for (const DrawOp& op : OpsOf(ops, "line"))
    outlined |= op.pen == Bgr(0x0000FF) && op.rect.left == chart->IndexToCenterX(0) - h;
  EXPECT_TRUE(outlined) << ops.Dump();
}

TEST_F(KLineDrawingTest, IconsStandOnTheBarsWhereTheirConditionHolds) {
  auto chart = FedChart(RisingBars());
  ASSERT_TRUE(chart->AddZB(L"KICON"));
  const DrawOps icons = Record(*chart, [&](HDC dc) { kline::RegionPainter(chart->BuildScene()).PaintRegionOutputs(dc, 2); }).Of("icon");
  // Icons 1 and 2 on the ten bars closing above 10; icon 7 does not load.
  ASSERT_EQ(20u, icons.size()) << icons.Dump();
  const DrawOp& plain = icons.ops()[0];
  const DrawOp& raised = icons.ops()[10];
  const int width = plain.rect.right - plain.rect.left;
  EXPECT_GT(width, 0);
  EXPECT_EQ(chart->IndexToCenterX(10) - width / 2, plain.rect.left);
  EXPECT_EQ(chart->RegionValueToY(9.5 + 0.05 * 10 + 0.001, 2), plain.rect.top);
  EXPECT_EQ(plain.rect.top - 16, raised.rect.top);
  EXPECT_EQ(plain.rect.left, raised.rect.left);
  EXPECT_NE(plain.image, raised.image);
}

TEST_F(KLineDrawingTest, FillRegionsFollowTheirConditionsAndSplitAtCrossings) {
  // The closes cross 10 once.
  auto chart = FedChart(RisingBars());
  ASSERT_TRUE(chart->AddZB(L"KFILL"));
  const DrawOps ops = Record(*chart, [&](HDC dc) { kline::RegionPainter(chart->BuildScene()).PaintRegionOutputs(dc, 2); });
  size_t red = 0, green = 0, triangles = 0;
  for (const DrawOp& op : ops.ops()) {
    if (op.kind != "polygon") continue;
    red += op.brush == Bgr(0xFF0000);
    green += op.brush == Bgr(0x00FF00);
    triangles += op.points.size() == 3;
  }
  EXPECT_GT(red, 0u);
  EXPECT_GT(green, 0u);
  EXPECT_EQ(2u, triangles);  // the crossing bar pair only
  EXPECT_EQ(20u, red + green);  // 19 bar pairs, the crossing one in two triangles
}

TEST_F(KLineDrawingTest, LineTypesDrawDotsTrianglesPixelsOrNothing) {
  auto chart = FedChart(DayBars(60));
  ASSERT_TRUE(chart->AddZB(L"KTYPES"));
  const int region = chart->RegionList()->GetRegionCount() - 1;
  const DrawOps ops = Record(*chart, [&](HDC dc) { kline::RegionPainter(chart->BuildScene()).PaintRegionOutputs(dc, region); });
  struct Row {
    const char* what;
    const char* kind;
    int colour;
    size_t count;
  } const rows[] = {
      {"POINTDOT, 5 wide: a filled circle a bar", "ellipse", 0x0000FF, 60},
      {"TRIANGLE, 5 wide: a filled triangle a bar", "polygon", 0x00FF00, 60},
      {"POINTDOT, 1 wide: a pixel a bar", "pixel", 0xFF0000, 60},
      {"CROSSDOT: nothing", nullptr, 0xFFFF00, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    size_t n = 0;
    for (const DrawOp& op : ops.ops()) {
      const bool coloured = op.brush == Bgr(row.colour) || op.pen == Bgr(row.colour);
      if (coloured && (!row.kind || op.kind == row.kind)) ++n;
    }
    EXPECT_EQ(row.count, n);
  }
}

}  // namespace
}  // namespace kline_tests
