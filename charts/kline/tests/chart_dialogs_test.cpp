// The windows of the K-line chart's main header: the event-mark selector hands its choices back
// when it loses the focus and passes its refresh on to the chart; the K-line settings dialog
// stores what it shows for the current account.
#include <functional>

#include "base/text/encoding.h"
#include "base/userdata/login_user_record.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/kline/kline_label_select_wnd.h"
#include "charts/kline/kline_right_menu.h"
#include "charts/kline/tests/kline_chart_fixture.h"
#include "charts/kline/tests/kline_recorders.h"
#include "platform/testing/modal_action.h"

namespace kline_tests {
namespace {

// Passes the chart's own notices back to it, as its host does.
class ChartNoticeRelay : public DuiLib::INotifyUI {
 public:
  explicit ChartNoticeRelay(CKLineChartPanelUI* chart) : chart_(chart) {}
  // Lets through only a click from the control named klls_fresh and ignores all other notices. The
  // click is counted before it goes to the chart, so a test can tell a notice that never arrived
  // from one the chart did not act on.
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (msg.sType.str() == L"click" && msg.pSender && msg.pSender->GetName().str() == L"klls_fresh") {
      ++freshClicks;
      chart_->OnChartNotify(msg);
    }
  }
  int freshClicks = 0;

