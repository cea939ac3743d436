// The drawing classes over a chart with a linear mapping: what each draws (recorded GDI
// operations), what it answers to a hit test, and how placing it through the store's mouse
// handling shapes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "charts/drawing/draw_classes.h"
#include "charts/drawing/draw_levels.h"
#include "charts/drawing/draw_lines.h"
#include "charts/drawing/draw_obj_mgr.h"
#include "charts/drawing/draw_shapes.h"
#include "charts/drawing/draw_studies.h"
#include "charts/drawing/draw_text_image.h"
#include "charts/drawing/draw_tools.h"
#include "charts/drawing/tests/linear_chart.h"
#include "charts/drawing/tests/test_draw_objects.h"
#include "platform/testing/ui_test.h"
#include "win32/wingdi.h"

namespace {

using platform::gdi::DrawOps;

// Runs the real store and drawing classes over a linear chart and a memory DC. In the pixel values
// used below, bar b has its centre at x = 10b + 5 and price p lies at y = 400 - 10p, so the anchor
// {10, 30} is the pixel (105, 100). The region is 600 by 400 and the last bar is 59.
class DrawClassesTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Must run before Make or any placing by mouse, because NewDrawObject returns null for a tool
    // without a creator.
    RegisterDrawObjectClasses();
    store_.SetOwner(&chart_);
    store_.SetToolBar(&toolbar_);
    store_.Draw(nullptr, LinearChart::kRegion);
    dc_ = CreateCompatibleDC(nullptr);
    // Wide enough for the 2000-pixel region that the repeated golden time test draws into.
    bmp_ = CreateCompatibleBitmap(dc_, 2000, 400);
    old_ = SelectObject(dc_, bmp_);
  }
  void TearDown() override {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
    UiTest::TearDown();
  }

  // A new object of `tool` with anchors at (bar, price) pairs, as the factory makes it.
  template <typename T = CDrawBase>
  std::unique_ptr<T> Make(int tool, std::vector<std::pair<int, double>> anchors) {
    std::unique_ptr<CDrawBase> object = NewDrawObject(tool);
    EXPECT_NE(nullptr, object) << tool;
    // One class can serve several tools, as CDrawLine does for 20, 22 and 58, so the object gets
    // its tool id before OnTypeSet runs.
    object->SetType(tool);
    object->OnTypeSet();
    for (size_t i = 0; i < anchors.size(); ++i) {
      object->SetAnchor(i, TimePricePoint{LinearChart::Key(anchors[i].first), anchors[i].second});
    }
    // The anchors bypass the store's mouse handling, so a test may give fewer than GetPointCount
    // and call CheckPoints itself.
    object->SetAnchorCount(static_cast<int32_t>(anchors.size()));
    T* typed = dynamic_cast<T*>(object.get());
    EXPECT_NE(nullptr, typed) << tool;
    // Ownership moves to the typed pointer; without the release both pointers would delete the
    // object.
    object.release();
    return std::unique_ptr<T>(typed);
  }

  // Records only the operations of this one Draw call. Tests that read geometry kept by the
  // object, such as SegmentCount or Radius, call it first.
  DrawOps DrawOf(CDrawBase& object, RECT region = LinearChart::kRegion) {
    platform::gdi::Recorder rec;
    object.Draw(dc_, region, store_);
    return rec.ops();
  }

  bool Hit(CDrawBase& object, int x, int y, int* anchor = nullptr) {
    // Starts at a value that no test expects, so an anchor left unset is not mistaken for the
    // answer -1, a hit on the object as a whole.
    int a = -2;
    const bool hit = object.HitTest(POINT{x, y}, &a, store_);
    if (anchor) *anchor = a;
    return hit;
  }

  // Store mouse input at pixels.
  void Down(int x, int y) { store_.OnLButtonDown(x, y); }
  void Move(int x, int y) { store_.OnMouseMove(x, y); }
  void Up(int x, int y) { store_.OnLButtonUp(x, y); }
  // The move comes first, so an object being placed follows the mouse to this pixel before the
  // press fixes it.
  void ClickAt(int x, int y) {
    Move(x, y);
    Down(x, y);
    Up(x, y);
  }

  // A copy: the ops of a temporary list must not outlive it.
  static std::vector<platform::gdi::DrawOp> OpsOf(const DrawOps& ops, const char* kind) { return ops.Of(kind).ops(); }

  // One style for each recorded line, in drawing order.
  static std::vector<int> PenStyles(const DrawOps& ops) {
    std::vector<int> styles;
    for (const auto& op : OpsOf(ops, "line")) styles.push_back(op.pen_style);
    return styles;
  }

  // Declared before the store, so the chart and the toolbar are destroyed after it and its
  // pointers to them stay valid.
  LinearChart chart_;
  FakeToolBar toolbar_;
  CDrawObjMgr store_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Points are all the anchors an object has, and placed are those the user sets: tool 35 has five
