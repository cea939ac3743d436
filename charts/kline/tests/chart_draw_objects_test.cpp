// The K-line chart with the user's drawings: a segment picked on the main window's toolbar and
// drawn with the mouse on a chart fed by the local quote server, kept per security and period;
// the toolbar's show-and-hide rule across periods, modes, visibility and a second chart; and the
// context menu's toolbar commands acting on the chart's own objects.
#include <windows.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "base/files/app_paths.h"
#include "charts/drawing/draw_base.h"
#include "charts/drawing/draw_tool_bar.h"
#include "charts/kline/tests/kline_chart_fixture.h"
#include "platform/input.h"
#include "platform/testing/modal_action.h"

namespace kline_tests {
namespace {

constexpr COLORREF kDrawnSegmentColour = 0x00FE01FD;  // COLORREF, met nowhere else on the chart

class KLineDrawObjectsTest : public KLineChartTest {
 protected:
  void TearDown() override {
    DuiLib::ContextMenuObserver::Get().CloseAll();
    SetMainDrawToolBars(nullptr, nullptr);
    toolbar_.reset();
    second_.reset();
    KLineChartTest::TearDown();
  }

  // The main window's toolbar, created hidden beside the chart window as the main window does.
  void CreateToolBar(HWND owner) {
    toolbar_ = std::make_unique<CDrawToolBar>();
    tb_ = toolbar_->CreateToolBar(owner);
    ASSERT_NE(nullptr, tb_);
    ::SetWindowPos(tb_, nullptr, 1010, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(tb_, SW_HIDE);
    SetMainDrawToolBars(toolbar_.get(), nullptr);
  }
  // A full-mode chart in a window, bound to 600000 through the quote server, showing the day
  // bars that came back.
  CKLineChartPanelUI* ServedChart() {
    CKLineChartPanelUI* chart = OpenChart(1000, 600);
    if (!chart) return nullptr;
    chart->SetWebClient(&web_client());
    chart->SetShowMode(0);
    chart->CreateEmbeddedParts();
    chart->SetPeriod(kline::kPeriodDay);
    chart->SetStock(1, L"600000", true, INT_MAX, 0);
    if (!WaitForPushAnswer(*chart)) return nullptr;
    chart->SetPos(chart->GetPos());
    PumpUntilIdle();
    return chart;
  }
  // The menu commands as the right-click menu hands them to the chart.
  static void MenuCommand(CKLineChartPanelUI& chart, const wchar_t* item) {
    KLineRightMenuInfo info;
    info.itemName = item;
    chart.OnRightMenuCommand(info);
  }
  // The lines the store's objects draw in `colour` on the chart's surface.
  using Line = std::vector<std::pair<int, int>>;
  static std::vector<Line> StoreLines(CKLineChartPanelUI& chart, COLORREF colour) {
    std::vector<Line> out;
    const DrawOps ops = Record(chart, [&](HDC dc) { chart.PaintDrawObjects(dc); });
    for (const DrawOp& op : ops.ops()) {
      if (op.kind != "line" || op.pen != colour) continue;
      Line line;
      for (const POINT& p : op.points) line.emplace_back(p.x, p.y);
      out.push_back(line);
    }
    return out;
  }
  bool ToolBarShown() const { return tb_ && ::IsWindowVisible(tb_); }
  // Router input at a client point of a window, for the modal loops (which fetch router input
  // after posted actions).
  static void Press(HWND hwnd, const wchar_t* name) {
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(hwnd);
    DuiLib::CControlUI* control = pm ? pm->FindControl(name) : nullptr;
    ASSERT_NE(nullptr, control) << "no control";
    const RECT rc = control->GetPos();
    POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(hwnd, &pt);
    platform::input::Click(pt.x, pt.y);
  }
  // Draws a segment between two chart-local points through the store, tool "segment".
  static CDrawBase* StoreSegment(CKLineChartPanelUI& chart, POINT a, POINT b) {
    CDrawObjMgr& store = chart.DrawStore();
    store.SetTool(CDrawObjMgr::kModeDrawing, 21);
    store.OnLButtonDown(a.x, a.y);
    store.OnLButtonUp(a.x, a.y);
    store.OnMouseMove(b.x, b.y);
    store.OnLButtonDown(b.x, b.y);
    store.OnLButtonUp(b.x, b.y);
    store.SetTool(CDrawObjMgr::kModeEditing, 0);
    return store.objects().empty() ? nullptr : store.objects().back().get();
  }

  std::unique_ptr<CDrawToolBar> toolbar_;
  HWND tb_ = nullptr;
  std::unique_ptr<CKLineChartPanelUI> second_;
  platform::testing::ModalAction modal_;
};

TEST_F(KLineDrawObjectsTest, ASegmentDrawnOnTheChartIsKeptPerSecurityAndPeriod) {
  CKLineChartPanelUI* chart = ServedChart();
  ASSERT_NE(nullptr, chart);
  HWND host = window_->GetHWND();
  CreateToolBar(host);
  // The store follows the security and the period into the per-user drawing folder.
  EXPECT_EQ(GetAppDataDir() + L"Draw/1_600000_0.draw", chart->DrawStore().DrawFilePath());

  // The context menu's "tools" shows the toolbar bound to this chart; the segment is picked
  // from group 3's menu and a colour from the colour dialog.
  MenuCommand(*chart, L"menu_tools");
  ASSERT_TRUE(ToolBarShown());
  EXPECT_EQ(&chart->DrawStore(), toolbar_->store());
  ASSERT_TRUE(Click(tb_, L"select3"));
  HWND menu = ::FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(Click(menu, L"menu_tb3_zxd"));
  ASSERT_EQ(21, chart->DrawStore().tool());
  ExpectChooseColor(kDrawnSegmentColour);
  ASSERT_TRUE(Click(tb_, L"color"));

  // Two clicks on the chart, ten bars apart.
  const int first = chart->View().Last() - 40, second = chart->View().Last() - 30;
  const POINT a{chart->IndexToCenterX(first), Peer(chart).m_rcPrice.top + 60};
  const POINT b{chart->IndexToCenterX(second), Peer(chart).m_rcPrice.top + 160};
  const int64_t keyA = chart->GetShowBarKey(first), keyB = chart->GetShowBarKey(second);
  const double priceA = chart->YToPrice(a.y), priceB = chart->YToPrice(b.y);
  ASSERT_TRUE(ClickAt(host, a));
  MoveTo(host, b);
  ASSERT_TRUE(ClickAt(host, b));
  ASSERT_EQ(1u, chart->DrawStore().objects().size());
  const CDrawBase& drawn = *chart->DrawStore().objects()[0];
  EXPECT_EQ(keyA, drawn.Anchor(0).time);
  EXPECT_EQ(keyB, drawn.Anchor(1).time);
  EXPECT_EQ(kDrawnSegmentColour, drawn.Color());

  // In its file at once: another store reads it back.
  auto inFile = [&](CDrawObjMgr& reader) {
    reader.SetOwner(chart);
    reader.SetFolder(GetAppDataDir() + L"Draw");
    ASSERT_TRUE(reader.SetStockPeriod(1, L"600000", kline::kPeriodDay));
    ASSERT_EQ(1u, reader.objects().size());
    EXPECT_EQ(keyA, reader.objects()[0]->Anchor(0).time);
    EXPECT_EQ(keyB, reader.objects()[0]->Anchor(1).time);
    EXPECT_NEAR(priceA, reader.objects()[0]->Anchor(0).price, 1e-3);
    EXPECT_NEAR(priceB, reader.objects()[0]->Anchor(1).price, 1e-3);
  };
  {
    CDrawObjMgr reader;
    inFile(reader);
  }

  // The chart paints it: one line of its colour between the middles of the two bars' slots at
  // the two prices, by the scale of the chart that draws it.
  const double storedA = drawn.Anchor(0).price, storedB = drawn.Anchor(1).price;
  auto onBarsAndPrices = [&](CKLineChartPanelUI& c) {
    return std::vector<Line>{{{c.TimeToX(keyA), c.PriceToY(storedA)}, {c.TimeToX(keyB), c.PriceToY(storedB)}}};
  };
  const std::vector<Line> before = StoreLines(*chart, kDrawnSegmentColour);
  EXPECT_EQ(onBarsAndPrices(*chart), before);
  ASSERT_EQ(1u, before.size());
  EXPECT_NEAR(a.x, before[0][0].first, chart->View().SlotWidth());
  EXPECT_NEAR(a.y, before[0][0].second, 1);
  EXPECT_NEAR(b.x, before[0][1].first, chart->View().SlotWidth());
  EXPECT_NEAR(b.y, before[0][1].second, 1);
  SavePng(host, "kline_drawn_segment");

  // The week period has its own file (nothing in it); back at the day period the segment is
  // drawn on the same bars and prices once the bars are back.
  chart->SetPeriod(7);
  EXPECT_TRUE(chart->DrawStore().objects().empty());
  EXPECT_EQ(GetAppDataDir() + L"Draw/1_600000_7.draw", chart->DrawStore().DrawFilePath());
  chart->SetPeriod(kline::kPeriodDay);
  ASSERT_TRUE(WaitForPushAnswer(*chart));
  chart->SetPos(chart->GetPos());
  ASSERT_EQ(1u, chart->DrawStore().objects().size());
  EXPECT_EQ(before, StoreLines(*chart, kDrawnSegmentColour));

  // A new chart binding the security draws it on the same bars and prices.
  second_ = NewChart();
  second_->SetShowMode(0);
  second_->SetPeriod(kline::kPeriodDay);
  second_->SetStock(1, L"600000", true, INT_MAX, 0);
  ASSERT_TRUE(WaitForPushAnswer(*second_));
  RECT rc = chart->GetPos();
  second_->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&rc));
  ASSERT_EQ(1u, second_->DrawStore().objects().size());
  EXPECT_EQ(onBarsAndPrices(*second_), StoreLines(*second_, kDrawnSegmentColour));
  // Not in compact mode.
  second_->SetShowMode(1);
  EXPECT_TRUE(StoreLines(*second_, kDrawnSegmentColour).empty());
}

TEST_F(KLineDrawObjectsTest, TheToolBarFollowsTheChartsRule) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(120));
  ASSERT_NE(nullptr, chart);
  BindQuietly(*chart, 1, L"600000");
  CreateToolBar(window_->GetHWND());
  CDrawObjMgr* const own = &chart->DrawStore();
  auto compact = NewChart();
  compact->SetShowMode(1);
  compact->SetPeriod(kline::kPeriodDay);
  RECT small{0, 0, 300, 200};
  struct Step {
    const char* name;
    std::function<void()> act;
    bool shown;
    CDrawObjMgr* bound;
  } const steps[] = {
      {"a layout with the switch off keeps it hidden", [&] { chart->SetPos(chart->GetPos()); }, false, nullptr},
      {"the menu's tools shows it, bound", [&] { MenuCommand(*chart, L"menu_tools"); }, true, own},
      {"a compact chart's layout leaves it with the full chart",
       [&] { compact->HandleChartMessage(CKLineChartPanelUI::kSizeMessage, 0, reinterpret_cast<LPARAM>(&small)); },
       true, own},
      {"the intraday period hides it", [&] { chart->SetPeriod(kline::kPeriodIntraday); }, false, own},
      {"a K-line period shows it again", [&] { chart->SetPeriod(kline::kPeriodDay); }, true, own},
      {"compact mode hides it", [&] { chart->SetShowMode(1); }, false, own},
      {"full mode shows it again", [&] { chart->SetShowMode(0); }, true, own},
      {"the chart hidden hides it", [&] { chart->OnVisibleHook(false); }, false, own},
      {"shown again", [&] { chart->OnVisibleHook(true); }, true, own},
      {"the close button hides it", [&] { ASSERT_TRUE(Click(tb_, L"close_btn")); }, false, own},
      {"and it stays hidden after a layout", [&] { chart->SetPos(chart->GetPos()); }, false, own},
      {"until the menu asks for it", [&] { MenuCommand(*chart, L"menu_tools"); }, true, own},
  };
  for (const Step& step : steps) {
    step.act();
    PumpUntilIdle();
    EXPECT_EQ(step.shown, ToolBarShown()) << step.name;
    EXPECT_EQ(step.bound, toolbar_->store()) << step.name;
  }
  EXPECT_TRUE(Peer(chart).m_bDrawToolBarWanted);
  // A chart that goes takes its toolbar down with it.
  second_ = NewChart();
  second_->SetShowMode(0);
  second_->SetPeriod(kline::kPeriodDay);
  MenuCommand(*second_, L"menu_tools");
  ASSERT_TRUE(ToolBarShown());
  ASSERT_EQ(&second_->DrawStore(), toolbar_->store());
  second_.reset();
  EXPECT_FALSE(ToolBarShown());
  EXPECT_EQ(nullptr, toolbar_->store());
}