 private:
  CKLineChartPanelUI* chart_;
};

// Logs in a test account with the id 4242 and adds a matching user item, so that the settings test
// has a user record to look up after the dialog has stored its values. The previous account id is
// put back at the end.
class KLineDialogsTest : public KLineChartTest {
 protected:
  void SetUp() override {
    KLineChartTest::SetUp();
    UserDataMgr& data = UserDataMgr::GetInstance();
    savedAccount_ = data.current_account_id;
    LoginUserRecord user;
    user.userId = 4242;
    data.SetLoginUser(user, 0, true, L"", L"", false);
    data.AddOrUpdateUserItem(0, 0, 0, L"tester", L"", L"", L"4242", L"");
  }
  void TearDown() override {
    UserDataMgr& data = UserDataMgr::GetInstance();
    // Cleared while the test account is still the current one, hence before the saved id is
    // restored.
    data.SetKLineSettings(0, 0, 0);
    data.current_account_id = savedAccount_;
    KLineChartTest::TearDown();
  }
  std::wstring savedAccount_;
};

TEST_F(KLineDialogsTest, MarkSelectorHandsBackItsChoices) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  RecordingPeers peers;
  chart->SetPeers(&peers);
  ChartNoticeRelay relay(chart);
  chart->GetManager()->AddNotifier(&relay);
  Peer(chart).m_bShowMarkSelect = true;
  chart->AdjustMFButtons();
  // Mixed on purpose, so that flips in both directions are covered: in the row {1, 5}, toggle 1
  // goes from off to on and toggle 5 from on to off.
  const bool start[7] = {true, false, true, false, false, true, false};
  struct Row {
    const char* what;
    std::vector<int> clicks;  // toggles clicked, in order
    bool fresh;
    // Marks expected to differ from start once the selector is gone. Clicking toggle 2 twice
    // brings it back, so that row lists none.
    std::vector<int> flipped;
  };
  const Row rows[] = {{"closed at once", {}, false, {}},
                      {"a toggle twice", {2, 2}, false, {}},
                      {"two toggles", {1, 5}, false, {1, 5}},
                      {"refresh only", {}, true, {}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Reset before the selector opens, because it takes its toggles from these marks and the
    // previous row may have changed them.
    for (int i = 0; i < 7; ++i) Peer(chart).m_bEventMarks[i] = start[i];
    // Both counters run on through all rows, so each row compares against its own starting values.
    const int freshBefore = relay.freshClicks, refreshesBefore = peers.markRefreshes;
    // The button's id travels in the high word; the low word, 0 here, is the region.
    chart->OnHeaderButton(CKLineChartPanelUI::kHdrMarkSelect << 16);
    CKLineLabelSelectWnd* selector = Peer(chart).m_pLabelSelector;
    ASSERT_NE(selector, nullptr);
    // Kept because the selector must not be touched after it closes, while the handle can still be
    // tested with IsWindow.
    HWND hwnd = selector->GetHWND();
    RECT wr{};
    ::GetWindowRect(hwnd, &wr);
    EXPECT_EQ(108, wr.right - wr.left);
    EXPECT_EQ(240, wr.bottom - wr.top);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(start[i], CKLineLabelSelectWnd::IsToggleOn(selector->Toggle(i))) << i;
    for (int k : row.clicks) selector->GetPaintManager().SendNotify(selector->Toggle(k), DUI_MSGTYPE_CLICK);
    if (row.fresh) {
      selector->GetPaintManager().SendNotify(selector->GetPaintManager().FindControl(L"klls_fresh"), DUI_MSGTYPE_CLICK);
    }
    ::SendMessageW(hwnd, WM_KILLFOCUS, 0, 0);
    ::SendMessageW(hwnd, WM_KILLFOCUS, 0, 0);  // handed back once
    // Lets the closing run to its end before the window, the chart's pointer and the marks are
    // checked.
    PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(nullptr, Peer(chart).m_pLabelSelector);
    for (int i = 0; i < 7; ++i) {
      const bool flipped = std::find(row.flipped.begin(), row.flipped.end(), i) != row.flipped.end();
      // Comparing two bools with != works as exclusive or: a mark that started on and was flipped
      // gives true != true, so off is expected.
      EXPECT_EQ(start[i] != flipped, Peer(chart).m_bEventMarks[i]) << i;
    }
    EXPECT_EQ(freshBefore + (row.fresh ? 1 : 0), relay.freshClicks);
    EXPECT_EQ(refreshesBefore + (row.fresh ? 1 : 0), peers.markRefreshes);
  }
  // The relay and the peers are locals of this test while the chart belongs to the fixture's
  // window, so both are detached before they go out of scope.
  chart->GetManager()->RemoveNotifier(&relay);
  chart->SetPeers(nullptr);
}

TEST_F(KLineDialogsTest, SettingsDialogStoresWhatItShows) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  using Frame = DuiLib::WindowImplBase;
  auto option = [](Frame* f, const wchar_t* name) {
    return static_cast<DuiLib::COptionUI*>(f->GetPaintManager().FindControl(name));
  };
  auto combo = [](Frame* f) {
    return static_cast<DuiLib::CComboUI*>(f->GetPaintManager().FindControl(L"select_condition_combo"));
  };
  auto click = [](Frame* f, const wchar_t* name) {
    f->GetPaintManager().SendNotify(f->GetPaintManager().FindControl(name), DUI_MSGTYPE_CLICK);
  };
  struct Row {
    const char* what;
    // In the order qjtj, kxdq, gpdb. The first two are on or off; the third is 0 for off,
    // otherwise the combo's item index plus one.
    int stored[3];
    std::function<void(Frame*)> act;
    int expected[3];
  };
  const Row rows[] = {
      {"unchanged", {1, 1, 2}, [&](Frame* f) { click(f, L"okbtn"); }, {1, 1, 2}},
      {"comparison off", {0, 0, 3},
       [&](Frame* f) {
         // The combo still stands on item 2 from the stored 3, yet 0 is saved: the off option
         // outweighs the selected item.
         option(f, L"op_gpdb_bqy")->Selected(true);
         click(f, L"okbtn");
       },
       {0, 0, 0}},
      {"first item", {0, 1, 0},
       [&](Frame* f) {
         // Item 0 is saved as 1, since 0 already means off.
         combo(f)->SelectItem(0);
         option(f, L"op_gpdb_qy")->Selected(true);
         option(f, L"op_pkzjtj")->Selected(true);
         option(f, L"op_kxdq_bqy")->Selected(true);
         click(f, L"okbtn");
       },
       {1, 0, 1}},
      {"no item", {0, 0, 0},
       [&](Frame* f) {
         // Switched on with nothing selected in the combo: the index is -1, and -1 + 1 gives 0,
         // the same as off.
         option(f, L"op_gpdb_qy")->Selected(true);
         click(f, L"okbtn");
       },
       {0, 0, 0}},
      {"closed", {1, 0, 3},
       [&](Frame* f) {
         // The change is dropped because the dialog is closed without OK, so the stored 3
         // survives.
         option(f, L"op_gpdb_bqy")->Selected(true);
         click(f, L"closebtn");
       },
       {1, 0, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    UserDataMgr& data = UserDataMgr::GetInstance();
    data.SetKLineSettings(row.stored[0], row.stored[1], row.stored[2]);
    platform::testing::ModalAction action;
    bool shown = false;
    // Runs when the dialog is filled but not yet modal, which makes it the place to check the
    // initial display. The row's clicks are queued for the loop.
    Peer(chart).m_fnBeforeModal = [&](Frame* f) {
      shown = true;
      // What the dialog shows for the stored values.
      EXPECT_EQ(row.stored[0] != 0, option(f, L"op_pkzjtj")->IsSelected());
      EXPECT_EQ(row.stored[1] != 0, option(f, L"op_kxdq_qy")->IsSelected());
      EXPECT_EQ(row.stored[2] > 0, option(f, L"op_gpdb_qy")->IsSelected());
      // A stored 3 selects item 2, and a stored 0 gives -1, no selection.
      EXPECT_EQ(row.stored[2] - 1, combo(f)->GetCurSel());
      action.Post([&row, f] { row.act(f); });
    };
    chart->OnHeaderButton(CKLineChartPanelUI::kHdrSetting << 16);
    // The checks of the initial display sit in the hook and would be skipped without a sound if
    // the dialog never opened.
    EXPECT_TRUE(shown);
    EXPECT_EQ(row.expected[0] != 0, data.kline_setting_qjtj);
    EXPECT_EQ(row.expected[1] != 0, data.kline_setting_kxdq);
    EXPECT_EQ(row.expected[2], data.kline_setting_gpdb);
    ASSERT_NE(data.FindUserItemById(L"4242"), nullptr);
    // The value has to reach the account's own record as well as the current settings.
    EXPECT_EQ(row.expected[2], data.FindUserItemById(L"4242")->kline_setting_gpdb);
  }
}

TEST_F(KLineDialogsTest, ToolsMenuOffersNoWatchListCrossDrawingOrDayItems) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(200));
  ASSERT_NE(chart, nullptr);
  chart->OnHeaderButton(CKLineChartPanelUI::kHdrTools << 16);
  CMenuKLineRight* menu = chart->RightMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<std::wstring> names;
  for (int i = 0; i < menu->GetMenuUI()->GetCount(); ++i) names.push_back(menu->GetMenuUI()->GetItemAt(i)->GetName().str());
  for (const wchar_t* absent : {L"menu_add", L"menu_delete", L"menu_showcross", L"menu_hidecross", L"menu_delete_obj",
                                L"menu_set_color", L"menu_edit_text", L"menu_his_timeline"}) {
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), absent)) << WideToAnsi(absent);
  }
  // An entry that must be there, so that the absences above cannot pass on an empty menu.
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), L"menu_cycle"));
  // Under the header's right end.
  RECT wr{};
  ::GetWindowRect(menu->GetHWND(), &wr);
  // The menu is expected 195 pixels left of the chart's right edge. GetWindowRect reports screen
  // coordinates, so the point is converted before comparing.
  POINT at{chart->GetPos().right - 195, 0};
  ::ClientToScreen(window_->GetHWND(), &at);
  EXPECT_EQ(at.x, wr.left);
  // The first menu has to be gone, or the null check below would say nothing about the second
  // call.
  DuiLib::ContextMenuObserver::Get().CloseAll();
  PumpUntilIdle();
  // A sub-region has no tools menu.
  chart->OnHeaderButton(CKLineChartPanelUI::kHdrTools << 16 | 1);
  EXPECT_EQ(nullptr, chart->RightMenu());
}

}  // namespace
}  // namespace kline_tests