// but is placed with two, the rest being derived.
TEST_F(DrawClassesTest, FactoryGivesEachToolItsCountsAndOffScreenFlags) {
  struct Case {
    int tool, points, placed, off_x, off_y;
  } cases[] = {
      {1, 1, 1, 1, 0},   {10, 1, 1, 0, 1},   {21, 2, 2, 0, 0},   {44, 2, 2, 0, 0},   {35, 5, 2, 0, 0},
      {36, 7, 2, 0, 0},  {37, 4, 2, 0, 0},   {38, 6, 2, 0, 0},   {39, 9, 2, 0, 0},   {59, 100, 100, 0, 0},
      {42, 3, 3, 0, 0},  {24, 3, 3, 0, 0},   {19, 2, 2, 0, 0},   {54, 1, 1, 0, 0},   {56, 1, 1, 0, 0},
      {2, 2, 2, 1, 0},   {3, 2, 2, 1, 0},    {4, 3, 3, 0, 0},    {6, 1, 1, 1, 0},    {26, 2, 2, 0, 0},
      {11, 2, 2, 0, 1},  {14, 2, 2, 0, 1},   {32, 2, 2, 0, 0},
  };
  for (const Case& c : cases) {
    // Made without anchors, so the answers depend on the tool alone.
    auto object = Make(c.tool, {});
    EXPECT_EQ(c.points, object->GetPointCount()) << c.tool;
    EXPECT_EQ(c.placed, object->GetPlacedCount()) << c.tool;
    EXPECT_EQ(c.off_x != 0, object->AllowsOffX()) << c.tool;
    EXPECT_EQ(c.off_y != 0, object->AllowsOffY()) << c.tool;
  }
  // Tools known by name only create nothing.
  for (int tool : {7, 12, 16, 25, 27, 40, 60}) EXPECT_EQ(nullptr, NewDrawObject(tool)) << tool;
}

// The ellipse is hit at x 300, 5 pixels inside its right end at 305. The triangle's hypotenuse is
// x + y = 405, so (155, 253) is about 2 pixels away, while (185, 280) is 20 pixels from both legs
// and farther from the hypotenuse.
TEST_F(DrawClassesTest, OutlinesAnswerHitsWithinSixPixels) {
  struct Case {
    int tool;
    std::vector<std::pair<int, double>> anchors;
    POINT on, off;
  } cases[] = {
      // Ellipse in (105, 100)-(305, 200): its right end and its centre.
      {45, {{10, 30}, {30, 20}}, {300, 150}, {205, 150}},
      // Triangle (105, 300), (205, 300), (205, 200): its hypotenuse and inside.
      {43, {{10, 10}, {20, 10}, {20, 20}}, {155, 253}, {185, 280}},
      // Rectangle edges, not its inside.
      {41, {{10, 30}, {30, 20}}, {200, 205}, {200, 150}},
      // Head and shoulders polyline through its derived vertices.
      {36, {{10, 10}, {12, 20}}, {115, 250}, {115, 200}},
      // Gann fan: the ray through the second anchor.
      {34, {{10, 10}, {20, 20}}, {155, 250}, {155, 330}},
  };
  for (const Case& c : cases) {
    auto object = Make(c.tool, c.anchors);
    // Needed before drawing because the head-and-shoulders case gives only two of its seven
    // anchors.
    object->CheckPoints(store_);
    DrawOf(*object);
    EXPECT_TRUE(Hit(*object, c.on.x, c.on.y)) << c.tool;
    EXPECT_FALSE(Hit(*object, c.off.x, c.off.y)) << c.tool;
  }
}

