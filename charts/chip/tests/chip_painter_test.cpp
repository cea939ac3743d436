// The chip painter on a recording DC: where a level lands in the price region and its colour,
// the three marks with their labels, the figures below, the ratio bar, the cases that draw
// nothing (and never a NaN), no GDI object left behind, and the whole picture in a window.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "charts/chip/chip_painter.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"

namespace {

using platform::gdi::DrawOp;
using platform::gdi::DrawOps;
using platform::gdi::Recorder;

// With this height the figures start at row 600 - 218 = 382, well below the price region, which
// ends at row 220.
constexpr int kWidth = 200;
constexpr int kHeight = 600;

// The volumes add up to 750 and the largest is 400; the expected shares and line lengths follow
// from these two numbers. The level at 12.0 lies outside the fixture's price range but still
// counts in the total.
ChipRecord SampleChip() {
  ChipRecord r;
  r.date = 20240105;
  r.pressure = 9.8;
  r.support = 8.4;
  r.avgCost = 9.2;
  r.profitRatio = 0.5;
  r.close = 9.0;
  r.breakdownProb = 0.125;
  r.breakoutProb = 0.3;
  r.levels = {{8.5, 100, 0}, {9.0, 400, 0}, {9.5, 200, 0}, {12.0, 50, 0}};
  r.Accumulate();
  return r;
}

// Gives each test a fresh window, painter and record, so a range or cursor set in one test does
// not reach the next.
class ChipPainterTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(L"<VerticalLayout name=\"root\"/>", 300, 700));
    hwnd_ = window_->Open(0, 0, 300, 700);
    ASSERT_NE(nullptr, hwnd_);
    PumpUntilIdle();
    // Prices 8 to 10 spread over rows 20 to 220, so one unit of price is 100 pixels and the
    // expected rows can be worked out by hand.
    painter_.SetPriceRange(10.0, 8.0);
    painter_.SetPriceAreaRange(20, 220);
    chip_ = SampleChip();
    painter_.SetRecord(&chip_);
  }
  void TearDown() override {
    window_->Destroy();
    // Pumping before the reset lets messages left by the destruction be handled while the window
    // object still exists. The base class goes last, the reverse of SetUp.
    PumpUntilIdle();
    window_.reset();
    UiTest::TearDown();
  }

  // What one Draw of the painter records, with the rectangle at (left, top).
  DrawOps DrawAt(int left = 0, int top = 0, int width = kWidth, int height = kHeight) {
    HDC dc = GetDC(hwnd_);
    // Created just before Draw so that nothing earlier is recorded. The operations are copied out
    // and outlive both the recorder and the DC.
    Recorder rec;
    painter_.Draw(dc, left, top, left + width, top + height);
    DrawOps ops = rec.ops();
    ReleaseDC(hwnd_, dc);
    return ops;
  }

  // Keeps the recorded order, so back() of the result is the line drawn last at that row. Slanted
  // lines and those with more than two points are left out.
  static std::vector<DrawOp> LinesAt(const DrawOps& ops, int y) {
    std::vector<DrawOp> out;
    const DrawOps lines = ops.Of("line");
    for (const DrawOp& op : lines.ops()) {
      if (op.points.size() == 2 && op.points[0].y == y && op.points[1].y == y) out.push_back(op);
    }
    return out;
  }
  // The first text op of |text|, copied.
  static std::optional<DrawOp> TextOp(const DrawOps& ops, const std::wstring& text) {
    const DrawOps texts = ops.Of("text");
    for (const DrawOp& op : texts.ops()) {
      if (op.text == text) return op;
    }
    return std::nullopt;
  }

  std::unique_ptr<duitest::MarkupWindow> window_;
  HWND hwnd_ = nullptr;
  CChipPainter painter_;
  ChipRecord chip_;
};

