/*
 * Checks two slanted label controls by the exact corner points of the polygons they fill and the
 * strings they draw. Each test opens a control at a fixed size, sets its segments, texts or
 * padding, and reads the recorded operations of one paint. Corners run top left, bottom left,
 * bottom right, top right.
 */
#include "ui/controls/polygon_label_ui.h"

#include <gtest/gtest.h>

#include "ui/controls/tests/chart_host.h"

using charts_test::HostWindow;
using Segment = CPolygonMultiLabelUI::SegmentItem;
using Text = CPolygonMultiLabelUI::SegmentText;

namespace {

class PolygonLabelTest : public charts_test::ControlTest {};

std::vector<std::pair<LONG, LONG>> Corners(const platform::gdi::DrawOp& op) {
  std::vector<std::pair<LONG, LONG>> out;
  for (const POINT& p : op.points) out.emplace_back(p.x, p.y);
  return out;
}

TEST_F(PolygonLabelTest, SegmentsAreSlantedWithGaps) {
  auto* bar = Open<CPolygonMultiLabelUI>(L"<PolygonMultiLabel name=\"c\"/>", 105, 30);
  bar->SetItems({{1, 0xffea2827}, {1, 0xff61c869}}, true);
  const auto fills = Paint().Of("gp_fill_path");
  ASSERT_EQ(fills.size(), 2u);
  using C = std::vector<std::pair<LONG, LONG>>;
  // Of the 105 px, 5 go to the gap and the rest is split into two 50 px shares. The first
  // segment's right edge slants from 50 at the top to 45 at the bottom, and the second's left edge
  // runs parallel from 55 to 50. The outer ends stay upright.
  EXPECT_EQ(Corners(fills[0]), (C{{0, 0}, {0, 30}, {45, 30}, {50, 0}}));
  EXPECT_EQ(Corners(fills[1]), (C{{55, 0}, {50, 30}, {105, 30}, {105, 0}}));
  // With a total of zero there are no shares to split, and nothing is filled.
  bar->SetItems({{0, 0xffea2827}, {0, 0xff61c869}}, true);
  EXPECT_TRUE(Paint().Of("gp_fill_path").empty());
}

TEST_F(PolygonLabelTest, TextsNeedOnePerSegmentAndRoom) {
  // A wrong number of texts suppresses them all, while a text that is too wide drops only itself.
  const struct {
    std::vector<Text> texts;
    std::vector<std::wstring> drawn;
  } cases[] = {
      {{{L"12", 0xFFFFFFFF}, {L"7", 0xFFFFFFFF}}, {L"12", L"7"}},
      {{{L"12", 0xFFFFFFFF}}, {}},                                                   // wrong length
      {{{L"12", 0xFFFFFFFF}, {L"一段放不下的很长的文字", 0xFFFFFFFF}}, {L"12"}},   // too wide
  };
  for (const auto& c : cases) {
    auto* bar = Open<CPolygonMultiLabelUI>(L"<PolygonMultiLabel name=\"c\"/>", 105, 30);
    bar->SetItems({{1, 0xffea2827}, {1, 0xff61c869}}, false);
    bar->SetSegmentTexts(c.texts, true);
    const auto strings = Paint().Of("gp_string");
    std::vector<std::wstring> drawn;
    for (const auto& op : strings.ops()) drawn.push_back(op.text);
    EXPECT_EQ(drawn, c.drawn);
  }
}

TEST_F(PolygonLabelTest, LeftInsetMovesOnlyTheTopLeftCorner) {
  Open<CPolygonLabelUI>(L"<PolygonLabel name=\"c\" height=\"24\" bkcolor=\"#FF3A3D45\" ClipPadding=\"12,0,0,0\"/>", 100, 24);
  const auto fills = Paint().Of("gp_fill_path");
  ASSERT_EQ(fills.size(), 1u);
  using C = std::vector<std::pair<LONG, LONG>>;
  EXPECT_EQ(Corners(fills[0]), (C{{12, 0}, {0, 24}, {100, 24}, {100, 0}}));
}

}  // namespace
