// The indicator tab bar under the K-line chart and its navigation menus: a tab adds its
// formula and stays selected while the formula is shown; the menus open above their buttons
// without the items the chart does not offer; the common-indicator menu adds formulas and the
// others hand the chosen page to the hosting panel.
#include "shell/page_tag_handler.h"
#include "charts/kline/tests/kline_chart_fixture.h"

namespace kline_tests {
namespace {

class RecordingNavTarget : public global::KLineNavTarget {
 public:
  void OnKLineNavNotify(const std::wstring& type, const std::wstring& text) override {
    notices.push_back(type + L":" + text);
  }
  std::vector<std::wstring> notices;
};

class KLineZBTabsTest : public KLineChartTest {
 protected:
  void TearDown() override {
    DuiLib::ContextMenuObserver::Get().CloseAll();
    PumpUntilIdle();
    KLineChartTest::TearDown();
  }
  static DuiLib::CControlUI* TabControl(CKLineChartPanelUI& chart, const wchar_t* name) {
    auto* bar = static_cast<DuiLib::CContainerUI*>(Peer(chart).m_pKLineZBTab->GetInterface(L"Container"));
    return bar ? bar->FindSubControl(name) : nullptr;
  }
  static bool TabSelected(CKLineChartPanelUI& chart, const wchar_t* name) {
    auto* o = static_cast<DuiLib::COptionUI*>(TabControl(chart, name)->GetInterface(L"Option"));
    return o && o->IsSelected();
  }
  // Clicks a tab-bar button as the window would and gives the menu it opened.
  DuiLib::CMenuWnd* OpenMenu(CKLineChartPanelUI& chart, const wchar_t* button) {
    DuiLib::CControlUI* b = TabControl(chart, button);
    if (!b) return nullptr;
    b->GetManager()->SendNotify(b, DUI_MSGTYPE_CLICK);
    PumpUntilIdle();
    return chart.NavMenu();
  }
  static void ClickItem(DuiLib::CMenuWnd* menu, const wchar_t* name) {
    DuiLib::CMenuUI* list = menu->GetMenuUI();
    for (int i = 0; i < list->GetCount(); ++i) {
      DuiLib::CControlUI* item = list->GetItemAt(i);
      if (item->GetName() == name) item->GetManager()->SendNotify(item, DUI_MSGTYPE_ITEMCLICK);
    }
  }
};

TEST_F(KLineZBTabsTest, ATabAddsItsFormulaAndFollowsTheRegions) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(Peer(chart).m_pKLineZBTab, nullptr);
  EXPECT_TRUE(Peer(chart).m_pKLineZBTab->IsVisible());
  EXPECT_FALSE(Peer(chart).m_pTLineZBTab->IsVisible());
  EXPECT_TRUE(TabSelected(*chart, L"MA"));
  EXPECT_TRUE(TabSelected(*chart, L"VOL"));
  EXPECT_FALSE(TabSelected(*chart, L"MACD"));
  // The bar lies along the chart's bottom.
  EXPECT_EQ(chart->GetPos().bottom, Peer(chart).m_pKLineZBTab->GetPos().bottom);

  static_cast<DuiLib::COptionUI*>(TabControl(*chart, L"MACD"))->Selected(true);
  EXPECT_EQ((std::vector<std::wstring>{L"MA", L"VOL", L"MACD"}), RegionNames(*chart));
  EXPECT_TRUE(TabSelected(*chart, L"MACD"));
  SavePng(window_->GetHWND(), "kline_zb_tabs");
  ASSERT_TRUE(chart->DelZBRegion(2));
  EXPECT_FALSE(TabSelected(*chart, L"MACD"));
  EXPECT_TRUE(TabSelected(*chart, L"VOL"));

  // The intraday periods show the intraday bar instead.
  chart->SetPeriod(kline::kPeriodIntraday);
  EXPECT_FALSE(Peer(chart).m_pKLineZBTab->IsVisible());
  EXPECT_TRUE(Peer(chart).m_pTLineZBTab->IsVisible());
}

TEST_F(KLineZBTabsTest, NavigationMenusOpenAboveTheirButtons) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  RecordingNavTarget target;
  chart->SetNavTarget(&target);

  DuiLib::CMenuWnd* menu = OpenMenu(*chart, L"kline_zb_zjjk_btn");
  ASSERT_NE(menu, nullptr);
  std::vector<std::wstring> names;
  for (int i = 0; i < menu->GetMenuUI()->GetCount(); ++i) names.push_back(menu->GetMenuUI()->GetItemAt(i)->GetName().str());
  EXPECT_EQ((std::vector<std::wstring>{L"menu_zb_11", L"menu_zb_12", L"menu_zb_13", L"menu_zb_14", L"menu_zb_22",
                                       L"menu_zb_25"}),
            names);
  const RECT button = TabControl(*chart, L"kline_zb_zjjk_btn")->GetPos();
  POINT top{button.left, button.top};
  ::ClientToScreen(window_->GetHWND(), &top);
  RECT wr{};
  ::GetWindowRect(menu->GetHWND(), &wr);
  EXPECT_EQ(top.y - 1, wr.bottom);
  EXPECT_LT(wr.left, top.x);  // centred on a button narrower than the menu
  ClickItem(menu, L"menu_zb_12");
  EXPECT_EQ(std::vector<std::wstring>{L"navzb:龙虎资金"}, target.notices);
  DuiLib::ContextMenuObserver::Get().CloseAll();
  PumpUntilIdle();

  menu = OpenMenu(*chart, L"kline_zb_znfz_btn");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(5, menu->GetMenuUI()->GetCount());
  DuiLib::ContextMenuObserver::Get().CloseAll();
  PumpUntilIdle();

  // The common indicators add the formula of their caption.
  menu = OpenMenu(*chart, L"kline_zb_ct_btn");
  ASSERT_NE(menu, nullptr);
  ClickItem(menu, L"menu_zb_1");
  EXPECT_EQ((std::vector<std::wstring>{L"MA", L"VOL", L"CCI"}), RegionNames(*chart));
  EXPECT_EQ(1u, target.notices.size());
}

}  // namespace
}  // namespace kline_tests