// The drag runs from (105, 100) to (205, 120), 100 wide and 20 high. The smaller side gives the
// diameter of 20, and the circle stays at the left end with its centre at (115, 110).
TEST_F(DrawClassesTest, CircleFromAWideFlatDragHasTheDragsHeightAsDiameter) {
  auto circle = Make<CDrawRect>(44, {{10, LinearChart::Price(100)}, {20, LinearChart::Price(120)}});
  const DrawOps ops = DrawOf(*circle).Of("ellipse");
  ASSERT_EQ(1u, ops.size());
  EXPECT_EQ(105, ops[0].rect.left);
  EXPECT_EQ(100, ops[0].rect.top);
  EXPECT_EQ(125, ops[0].rect.right);
  EXPECT_EQ(120, ops[0].rect.bottom);
  EXPECT_EQ(10, circle->Radius());
  EXPECT_TRUE(Hit(*circle, 125, 110));   // on the circle
  EXPECT_FALSE(Hit(*circle, 115, 110));  // its centre
  EXPECT_FALSE(Hit(*circle, 190, 110));  // inside the drag, far from the circle
}

// The vertices of this pattern are spaced evenly by the distance between the two placed points.
// With dx 100 they fall on bars 10, 20, 30, 40 and 50; with dx 150 the last would be at 105 + 4 *
// 150 = 705, so the whole move is refused.
TEST_F(DrawClassesTest, PatternPassingTheLastBarKeepsItsPreviousShape) {
  store_.SetTool(CDrawObjMgr::kModeDrawing, 35);
  Down(105, 200);
  Up(105, 200);
  Move(205, 100);  // dx 100: the last vertex at bar 50
  // The object can be reached through selected() while it is still being placed.
  ASSERT_NE(nullptr, store_.selected());
  CDrawBase* mw = store_.selected();
  EXPECT_EQ(5, mw->AnchorCount());
  EXPECT_EQ(LinearChart::Key(50), mw->Anchor(4).time);
  Move(255, 100);  // dx 150: the last vertex would be at x 705, past bar 59
  EXPECT_EQ(LinearChart::Key(20), mw->Anchor(1).time);
  EXPECT_EQ(LinearChart::Key(50), mw->Anchor(4).time);
  // The press finishes the pattern in its last accepted shape, not at the pixel under the mouse.
  Down(255, 100);
  Up(255, 100);
  ASSERT_EQ(1u, store_.objects().size());
  EXPECT_EQ(LinearChart::Key(20), mw->Anchor(1).time);
  EXPECT_EQ(LinearChart::Key(30), mw->Anchor(2).time);
  EXPECT_DOUBLE_EQ(LinearChart::Price(100), mw->Anchor(3).price);
  // Five vertices are joined by four legs.
  EXPECT_EQ(4u, DrawOf(*mw).Of("line").size());
}

TEST_F(DrawClassesTest, FiveLegWaveOnOneBarStepsOnePixelPerVertex) {
  store_.SetTool(CDrawObjMgr::kModeDrawing, 38);
  Down(105, 300);
  Up(105, 300);
  ClickAt(106, 200);  // the same bar (x 105 and 106 are both bar 10)
  ASSERT_EQ(1u, store_.objects().size());
  CDrawBase* wave = store_.objects()[0].get();
  // A fatal check, because the loop below reads anchors 2 to 5.
  ASSERT_EQ(6, wave->AnchorCount());
  // dx 0 steps 1 pixel: x 106..109 all stay on bar 10.
  for (int i = 2; i < 6; ++i) EXPECT_EQ(LinearChart::Key(10), wave->Anchor(i).time) << i;
}

