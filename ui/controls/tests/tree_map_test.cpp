/*
 * Checks the tree map from its node weights to the tiles it draws and the notifications it sends.
 * The control tests open a host window, hand over nodes and paint, then read the tile rectangles
 * or the recorded text. The mouse tests send events to the control, move the test clock where a
 * click is pending, and compare what a notifier logged. One test calls the layout function
 * directly with random values, and the last uses that function to work out the group bounds its
 * tiles must keep to.
 */
#include "ui/controls/tree_map_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "ui/controls/tests/chart_host.h"

using charts::TreeMapNode;
using charts_test::HostWindow;

namespace {

// The weight alone sets the tile's share of the area; the value text and colour are fixed because
// no test here depends on them.
TreeMapNode Leaf(int id, double weight, const wchar_t* name = L"") {
  TreeMapNode n;
  n.id = id;
  n.weight = weight;
  n.name = name;
  n.valueText = L"1%";
  n.color = 0xFF993333;
  return n;
}

// The weight is given by the caller and not summed from the children, so a test that needs the two
// to agree must add them up itself.
TreeMapNode Group(const wchar_t* name, double weight, std::vector<TreeMapNode> children) {
  TreeMapNode n;
  n.name = name;
  n.weight = weight;
  n.children = std::move(children);
  return n;
}

// Takes the hover record's id while "selectchanged" is handled, as a page does.
struct SelectLog : DuiLib::INotifyUI {
  std::vector<int> ids;
  std::vector<std::pair<std::wstring, WPARAM>> clicks;
  void Notify(DuiLib::TNotifyUI& msg) override {
    // Here wParam is a pointer to the selection record, so the id is copied out during the call
    // and the pointer is not kept.
    if (msg.sType == L"selectchanged") ids.push_back(reinterpret_cast<TreeMapSelection*>(msg.wParam)->id);
    // For clicks wParam is the tile's id itself, not a pointer, and can be stored as it is.
    if (msg.sType == L"click" || msg.sType == L"dbclick") clicks.emplace_back(msg.sType.str(), msg.wParam);
  }
};

class TreeMapTest : public charts_test::ControlTest {
 protected:
  // Each call replaces the host window, so a map pointer from an earlier call is dead afterwards.
  // The paint after SetNodes comes before the return so that callers can read the drawn tiles at
  // once.
  CTreeMapUI* Open(int w, int h, const std::vector<TreeMapNode>& nodes) {
    win_ = std::make_unique<HostWindow>(L"<TreeMap name=\"c\" titlefont=\"0\" contentfont=\"0\"/>", w, h);
    PumpUntilIdle();
    auto* map = win_->Get<CTreeMapUI>();
    map->SetNodes(nodes);
    Paint();
    return map;
  }
  // Paints after the event, so the next event meets a control whose drawing is up to date.
  void Send(CTreeMapUI* map, int type, int x, int y) {
    charts_test::SendMouse(map, type, x, y);
    Paint();
  }
};

// Weights are relative: 0.3 on its own takes the whole 300 x 200. With -5 and 5 the magnitudes are
// equal, so each tile gets half of 60000, which is 300 * 100.
TEST_F(TreeMapTest, OneTileFillsTheControlAndNegativeWeightsCountByMagnitude) {
  CTreeMapUI* map = Open(300, 200, {Leaf(1, 0.3)});
  ASSERT_EQ(map->drawnLeaves().size(), 1u);
  EXPECT_TRUE(charts_test::SameRect(map->drawnLeaves()[0].rect, RECT{0, 0, 300, 200}));
  map = Open(300, 200, {Leaf(1, -5), Leaf(2, 5)});
  ASSERT_EQ(map->drawnLeaves().size(), 2u);
  auto area = [](const RECT& r) { return (r.right - r.left) * (r.bottom - r.top); };
  EXPECT_EQ(area(map->drawnLeaves()[0].rect), area(map->drawnLeaves()[1].rect));
  EXPECT_EQ(area(map->drawnLeaves()[0].rect), 300 * 100);
}

TEST_F(TreeMapTest, TitleBandsAndTileTextNeedRoom) {
  // At height 100 the title band takes 15 px and the tile starts below it. A height of 12 cannot
  // hold the band, so the tile starts at 0 and neither text is drawn. The width of 300 less the
  // gap gives a right edge of 296 in both cases.
  const struct {
    int height;
    LONG leaf_top;
    bool title, tile_text;
  } cases[] = {{100, 15, true, true}, {12, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    CTreeMapUI* map = Open(300, c.height, {Group(L"板块", 1, {Leaf(1, 1, L"平安")})});
    const auto texts = Paint().Of("text").Texts();
    ASSERT_EQ(map->drawnLeaves().size(), 1u);
    EXPECT_EQ(map->drawnLeaves()[0].rect.top, c.leaf_top);
    EXPECT_EQ(map->drawnLeaves()[0].rect.right, 296);  // the group's 4 px gap
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"板块"), c.title ? 1 : 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"平安"), c.tile_text ? 1 : 0);
  }
}