TEST_F(ChipPainterTest, LevelsLandInThePriceRegionRedUpToTheClose) {
  const DrawOps ops = DrawAt(10, 30);
  // y(p) = top + 220 - trunc(200 * (p - 8) / 2): 9.0 at top + 120, 8.5 at top + 170, 9.5 at
  // top + 70; 12.0 lies above the region and is not drawn.
  const std::vector<DrawOp> at9 = LinesAt(ops, 30 + 120);
  ASSERT_EQ(1u, at9.size()) << ops.Dump();
  EXPECT_EQ(RGB(234, 40, 39), at9[0].pen);  // at the close: trapped
  EXPECT_EQ(10, at9[0].points[0].x);
  EXPECT_EQ(10 + kWidth, at9[0].points[1].x);  // the largest volume spans the width
  const std::vector<DrawOp> at95 = LinesAt(ops, 30 + 70);
  ASSERT_EQ(1u, at95.size());
  EXPECT_EQ(RGB(39, 234, 85), at95[0].pen);
  // Lengths are volume / largest volume * width: 200 / 400 * 200 = 100 pixels here, and 100 / 400
  // * 200 = 50 for the level at 8.5.
  EXPECT_EQ(10 + kWidth / 2, at95[0].points[1].x);
  ASSERT_EQ(1u, LinesAt(ops, 30 + 170).size());
  EXPECT_EQ(RGB(234, 40, 39), LinesAt(ops, 30 + 170)[0].pen);
  EXPECT_EQ(10 + kWidth / 4, LinesAt(ops, 30 + 170)[0].points[1].x);
  // 12.0 works out to 220 - 400 = -180. Row 20 belongs to price 10, so an empty row there shows
  // that the level is dropped and not clamped to the region's upper edge.
  EXPECT_TRUE(LinesAt(ops, 30 + 20).empty());  // 12.0 maps above the region
  EXPECT_EQ(RGB(9, 9, 16), ops.Of("fill_rect")[0].brush);
}

TEST_F(ChipPainterTest, MarksAndFiguresAreDrawnWithTheirLabels) {
  const DrawOps ops = DrawAt();
  struct Mark {
    double price;
    COLORREF color;
    std::wstring label;
    int labelX;
  } marks[] = {{9.8, RGB(255, 138, 27), L"压力位", kWidth - 60},
               {8.4, RGB(2, 226, 244), L"支撑位", kWidth - 60},
               {9.2, RGB(255, 255, 0), L"平均成本", kWidth - 78}};
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.price);
    // Must truncate as the expected mapping does: 9.2 - 8 is slightly under 1.2 in binary, so the
    // offset is 119.99..., cut to 119, and the row is 101 instead of 100.
    const int y = 220 - static_cast<int>(200 * (m.price - 8) / 2);
    const std::vector<DrawOp> lines = LinesAt(ops, y);
    ASSERT_FALSE(lines.empty()) << ops.Dump();
    // The last line at the row is taken as the mark, so a level line drawn earlier on the same row
    // would not be mistaken for it.
    const DrawOp& full = lines.back();
    EXPECT_EQ(m.color, full.pen);
    EXPECT_EQ(0, full.points[0].x);
    EXPECT_EQ(kWidth, full.points[1].x);
    bool labelled = false;
    const DrawOps texts = ops.Of("text");
    for (const DrawOp& op : texts.ops()) {
      // Position and colour are compared as well as the text, because the average cost label also
      // occurs among the figures and TextOp would return whichever came first.
      if (op.text == m.label && op.rect.left == m.labelX && op.rect.top == y + 2 && op.text_color == m.color)
        labelled = true;
    }
    EXPECT_TRUE(labelled) << ops.Dump();
  }
  // The figures below: date, average cost, support and pressure boxes, probabilities, cursor.
  painter_.SetCursorPrice(9.1);  // nearest 9.0: 500 of 750 in profit
  const DrawOps figures = DrawAt();
  const int y0 = kHeight - 218;
  const std::optional<DrawOp> date = TextOp(figures, L"2024年01月05日");
  ASSERT_TRUE(date) << figures.Dump();
  // Eight digits of 9 pixels and three wide characters of 18 make 72 + 54 = 126, so the text
  // starts at 200 - 12 - 126 = 62.
  EXPECT_EQ(kWidth - 12 - 14 * 9, date->rect.left);  // right-aligned: 10 characters + 4 CJK
  EXPECT_EQ(y0 + 4, date->rect.top);
  EXPECT_EQ(RGB(255, 255, 255), date->text_color);
  const std::optional<DrawOp> dateLabel = TextOp(figures, L"日期");
  ASSERT_TRUE(dateLabel);
  EXPECT_EQ(12, dateLabel->rect.left);
  EXPECT_EQ(RGB(224, 224, 224), dateLabel->text_color);
  for (const wchar_t* text : {L"获利比率", L"平均成本", L"9.20", L"8.40", L"9.80", L"击穿概率", L"突破概率"})
    EXPECT_TRUE(TextOp(figures, text)) << DuiLib::WideToUtf8(text);
  const std::optional<DrawOp> breakdown = TextOp(figures, L"12.50%");
  ASSERT_TRUE(breakdown);
  EXPECT_EQ(RGB(244, 246, 54), breakdown->text_color);
  // The box (mid, y0 + 78, right - 12, y0 + 130): value centred in the lower half.
  EXPECT_EQ(100 + (88 - 6 * 9) / 2, breakdown->rect.left);
  // The box is 52 high and its lower half starts at y0 + 104. An 18 pixel text in those 26 pixels
  // leaves 4 above it, which gives row 490.
  EXPECT_EQ(y0 + 104 + (26 - 18) / 2, breakdown->rect.top);
  ASSERT_TRUE(TextOp(figures, L"9.00元处获利盘"));
  const std::optional<DrawOp> share = TextOp(figures, L"66.67%");
  ASSERT_TRUE(share) << figures.Dump();
  EXPECT_EQ(RGB(2, 226, 244), share->text_color);
  EXPECT_EQ(y0 + 192 + 4, share->rect.top);
}