// All three anchors lie at y 200, which would make the spacing zero. The spacing of two pixels
// used instead lets the lines fill the region from 0 to 400 and still come to an end.
TEST_F(DrawClassesTest, EquidistantSetWithItsThirdAnchorOnTheBaseLineSpreadsTwoPixels) {
  auto set = Make<CDrawParallel>(24, {{10, 20}, {30, 20}, {20, 20}});
  DrawOf(*set);
  ASSERT_GT(set->SegmentCount(), 3);
  std::set<int> ys;
  for (int i = 0; i < set->SegmentCount(); ++i) {
    // A segment is stored as x1, y1, x2, y2, so equal items 1 and 3 mean a horizontal line.
    EXPECT_EQ(set->Segment(i)[1], set->Segment(i)[3]) << "horizontal like the base";
    // The set sorts the heights and drops repeats, so the gaps can be checked whatever the drawing
    // order.
    ys.insert(set->Segment(i)[1]);
  }
  std::vector<int> sorted(ys.begin(), ys.end());
  EXPECT_EQ(0, sorted.front());
  EXPECT_EQ(400, sorted.back());
  for (size_t i = 1; i < sorted.size(); ++i) EXPECT_EQ(2, sorted[i] - sorted[i - 1]);
  EXPECT_TRUE(Hit(*set, 300, 101));
}

// The box starts at the anchor (105, 100) and measures 24 by 48, so it ends at x 129: 120 is
// inside and 130 is outside. The width adds up the cells of all lines instead of taking the
// longest.
TEST_F(DrawClassesTest, TextIsCutIntoLinesAtCarriageReturns) {
  auto text = Make<CDrawText>(54, {{10, LinearChart::Price(100)}});
  *text->MutableText() = std::wstring(L"a") + L'\r' + L'\r' + L"b";
  const DrawOps ops = DrawOf(*text).Of("text");
  std::vector<std::wstring> drawn;
  for (const auto& op : ops.ops()) {
    // The empty middle line shows in the box height, not in this list, whether or not an operation
    // is recorded for it.
    if (!op.text.empty()) drawn.push_back(op.text);
  }
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), drawn);
  EXPECT_EQ(48, text->BoxHeight());  // three lines, the middle one empty
  EXPECT_EQ(24, text->BoxWidth());   // (1 + 0 + 1) cells of 12
  EXPECT_TRUE(Hit(*text, 120, 140));
  EXPECT_FALSE(Hit(*text, 130, 140));

  auto empty = Make<CDrawText>(54, {{10, LinearChart::Price(100)}});
  DrawOf(*empty);
  EXPECT_EQ(0, empty->BoxWidth());
  EXPECT_EQ(0, empty->BoxHeight());
  // A box without size is not hit even at its own anchor.
  EXPECT_FALSE(Hit(*empty, 105, 100));
  // CJK ideographs count twice.
  EXPECT_EQ(2, CDrawText::CountWideChars(L"a中文"));
}

// The mark is anchored at (105, 200), so x 113 is 8 pixels to the right and 116 is 11. Downwards
// the reach ends between 17 and 18 pixels.
TEST_F(DrawClassesTest, ArrowMarkIsHitEightPixelsRightNotEleven) {
  auto arrow = Make<CDrawImage>(55, {{10, 20}});
  EXPECT_TRUE(arrow->HasPicture());
  // Starts at 0 so that the -1 below must come from the hit test.
  int anchor = 0;
  EXPECT_TRUE(Hit(*arrow, 113, 200, &anchor));
  EXPECT_EQ(-1, anchor);  // a drag moves the mark
  EXPECT_FALSE(Hit(*arrow, 116, 200));
  EXPECT_TRUE(Hit(*arrow, 105, 217));
  EXPECT_FALSE(Hit(*arrow, 105, 218));
  const DrawOps ops = DrawOf(*arrow);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(100, ops[0].rect.left);  // centred: x - 5
  EXPECT_EQ(200, ops[0].rect.top);
}