// Zero, NaN and infinity each count as no weight. A level made up of them draws nothing, but
// beside a real weight such a leaf stays in the drawn list: the second case has two entries, and
// the one with weight 4 fills the control.
TEST_F(TreeMapTest, LevelsWithoutWeightDrawNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  CTreeMapUI* map = Open(300, 200, {Leaf(1, 0), Leaf(2, nan), Leaf(3, inf)});
  EXPECT_TRUE(map->drawnLeaves().empty());
  map = Open(300, 200, {Leaf(1, nan), Leaf(2, 4)});
  ASSERT_EQ(map->drawnLeaves().size(), 2u);
  EXPECT_TRUE(charts_test::SameRect(map->drawnLeaves()[1].rect, RECT{0, 0, 300, 200}));
}

TEST_F(TreeMapTest, SelectChangedOnlyWhenTheTileChanges) {
  // Two groups side by side, each with a 15 px title band over one tile.
  CTreeMapUI* map = Open(400, 200, {Group(L"A", 1, {Leaf(7, 1)}), Group(L"B", 1, {Leaf(8, 1)})});
  SelectLog log;
  win_->pm().AddNotifier(&log);
  Send(map, DuiLib::UIEVENT_MOUSEMOVE, 50, 100);
  Send(map, DuiLib::UIEVENT_MOUSEMOVE, 60, 110);   // same tile
  Send(map, DuiLib::UIEVENT_MOUSEMOVE, 250, 100);  // the other tile
  Send(map, DuiLib::UIEVENT_MOUSEMOVE, 250, 5);    // its title band
  Send(map, DuiLib::UIEVENT_MOUSEMOVE, 260, 6);
  Send(map, DuiLib::UIEVENT_MOUSEMOVE, 250, 100);
  Send(map, DuiLib::UIEVENT_MOUSELEAVE, 500, 100);
  // Entering the left tile gives 7 and the move inside it adds nothing. The right tile gives 8,
  // its title band 0, the second move on the band nothing, the return 8 and the leave 0.
  EXPECT_EQ(log.ids, (std::vector<int>{7, 8, 0, 8, 0}));
  win_->pm().RemoveNotifier(&log);
}

TEST_F(TreeMapTest, ClickWaitsForADoubleClick) {
  CTreeMapUI* map = Open(300, 200, {Leaf(5, 1)});
  SelectLog log;
  win_->pm().AddNotifier(&log);
  Send(map, DuiLib::UIEVENT_MOUSEMOVE, 100, 100);
  Send(map, DuiLib::UIEVENT_BUTTONUP, 100, 100);
  // The click is held back for 150 ms after the release: nothing has come at 149, and one more
  // millisecond brings it.
  Advance(149);
  EXPECT_TRUE(log.clicks.empty());
  Advance(1);
  ASSERT_EQ(log.clicks.size(), 1u);
  EXPECT_EQ(log.clicks[0], std::make_pair(std::wstring(L"click"), WPARAM{5}));
  log.clicks.clear();
  // Down, up, double click, up: the double click cancels the first release's click.
  Send(map, DuiLib::UIEVENT_BUTTONDOWN, 100, 100);
  Send(map, DuiLib::UIEVENT_BUTTONUP, 100, 100);
  Advance(50);
  Send(map, DuiLib::UIEVENT_DBLCLICK, 100, 100);
  Send(map, DuiLib::UIEVENT_BUTTONUP, 100, 100);
  // Long enough for both releases to have fired. The double click is reported at once, and the
  // release after it starts a click of its own, so the log holds dbclick and then click.
  Advance(300);
  EXPECT_EQ(log.clicks, (std::vector<std::pair<std::wstring, WPARAM>>{{L"dbclick", 5}, {L"click", 5}}));
  win_->pm().RemoveNotifier(&log);
}

// A quote push replaces the nodes between the release and its timer: the click still names the
// tile released on (it was lost while the replaced nodes waited for the next paint).
TEST_F(TreeMapTest, AClickSurvivesNewNodesBeforeItsTimer) {
  CTreeMapUI* map = Open(300, 200, {Leaf(5, 1)});
  SelectLog log;
  win_->pm().AddNotifier(&log);
  Send(map, DuiLib::UIEVENT_MOUSEMOVE, 100, 100);
  Send(map, DuiLib::UIEVENT_BUTTONUP, 100, 100);
  // Same id, new weight, and no Paint() call before the clock moves on, so the timer meets nodes
  // that replaced the ones clicked.
  map->SetNodes({Leaf(5, 2)});
  Advance(150);
  EXPECT_EQ(log.clicks, (std::vector<std::pair<std::wstring, WPARAM>>{{L"click", 5}}));
  win_->pm().RemoveNotifier(&log);
}

