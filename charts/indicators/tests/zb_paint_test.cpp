// The generic painter of the indicator regions, on the real kernel and calcplug: what the header,
// the axis, the cursor, the output lines and the drawing functions record, what a hand-made
// descriptor with unterminated texts and a window past the data draws (under ASan), and the
// header buttons' notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/common/chart_palette.h"
#include "charts/indicators/tests/indicator_fixture.h"
#include "charts/indicators/zb_region.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "platform/testing/test_window.h"
#include "ui/grid/mf_button.h"

namespace {

using platform::gdi::DrawOp;
using platform::gdi::DrawOps;

const char kPaintFormulas[] = R"(
formula PAINTHIDE
id 9101
desc hidden outputs
region sub
body
A:C;
XIFF:C*2;
DUMPY:C*3;
B:C+1;
end

formula PAINTLINE
id 9102
desc line types
region sub
body
P:IF(C<>25,C,DRAWNULL);
D:C,POINTDOT,LINETHICK4;
Q:C,POINTDOT;
S:C-25,COLORSTICK;
N:C,NODRAW;
end

formula PAINTFILL
id 9103
desc fill
region sub
body
LN:C;
FILLRGN(C,25,C>25,COLORRED,C<=25,COLORGREEN);
end

formula PAINTICON
id 9104
desc icons
region main
body
DRAWICON(C>25,C,1);
DRAWICON(C>25,C,7);
DRAWICON(C>25,C,2,1);
end

formula PAINTTEXT
id 9105
desc texts
region sub
body
STICKLINE(C>25,C,C-2,1,0),COLORFF0000;
DRAWTEXT(C>28,C,'hi'),COLOR00FF00;
DRAWTEXTEX(1,1,0.5,0.25,'right'),COLOR0000FF;
DRAWNUMBER_FIX(1,0.5,0.5,2,C);
DRAWRECTREL(0,0,500,500,COLORRED);
end

formula PAINTZERO
id 9106
desc centred on zero
region sub
body
STICKLINE(1,C-25,25-C,1,0),COLORFF0000;
end

formula PAINTLONG
id 9107
desc one line
region sub
body
A:C;
end

formula PAINTWIDE
id 9108
desc a wide text
region sub
body
DRAWTEXT(C>28,C,'a wide label'),COLOR00FF00;
end
)";

constexpr int kCanvasWidth = 380;  // plot from 70 to 310: 240 pixels
constexpr int kCanvasHeight = 800;

// The closes 20..30 repeating every 11 minutes: 25 is crossed at each turn from 30 to 20.
double PriceAt(int minute) { return 20 + minute % 11; }

std::vector<ZBIntradayDay> Days(int count, int minutes = 241) {
  std::vector<ZBIntradayDay> days(static_cast<size_t>(count));
  for (int d = 0; d < count; ++d) {
    days[d].date = 20240102 + d;
    for (int m = 0; m < minutes; ++m)
      days[d].minutes.push_back({static_cast<uint8_t>(9 + m / 60), static_cast<uint8_t>(m % 60),
                                 PriceAt(d * minutes + m), 100 + m});
  }
  return days;
}