// The first anchor is 0% and the second 100%. Over the drop from 20 to 10, the 38.2% level is 20 -
// 10 * 0.382 = 16.18.
TEST_F(DrawClassesTest, GoldenSectionLevelsAndLabels) {
  auto golden = Make<CDrawGoldenRatio>(2, {{10, 20}, {20, 10}});
  const DrawOps ops = DrawOf(*golden);
  ASSERT_EQ(5, golden->LevelCount());
  const double want[] = {20, 16.18, 15, 13.82, 10};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(want[i], golden->Level(i), 1e-9) << i;
  EXPECT_EQ((std::vector<std::wstring>{L"20.00  0.0%", L"16.18  38.2%", L"15.00  50.0%", L"13.82  61.8%",
                                       L"10.00  100.0%"}),
            ops.Texts());
  // Only the levels at the two anchors are solid.
  EXPECT_EQ((std::vector<int>{PS_SOLID, PS_DOT, PS_DOT, PS_DOT, PS_SOLID}), PenStyles(ops));
  // Levels span the region whatever the anchors' bars.
  EXPECT_EQ(0, ops.Of("line")[0].points[0].x);
  EXPECT_EQ(600, ops.Of("line")[0].points[1].x);
  // The hit is at x 590, far right of both anchors, because the levels reach across the region.
  EXPECT_TRUE(Hit(*golden, 590, LinearChart::Y(20) + 5));
  EXPECT_FALSE(Hit(*golden, 590, LinearChart::Y(20) + 9));
}

// Levels on the side of the first anchor away from the second get a minus sign: 30 lies one full
// height above 20, hence -100%. On the other side 20 - 10 * 1.618 = 3.82.
TEST_F(DrawClassesTest, ExtendedGoldenSectionLabelsItsFarSideNegative) {
  auto golden = Make<CDrawGoldenRatioEx>(3, {{10, 20}, {20, 10}});
  const std::vector<std::wstring> texts = DrawOf(*golden).Texts();
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), L"30.00  -100.0%"));
  // The near side ends before the bottom 24 pixels: 3.82 (y 361) is drawn, 0 (y 400) is not.
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), L"3.82  161.8%"));
  EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), L"0.00  200.0%"));
  // 376 is the region's bottom, 400, less the 24 pixels kept free.
  for (const auto& op : OpsOf(DrawOf(*golden), "line")) EXPECT_LE(op.points[0].y, 376);
  EXPECT_TRUE(Hit(*golden, 300, LinearChart::Y(30)));
}

// The move from 20 to 10 has height 10 and is projected down from the third price, 30: 30 - 6 =
// 24, 30 - 10 = 20 and 30 - 16 = 14.
TEST_F(DrawClassesTest, ForecastLabelsItsRatiosAndStartsAtTheAnchorsBar) {
  auto forecast = Make<CDrawForecast>(4, {{10, 20}, {10, 10}, {10, 30}});
  const DrawOps ops = DrawOf(*forecast);
  EXPECT_EQ((std::vector<std::wstring>{L"24.00  60.0%", L"20.00  100.0%", L"14.00  160.0%"}), ops.Texts());
  for (const auto& op : OpsOf(ops, "line")) {
    EXPECT_EQ(105, op.points[0].x);
    EXPECT_EQ(600, op.points[1].x);
  }
  EXPECT_FALSE(Hit(*forecast, 100, LinearChart::Y(24)));  // left of its bar
  EXPECT_TRUE(Hit(*forecast, 300, LinearChart::Y(24)));
  // Moving an anchor to another bar moves it only in price: all three stay on the first bar.
  forecast->SetPoint(POINT{305, 100}, 2, store_);
  // The x of 305 belongs to bar 30, yet the anchor keeps bar 10.
  EXPECT_EQ(LinearChart::Key(10), forecast->Anchor(2).time);
  EXPECT_DOUBLE_EQ(30, forecast->Anchor(2).price);
}