TEST_F(ChipPainterTest, AHalfRatioFillsHalfTheBar) {
  const DrawOps ops = DrawAt();
  const int y0 = kHeight - 218;
  // The bar (100, y0 + 28, 188, y0 + 50) splits at 100 + 44.
  std::vector<std::pair<RECT, COLORREF>> bar;
  const DrawOps fills = ops.Of("fill_rect");
  for (const DrawOp& op : fills.ops()) {
    // The bar's two parts are recognised by their top edge alone, so no other filled rectangle may
    // start at this row.
    if (op.rect.top == y0 + 28) bar.emplace_back(op.rect, op.brush);
  }
  ASSERT_EQ(2u, bar.size()) << ops.Dump();
  EXPECT_EQ(100, bar[0].first.left);
  EXPECT_EQ(144, bar[0].first.right);
  EXPECT_EQ(RGB(202, 58, 13), bar[0].second);
  // The second part starts where the first ends. The right edge of a filled rectangle is
  // exclusive, so the two neither overlap nor leave a gap.
  EXPECT_EQ(144, bar[1].first.left);
  EXPECT_EQ(188, bar[1].first.right);
  EXPECT_EQ(RGB(70, 34, 9), bar[1].second);
  EXPECT_TRUE(TextOp(ops, L"50.00%"));
}

TEST_F(ChipPainterTest, DegenerateCasesDrawNothingAndNoNaNIsShown) {
  // Each row carries every input the loop sets, so no case depends on what the previous one left
  // in the painter.
  struct Case {
    const char* name;
    int topOffset, bottomOffset, width, height;
    double high, low;
    bool record;
  } nothing[] = {
      {"no record", 20, 220, kWidth, kHeight, 10, 8, false},
      {"bottom offset 0", 0, 0, kWidth, kHeight, 10, 8, true},
      {"top offset at the bottom", 220, 220, kWidth, kHeight, 10, 8, true},
      {"no width", 20, 220, 0, kHeight, 10, 8, true},
      {"no height", 20, 220, kWidth, 0, 10, 8, true},
      {"high equal to low", 20, 220, kWidth, kHeight, 9, 9, true},
      {"high below low", 20, 220, kWidth, kHeight, 8, 10, true},
  };
  for (const Case& c : nothing) {
    SCOPED_TRACE(c.name);
    painter_.SetPriceAreaRange(c.topOffset, c.bottomOffset);
    painter_.SetPriceRange(c.high, c.low);
    painter_.SetRecord(c.record ? &chip_ : nullptr);
    // Empty means that not even the background is filled.
    EXPECT_TRUE(DrawAt(0, 0, c.width, c.height).empty());
  }

  // Levels without volume: no level line, the marks and figures still, and a share of 0.
  painter_.SetPriceAreaRange(20, 220);
  // The last case left the range reversed, with which nothing would be drawn below.
  painter_.SetPriceRange(10, 8);
  ChipRecord empty = SampleChip();
  for (ChipLevel& level : empty.levels) level.volume = 0;
  // Repeated because the volumes have changed since SampleChip accumulated them.
  empty.Accumulate();
  painter_.SetRecord(&empty);
  painter_.SetCursorPrice(9.0);
  // The total volume is 0 here, so a plain division would be 0 / 0, a NaN.
  EXPECT_DOUBLE_EQ(0.0, painter_.CursorProfitShare());
  const DrawOps ops = DrawAt();
  EXPECT_TRUE(LinesAt(ops, 120).empty()) << ops.Dump();
  // Lines and polylines are added together, so the count holds whichever of the two a mark or a
  // box is recorded as.
  EXPECT_EQ(3u + 1u + 4u, ops.Of("line").size() + ops.Of("polyline").size());  // marks, separator, boxes
  EXPECT_TRUE(TextOp(ops, L"0.00%"));
  const DrawOps texts = ops.Of("text");
  for (const DrawOp& op : texts.ops()) EXPECT_EQ(std::wstring::npos, op.text.find(L"nan")) << op.text.size();
}

