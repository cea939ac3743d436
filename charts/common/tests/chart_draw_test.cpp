// The chart drawing functions: the number, date and name rules as case tables, and what the
// GDI wrappers leave behind in a device context.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "charts/common/chart_draw.h"
#include "charts/common/chart_palette.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "platform/testing/ui_test.h"

namespace {

class ChartFunctionsTest : public platform::testing::UiTest {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a missing text bundle shows up
  // as one failure here and not as many wrong texts further down.
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
  }
};

TEST_F(ChartFunctionsTest, NumberRules) {
  struct Case {
    int decimals;
    bool upward;
    double value, step, expected;
  };
  // Rounding goes to a multiple of the step: 12.34 / 0.5 is 24.68, so down gives 24 steps (12.0)
  // and up gives 25 (12.5). Up from an exact multiple still moves one step on, 12.5 to 13.0. The
  // value comes back unchanged when the step is 0, the decimals are 0, the value is smaller than
  // the step or the value is negative.
  const Case rounding[] = {
      {2, false, 12.34, 0.5, 12.0}, {2, true, 12.34, 0.5, 12.5},  {2, true, 12.5, 0.5, 13.0},
      {2, true, 12.34, 0, 12.34},   {2, true, 0.4, 0.5, 0.4},     {0, true, 12.34, 0.5, 12.34},
      {2, true, -12.34, 0.5, -12.34}, {2, false, -12.34, 0.5, -12.34}, {1, false, 7.77, 0.2, 7.6},
  };
  for (const Case& c : rounding) {
    EXPECT_DOUBLE_EQ(c.expected, RoundToStep(c.decimals, c.upward, c.value, c.step))
        << c.decimals << " " << c.upward << " " << c.value << " " << c.step;
  }
  // An exponent of 0 or below gives 1; a negative one does not turn into a power above 1.
  EXPECT_DOUBLE_EQ(1.0, NegPow10(0));
  EXPECT_DOUBLE_EQ(1.0, NegPow10(-3));
  EXPECT_NEAR(0.001, NegPow10(3), 1e-15);

  // The unit follows the magnitude, so -25000 takes the same unit as 25000. Trailing zeros are
  // dropped, and a value that vanishes at two decimals is a plain "0" without a minus sign.
  const std::pair<double, std::wstring> units[] = {
      {9999.5, L"9999.5"}, {12345.678, L"1.23万"}, {100, L"100"},       {0, L"0"},
      {-25000, L"-2.5万"}, {123456789, L"1.23亿"}, {1.5e12, L"1.5万亿"}, {-0.001, L"0"},
  };
  for (const auto& u : units) EXPECT_EQ(u.second, FormatValueWithUnit(u.first)) << u.first;

  struct Divisor {
    bool large;
    double value;
    int64_t divisor;
    std::wstring unit;
  };
  // GetUnitDivisor changes unit at 10000 exactly (9999 keeps divisor 1), while the large variant
  // waits until 100000, yet then divides by 10000 as well. The sign does not matter: -2e8 gets the
  // divisor 100000000.
  const Divisor divisors[] = {
      {false, 9999, 1, L""},          {false, 10000, 10000, L"万"},          {false, -2e8, 100000000, L"亿"},
      {false, 3e12, 1000000000000LL, L"万亿"}, {true, 99999, 1, L""}, {true, 100000, 10000, L"万"},
  };
  for (const Divisor& d : divisors) {
    // Starts at a value that no case expects, so a function that leaves the output unwritten
    // fails.
    int64_t divisor = -1;
    EXPECT_EQ(d.unit, d.large ? GetUnitDivisorLarge(d.value, &divisor) : GetUnitDivisor(d.value, &divisor)) << d.value;
    EXPECT_EQ(d.divisor, divisor) << d.value;
  }

  // Zeros are stripped from the end only as far as the decimal point, which goes too when nothing
  // follows it: "100.00" keeps its "100". Text without a point has no such stop, so "000" ends up
  // empty.
  const std::pair<std::wstring, std::wstring> strips[] = {
      {L"12.50", L"12.5"}, {L"12.00", L"12"}, {L"100.00", L"100"}, {L"0.00", L"0"}, {L"12.340", L"12.34"},
      {L"000", L""},
  };
  for (const auto& s : strips) {
    std::wstring text = s.first;
    StripTrailingZeros(text);
    EXPECT_EQ(s.second, text) << s.first;
  }

  struct Pick {
    double value, reference;
    bool rise;
    uint32_t colour;
  };
  // A difference of 0.0000005 counts as equal and gives the flat colour. The result is true for a
  // rise only; flat and fall both return false and are told apart by the colour.
  const Pick picks[] = {{10.0000005, 10, false, 0xBCBFC4}, {10.1, 10, true, 0xEA2827}, {9.9, 10, false, 0x02E2F4}};
  for (const Pick& p : picks) {
    int colour = 0;
    EXPECT_EQ(p.rise, PickRiseFallColor(p.value, p.reference, &colour)) << p.value;
    EXPECT_EQ(p.colour, static_cast<uint32_t>(colour)) << p.value;
  }

  // The argument is split by 60: 570 is 9 * 60 + 30, hence "09:30". The minutes of a day that
  // BarEndMinute returns read as clock times this way.
  EXPECT_EQ(L"09:30", FormatSecondsMMSS(570));
  EXPECT_EQ(L"00:00", FormatSecondsMMSS(0));
  EXPECT_EQ(L"15:00", FormatSecondsMMSS(900));
}