TEST_F(DrawClassesTest, SquareGridKeepsCellsOfFourPixelsAndRefusesCloseAnchors) {
  auto grid = Make<CDrawGrid>(8, {{10, 20}, {10, 19.9}});  // zoomed out: one pixel apart
  DrawOf(*grid);
  // The cell of one pixel is raised to four, giving 150 vertical lines followed by 100 horizontal
  // ones. Index 150 is therefore the first horizontal line.
  ASSERT_EQ(600 / 4 + 400 / 4, grid->SegmentCount());
  EXPECT_EQ(4, grid->Segment(1)[0] - grid->Segment(0)[0]);
  EXPECT_EQ(4, grid->Segment(151)[1] - grid->Segment(150)[1]);

  auto placed = Make<CDrawGrid>(8, {{10, 20}, {20, 10}});
  // The first anchor is at (105, 200). The first two tries are each too close in one direction and
  // leave the second anchor on bar 20; the third, 40 pixels across and 100 up, is taken.
  placed->SetPoint(POINT{125, 100}, 1, store_);  // 20 pixels right of the first anchor
  EXPECT_EQ(LinearChart::Key(20), placed->Anchor(1).time);
  placed->SetPoint(POINT{145, 185}, 1, store_);  // 40 right but 15 above
  EXPECT_EQ(LinearChart::Key(20), placed->Anchor(1).time);
  placed->SetPoint(POINT{145, 100}, 1, store_);
  EXPECT_EQ(LinearChart::Key(14), placed->Anchor(1).time);
}

// Five bars make a step of 50 pixels, so the ten lines run from x 105 to 555; the next, at 605,
// would be outside. The first line has no label, which leaves nine.
TEST_F(DrawClassesTest, CyclesLeaveTheEdgeFreeAndLabelTheirMultipliers) {
  auto equal = Make<CDrawCycle>(11, {{10, 20}, {15, 20}});
  const DrawOps ops = DrawOf(*equal);
  const auto lines = ops.Of("line");
  ASSERT_EQ(10u, lines.size());
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_LT(lines[i].points[0].x, 600 - 20);
  EXPECT_EQ((std::vector<std::wstring>{L"5", L"10", L"15", L"20", L"25", L"30", L"35", L"40", L"45"}), ops.Texts());
  EXPECT_EQ(40, ops.Of("text")[0].rect.top);
  EXPECT_TRUE(Hit(*equal, LinearChart::X(20) + 3, 300));

  auto fib = Make<CDrawCycle>(15, {{10, 20}, {12, 20}});
  // The step is 20 pixels, so multiplier 21 falls at x 525, and the next Fibonacci number, 34,
  // would fall at 785, outside the region.
  EXPECT_EQ((std::vector<std::wstring>{L"0", L"1", L"2", L"3", L"5", L"8", L"13", L"21"}), DrawOf(*fib).Texts());
  EXPECT_TRUE(Hit(*fib, 105 + 13 * 20, 10));
  // Multiplier 4 is not in the sequence: x 185 lies 20 pixels from the lines of both 3 and 5.
  EXPECT_FALSE(Hit(*fib, 105 + 4 * 20, 10));

  // Both anchors on one bar give a step of zero, which could never cross the region, so nothing is
  // drawn.
  auto close = Make<CDrawCycle>(11, {{10, 20}, {10, 20}});
  EXPECT_TRUE(DrawOf(*close).empty());
}

