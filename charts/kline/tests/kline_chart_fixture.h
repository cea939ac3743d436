// What the K-line drawing and window tests share: the application fixture with the shipped
// formula set opened on the real calcplug and the text bundle loaded, charts fed with bars built
// to order and laid out without a window, and the recorded drawing of one paint step.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <cwchar>
#include <functional>
#include <string>

#include "charts/common/chart_draw.h"
#include "charts/common/chart_palette.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/moving_layer_painter.h"
#include "charts/kline/region_painter.h"
#include "charts/kline/static_layer_painter.h"
#include "charts/kline/tests/kline_chart_peer.h"
#include "charts/kline/tests/kline_test_util.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "ui/controls/control_registration.h"

namespace kline_tests {

using platform::gdi::DrawOp;
using platform::gdi::DrawOps;

// 0xAARRGGBB as the recorder reports colours (0x00BBGGRR).
constexpr COLORREF Bgr(uint32_t argb) {
  return static_cast<COLORREF>(((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF));
}

inline KLineBar MakeBar(int date, double open, double high, double low, double close, double preClose,
                        int64_t volume = 1000, int minute = 0) {
  KLineBar b;
  b.iDate = date;
  b.shtMinute = static_cast<int16_t>(minute);
  b.lPeriodDate = b.lTime = b.lTime2 = b.lTime3 = date;
  b.dOpen = open;
  b.dHigh = high;
  b.dLow = low;
  b.dClose = close;
  b.dPreClose = preClose;
  b.dAmount = close * static_cast<double>(volume) * 100;
  b.lVolume = volume;
  return b;
}

// The next weekday after yyyymmdd (months of 28 days are enough for the tests' calendars).
inline int NextWeekday(int date) {
  int y = date / 10000, m = date / 100 % 100, d = date % 100;
  const int dow = static_cast<int>((kline::MakeUtcSeconds(date, 0) / 86400 + 4) % 7);  // 0 Sunday
  d += dow == 5 ? 3 : dow == 6 ? 2 : 1;
  if (d > 28) {
    d -= 28;
    if (++m > 12) m = 1, ++y;
  }
  return y * 10000 + m * 100 + d;
}

// `count` day bars from `start`, a gentle zigzag around 10.
inline KLineBarMap DayBars(int count, int start = 20240102, double base = 10) {
  KLineBarMap bars;
  int date = start;
  double close = base;
  for (int i = 0; i < count; ++i) {
    const double next = close + ((i % 3) - 1) * 0.1;
    bars[kline::DayKey(date)] =
        MakeBar(date, close, std::max(close, next) + 0.05, std::min(close, next) - 0.05, next, close, 1000 + 10 * i);
    close = next;
    date = NextWeekday(date);
  }
  return bars;
}

class KLineChartTest : public KLineTest {
 protected:
  void SetUp() override {
    KLineTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    RegisterCommonControls();  // the indicator tabs' option class
    std::string templ = (std::filesystem::temp_directory_path() / "kline_program_XXXXXX").string();
    folder_ = mkdtemp(templ.data());
    std::filesystem::create_directories(folder_ + "/formulas");
    for (int g = 0; g < 8; ++g) {
      const std::string name = "/group" + std::to_string(g) + ".fml";
      std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + name, folder_ + "/formulas" + name);
    }
    if (const char* extra = ExtraFormulas()) std::ofstream(folder_ + "/formulas/group0.fml", std::ios::app) << extra;
    PrepareProgramFolder();
    ASSERT_TRUE(ZBMgr::GetInstance().Init(fc::RootOptions{folder_.c_str(), CALCPLUG_SO_PATH}));
  }
  // Formulas written for a test, appended to group 0 of the shipped set.
  virtual const char* ExtraFormulas() const { return nullptr; }
  // Anything else a test puts in the program folder before the library opens.
  virtual void PrepareProgramFolder() {}
  void TearDown() override {
    window_.reset();
    ZBMgr::GetInstance().ResetForTesting();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    KLineTest::TearDown();
  }

  // A full-mode chart at `period` holding `bars` (no security bound), laid out over the
  // rectangle and showing every bar.
  std::unique_ptr<CKLineChartPanelUI> FedChart(const KLineBarMap& bars, RECT rc = RECT{0, 0, 800, 600},
                                               int period = kline::kPeriodDay) {
    auto chart = NewChart();
    chart->SetShowMode(0);
    chart->SetPeriod(period);
    Feed(*chart, bars, period);
    chart->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&rc));
    ShowAll(*chart);
    return chart;
  }
  static void Feed(CKLineChartPanelUI& chart, const KLineBarMap& bars, int period) {
    chart.Bars().ReplaceBars(period, bars);
    chart.SelectShownBars();
  }
  static void ShowAll(CKLineChartPanelUI& chart) {
    chart.View().SetRange(0, chart.ShowBarCount() - 1);
    chart.ResetCurShowData(true);
  }

  // The tag of the bitmap Record draws on; its operations name "bitmap:" + the tag as target.
  static constexpr const char* kRecordTag = "record";
  // The operations one step draws on a memory DC of the chart's size with its font selected.
  static DrawOps Record(CKLineChartPanelUI& chart, const std::function<void(HDC)>& step) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 1000, 800);
    platform::gdi::SetBitmapTag(bmp, kRecordTag);  // told apart from the chart's own bitmaps
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    HFONT font = CreateChartFont(Peer(chart).m_nFontHeight, FW_NORMAL, Peer(chart).m_strFontFace.c_str());
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    DrawOps ops;
    {
      platform::gdi::Recorder recorder;
      step(dc);
      ops = recorder.ops();
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBmp);
    DeleteObject(font);
    DeleteObject(bmp);
    DeleteDC(dc);
    return ops;
  }
  // The static painter's candles over the chart's scene as it stands; the keys of the bars drawn.
  static std::vector<int64_t> PaintCandles(const CKLineChartPanelUI& chart, HDC dc) {
    std::vector<int64_t> keys;
    std::vector<QXEventMark> marks;
    kline::StaticLayerOut out;
    out.visibleKeys = &keys;
    out.qxMarks = &marks;
    kline::StaticLayerPainter(chart.BuildScene()).PaintCandles(dc, &out);
    return keys;
  }
  static std::vector<DrawOp> OpsOf(const DrawOps& ops, const std::string& kind) { return ops.Of(kind).ops(); }
  static const DrawOp* TextOp(const DrawOps& ops, const std::wstring& text) {
    for (const auto& op : ops.ops()) {
      if (op.kind == "text" && op.text == text) return &op;
    }
    return nullptr;
  }
  static std::vector<std::wstring> RegionNames(CKLineChartPanelUI& chart) {
    std::vector<std::wstring> names;
    ZBRegionList* list = chart.RegionList();
    for (int i = 0; list && i < list->GetRegionCount(); ++i) names.push_back(list->GetRegionZBName(i));
    return names;
  }

  // A window holding one K-line chart in full mode.
  CKLineChartPanelUI* OpenChart(int width, int height) {
    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(
        L"<VerticalLayout bkcolor=\"#FF090910\"><KLineChartPanel name=\"kl\"/></VerticalLayout>", width, height));
    HWND hwnd = window_->Open(0, 0, width, height);
    PumpUntilIdle();
    return Find<CKLineChartPanelUI>(hwnd, L"kl");
  }

  // A full-mode chart at `period` in a window of its own, holding `bars` and showing every bar.
  CKLineChartPanelUI* WindowChart(const KLineBarMap& bars, int period = kline::kPeriodDay, int width = 1000,
                                  int height = 600) {
    CKLineChartPanelUI* chart = OpenChart(width, height);
    if (!chart) return nullptr;
    chart->SetWebClient(&web_client());
    chart->SetShowMode(0);
    chart->CreateEmbeddedParts();
    chart->SetPeriod(period);
    Feed(*chart, bars, period);
    chart->SetPos(chart->GetPos());
    ShowAll(*chart);
    return chart;
  }
  // A security (600000 unless named) bound at the day period in full mode in a window of its own, once its push answer is
  // in; null when the window or the answer fails.
  CKLineChartPanelUI* WindowDayChart(int width = 1000, int height = 600, int16_t market = 1, const wchar_t* code = L"600000") {
    CKLineChartPanelUI* chart = OpenChart(width, height);
    if (!chart) return nullptr;
    chart->SetWebClient(&web_client());
    chart->SetShowMode(0);
    chart->SetPeriod(kline::kPeriodDay);
    chart->SetStock(market, code, true, INT_MAX, 0);
    return WaitForPushAnswer(*chart) ? chart : nullptr;
  }
  // Binds the chart to a security of the code table without asking the servers for anything.
  static void BindQuietly(CKLineChartPanelUI& chart, int16_t market, const wchar_t* code, const wchar_t* name = L"") {
    Peer(chart).m_nMarket = market;
    Peer(chart).m_strCode = code;
    Peer(chart).m_strCodeA = std::string(code, code + wcslen(code));
    chart.Bars().Bind(market, Peer(chart).m_strCodeA);
    Peer(chart).m_strName = name;
  }
  // A chart message with a chart-local point (the charts of these windows stand at 0, 0).
  static void Send(CKLineChartPanelUI& chart, UINT message, POINT pt, WPARAM wParam = 0) {
    chart.HandleChartMessage(message, wParam, MAKELPARAM(pt.x, pt.y));
  }

  std::string folder_;
};

}  // namespace kline_tests
