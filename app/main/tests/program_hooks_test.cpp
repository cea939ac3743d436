// Hooks the program's UI start installs for windows that sit above the controls they serve.
#include <gtest/gtest.h>

#include "app/main/program_services.h"
#include "panels/market/common/stock_themes.h"
#include "panels/market/picking/starchart/market_thmr_sstc_frame.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/chart_registration.h"
#include "ui/controls/line_chart_ex_ui.h"

namespace {

class ChartHost : public DuiLib::WindowImplBase {
 public:
  ChartHost() {
    RegisterChartControls();
    Create(nullptr, L"hooks", WS_POPUP, 0, 0, 0, 800, 300);
    ShowWindow(true);
  }
  ~ChartHost() override {
    if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
  }
  CLineChartExUI* chart() { return dynamic_cast<CLineChartExUI*>(m_PaintManager.FindControl(L"c")); }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"QrvlHooksHost"; }
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"800,300\"><VerticalLayout><LineChartEx name=\"c\"/></VerticalLayout></Window>";
  }
};

class ProgramHooksTest : public platform::testing::UiTest {
 protected:
  // Other tests of this program run the UI start too.
  void SetUp() override {
    UiTest::SetUp();
    CLineChartExUI::SetFloatingWindowCreator(nullptr);
    market_common::SetThemesFrameCreator({});
  }
  void TearDown() override {
    CLineChartExUI::SetFloatingWindowCreator(nullptr);
    market_common::SetThemesFrameCreator({});
    market_common::SetThemesModalRunForTesting({});
    UiTest::TearDown();
  }
};

TEST_F(ProgramHooksTest, TheSeasonalDayChartOpensItsMonthCurveFrame) {
  auto select = [this](ChartHost& host) {
    charts::LineChartCategoryAxis axis;
    axis.labels.resize(10);
    host.chart()->SetData(axis, charts::LineChartSeries{{0xFF00C7FF, std::vector<double>(10, 1.0)}}, {});
    host.chart()->SetPointValues({}, host.GetHWND());
    host.chart()->ShowSelection(1, {{0xFF00C7FF, {1.0, 2.0}}});
    Repaint(host.GetHWND());
    return FindWindowExW(host.GetHWND(), nullptr, nullptr, L"MarketSeasonalFloatingFrame");
  };
  {
    ChartHost before;
    PumpUntilIdle();
    EXPECT_EQ(select(before), nullptr) << "without the start-up there is no frame";
  }
  MakeProgramUiOptions();
  ChartHost after;
  PumpUntilIdle();
  const HWND frame = select(after);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(IsWindowVisible(frame));
}

// The themes opener of the top-trader and stock-picking pages opens the star chart's themes
// list once the start-up has put it into the frame table, and its own placeholder before.
TEST_F(ProgramHooksTest, TheThemesOpenerOpensTheStarChartsThemesList) {
  std::vector<bool> opened;  // whether each opened window was the themes list
  market_common::SetThemesModalRunForTesting([&](duilib_base::FrameBase& frame) {
    opened.push_back(dynamic_cast<MarketThmrSstcFrame*>(&frame) != nullptr);
  });
  market_common::ShowThmrSstcFrame(nullptr, 1, "600000", "");
  MakeProgramUiOptions();
  market_common::ShowThmrSstcFrame(nullptr, 1, "600000", "");
  EXPECT_EQ((std::vector<bool>{false, true}), opened);
}

}  // namespace