// The repetition runs to the right only: a second anchor left of the first draws nothing.
TEST_F(DrawClassesTest, RepeatedGoldenTime) {
  auto left = Make<CDrawGoldenTime>(14, {{30, 20}, {20, 20}});
  EXPECT_TRUE(DrawOf(*left).empty());
  auto right = Make<CDrawGoldenTime>(14, {{10, 20}, {20, 20}});
  const DrawOps ops = DrawOf(*right);
  EXPECT_EQ(30u, ops.Of("line").size());  // six spans of five lines
  const std::vector<int> styles = PenStyles(ops);
  EXPECT_EQ((std::vector<int>{PS_SOLID, PS_DOT, PS_DOT, PS_DOT, PS_SOLID}),
            std::vector<int>(styles.begin(), styles.begin() + 5));
  // A wide region needs more spans than can be recorded: the record stops at its bound.
  auto narrow = Make<CDrawGoldenTime>(14, {{10, 20}, {13, 20}});
  // Spans of 30 pixels from x 105 to 2000 would take about 63 repeats of five lines, over 300 in
  // all.
  DrawOf(*narrow, RECT{0, 0, 2000, 400});
  EXPECT_EQ(CDrawGoldenTime::kMaxLines, narrow->LineCount());
}

// The study needs a bound on its lines because it cannot count on leaving the region: on a flat
// scale prices do not move on screen, and a base price of 0 stays 0 however often it is
// multiplied.
TEST_F(DrawClassesTest, OctaveStudyEndsOnScalesThatDoNotMove) {
  auto normal = Make<CDrawScale>(6, {{10, 10}});
  const DrawOps ops = DrawOf(*normal);
  EXPECT_GT(normal->LineCount(), 8);
  EXPECT_LE(normal->LineCount(), CDrawScale::kMaxLines);
  EXPECT_TRUE(Hit(*normal, 300, LinearChart::Y(15) + 3));  // the band [10, 20] at 0.5

  chart_.flat = true;
  auto flat = Make<CDrawScale>(6, {{10, 10}});
  DrawOf(*flat);
  EXPECT_LE(flat->LineCount(), 16);
  // Reset so that the zero price is tested on the normal scale, apart from the flat one.
  chart_.flat = false;
  auto zero = Make<CDrawScale>(6, {{10, 0}});
  DrawOf(*zero);
  EXPECT_LE(zero->LineCount(), CDrawScale::kMaxLines);
}

// The solid edges are at y 100 and 200, so both hits are 4 pixels away. The point (155, 150) lies
// on the dotted line and is far from either edge.
TEST_F(DrawClassesTest, RulerIsHitOnItsSolidSegments) {
  store_.SetTool(CDrawObjMgr::kModeDrawing, 9);
  Down(105, 100);
  Up(105, 100);
  ClickAt(205, 200);
  ASSERT_EQ(1u, store_.objects().size());
  CDrawBase* ruler = store_.objects()[0].get();
  const DrawOps ops = DrawOf(*ruler);
  EXPECT_EQ((std::vector<int>{PS_SOLID, PS_SOLID, PS_DOT}), PenStyles(ops));
  int anchor = 0;
  EXPECT_TRUE(Hit(*ruler, 150, 104, &anchor));
  EXPECT_EQ(-1, anchor);
  EXPECT_TRUE(Hit(*ruler, 150, 196));
  EXPECT_FALSE(Hit(*ruler, 155, 150));  // the dotted middle line is no handle
  // Selected by a click on it and deleted like any other object.
  store_.SetTool(CDrawObjMgr::kModeEditing, 0);
  Down(150, 102);
  Up(150, 102);
  // The click at y 102 is 2 pixels from the upper edge, enough to select the ruler.
  EXPECT_EQ(ruler, store_.selected());
  // The store owns the ruler, so the raw pointer must not be used after this.
  store_.DeleteSelected();
  EXPECT_TRUE(store_.objects().empty());
}