TEST_F(KLineDrawObjectsTest, MenuCommandsReachTheToolBarForThisChartsObjects) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(120));
  ASSERT_NE(nullptr, chart);
  BindQuietly(*chart, 1, L"600000");
  chart->BindDrawStore(true);
  CreateToolBar(window_->GetHWND());
  MenuCommand(*chart, L"menu_tools");
  ASSERT_TRUE(ToolBarShown());
  // Another chart took the toolbar last: the commands still act on this chart's objects.
  second_ = NewChart();
  toolbar_->Bind(&second_->DrawStore());
  const POINT a{chart->IndexToCenterX(20), Peer(chart).m_rcPrice.top + 50};
  const POINT b{chart->IndexToCenterX(40), Peer(chart).m_rcPrice.top + 150};
  CDrawBase* segment = StoreSegment(*chart, a, b);
  ASSERT_NE(nullptr, segment);
  chart->DrawStore().SetSelected(segment);

  ExpectChooseColor(0x00336699);
  MenuCommand(*chart, L"menu_set_color");
  PumpUntilIdle();
  EXPECT_EQ(&chart->DrawStore(), toolbar_->store());
  EXPECT_EQ(0x00336699u, segment->Color());
  EXPECT_FALSE(chart->DrawStore().dirty());  // saved at once

  // Edit text on a text object opens the text dialog over the chart.
  chart->DrawStore().SetTool(CDrawObjMgr::kModeDrawing, 54);
  modal_.Post([&] {
    HWND dialog = ::FindWindowW(L"settext", nullptr);
    ASSERT_NE(nullptr, dialog);
    Find<DuiLib::CControlUI>(dialog, L"text_edit")->SetText(L"first");
    Press(dialog, L"ok_btn");
  });
  chart->DrawStore().OnLButtonDown(chart->IndexToCenterX(60), Peer(chart).m_rcPrice.top + 80);
  chart->DrawStore().OnLButtonUp(chart->IndexToCenterX(60), Peer(chart).m_rcPrice.top + 80);
  chart->DrawStore().SetTool(CDrawObjMgr::kModeEditing, 0);
  ASSERT_EQ(2u, chart->DrawStore().objects().size());
  CDrawBase* text = chart->DrawStore().objects().back().get();
  ASSERT_NE(nullptr, text->MutableText());
  chart->DrawStore().SetSelected(text);
  bool textSeen = false;
  MenuCommand(*chart, L"menu_edit_text");
  modal_.Post([&] {
    HWND dialog = ::FindWindowW(L"settext", nullptr);
    textSeen = dialog != nullptr;
    if (!dialog) return;
    Find<DuiLib::CControlUI>(dialog, L"text_edit")->SetText(L"second");
    Press(dialog, L"ok_btn");
  });
  PumpUntilIdle();
  EXPECT_TRUE(textSeen);
  EXPECT_EQ(L"second", *text->MutableText());

  // Delete all asks first; confirmed, the chart's objects go and the file says so.
  bool confirmSeen = false;
  MenuCommand(*chart, L"menu_delete_all");
  modal_.Post([&] {
    HWND box = ::FindWindowW(L"ConfirmDelete", nullptr);
    confirmSeen = box != nullptr;
    if (box) Press(box, L"ok_btn");
  });
  PumpUntilIdle();
  EXPECT_TRUE(confirmSeen);
  EXPECT_TRUE(chart->DrawStore().objects().empty());
  CDrawObjMgr reader;
  reader.SetOwner(chart);
  reader.SetFolder(GetAppDataDir() + L"Draw");
  reader.SetStockPeriod(1, L"600000", kline::kPeriodDay);
  EXPECT_TRUE(reader.objects().empty());

  // Without a toolbar the commands are refused.
  SetMainDrawToolBars(nullptr, nullptr);
  EXPECT_FALSE(chart->PostDrawToolBar(CDrawToolBar::kMsgChooseColor));
}