TEST_F(ChipPainterTest, TheCursorTakesTheNearestLevelAndDrawLeavesNoObject) {
  painter_.SetRecord(nullptr);
  painter_.SetCursorPrice(9.4);
  // Without a record there is no level to snap to, so the cursor price reads 0. The price is set
  // again once the record is there.
  EXPECT_DOUBLE_EQ(0.0, painter_.CursorPrice());
  painter_.SetRecord(&chip_);
  painter_.SetCursorPrice(9.4);
  EXPECT_DOUBLE_EQ(9.5, painter_.CursorPrice());
  // 9.4 is 0.1 from 9.5 and 0.4 from 9.0. The share counts the volumes up to and including the
  // chosen level: 100 + 400 + 200 = 700.
  EXPECT_DOUBLE_EQ(700.0 / 750.0, painter_.CursorProfitShare());
  // Only the difference over one Draw is checked, so objects that the window already holds do not
  // matter.
  const int before = platform::gdi::LiveObjects();
  DrawAt();
  EXPECT_EQ(before, platform::gdi::LiveObjects());
}

// The painter inside a control of a real window, as a panel shows it; saved for a person to
// look at (QRVL_TEST_PNG_DIR).
class ChipControl : public DuiLib::CControlUI {
 public:
  // The base class paints first, so the chart lies on top. The painter gets the control's whole
  // rectangle, not just the part being repainted, because its layout is derived from the edges.
  void DoPaint(HDC dc, const RECT& paint) override {
    CControlUI::DoPaint(dc, paint);
    const RECT& rc = GetPos();
    if (painter) painter->Draw(dc, rc.left, rc.top, rc.right, rc.bottom);
  }
  CChipPainter* painter = nullptr;
};

TEST_F(ChipPainterTest, APanelControlShowsTheDistribution) {
  auto* control = new ChipControl;
  static_cast<DuiLib::CContainerUI*>(window_->pm().GetRoot())->Add(control);
  PumpUntilIdle();
  ChipRecord chip;
  chip.date = 20240105;
  chip.close = 9.3;
  chip.avgCost = 9.18;
  chip.support = 8.62;
  chip.pressure = 9.86;
  chip.profitRatio = 0.6421;
  chip.breakdownProb = 0.18;
  chip.breakoutProb = 0.27;
  for (int i = 0; i < 160; ++i) {
    // Prices run from 8.2 to 8.2 + 159 * 0.0125 = 10.1875, all inside the range 8.0 to 10.3, and
    // every volume is above 0. That is why all 160 levels are expected as lines.
    const double price = 8.2 + i * 0.0125;
    const double bell = 1000.0 / (1.0 + (price - 9.1) * (price - 9.1) * 30.0) + (i % 7) * 20.0;
    chip.levels.push_back({price, bell, 0});
  }
  chip.Accumulate();
  painter_.SetRecord(&chip);
  painter_.SetControl(control);
  control->painter = &painter_;
  painter_.SetPriceRange(10.3, 8.0);
  painter_.SetPriceAreaRange(10, 470);
  painter_.SetCursorPrice(9.3);
  const DrawOps ops = Repaint(hwnd_);
  EXPECT_EQ(160u + 3u + 1u, ops.Of("line").size());
  HDC dc = GetDC(hwnd_);
  // Row 5 is above the price region, which starts at row 10, so the pixel shows plain background.
  EXPECT_EQ(RGB(9, 9, 16), GetPixel(dc, 290, 5));
  ReleaseDC(hwnd_, dc);
  SavePng(hwnd_, "chip_painter");
  painter_.SetControl(nullptr);
}

}  // namespace