COLORREF Ref(int palette_index) {
  const uint32_t c = kChartPalette[palette_index];
  return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

std::vector<LONG> Box(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

std::wstring Fixed(double v, int decimals) {
  wchar_t buffer[64];
  std::swprintf(buffer, 64, L"%.*f", decimals, v);
  return buffer;
}

// A memory device context the painter draws into.
class Canvas {
 public:
  Canvas() {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, kCanvasWidth, kCanvasHeight);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

DrawOps WithPen(const DrawOps& ops, COLORREF pen) {
  std::vector<DrawOp> out;
  for (const DrawOp& op : ops.ops())
    if (op.pen == pen) out.push_back(op);
  return DrawOps(out);
}
class PaintTest : public indicators_testing::IndicatorTest {
 protected:
  void SetUp() override {
    IndicatorTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    std::ofstream(folder_ + "/formulas/group0.fml", std::ios::app) << kPaintFormulas;
    std::filesystem::create_directories(folder_ + "/icon");
    std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + "/icon/1.ico", folder_ + "/icon/1.ico");
    std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + "/icon/2.ico", folder_ + "/icon/2.ico");
    ASSERT_TRUE(OpenManager());
  }

  // An intraday list: the main region holds `main` (or nothing), region 1 `sub`; 800 pixels
  // high, so the sub-region is 200 high with a plot of 180 from y 620; one day of minutes.
  std::unique_ptr<ZBRegionList> MakeList(const std::string& main, const std::string& sub, int days = 1) {
    auto list = std::make_unique<ZBRegionList>(nullptr, nullptr, 0);
    if (main.empty()) {
      list->AddRegion();
    } else {
      EXPECT_TRUE(list->AddZBToRegion(0, main));
    }
    if (!sub.empty()) {
      EXPECT_TRUE(list->AddZBToRegion(1, sub));
    }
    list->Layout(0, 0, RECT{0, 0, kCanvasWidth, kCanvasHeight}, true, false);
    list->SetKLineData(1, 1, "600000", Days(days), days);
    list->CalcAllRanges(0, days, 31, 19);
    return list;
  }
};

TEST_F(PaintTest, HeaderShowsTheTitleAndTheValuesAtTheCursorBar) {
  auto list = MakeList("", "MACD");
  tagTREGION* r = list->GetRegion(1);
  ZBModul* macd = r->GetZBAt(0);
  r->rect.right = 600;  // a strip wide enough for every value
  const int first_x = r->GetHeaderRect().left + 10;

  struct Case {
    bool cross;
    int32_t cursor;
    int mouse_x;
    int32_t bar;
  };
  const Case cases[] = {
      {false, 11, 0, 240},             // outside cross mode: the last bar
      {true, 11, 0, 10},               // a set index: the bar before it
      {true, INT_MAX, 70 + 100, 100},  // following the mouse, a pixel per minute
      {true, INT_MAX, 0, 0},           // left of the plot: the first bar
      {true, 100000, 0, 240},          // past the data: the last bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    r->cross_mode = c.cross;
    r->cursor_bar = c.cursor;
    r->mouse = POINT{c.mouse_x, 700};
    Canvas canvas;
    platform::gdi::Recorder rec;
    r->PaintHeader(canvas.dc());
    const DrawOps texts = rec.ops().Of("text");
    ASSERT_EQ(4u, texts.size()) << rec.ops().Dump();
    EXPECT_EQ(L"MACD(12,26,9)", texts[0].text);
    EXPECT_EQ(first_x, texts[0].rect.left);
    const wchar_t* names[] = {L"DIF", L"DEA", L"MACD"};
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(std::wstring(names[k]) + L" : " + Fixed(macd->outputs[k][c.bar], 3), texts[k + 1].text);
    EXPECT_EQ(Ref(kPaletteAxisText), texts[0].text_color);
    EXPECT_EQ(Ref(kPaletteAxisText), texts[1].text_color);  // the first value
    EXPECT_EQ(Ref(kPaletteLineFirst + 1), texts[2].text_color);
    EXPECT_EQ(Ref(macd->outputs[2][c.bar] > 0.001 ? kPaletteRise : kPaletteFall), texts[3].text_color);
    // Each text starts 13 pixels after the previous one (box font: 6 pixels a character).
    EXPECT_EQ(texts[0].rect.left + 13 * 6 + 13, texts[1].rect.left);
    // The strip: filled, framed along its top and bottom.
    ASSERT_FALSE(rec.ops().Of("fill_rect").empty());
    EXPECT_EQ(Ref(kPaletteHeaderBack), rec.ops().Of("fill_rect")[0].brush);
    EXPECT_EQ(2u, WithPen(rec.ops().Of("line"), Ref(kPaletteHeaderFrame)).size());
  }

  // A strip narrow enough for the title and the first value only.
  r->cross_mode = false;
  const int first_width = static_cast<int>((L"DIF : " + Fixed(macd->outputs[0][240], 3)).size()) * 6;
  r->rect.right = first_x + 13 * 6 + 13 + first_width + 40 + 5;
  {
    Canvas canvas;
    platform::gdi::Recorder rec;
    r->PaintHeader(canvas.dc());
    EXPECT_EQ(2u, rec.ops().Of("text").size()) << rec.ops().Dump();
  }
  // A parameter that is not positive is left out; the bracket opens at the first one shown.
  int32_t nparams = 0;
  fc::ParamRecord* params = macd->kernel->GetParams(&nparams);
  ASSERT_EQ(3, nparams);
  params[0].value = 0.5f;
  {
    Canvas canvas;
    platform::gdi::Recorder rec;
    r->PaintHeader(canvas.dc());
    ASSERT_FALSE(rec.ops().Texts().empty());
    EXPECT_EQ(L"MACD(26,9)", rec.ops().Texts()[0]);
  }
  params[0].value = 12;

  // Outputs named with DUMP or IFF are never listed; a formula without parameters has no
  // bracket.
  auto hide = MakeList("", "PAINTHIDE");
  tagTREGION* h = hide->GetRegion(1);
  h->cross_mode = false;
  Canvas canvas;
  platform::gdi::Recorder rec;
  h->PaintHeader(canvas.dc());
  EXPECT_EQ((std::vector<std::wstring>{L"PAINTHIDE", L"A : 29.00", L"B : 30.00"}), rec.ops().Texts());
  EXPECT_EQ(Ref(kPaletteLineFirst + 1), rec.ops().Of("text")[2].text_color);
}

TEST_F(PaintTest, AxisGridAndLabels) {
  auto list = MakeList("", WideToAnsi(L"成交量"));
  auto macd = MakeList("", "MACD");
  struct Case {
    const char* what;
    ZBRegionList* list;
    int height;
    double min_value, max_value;
    bool wide_left;
    std::vector<std::wstring> labels;  // bottom to top
  };
  const Case cases[] = {
      {"20 pixels: nothing", list.get(), 20, 0, 100, false, {}},
      {"12345.678 without decimals", list.get(), 100, 0, 12345.678, false,
       {L"0.00", L"2469.14", L"4938.27", L"7407.41", L"9876.54", L"12346"}},
      {"two decimals", list.get(), 40, 100, 123.456, false, {L"100.00", L"111.73", L"123.46"}},
      {"MACD: three", macd.get(), 40, -0.5, 0.25, false, {L"-0.500", L"-0.125", L"0.250"}},
      {"unset range", list.get(), 40, kZBNoMin, kZBNoMax, true, {L"0.00", L"0.00", L"0.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tagTREGION* r = c.list->GetRegion(1);
    r->SetRect(RECT{0, 600, kCanvasWidth, 600 + 20 + c.height}, true, c.wide_left);
    r->min_value = c.min_value;
    r->max_value = c.max_value;
    r->scale = c.height / (c.max_value - c.min_value);
    Canvas canvas;
    platform::gdi::Recorder rec;
    r->PaintAxis(canvas.dc());
    EXPECT_EQ(c.labels, rec.ops().Texts());
    if (c.labels.empty()) {
      EXPECT_TRUE(rec.ops().empty()) << rec.ops().Dump();
      continue;
    }
    const int lines = c.height / 20, step = c.height / lines;
    const DrawOps grid = WithPen(rec.ops().Of("line"), Ref(kPaletteGrid));
    ASSERT_EQ(static_cast<size_t>(lines), grid.size());
    for (int k = 0; k < lines; ++k) {
      EXPECT_EQ(r->plot.bottom - (k + 1) * step, grid[k].points.front().y);
      EXPECT_EQ(r->plot.left, grid[k].points.front().x);
    }
    EXPECT_EQ(c.wide_left ? static_cast<size_t>(lines) : 0u,
              WithPen(rec.ops().Of("line"), Ref(kPaletteWideMargin)).size());
    // Labels right-aligned in a 55-pixel box from the region's left edge; the lowest sits on the
    // plot's bottom, the highest at its top.
    const DrawOps labels = rec.ops().Of("text");
    EXPECT_EQ(r->plot.bottom - 12, labels[0].rect.top);
    EXPECT_EQ(r->plot.top, labels[labels.size() - 1].rect.top);
    EXPECT_EQ(55, labels[0].rect.right - labels[0].rect.left);
    EXPECT_TRUE(labels[0].flags & DT_RIGHT);
  }
}

TEST_F(PaintTest, CursorLinesAndValueLabel) {
  auto list = MakeList("", "MACD");
  tagTREGION* r = list->GetRegion(1);  // plot 70..310 x 620..800
  r->min_value = -1;
  r->max_value = 8;
  r->scale = 180.0 / 9;
  struct Case {
    const char* what;
    int32_t cursor;
    POINT mouse;
    int x;
    int box_top;  // -1: no label
    std::wstring label;
  };
  const Case cases[] = {
      {"mouse in the plot", INT_MAX, {170, 700}, 170, 691, L"4.000"},
      {"near the top: the box stays in the plot", INT_MAX, {170, 622}, 170, 620, L"7.900"},
      {"near the bottom, left of the last bar", INT_MAX, {309, 795}, 309, 782, L"-0.750"},
      {"outside the plot: no label", INT_MAX, {170, 500}, 170, -1, L""},
      {"a set index", 11, {170, 700}, 80, -1, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r->cursor_bar = c.cursor;
    r->mouse = c.mouse;
    Canvas canvas;
    platform::gdi::Recorder rec;
    r->PaintCursor(canvas.dc(), 0x123456, true);
    const DrawOps lines = rec.ops().Of("line");
    ASSERT_EQ(c.box_top < 0 ? 1u : 2u, lines.size()) << rec.ops().Dump();
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), lines[0].pen);
    EXPECT_EQ(PS_DASHDOT, lines[0].pen_style);
    EXPECT_EQ(c.x, lines[0].points.front().x);
    if (c.box_top < 0) continue;
    EXPECT_EQ(c.mouse.y, lines[1].points.front().y);
    const DrawOps box = rec.ops().Of("fill_rect");
    ASSERT_EQ(1u, box.size());
    EXPECT_EQ(Box(RECT{0, c.box_top, 59, c.box_top + 18}), Box(box[0].rect));
    EXPECT_EQ(Ref(kPaletteLabelBack), box[0].brush);
    EXPECT_EQ(std::vector<std::wstring>{c.label}, rec.ops().Texts());
    EXPECT_EQ(RGB(255, 255, 255), rec.ops().Of("text")[0].text_color);
  }
  // Without lines only the label is drawn.
  r->cursor_bar = INT_MAX;
  r->mouse = POINT{170, 700};
  Canvas canvas;
  platform::gdi::Recorder rec;
  r->PaintCursor(canvas.dc(), 0x123456, false);
  EXPECT_TRUE(rec.ops().Of("line").empty());
  EXPECT_EQ(1u, rec.ops().Of("fill_rect").size());
}

TEST_F(PaintTest, OutputsAreDrawnByTheirLineType) {
  auto list = MakeList("", "PAINTLINE");
  tagTREGION* r = list->GetRegion(1);
  Canvas canvas;
  platform::gdi::Recorder rec;
  r->PaintOutputs(canvas.dc(), r->GetZBAt(0));
  const DrawOps ops = rec.ops();

  // P: a polyline in the first palette colour that breaks at each close of 25 (22 of them).
  const DrawOps pieces = WithPen(ops.Of("gp_draw_path"), Ref(kPaletteLineFirst));
  ASSERT_EQ(23u, pieces.size());
  EXPECT_EQ(70, pieces[0].rect.left);  // minutes 0..4
  EXPECT_EQ(76, pieces[1].rect.left);  // minute 6
  // D: discs of 4 pixels in the next palette colour; Q: single pixels in the one after.
  const DrawOps discs = ops.Of("ellipse");
  ASSERT_EQ(241u, discs.size());
  EXPECT_EQ(Ref(kPaletteLineFirst + 1), discs[0].brush);
  EXPECT_EQ(4, discs[0].rect.right - discs[0].rect.left);
  EXPECT_EQ(68, discs[0].rect.left);
  const DrawOps pixels = ops.Of("pixel");
  ASSERT_EQ(241u, pixels.size());
  EXPECT_EQ(Ref(kPaletteLineFirst + 2), pixels[0].pen == platform::gdi::kNoColor ? pixels[0].brush : pixels[0].pen);
  // S: sticks from the zero line, rise above 0.001 (closes 26..30), fall otherwise.
  const int zero = r->ValueY(0);
  const DrawOps rise = WithPen(ops.Of("line"), Ref(kPaletteRise));
  const DrawOps fall = WithPen(ops.Of("line"), Ref(kPaletteFall));
  EXPECT_EQ(109u, rise.size());
  EXPECT_EQ(241u - 109u, fall.size());
  EXPECT_EQ(zero, rise[0].points.front().y);
  EXPECT_EQ(76, rise[0].points.front().x);
  EXPECT_EQ(r->ValueY(1), rise[0].points.back().y);
  // N (NODRAW) draws nothing: every op is one of the above.
  EXPECT_EQ(pieces.size() + discs.size() + pixels.size() + rise.size() + fall.size(), ops.size())
      << ops.Dump();

  // Over 11 days (2,651 points) a run is cut into pieces of 2,480 points that join.
  // (A plot of 2,650 pixels puts the minutes a pixel apart.)
  auto long_list = MakeList("", "PAINTLONG", 11);
  tagTREGION* long_region = long_list->GetRegion(1);
  long_region->plot.right = long_region->plot.left + 2650;
  platform::gdi::Recorder long_rec;
  long_region->PaintOutputs(canvas.dc(), long_region->GetZBAt(0));
  const DrawOps long_pieces = long_rec.ops().Of("gp_draw_path");
  ASSERT_EQ(2u, long_pieces.size());
  EXPECT_EQ(70, long_pieces[0].rect.left);
  EXPECT_EQ(70 + 2479, long_pieces[1].rect.left);
}

TEST_F(PaintTest, DrawingFunctions) {
  Canvas canvas;
  {
    SCOPED_TRACE("FILLRGN");
    auto list = MakeList("", "PAINTFILL");
    platform::gdi::Recorder rec;
    list->PaintAll(canvas.dc());
    const DrawOps polygons = rec.ops().Of("polygon");
    // 240 gaps between minutes; at each of the 21 turns from 30 to 20 the lines cross.
    ASSERT_EQ(240u + 21u, polygons.size());
    size_t triangles = 0;
    for (size_t i = 0; i < polygons.size(); ++i) {
      if (polygons[i].points.size() != 3) continue;
      triangles += 2;
      ASSERT_LT(i + 1, polygons.size());
      EXPECT_EQ(RGB(255, 0, 0), polygons[i].brush);  // the older part: the red bar's colour
      EXPECT_EQ(RGB(0, 255, 0), polygons[i + 1].brush);
      ASSERT_EQ(3u, polygons[i + 1].points.size());
      ++i;
    }
    EXPECT_EQ(42u, triangles);
    // The first crossing lies halfway between minutes 10 and 11.
    for (const DrawOp& p : polygons.ops()) {
      if (p.points.size() != 3) continue;
      EXPECT_EQ(80, p.points[1].x);
      break;
    }
  }
  {
    SCOPED_TRACE("DRAWICON");
    auto list = MakeList("PAINTICON", "");
    tagTREGION* r = list->GetRegion(0);
    platform::gdi::Recorder rec;
    list->PaintAll(canvas.dc());
    const DrawOps icons = rec.ops().Of("icon");
    // Icons 1 and 2 at the 109 minutes closing above 25; icon 7 is not shipped.
    ASSERT_EQ(218u, icons.size()) << rec.ops().Dump();
    const DrawOp& buy = icons[0];
    const DrawOp& raised = icons[109];
    EXPECT_EQ(70 + 6 - 8, buy.rect.left);
    EXPECT_EQ(16, buy.rect.right - buy.rect.left);
    EXPECT_EQ(r->ValueY(26), buy.rect.top);
    EXPECT_EQ(buy.rect.top - 16, raised.rect.top);
    EXPECT_NE(buy.image, raised.image);
  }
  {
    SCOPED_TRACE("texts, sticks and rectangles");
    auto list = MakeList("", "PAINTTEXT");
    tagTREGION* r = list->GetRegion(1);
    platform::gdi::Recorder rec;
    list->PaintAll(canvas.dc());
    const DrawOps sticks = WithPen(rec.ops().Of("line"), RGB(255, 0, 0));
    ASSERT_EQ(109u, sticks.size());
    EXPECT_EQ(r->ValueY(26), sticks[0].points.front().y);
    EXPECT_EQ(r->ValueY(24), sticks[0].points.back().y);
    std::vector<DrawOp> hi, right, number;
    const DrawOps texts = rec.ops().Of("text");
    for (const DrawOp& t : texts.ops()) {
      if (t.text == L"hi") hi.push_back(t);
      if (t.text == L"right") right.push_back(t);
      if (t.text == L"29.00") number.push_back(t);
    }
    ASSERT_EQ(43u, hi.size());  // closes above 28
    EXPECT_EQ(70 + 9 - 8, hi[0].rect.left);
    EXPECT_EQ(RGB(0, 255, 0), hi[0].text_color);
    // Once each, from the last minute; "right" ends at the middle, the number is centred there.
    ASSERT_EQ(1u, right.size());
    EXPECT_EQ(190, right[0].rect.right);
    EXPECT_EQ(620 + 45, right[0].rect.top);
    EXPECT_EQ(RGB(0, 0, 255), right[0].text_color);
    ASSERT_EQ(1u, number.size());
    EXPECT_EQ(190 - 15, number[0].rect.left);
    const DrawOps rects = rec.ops().Of("rectangle");
    ASSERT_EQ(1u, rects.size());
    EXPECT_EQ(RGB(255, 0, 0), rects[0].brush);
    EXPECT_EQ(70, rects[0].rect.left);
    EXPECT_EQ(620, rects[0].rect.top);
  }
  {
    SCOPED_TRACE("centred on zero");
    auto list = MakeList("", "PAINTZERO");
    ASSERT_NEAR(0, list->GetRegion(1)->max_value + list->GetRegion(1)->min_value, 1e-9);
    platform::gdi::Recorder rec;
    list->GetRegion(1)->PaintOutputs(canvas.dc(), list->GetRegion(1)->GetZBAt(0));
    EXPECT_TRUE(rec.ops().Of("line").empty());
    EXPECT_EQ(1u, rec.ops().Of("gp_draw_path").size()) << rec.ops().Dump();
  }
}

// A caller whose clip starts right of a bar paints from that bar: what the clip shows is what
// painting every bar shows, texts and icons that start left of the clip and reach into it
// included, and the lines, sticks and fills far left of it are not drawn.
TEST_F(PaintTest, PaintingFromABarShowsInTheClipWhatPaintingEveryBarShows) {
  struct Case {
    const char* formula;
    bool main;
    int reach;   // how far left of the clip the first painted bar lies: a stroke's reach
    bool skips;  // something of it stays near its bar
  };
  const Case cases[] = {{"PAINTLINE", false, 32, true},
                        {"PAINTFILL", false, 32, true},
                        {"PAINTTEXT", false, 2, true},
                        {"PAINTWIDE", false, 2, false},
                        {"PAINTICON", true, 2, false}};
  // Minutes 86 and 87 close above 28: their wide labels and icons start left of the first
  // painted bar and cross x 170.
  constexpr int kClipLeft = 170;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    auto list = c.main ? MakeList(c.formula, "") : MakeList("", c.formula);
    tagTREGION* r = list->GetRegion(c.main ? 0 : 1);
    int32_t from = std::max(r->first_bar, 0);
    while (from + 1 < r->end_bar && r->BarX(from + 1) < kClipLeft - c.reach) ++from;
    ASSERT_GT(from, 50);
    auto paint = [&](int32_t from_bar, void** bits, HDC* dc, HBITMAP* bitmap, size_t* ops) {
      *dc = CreateCompatibleDC(nullptr);
      *bitmap = platform::gdi::CreateTopDownBitmap32(*dc, kCanvasWidth, kCanvasHeight, bits);
      SelectObject(*dc, *bitmap);
      IntersectClipRect(*dc, kClipLeft, 0, kCanvasWidth, kCanvasHeight);
      platform::gdi::Recorder rec;
      r->PaintOutputs(*dc, r->GetZBAt(0), from_bar);
      *ops = rec.ops().size();
    };
    void *all_bits = nullptr, *from_bits = nullptr;
    HDC all_dc, from_dc;
    HBITMAP all_bitmap, from_bitmap;
    size_t all_ops = 0, from_ops = 0;
    paint(0, &all_bits, &all_dc, &all_bitmap, &all_ops);
    paint(from, &from_bits, &from_dc, &from_bitmap, &from_ops);
    const uint32_t* a = static_cast<const uint32_t*>(all_bits);
    const uint32_t* b = static_cast<const uint32_t*>(from_bits);
    size_t drawn = 0, differing = 0;
    for (int y = 0; y < kCanvasHeight; ++y) {
      for (int x = kClipLeft; x < kCanvasWidth; ++x) {
        const size_t k = static_cast<size_t>(y) * kCanvasWidth + x;
        drawn += a[k] != 0;
        differing += a[k] != b[k];
      }
    }
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(0u, differing);
    if (c.skips) EXPECT_LT(from_ops, all_ops);
    else EXPECT_EQ(from_ops, all_ops);
    DeleteDC(all_dc);
    DeleteObject(all_bitmap);
    DeleteDC(from_dc);
    DeleteObject(from_bitmap);
  }
}

// A kernel whose descriptors the test writes by hand.
class HandMadeKernel : public fc::ICalcKernel {
 public:
  bool SetFormula(int32_t, int32_t, int32_t) override { return true; }
  bool SetData(int16_t, uint16_t, const char*, const fc::BarRecord*, int32_t, uint8_t, int32_t) override {
    return true;
  }
  bool Calc() override {
    ++calcs;
    return true;
  }
  fc::ParamRecord* GetParams(int32_t* count) override {
    *count = 0;
    return nullptr;
  }
  const fc::OutputRecord* GetOutputs(int32_t* count) override {
    *count = static_cast<int32_t>(outputs.size());
    return outputs.data();
  }
  const char* GetLastError() override { return ""; }

  std::vector<fc::OutputRecord> outputs;
  int calcs = 0;
};

TEST_F(PaintTest, HandMadeDescriptorsAreReadWithinTheirBounds) {
  constexpr int32_t kBars = 4;
  auto list = MakeList("", "MACD");
  tagTREGION* r = list->GetRegion(1);
  ZBModul* o = r->GetZBAt(0);
  fc::ICalcKernel* real = o->kernel;
  HandMadeKernel kernel;
  o->kernel = &kernel;
  o->data_length = kBars;
  r->first_bar = 0;
  r->end_bar = 1000;  // a window far past the data
  r->min_value = 0;
  r->max_value = 10;
  r->scale = 18;

  // Exactly sized heap blocks, so that ASan reports any read past them; no terminators.
  const std::vector<float> ones(kBars, 1.0f), prices(kBars, 5.0f), fractions(kBars, 0.5f);
  const std::vector<float> zeros(kBars, 0.0f);
  std::unique_ptr<char[]> per_bar(new char[kBars * fc::kTextBytes]);
  std::memset(per_bar.get(), 'A', kBars * fc::kTextBytes);
  std::unique_ptr<char[]> slot(new char[fc::kTextBytes]);
  std::memset(slot.get(), 'B', fc::kTextBytes);
  std::unique_ptr<float[]> rect(new float[kBars]{100, 100, 200, 200});

  auto drawing = [&](const char* function) {
    fc::OutputRecord d{};
    d.kind = fc::OutputKind::Drawing;
    d.is_drawing = 1;
    std::strncpy(d.function, function, sizeof d.function - 1);
    d.values = ones.data();
    d.call_id = static_cast<int32_t>(kernel.outputs.size());
    return d;
  };
  fc::OutputRecord text = drawing("DRAWTEXT");
  text.arg_count = 3;
  text.args[0] = {fc::ArgKind::Series, ones.data(), nullptr};
  text.args[1] = {fc::ArgKind::Series, prices.data(), nullptr};
  text.args[2] = {fc::ArgKind::BarText, nullptr, per_bar.get()};
  kernel.outputs.push_back(text);
  fc::OutputRecord placed = drawing("DRAWTEXTEX");
  placed.arg_count = 5;
  placed.args[0] = {fc::ArgKind::Series, ones.data(), nullptr};
  placed.args[1] = {fc::ArgKind::Number, zeros.data(), nullptr};
  placed.args[2] = {fc::ArgKind::Number, fractions.data(), nullptr};
  placed.args[3] = {fc::ArgKind::Number, fractions.data(), nullptr};
  placed.args[4] = {fc::ArgKind::Text, nullptr, slot.get()};
  kernel.outputs.push_back(placed);
  fc::OutputRecord rel = drawing("DRAWRECTREL");
  rel.values = rect.get();  // four bars: too few for the fifth value
  kernel.outputs.push_back(rel);
  fc::OutputRecord truncated = drawing("STICKLINE");
  truncated.arg_count = 1;  // the prices are missing
  truncated.args[0] = {fc::ArgKind::Series, ones.data(), nullptr};
  kernel.outputs.push_back(truncated);
  // Two plain series: one for the header, one far outside any pixel range.
  const std::vector<float> rising = {1, 2, 3, 4}, huge = {3e38f, -3e38f, 3e38f, -3e38f};
  for (const char* name : {"V", "HUGE"}) {
    fc::OutputRecord line{};
    line.kind = fc::OutputKind::Series;
    std::strncpy(line.name, name, sizeof line.name - 1);
    line.values = std::strcmp(name, "V") == 0 ? rising.data() : huge.data();
    line.call_id = static_cast<int32_t>(kernel.outputs.size());
    kernel.outputs.push_back(line);
  }
  o->output_count = static_cast<int32_t>(kernel.outputs.size());
  o->outputs.assign(kernel.outputs.size() - 2, std::vector<float>(kBars, 1.0f));
  o->outputs.push_back(rising);
  o->outputs.push_back(huge);

  Canvas canvas;
  {
    platform::gdi::Recorder rec;
    r->PaintOutputs(canvas.dc(), o);
    const std::vector<std::wstring> texts = rec.ops().Texts();
    ASSERT_EQ(5u, texts.size()) << rec.ops().Dump();
    for (int i = 0; i < kBars; ++i) EXPECT_EQ(std::wstring(fc::kTextBytes, L'A'), texts[i]);
    EXPECT_EQ(std::wstring(fc::kTextBytes, L'B'), texts[4]);
    EXPECT_TRUE(rec.ops().Of("rectangle").empty());
    EXPECT_TRUE(rec.ops().Of("line").empty());
    // The lines, the huge one held to coordinates GDI can take.
    const DrawOps paths = rec.ops().Of("gp_draw_path");
    ASSERT_EQ(2u, paths.size());
    EXPECT_GE(paths[1].rect.top, -10000001);
    EXPECT_LE(paths[1].rect.bottom, 10000001);
    // The header's cursor bar is kept within the four bars, in and out of cross mode.
    for (bool cross : {false, true}) {
      rec.Clear();
      r->cross_mode = cross;
      r->cursor_bar = 100000;
      r->PaintHeader(canvas.dc());
      ASSERT_LE(2u, rec.ops().Texts().size());
      EXPECT_EQ(L"V : 4.000", rec.ops().Texts()[1]);
    }
    EXPECT_EQ(0, kernel.calcs);
  }
  // A kernel reporting another output count than the object holds calculates again first.
  o->output_count = 1;
  r->PaintOutputs(canvas.dc(), o);
  EXPECT_EQ(1, kernel.calcs);
  EXPECT_EQ(6, o->output_count);
  // No days (a list whose range was never computed) and no plot: nothing, and no division.
  r->day_count = 0;
  {
    platform::gdi::Recorder rec;
    r->cursor_bar = INT_MAX;
    r->mouse = POINT{200, 700};
    r->PaintHeader(canvas.dc());
    ASSERT_LE(2u, rec.ops().Texts().size());
    EXPECT_EQ(L"V : 4.000", rec.ops().Texts()[1]);  // the mouse maps to no bar: the last
    rec.Clear();
    r->PaintOutputs(canvas.dc(), o);
    const DrawOps texts = rec.ops().Of("text");
    ASSERT_EQ(5u, texts.size());
    for (const DrawOp& t : texts.ops()) EXPECT_GE(t.rect.left, r->plot.left - 8);
    r->plot = RECT{};
    rec.Clear();
    r->PaintOutputs(canvas.dc(), o);
    r->PaintCursor(canvas.dc(), 0xFFFFFF, true);
    EXPECT_TRUE(rec.ops().empty()) << rec.ops().Dump();
  }
  o->kernel = real;
}

TEST_F(PaintTest, HeaderButtonsReportTheirIdsAsZBBtnClick) {
  duitest::MarkupWindow window(duitest::InWindow(L"<VerticalLayout name=\"chart\"/>", kCanvasWidth, 600));
  HWND hwnd = window.Open(0, 0, kCanvasWidth, 600);
  PumpUntilIdle();
  DuiLib::CControlUI* owner = window.pm().FindControl(L"chart");
  ASSERT_NE(nullptr, owner);
  platform::testing::NotifySpy spy(&window.pm());

  ZBRegionList list(owner, &window.pm(), 0);
  list.SetChartMode(0);
  ASSERT_TRUE(list.AddZBToRegion(0, WideToAnsi(L"主力控盘")));
  ASSERT_TRUE(list.AddZBToRegion(1, WideToAnsi(L"成交量")));
  ASSERT_TRUE(list.AddZBToRegion(2, "MACD"));
  list.Layout(0, 0, RECT{0, 0, kCanvasWidth, 600}, true, false);  // shares of 150

  auto click = [&](const EvntButton* b) {
    const RECT rc = b->GetRect();
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    list.ForwardMsgToButtons(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list.ForwardMsgToButtons(WM_LBUTTONUP, 0, at);
    PumpUntilIdle();
  };
  for (int32_t n : {1, 2}) {
    SCOPED_TRACE(n);
    tagTREGION* r = list.GetRegion(n);
    ASSERT_TRUE(r->drop_button && r->settings_button && r->close_button);
    // In the strip: close at its right less 20, settings 82 left of it, drop 8 from the left.
    const RECT strip = r->GetHeaderRect();
    EXPECT_EQ(Box(RECT{kCanvasWidth - 20, strip.top + 4, kCanvasWidth - 8, strip.top + 16}),
              Box(r->close_button->GetRect()));
    EXPECT_EQ(kCanvasWidth - 102, r->settings_button->GetRect().left);
    EXPECT_EQ(74, r->settings_button->GetRect().right - r->settings_button->GetRect().left);
    EXPECT_EQ(8, r->drop_button->GetRect().left);
    EXPECT_EQ(L"指标参数设置", r->settings_button->GetDescription());
    spy.Clear();
    click(r->drop_button.get());
    click(r->settings_button.get());
    click(r->close_button.get());
    ASSERT_EQ(3u, spy.Count(L"ZB_BTN_CLICK"));
    std::vector<WPARAM> ids;
    for (const auto& e : spy.entries()) {
      if (e.type != L"ZB_BTN_CLICK") continue;
      ids.push_back(e.wParam);
      EXPECT_EQ(owner, e.control);
    }
    EXPECT_EQ((std::vector<WPARAM>{static_cast<WPARAM>(n), static_cast<WPARAM>(n + 0x10000),
                                   static_cast<WPARAM>(n + 0x80000)}),
              ids);
  }
  // Removing region 1 renumbers the buttons of the region below it.
  ASSERT_TRUE(list.DelRegion(1));
  list.Layout(0, 0, RECT{0, 0, kCanvasWidth, 600}, true, false);
  spy.Clear();
  click(list.GetRegion(1)->close_button.get());
  ASSERT_EQ(1u, spy.Count(L"ZB_BTN_CLICK"));
  EXPECT_EQ(static_cast<WPARAM>(1 + 0x80000), spy.entries().back().wParam);

  // In mode 1 only the drop buttons exist, and nothing of the list's buttons is painted.
  ZBRegionList single(owner, &window.pm(), 0);
  single.AddRegion();
  ASSERT_TRUE(single.AddZBToRegion(1, "MACD"));
  EXPECT_TRUE(single.GetRegion(1)->drop_button);
  EXPECT_FALSE(single.GetRegion(1)->settings_button);
  EXPECT_FALSE(single.GetRegion(1)->close_button);
  HDC dc = GetDC(hwnd);
  {
    platform::gdi::Recorder rec;
    single.PaintButtons(dc);
    EXPECT_TRUE(rec.ops().empty());
    // The settings and close pictures of the one sub-region left, from the skin.
    list.PaintButtons(dc);
    const DrawOps pictures = rec.ops().Of("gp_image");
    ASSERT_EQ(2u, pictures.size()) << rec.ops().Dump();
    EXPECT_EQ("kline/images/zbjs_nor.png", pictures[0].image);
    EXPECT_EQ("kline/images/close_normal.png", pictures[1].image);
    EXPECT_EQ(kCanvasWidth - 102, pictures[0].rect.left);
    EXPECT_EQ(kCanvasWidth - 20, pictures[1].rect.left);
  }
  ReleaseDC(hwnd, dc);
  // A list without a paint window has no buttons.
  ZBRegionList headless(nullptr, nullptr, 0);
  EXPECT_FALSE(headless.AddRegion()->drop_button);
  window.Destroy();
}

// A chart control that paints its region list with the generic painter.
class StackControl : public DuiLib::CControlUI {
 public:
  void DoPaint(HDC hdc, const RECT& paint) override {
    CControlUI::DoPaint(hdc, paint);
    if (!list) return;
    for (int32_t n = 0; n < list->GetRegionCount(); ++n) list->GetRegion(n)->PaintHeader(hdc);
    list->PaintAll(hdc);
    list->PaintButtons(hdc);
    list->GetRegion(2)->PaintCursor(hdc, 0xBCBFC4, true);
  }
  ZBRegionList* list = nullptr;
};

// A whole intraday indicator stack painted by its control, checked at a few pixels and saved
// as a PNG for a person to look at (QRVL_TEST_PNG_DIR).
TEST_F(PaintTest, AnIntradayStackPaintsIntoAWindow) {
  constexpr int kHeight = 720;
  duitest::MarkupWindow window(duitest::InWindow(L"<VerticalLayout name=\"root\"/>", kCanvasWidth, kHeight));
  HWND hwnd = window.Open(0, 0, kCanvasWidth, kHeight);
  auto* chart = new StackControl;
  chart->SetBkColor(0xFF1C1D21);
  static_cast<DuiLib::CContainerUI*>(window.pm().GetRoot())->Add(chart);
  PumpUntilIdle();
  ZBRegionList list(chart, &window.pm(), 0);
  list.SetChartMode(0);
  ASSERT_TRUE(list.AddZBToRegion(0, "PAINTICON"));
  ASSERT_TRUE(list.AddZBToRegion(1, "MACD"));
  ASSERT_TRUE(list.AddZBToRegion(2, "PAINTFILL"));
  ASSERT_TRUE(list.AddZBToRegion(3, "PAINTTEXT"));
  list.Layout(0, 0, RECT{0, 0, kCanvasWidth, kHeight}, true, false);  // shares of 120
  list.SetKLineData(1, 1, "600000", Days(1), 1);
  list.CalcAllRanges(0, 1, 31, 19);
  for (int32_t n = 0; n < list.GetRegionCount(); ++n)
    list.GetRegion(n)->mouse = POINT{200, list.GetRegion(n)->plot.top + 30};
  chart->list = &list;

  const DrawOps ops = Repaint(hwnd);
  EXPECT_EQ(2u * 109u, ops.Of("icon").size());
  HDC dc = GetDC(hwnd);
  // The header strip's colour, and FILLRGN's red above 25 and green below it.
  const tagTREGION* fill = list.GetRegion(2);
  EXPECT_EQ(Ref(kPaletteHeaderBack), GetPixel(dc, 200, fill->GetHeaderRect().top + 2));
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, fill->BarX(8), (fill->ValueY(25) + fill->ValueY(28)) / 2));
  EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, fill->BarX(1), (fill->ValueY(25) + fill->ValueY(21)) / 2));
  ReleaseDC(hwnd, dc);
  SavePng(hwnd, "indicator_stack");
  chart->list = nullptr;
  window.Destroy();
}

}  // namespace