TEST_F(KLineDrawObjectsTest, PictureOfAChartWithDrawingsAndTheToolBar) {
  CKLineChartPanelUI* chart = ServedChart();
  ASSERT_NE(nullptr, chart);
  CreateToolBar(window_->GetHWND());
  MenuCommand(*chart, L"menu_tools");
  const int last = chart->View().Last();
  const int top = Peer(chart).m_rcPrice.top, bottom = Peer(chart).m_rcPrice.bottom;
  CDrawObjMgr& store = chart->DrawStore();
  StoreSegment(*chart, POINT{chart->IndexToCenterX(last - 90), bottom - 40},
               POINT{chart->IndexToCenterX(last - 20), top + 40});
  // A golden section over a later span and an up arrow under a late bar.
  store.SetDefaultColor(0x0000A5FF);
  store.SetTool(CDrawObjMgr::kModeDrawing, 2);
  const POINT g1{chart->IndexToCenterX(last - 60), top + 30}, g2{chart->IndexToCenterX(last - 10), bottom - 30};
  store.OnLButtonDown(g1.x, g1.y);
  store.OnMouseMove(g2.x, g2.y);
  store.OnLButtonUp(g2.x, g2.y);
  store.SetTool(CDrawObjMgr::kModeDrawing, 55);
  const POINT up{chart->IndexToCenterX(last - 5), bottom - 20};
  store.OnLButtonDown(up.x, up.y);
  store.OnLButtonUp(up.x, up.y);
  store.SetTool(CDrawObjMgr::kModeEditing, 0);
  ASSERT_EQ(3u, store.objects().size());
  store.SetSelected(store.objects().front().get());
  const auto lines = Repaint(window_->GetHWND()).Of("line");
  EXPECT_FALSE(lines.empty());
  SavePng(window_->GetHWND(), "kline_drawings");
  SavePng(tb_, "kline_drawing_toolbar");
}

}  // namespace
}  // namespace kline_tests