TEST_F(ChartFunctionsTest, ThePaletteSharesTheKLineTable) {
  // The K-line chart's 22 colours are the first entries; the helpers read rise, fall and flat.
  const uint32_t kline[22] = {0xFF62E3, 0x409EFF, 0xFCBA5E, 0x000000, 0x800000, 0x800000, 0xEA2827, 0x02E2F4,
                              0xBCBFC4, 0xF0F888, 0xC0C000, 0x00FFFF, 0xFFFFFF, 0x000080, 0xFFFF00, 0xE3E3E3,
                              0xFFFF11, 0xFF80FF, 0x00E600, 0xBCBFC4, 0x00B2F0, 0xC0C000};
  // The mask drops the alpha byte, so these entries are compared by red, green and blue only;
  // entry 31 below is checked with its alpha.
  for (int i = 0; i < 22; ++i) EXPECT_EQ(kline[i], kChartPalette[i] & 0xFFFFFF) << i;
  EXPECT_EQ(0xFF2B3133u, kChartPalette[31]);
}

// Runs `body` with TZ set to `zone`, restoring the previous zone afterwards.
void InZone(const char* zone, const std::function<void()>& body) {
  const char* old = std::getenv("TZ");
  // Copied before setenv, which may invalidate the string getenv returned. Afterwards `old` is
  // used only as a flag that tells an unset TZ from an empty one.
  const std::string saved = old ? old : "";
  setenv("TZ", zone, 1);
  // The C library's local time functions follow the new TZ only once it has been read again, hence
  // a tzset after the change and another after the restore.
  tzset();
  body();
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(ChartFunctionsTest, PeriodBoundsInTwoZones) {
  struct Case {
    int period;
    bool start;
    int64_t date, expected;
  };
  // Period 7 is a week from Monday to Sunday, 8 a month, 9 a quarter and 10 a year; periods 0 and
  // 3 return the date itself. The end of a month or quarter is day 31 whatever the month's length,
  // as in 20240231 and 20240631, so an end is a number to compare with and may not be a real date.
  const Case cases[] = {
      {7, true, 20240313, 20240311},  {7, false, 20240313, 20240317},  // a Wednesday
      {7, true, 20240317, 20240311},  {7, false, 20240317, 20240317},  // a Sunday
      {7, true, 20240101, 20240101},  {7, false, 20231230, 20231231},  // across a year
      {8, true, 20240215, 20240201},  {8, false, 20240215, 20240231},
      {9, true, 20240515, 20240401},  {9, false, 20240515, 20240631},
      {10, true, 20240515, 20240101}, {10, false, 20240515, 20241231},
      {0, true, 20240515, 20240515},  {3, false, 20240515, 20240515},
  };
  // Midnight in Shanghai is 16:00 of the previous day in UTC, so code that mixed local time with
  // UTC would be a day off in one zone and still pass in the other.
  for (const char* zone : {"Asia/Shanghai", "UTC"}) {
    InZone(zone, [&] {
      for (const Case& c : cases) {
        EXPECT_EQ(c.expected, GetPeriodBoundDate(c.period, c.start, c.date))
            << zone << " period " << c.period << " start " << c.start << " date " << c.date;
      }
      EXPECT_EQ(L"三", GetWeekdayChar(2024, 3, 13)) << zone;
      EXPECT_EQ(L"日", GetWeekdayChar(2024, 3, 17)) << zone;
    });
  }
}

TEST_F(ChartFunctionsTest, BarEndMinuteFollowsTradingHoursOfListedKinds) {
  // Type 2 is an A share, type 1 an index, 99 none of the three kinds.
  data_center::CPTDBEngine::GetInstance()->SetRoots(std::filesystem::path(TempDir()) / "home",
                                                    std::filesystem::path(TempDir()) / "cache");
  std::vector<data_center::MarketCodeInfo> codes;
  for (auto [code, type] : {std::pair<const char*, int16_t>{"600000", 2}, {"000001", 1}, {"OTHER", 99}}) {
    data_center::MarketCodeInfo entry;
    entry.sCode = code;
    entry.sName = code;
    entry.shtType = type;
    codes.push_back(entry);
  }
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", codes);
  // Times are hhmmss and results are minutes since midnight. A bar is named by its end: 93001 lies
  // in minute 570 and gives 571, and 93100 already belongs to the next bar, 572. Times up to the
  // open give 570, the lunch break stays at 690 and everything from the last minute on gives 900.
  const std::pair<int, int> times[] = {
      {92500, 570},  {93000, 570},  {93001, 571},  {93059, 571},  {93100, 572},  {112900, 690},
      {112959, 690}, {113000, 690}, {120000, 690}, {125959, 690}, {130000, 781}, {145959, 900},
      {150000, 900}, {153000, 900},
  };
  for (const auto& t : times) {
    EXPECT_EQ(t.second, BarEndMinute(1, "600000", t.first)) << t.first;
    EXPECT_EQ(t.second, BarEndMinute(1, "000001", t.first)) << t.first;
    EXPECT_EQ(570, BarEndMinute(1, "OTHER", t.first)) << t.first;
  }
  // A code the engine does not list is treated like one of another kind: the time is ignored and
  // the open, 570, comes back.
  EXPECT_EQ(570, BarEndMinute(1, "NOT_LISTED", 140000));
  data_center::CPTDBEngine::GetInstance()->ResetForTesting();
}

TEST_F(ChartFunctionsTest, FormulaNamesAndColours) {
  EXPECT_TRUE(IsVolFormula("VOL"));
  EXPECT_FALSE(IsVolFormula("vol"));
  EXPECT_TRUE(IsTrevanor("Trevanor"));
  EXPECT_FALSE(IsTrevanor("Trevanor2"));
  EXPECT_TRUE(ContainsTrevanor("XTrevanor2"));
  // Six hex digits after the prefix are read as blue, green, red, so COLOR0000FF is opaque red and
  // COLORFF0000 opaque blue. Prefix and names ignore case. An unknown name, an empty one or a text
  // shorter than the prefix gives opaque black.
  const std::pair<const char*, uint32_t> colours[] = {
      {"COLORRED", 0xFFFF0000},     {"colorred", 0xFFFF0000},      {"COLORred", 0xFFFF0000},
      {"COLOR0000FF", 0xFFFF0000},  {"COLORcyan", 0xFF00FFFF},     {"COLORantiquewhite", 0xFFFAEBD7},
      {"COLORnoSuchName", 0xFF000000}, {"COLORFF0000", 0xFF0000FF}, {"COLORfirebrick", 0xFFB22222},
      {"COLOR", 0xFF000000},        {"CO", 0xFF000000},            {"COLORgold", 0xFFCD7F32},
  };
  for (const auto& c : colours) EXPECT_EQ(c.second, ColorFromName(c.first)) << c.first;
  // The letter A is a hex digit too, so this checks that an overlong run of digits is refused and
  // not read as a number.
  EXPECT_EQ(0xFF000000u, ColorFromName("COLOR" + std::string(120, 'A')));
}

// A memory DC with a known pen, brush and text colour selected.
class DcState {
 public:
  // The pen's width of 3 and the unusual text colour differ from a new context's defaults, so a
  // function that resets the context to defaults is caught as well as one that leaves its own
  // objects behind.
  DcState() {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, 200, 100);
    old_bitmap_ = SelectObject(dc_, bitmap_);
    pen_ = CreatePen(PS_SOLID, 3, RGB(0, 128, 0));
    brush_ = CreateSolidBrush(RGB(0, 0, 128));
    old_pen_ = SelectObject(dc_, pen_);
    old_brush_ = SelectObject(dc_, brush_);
    SetTextColor(dc_, RGB(1, 2, 3));
  }
  ~DcState() {
    // The original objects go back in first, because a GDI object must not be deleted while it is
    // selected into a device context.
    SelectObject(dc_, old_pen_);
    SelectObject(dc_, old_brush_);
    SelectObject(dc_, old_bitmap_);
    DeleteObject(pen_);
    DeleteObject(brush_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // Compares handles, not looks: a function that left an equal but newly made pen selected would
  // fail here.
  bool Unchanged() const {
    return GetCurrentObject(dc_, OBJ_PEN) == pen_ && GetCurrentObject(dc_, OBJ_BRUSH) == brush_ &&
           GetTextColor(dc_) == RGB(1, 2, 3);
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_bitmap_, old_pen_, old_brush_;
  HPEN pen_;
  HBRUSH brush_;
};

TEST_F(ChartFunctionsTest, DrawingLeavesTheContextAsItFoundIt) {
  // Counted before the first DcState exists. Each one lives for a single pass of the loop below,
  // so at the end the count is back to this number unless a drawing function leaked.
  const int live_before = platform::gdi::LiveObjects();
  const RECT rc{10, 10, 60, 40};
  struct Case {
    const char* what;
    std::function<void(HDC)> draw;
    const char* kind;  // an op the call must record
  };
  // One call per drawing function, with the kind of op it has to record. The flat gradient's two
  // colours differ in their alpha byte only, which makes them equal, so a plain fill is expected
  // in place of a gradient.
  const Case cases[] = {
      {"style line", [](HDC dc) { DrawStyleLine(dc, 0, 0, 50, 50, 0xFFEA2827, PS_DOT); }, "line"},
      {"colour polyline",
       [](HDC dc) { DrawColorPolyline(dc, {{0, 0, RGB(255, 0, 0)}, {10, 10, RGB(255, 0, 0)}, {20, 0, RGB(0, 255, 0)}}, 0, 1); },
       "line"},
      {"arrow", [](HDC dc) { DrawArrowLine(dc, 0x123456, 0, 0, 40, 0, 30); }, "line"},
      {"text", [&](HDC dc) { RECT r = rc; DrawChartText(dc, &r, L"abc", DT_SINGLELINE, 0xFFFFFF); }, "text"},
      {"rect line", [&](HDC dc) { DrawRectLine(dc, rc, 0x00FF00); }, "line"},
      {"round rect", [&](HDC dc) { FillRoundRectColor(dc, rc, 0, 0, 0xFF0000); }, "fill_rgn"},
      {"drop triangle", [&](HDC dc) { FillDropTriangle(dc, rc, 0xFF0000, 0.6); }, "polygon"},
      {"ellipse", [](HDC dc) { FillEllipseColor(dc, 0, 0, 20, 20, 0xFF0000); }, "ellipse"},
      {"triangle", [](HDC dc) { FillTriangleColor(dc, 0, 0, 20, 0, 10, 10, 0xFF0000); }, "polygon"},
      {"polygon",
       [](HDC dc) {
         const POINT quad[4] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
         FillPolygonColor(dc, quad, 4, 0xFF0000);
       },
       "polygon"},
      {"gradient", [&](HDC dc) { FillMirrorGradient(dc, rc, 0x000000, 0xFFFFFF, 1); }, "gradient"},
      {"flat gradient", [&](HDC dc) { FillMirrorGradient(dc, rc, 0x102030, 0xFF102030, 0); }, "fill_rect"},
      {"text out", [](HDC dc) { TextOutColor(dc, 1, 1, 0xFF0000, L"x"); }, "text"},
      {"text out fmt", [](HDC dc) { TextOutFmt(dc, 1, 1, 0xFF0000, "%d%%", 5); }, "text"},
  };
  for (const Case& c : cases) {
    DcState state;
    // Made after the DcState, so that the set-up is not part of what it records.
    platform::gdi::Recorder rec;
    c.draw(state.dc());
    EXPECT_TRUE(state.Unchanged()) << c.what;
    bool seen = false;
    const platform::gdi::DrawOps ops = rec.ops();
    // A prefix match: a recorded kind that merely begins with the expected word counts.
    for (const auto& op : ops.ops()) seen = seen || op.kind.rfind(c.kind, 0) == 0;
    EXPECT_TRUE(seen) << c.what << ":\n" << rec.ops().Dump();
  }
  EXPECT_EQ(live_before, platform::gdi::LiveObjects());
}

TEST_F(ChartFunctionsTest, SentinelsAndRefusals) {
  DcState state;
  {
    // INT_MAX keeps what is selected: the 3-pixel green pen and the text colour.
    platform::gdi::Recorder rec;
    RECT r{0, 0, 50, 20};
    DrawChartText(state.dc(), &r, L"abc", DT_SINGLELINE, INT_MAX);
    DrawRectLine(state.dc(), RECT{1, 1, 30, 20}, INT_MAX);
    const auto texts = rec.ops().Of("text");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(RGB(1, 2, 3), texts[0].text_color);
    const auto lines = rec.ops().Of("line");
    // One line for each side of the rectangle.
    ASSERT_EQ(4u, lines.size());
    for (const auto& l : lines.ops()) {
      EXPECT_EQ(RGB(0, 128, 0), l.pen);
      EXPECT_EQ(3, l.pen_width);
    }
  }
  {
    // A colour is converted to a COLORREF for the call.
    platform::gdi::Recorder rec;
    DrawRectLine(state.dc(), RECT{1, 1, 30, 20}, 0xFFEA2827);
    ASSERT_FALSE(rec.ops().Of("line").empty());
    // A COLORREF keeps red in its lowest byte, the reverse of the 0xAARRGGBB argument, so an
    // unconverted value would show red and blue swapped here.
    EXPECT_EQ(RGB(0xEA, 0x28, 0x27), rec.ops().Of("line")[0].pen);
    EXPECT_EQ(1, rec.ops().Of("line")[0].pen_width);
  }
  {
    platform::gdi::Recorder rec;
    // INT_MAX as either coordinate asks for the text's size without drawing it; with real
    // coordinates the text is drawn and the returned size is 0.
    const SIZE measured = TextOutColor(state.dc(), INT_MAX, 0, 0xFF0000, L"abcd");
    const SIZE narrow = TextOutFmt(state.dc(), 0, INT_MAX, 0xFF0000, "%s", "abcd");
    EXPECT_GT(measured.cx, 0);
    EXPECT_GT(measured.cy, 0);
    EXPECT_EQ(measured.cx, narrow.cx);
    const SIZE drawn = TextOutColor(state.dc(), 0, 0, 0xFF0000, L"abcd");
    EXPECT_EQ(0, drawn.cx);
    EXPECT_EQ(1u, rec.ops().Of("text").size());  // only the last call drew
    EXPECT_TRUE(state.Unchanged());
  }
  {
    platform::gdi::Recorder rec;
    // Each of these calls must draw nothing: a rectangle only 5 high, a ratio above 1, a ratio
    // below 0, fewer than three points, and a null point array.
    FillDropTriangle(state.dc(), RECT{0, 0, 8, 5}, 0xFF0000, 0.6);
    FillDropTriangle(state.dc(), RECT{0, 0, 8, 30}, 0xFF0000, 1.5);
    FillDropTriangle(state.dc(), RECT{0, 0, 8, 30}, 0xFF0000, -0.1);
    const POINT two[2] = {{0, 0}, {5, 5}};
    FillPolygonColor(state.dc(), two, 2, 0xFF0000);
    FillPolygonColor(state.dc(), nullptr, 3, 0xFF0000);
    EXPECT_TRUE(rec.ops().empty()) << rec.ops().Dump();
    FillDropTriangle(state.dc(), RECT{0, 0, 8, 30}, 0xFF0000, 0.5);
    ASSERT_EQ(1u, rec.ops().Of("polygon").size());
    const std::vector<POINT> pts = rec.ops().Of("polygon")[0].points;
    ASSERT_EQ(3u, pts.size());
    // The third point is the tip: halfway across the width of 8, and at ratio 0.5 of the height of
    // 30, which is y = 15.
    EXPECT_EQ(4, pts[2].x);
    EXPECT_EQ(15, pts[2].y);
  }
  // Null device contexts are refused without a crash, and no object leaks.
  const int live_before = platform::gdi::LiveObjects();
  DrawArrowLine(nullptr, 0, 0, 0, 1, 1, 30);
  DrawChartText(nullptr, nullptr, L"x", 0, 0);
  FillRoundRectColor(nullptr, RECT{0, 0, 5, 5}, 0, 0, 0);
  EXPECT_EQ(0, TextOutFmt(nullptr, 0, 0, 0, "%d", 1).cx);
  EXPECT_EQ(live_before, platform::gdi::LiveObjects());
}

TEST_F(ChartFunctionsTest, ArrowWingsAndPolylineColours) {
  DcState state;
  platform::gdi::Recorder rec;
  DrawArrowLine(state.dc(), 0xFF0000, 0, 50, 100, 50, 30);  // shaft pointing right
  const auto lines = rec.ops().Of("line");
  // The shaft comes first, then the two wings, both starting at the tip.
  ASSERT_EQ(3u, lines.size());
  // Wings run back from the tip at ±30 degrees, 10 pixels long: (100 - 8.66, 50 ± 5).
  EXPECT_EQ(100, lines[1].points.front().x);
  EXPECT_EQ(50, lines[1].points.front().y);
  EXPECT_EQ(91, lines[1].points.back().x);
  EXPECT_EQ(91, lines[2].points.back().x);
  // Truncated, not rounded: 50 + 4.99999 and 50 - 4.99999 (pi is 3.1415926 here).
  EXPECT_EQ(54, std::max(lines[1].points.back().y, lines[2].points.back().y));
  // 45.00001 truncates to 45 while 54.99999 truncates to 54, so the wings are not symmetric about
  // y = 50. Taking max and min keeps the check independent of which wing is drawn first.
  EXPECT_EQ(45, std::min(lines[1].points.back().y, lines[2].points.back().y));
  rec.Clear();
  DrawColorPolyline(state.dc(), {{0, 0, RGB(255, 0, 0)}, {10, 0, RGB(255, 0, 0)}, {20, 0, RGB(0, 0, 255)}}, 0, 1);
  const auto segs = rec.ops().Of("line");
  // Three points make two segments, and a segment takes the colour of its end point: the one from
  // the red point to the blue point is blue.
  ASSERT_EQ(2u, segs.size());
  EXPECT_EQ(RGB(255, 0, 0), segs[0].pen);
  EXPECT_EQ(RGB(0, 0, 255), segs[1].pen);
}

}  // namespace