TEST_F(DrawClassesTest, LinesAndArrows) {
  auto line = Make<CDrawLine>(20, {{10, 30}, {20, 20}});
  const DrawOps ops = DrawOf(*line).Of("line");
  ASSERT_EQ(1u, ops.size());
  // The whole line y = x - 5 across the region: from the top edge to the bottom edge.
  EXPECT_EQ(5, ops[0].points[0].x);
  EXPECT_EQ(0, ops[0].points[0].y);
  EXPECT_EQ(405, ops[0].points[1].x);
  EXPECT_EQ(400, ops[0].points[1].y);
  // On the line but beyond the second anchor at (205, 200), so the hit test follows the whole line
  // and not just the part between the anchors.
  EXPECT_TRUE(Hit(*line, 305, 300));
  EXPECT_FALSE(Hit(*line, 305, 310));

  auto arrow = Make<CDrawLine>(58, {{10, 30}, {20, 30}});
  const DrawOps arrow_ops = DrawOf(*arrow);
  // One polygon for the head at each end.
  EXPECT_EQ(2u, arrow_ops.Of("polygon").size());
  auto ray = Make<CDrawLine>(22, {{10, 30}, {20, 30}});
  DrawOf(*ray);
  // The second anchor is at x 205, but a ray runs on to the region's edge.
  EXPECT_EQ(600, ray->DrawnEnd().x);

  auto horizontal = Make<CDrawHVLine>(1, {{10, 30}});
  EXPECT_TRUE(horizontal->AllowsOffX());
  DrawOf(*horizontal);
  // The line is at y 100, so this is 3 pixels off it and far from the anchor's bar.
  EXPECT_TRUE(Hit(*horizontal, 590, 103));
}

// The tools share one class and differ in their number of rays, each of which starts at x 105, the
// bar of the first anchor.
TEST_F(DrawClassesTest, FansStartAtTheFirstAnchor) {
  struct Case {
    int tool;
    int rays;
  } cases[] = {{32, 3}, {33, 4}, {34, 9}};
  for (const Case& c : cases) {
    auto fan = Make<CDrawGannLine>(c.tool, {{10, 30}, {20, 20}});
    const DrawOps ops = DrawOf(*fan).Of("line");
    ASSERT_EQ(static_cast<size_t>(c.rays), ops.size()) << c.tool;
    for (const auto& op : ops.ops()) EXPECT_EQ(105, op.points[0].x);
    EXPECT_EQ(c.rays, fan->RayCount());
  }
}

// The fourth corner D is derived as first + third - second anchor: 30 + 35 - 10 = bar 55. It is no
// anchor of its own, so edits must check it against the last bar separately.
TEST_F(DrawClassesTest, ParallelogramCannotReachPastTheLastBar) {
  auto shape = Make<CDrawTriangle>(42, {{30, 30}, {10, 20}, {35, 30}});  // D at bar 55
  EXPECT_TRUE(shape->CheckPoints(store_));
  EXPECT_EQ(4u, DrawOf(*shape).Of("polygon")[0].points.size());
  shape->SetPoint(POINT{LinearChart::X(5), 100}, 1, store_);  // D would be at bar 60: refused
  EXPECT_EQ(LinearChart::Key(10), shape->Anchor(1).time);
  shape->SetPoint(POINT{LinearChart::X(12), 100}, 1, store_);  // D at bar 53
  EXPECT_EQ(LinearChart::Key(12), shape->Anchor(1).time);
  // 80 pixels are 8 bars: the anchors would reach bars 38, 18 or 20 and 43, but D would go from 53
  // to 61, so nothing moves.
  shape->MoveBy(POINT{80, 0}, store_);  // every anchor fits, D would not
  EXPECT_EQ(LinearChart::Key(30), shape->Anchor(0).time);
  // Two bars to the right put D on bar 55, which fits, so the whole shape moves.
  shape->MoveBy(POINT{20, 0}, store_);
  EXPECT_EQ(LinearChart::Key(32), shape->Anchor(0).time);
}

}  // namespace
