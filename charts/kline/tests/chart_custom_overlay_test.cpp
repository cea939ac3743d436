// The custom overlay: its search dialog (Enter, moving, closing) and what the chart does with
// the typed text: a third overlay is added and asked for at the server, a fourth is refused
// with the message box, a security already overlaid adds nothing.
#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "ui/search_windows/search_edit_ui.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "charts/kline/kline_overlay_dlg.h"
#include "charts/kline/tests/kline_chart_fixture.h"
#include "platform/testing/modal_action.h"

namespace kline_tests {
namespace {

// Drives the overlay search dialog from inside its own modal loop and checks the chart's overlay
// map afterwards. The chart calls m_fnBeforeModal with the dialog just before going modal.
// RunOverlay uses that hook to queue an action, which then types, confirms or closes while
// AddCustomOverlay is still blocked. The first test also runs the dialog without the chart to
// check its results and drop-down. The second fills the map by hand to two overlays, adds the
// third through the dialog and expects the next call to end in a message box.
class KLineCustomOverlayTest : public KLineChartTest {
 protected:
  void SetUp() override {
    KLineChartTest::SetUp();
    RegisterSearchEditControl();
    ASSERT_TRUE(DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml"));
  }
  // Runs the chart's custom overlay with `act` done inside the dialog's modal loop.
  void RunOverlay(CKLineChartPanelUI& chart, std::function<void(KLine_overlay*)> act) {
    platform::testing::ModalAction action;
    // The hook fires before the dialog's loop runs, so the action can only be queued here. Run
    // directly, it would act before DoModal had started.
    Peer(chart).m_fnBeforeModal = [&](DuiLib::WindowImplBase* w) {
      auto* dialog = static_cast<KLine_overlay*>(w);
      // Captured by value because the hook's own locals are gone when the loop gets to the action.
      action.Post([dialog, act] { act(dialog); });
    };
    chart.AddCustomOverlay();
    // The hook refers to this call's action and act, so it must not outlive them.
    Peer(chart).m_fnBeforeModal = nullptr;
  }
  static void TypeAndConfirm(KLine_overlay* d, const wchar_t* text) {
    d->Edit()->SetText(text);
    d->GetPaintManager().SendNotify(d->GetPaintManager().FindControl(L"overlaybtn"), DUI_MSGTYPE_CLICK);
  }
};

TEST_F(KLineCustomOverlayTest, SearchDialogClosesAndHidesItsDropDown) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(20));
  ASSERT_NE(chart, nullptr);
  struct Row {
    const char* what;
    std::function<void(KLine_overlay*)> act;
    // What DoModal returns: 1 after Enter, 2 after the close button.
    UINT result;
  };
  const Row rows[] = {
      {"Enter in the empty edit", [](KLine_overlay* d) {
         d->GetPaintManager().SendNotify(d->Edit(), DUI_MSGTYPE_RETURN);
       }, 1},
      {"the close button", [](KLine_overlay* d) {
         d->Edit()->SetText(L"600036");
         d->GetPaintManager().SendNotify(d->GetPaintManager().FindControl(L"closebtn"), DUI_MSGTYPE_CLICK);
       }, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    KLine_overlay dialog(window_->GetHWND());
    ASSERT_NE(dialog.Edit(), nullptr);
    // The drop-down is a window of its own, created along with the dialog, so its size can be
    // checked before the dialog is shown.
    HWND drop = dialog.Edit()->frame() ? dialog.Edit()->frame()->GetHWND() : nullptr;
    ASSERT_NE(drop, nullptr);
    RECT dr{};
    ::GetWindowRect(drop, &dr);
    EXPECT_EQ(358, dr.right - dr.left);
    EXPECT_EQ(150, dr.bottom - dr.top);
    platform::testing::ModalAction action;
    bool hidden = false;
    action.Post([&] {
      ::ShowWindow(drop, SW_SHOWNOACTIVATE);
      ::SendMessageW(dialog.GetHWND(), WM_MOVE, 0, MAKELPARAM(10, 10));
      // Read before the row's act, which closes the dialog. The drop-down was shown just above, so
      // only the move can have hidden it.
      hidden = !::IsWindowVisible(drop);
      row.act(&dialog);
    });
    EXPECT_EQ(row.result, dialog.DoModal());
    EXPECT_TRUE(hidden);
    // Empty in the close button's row too, although 600036 had been typed there.
    EXPECT_EQ(L"", dialog.GetResult());
  }
  // Through the chart, neither adds anything.
  for (const Row& row : rows) {
    RunOverlay(*chart, row.act);
    EXPECT_TRUE(Peer(chart).m_mapOverlay.empty()) << row.what;
  }
}

TEST_F(KLineCustomOverlayTest, AThirdOverlayReachesTheServerAFourthIsRefused) {
  CKLineChartPanelUI* chart = WindowDayChart();
  ASSERT_NE(chart, nullptr);
  // The keyboard search learns the Shanghai codes the server serves.
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  // Installed before the codes are handed over below, so the hooks are in place when the update
  // arrives.
  InstallKeyboardSearchHooks(*engine);
  std::vector<data_center::MarketCodeInfo> codes;
  for (const auto& [code, name] : std::vector<std::pair<const char*, const wchar_t*>>{
           {"600000", L"浦发银行"}, {"600036", L"招商银行"}, {"600519", L"贵州茅台"}, {"601318", L"中国平安"}}) {
    data_center::MarketCodeInfo info{};
    info.sCode = code;
    info.shtType = 2;
    info.sName = WideToAnsi(name);
    codes.push_back(info);
  }
  engine->UpdateMarketCodes(1, 1, "", codes);
  for (const char* code : {"600519", "601318"}) {
    KLineOverlay overlay;
    overlay.market = 1;
    overlay.code = code;
    // Each overlay holds a colour slot taken from the chart's free list. Taking them here too
    // keeps list and map in step: two go now, the third overlay takes the last, and the list is
    // checked to be empty.
    overlay.colorSlot = Peer(chart).m_overlayColorSlots.front();
    Peer(chart).m_overlayColorSlots.pop_front();
    Peer(chart).m_mapOverlay[CKLineChartPanelUI::MakeCompareKey(1, code)] = overlay;
  }
  // Baseline taken before either dialog runs, so a higher count at the end means the chart sent
  // something on their account.
  const size_t skip = FrameCount();

  // A security already overlaid adds nothing.
  RunOverlay(*chart, [](KLine_overlay* d) { TypeAndConfirm(d, L"600519"); });
  EXPECT_EQ(2u, Peer(chart).m_mapOverlay.size());

  RunOverlay(*chart, [](KLine_overlay* d) { TypeAndConfirm(d, L"600036"); });
  const int32_t key = CKLineChartPanelUI::MakeCompareKey(1, "600036");
  ASSERT_EQ(1u, Peer(chart).m_mapOverlay.count(key));
  EXPECT_EQ(3u, Peer(chart).m_mapOverlay.size());
  EXPECT_TRUE(Peer(chart).m_overlayColorSlots.empty());
  // Its bars come back on the overlay's request, and its quote was subscribed.
  EXPECT_TRUE(RunUntil([&] { return !Peer(chart).m_mapOverlay[key].bars.empty(); }));
  bool subscribed = false;
  for (const auto& frame : quote_server().Frames()) subscribed |= frame.text.find("600036") != std::string::npos;
  EXPECT_TRUE(subscribed);
  EXPECT_GT(FrameCount(), skip);

  // With three the message box, and no dialog.
  RegisterCommonControls();
  platform::testing::ModalAction close;
  std::wstring body;
  // Queued before AddCustomOverlay, which does not return while the message box is up. The text is
  // read before the close is posted, and if no box appears it stays empty and the comparison below
  // fails.
  close.Post([&] {
    HWND box = FindWindowW(L"MsgBoxWndClass", nullptr);
    DuiLib::CPaintManagerUI* pm = box ? DuiLib::CPaintManagerUI::FromWindow(box) : nullptr;
    if (pm && pm->FindControl(L"body")) body = pm->FindControl(L"body")->GetText().str();
    if (box) PostMessageW(box, WM_CLOSE, 0, 0);
  });
  bool dialog = false;
  // Replaces the usual hook with a flag, which stays false only if the refusal comes before any
  // dialog goes modal.
  Peer(chart).m_fnBeforeModal = [&](DuiLib::WindowImplBase*) { dialog = true; };
  chart->AddCustomOverlay();
  Peer(chart).m_fnBeforeModal = nullptr;
  EXPECT_EQ(L"叠加不得超过3个，请删除叠加后重新添加", body);
  EXPECT_FALSE(dialog);
  EXPECT_EQ(3u, Peer(chart).m_mapOverlay.size());
}

}  // namespace
}  // namespace kline_tests