TEST(SquarifyTest, AreasFollowTheValuesAndStayInside) {
  // The fixed seed makes each run use the same values, so a failure can be repeated.
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<float> dist(0, 50);
  for (int run = 0; run < 20; ++run) {
    std::vector<float> values(1 + rng() % 300);
    // About one value in seven is forced to zero, so empty tiles are mixed in with real ones.
    for (float& v : values) v = rng() % 7 == 0 ? 0 : dist(rng);
    // Keeps the total above zero, which the share computed below divides by.
    values[0] += 1;  // never all zero
    float total = 0;
    for (float v : values) total += v;
    const float w = 200 + rng() % 800, h = 100 + rng() % 500;
    // The origin of 10, 20 is not zero so that a layout that forgets its offset fails the bounds
    // checks.
    const auto rects = charts::Squarify(values, w, h, 10, 20);
    ASSERT_EQ(rects.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      const auto& r = rects[i];
      // Each area must match the value's share of w * h to within a thousandth of the whole; the
      // bounds checks below allow half a pixel for float error.
      EXPECT_NEAR(r.w * r.h, values[i] / total * w * h, 1e-3 * w * h) << run << ":" << i;
      EXPECT_GE(r.x, 10 - 0.5f);
      EXPECT_GE(r.y, 20 - 0.5f);
      EXPECT_LE(r.x + r.w, 10 + w + 0.5f);
      EXPECT_LE(r.y + r.h, 20 + h + 0.5f);
    }
  }
}

TEST_F(TreeMapTest, LargeRandomTreeKeepsTilesInsideTheirGroups) {
  std::mt19937 rng(69);
  std::vector<TreeMapNode> roots;
  int id = 1;
  for (int g = 0; g < 50; ++g) {
    std::vector<TreeMapNode> children;
    double sum = 0;
    for (int i = 0; i < 100; ++i) {
      // Kind 0 gives a zero weight and kind 1 a NaN. Of the rest, odd kinds are negative and even
      // ones positive, with magnitudes from 0.1 to 100.
      const int kind = static_cast<int>(rng() % 10);
      const double w = kind == 0 ? 0.0 : kind == 1 ? std::numeric_limits<double>::quiet_NaN()
                                                   : (kind % 2 ? -1.0 : 1.0) * (1 + rng() % 1000) / 10.0;
      children.push_back(Leaf(id++, w, L"股票"));
      // Sums magnitudes and leaves out NaN, in the way the control weighs tiles, so each group's
      // weight agrees with its children.
      if (std::isfinite(w)) sum += std::fabs(w);
    }
    roots.push_back(Group(L"板块", sum, std::move(children)));
  }
  CTreeMapUI* map = Open(1200, 800, roots);
  // The groups' rectangles, as the layout gives them.
  std::vector<float> weights;
  for (const auto& r : roots) weights.push_back(static_cast<float>(r.weight));
  const auto groups = charts::Squarify(weights, 1200, 800, 0, 0);
  size_t drawn = 0;
  for (size_t g = 0; g < roots.size(); ++g) {
    auto near = [](float v) { return static_cast<LONG>(std::lround(v)); };
    // The right edge is the rounded left plus the rounded width less the 4 px gap. Rounding both
    // parts can move an edge by a pixel, which the checks below allow for.
    const RECT bounds{near(groups[g].x), near(groups[g].y), near(groups[g].x) + near(groups[g].w - 4),
                      near(groups[g].y) + near(groups[g].h)};
    for (const auto& leaf : map->nodes()[g].children) {
      // Zero weights are finite, so those tiles are still checked and counted. About nine in ten
      // of the 5000 leaves get here, well above the 4000 asked for below.
      if (!std::isfinite(leaf.weight)) continue;  // weighs nothing
      ++drawn;
      EXPECT_GE(leaf.rect.left, bounds.left - 1);
      EXPECT_GE(leaf.rect.top, bounds.top - 1);
      EXPECT_LE(leaf.rect.right, bounds.right + 1);
      EXPECT_LE(leaf.rect.bottom, bounds.bottom + 1);
    }
  }
  EXPECT_GT(drawn, 4000u);
  // The drawn list holds all 50 * 100 leaves, the weightless ones included.
  EXPECT_EQ(map->drawnLeaves().size(), 5000u);
}

}  // namespace
