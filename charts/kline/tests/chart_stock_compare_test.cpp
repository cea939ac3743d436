// The stock comparison window: the page it opens on, the change cells, choosing the second
// security (by exact name or code, never the chart's own), the request it sends to the web
// server, the rows its reply fills (an older request's reply changes nothing), the date buttons
// and the page timer.
#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "ui/search_windows/search_edit_ui.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/kline/kline_stock_compare.h"
#include "charts/kline/tests/kline_chart_fixture.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/testing/modal_action.h"
#include "webapi/web_signal_hubs.h"
#include "win32/clock.h"

namespace kline_tests {
namespace {

// Drives a comparison window through its paint manager: a test fills the search box, sends click
// notifications to named controls and reads the cells and labels back as text. Some tests build
// the window directly on the stack and call its setters. Others let the chart open it modally; the
// opening call then returns only after the window closes, so a hook run before the modal loop
// posts the steps, and the last step must close the window. Replies and quotes arrive through the
// message loop, so tests pump until a cell changes before they check it.
class KLineStockCompareTest : public KLineChartTest {
 protected:
  // The three securities go into the code table of market 1, which is what lets the names and
  // codes typed by the tests resolve. A test that types another security has to add it here.
  void SetUp() override {
    KLineChartTest::SetUp();
    RegisterSearchEditControl();
    data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
    InstallKeyboardSearchHooks(*engine);
    std::vector<data_center::MarketCodeInfo> codes;
    for (const auto& [code, name] : std::vector<std::pair<const char*, const wchar_t*>>{
             {"600000", L"浦发银行"}, {"600036", L"招商银行"}, {"600519", L"贵州茅台"}}) {
      data_center::MarketCodeInfo info{};
      info.sCode = code;
      info.shtType = 2;
      info.sName = WideToAnsi(name);
      codes.push_back(info);
    }
    engine->UpdateMarketCodes(1, 1, "", codes);
  }
  // The message box's body, read and closed from inside its modal loop, around `step`.
  std::wstring BoxBody(const std::function<void()>& step) {
    platform::testing::ModalAction close;
    std::wstring body;
    // Posted before step runs, because step does not return while the box is open. If no box
    // appears, body stays empty and the caller's comparison fails. The close is posted rather than
    // sent, so this closure finishes before the box goes away.
    close.Post([&] {
      HWND box = FindWindowW(L"MsgBoxWndClass", nullptr);
      DuiLib::CPaintManagerUI* pm = box ? DuiLib::CPaintManagerUI::FromWindow(box) : nullptr;
      if (pm && pm->FindControl(L"body")) body = pm->FindControl(L"body")->GetText().str();
      if (box) PostMessageW(box, WM_CLOSE, 0, 0);
    });
    step();
    return body;
  }
  // The notification is delivered before the call returns, so a test can check the effect on the
  // next line. The name must be that of a control in the window's layout.
  static void Click(KLine_Stock_Compare& w, const wchar_t* name) {
    w.GetPaintManager().SendNotify(w.GetPaintManager().FindControl(name), DUI_MSGTYPE_CLICK);
  }
  static void Type(KLine_Stock_Compare& w, const wchar_t* text) {
    w.GetPaintManager().FindControl(L"search_edit")->SetText(text);
  }
  static std::wstring Text(KLine_Stock_Compare& w, const wchar_t* name) {
    return w.GetPaintManager().FindControl(name)->GetText().str();
  }
};

TEST_F(KLineStockCompareTest, PagesAndChangeCells) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(20));
  ASSERT_NE(chart, nullptr);
  struct Row {
    int asked, shown;
    const wchar_t* row1;
  };
  // Pages 0 to 2 are kept as asked; -1 and 7 fall outside and both land on page 0. The label of
  // row 1 differs between the pages, so it shows that the matching table was filled and not just
  // the number stored.
  for (const Row& row : {Row{-1, 0, L"私募家数(总私募数)"}, Row{1, 1, L"股票上榜次数"}, Row{2, 2, L"增持次数"},
                         Row{7, 0, L"私募家数(总私募数)"}}) {
    KLine_Stock_Compare w(chart, chart, row.asked, &web_client());
    EXPECT_EQ(row.shown, w.page()) << row.asked;
    ASSERT_NE(w.Cell(5, 2), nullptr);
    EXPECT_EQ(L"区间涨跌幅", w.Cell(0, 0)->GetText().str());
    EXPECT_EQ(row.row1, w.Cell(1, 0)->GetText().str());
    EXPECT_EQ(L"--", w.Cell(3, 1)->GetText().str());
  }
  KLine_Stock_Compare w(chart, chart, 0, &web_client());
  struct Change {
    float value;
    const wchar_t* text;
  };
  // The value is a fraction shown as a percentage with two decimals: 0.0123 gives 1.23%. Zero
  // counts as no value, and coming last it must also replace the -50.00% left by the step before.
  for (const Change& c : {Change{0.0123f, L"1.23%"}, Change{-0.5f, L"-50.00%"}, Change{0.f, L"--"}}) {
    w.SetChange1(c.value);
    EXPECT_EQ(c.text, w.Cell(0, 1)->GetText().str());
  }
  w.SetDates(20240102, 20240131);
  EXPECT_EQ(L"2024-01-02", Text(w, L"beign_time"));
  EXPECT_EQ(L"2024-01-31", Text(w, L"end_time"));
}

TEST_F(KLineStockCompareTest, ComparisonRequestAndReply) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(20));
  ASSERT_NE(chart, nullptr);
  std::vector<std::pair<std::wstring, WPARAM>> notices;
  struct Relay : DuiLib::INotifyUI {
    std::vector<std::pair<std::wstring, WPARAM>>* out;
    void Notify(DuiLib::TNotifyUI& msg) override {
      // Keeps only types that begin with dui_: rfind with start position 0 can match nowhere but
      // at the front.
      if (msg.sType.str().rfind(L"dui_", 0) == 0) out->push_back({msg.sType.str(), msg.wParam});
    }
  } relay;
  relay.out = &notices;
  chart->GetManager()->AddNotifier(&relay);

  KLine_Stock_Compare w(chart, chart, 1, &web_client());
  w.SetStock1(1, L"600000", L"浦发银行");
  w.SetDates(20240102, 20240131);
  // The chart's own security: the message, no request.
  Type(w, L"浦发银行");
  EXPECT_EQ(L"不能对比同一支股票！", BoxBody([&] { Click(w, L"begin_compare"); }));
  EXPECT_EQ(0, w.pendingRequest());
  EXPECT_EQ(L"", Text(w, L"search_edit"));
  // The refused name was cleared from the box, so the same click now finds it empty and gives the
  // other message.
  EXPECT_EQ(L"请输入需要对比的股票！", BoxBody([&] { Click(w, L"begin_compare"); }));

  const int32_t id1 = data_center::ToSecurityID("600000", 1), id2 = data_center::ToSecurityID("600036", 1);
  // The second entry leaves out operateBranchNum on purpose: its cell must stay at -- while the
  // first security's shows 5家.
  const std::string reply =
      R"({"status":"1","data":[{"stockId":)" + std::to_string(id1) + R"(,"onlistNum":3,"operateBranchNum":5},)" +
      R"({"stockId":)" + std::to_string(id2) + R"(,"onlistNum":7}]})";
  qrvl_testing::HttpReply scripted;
  scripted.body = reply;
  ASSERT_TRUE(web_service().Script("IDR_URL_STOCK_COMPARE", scripted));
  // An exact name picks the security.
  Type(w, L"招商银行");
  Click(w, L"begin_compare");
  const int64_t first = w.pendingRequest();
  ASSERT_NE(0, first);
  EXPECT_EQ(L"招商银行", Text(w, L"yz_stockname2"));
  ASSERT_TRUE(RunUntil([&] { return w.Cell(1, 1)->GetText().str() == L"3次"; }));
  EXPECT_EQ(L"7次", w.Cell(1, 2)->GetText().str());
  EXPECT_EQ(L"5家", w.Cell(2, 1)->GetText().str());
  EXPECT_EQ(L"--", w.Cell(2, 2)->GetText().str());
  const auto requests = web_service().RequestsFor("IDR_URL_STOCK_COMPARE");
  ASSERT_EQ(1u, requests.size());
  const std::string& target = requests[0].target;
  // Each parameter is looked for separately, so their order in the request target is free. The
  // heroStock type belongs to page 1, the page this window was opened on.
  for (const std::string& part : {"stockcode1=" + std::to_string(id1), "stockcode2=" + std::to_string(id2),
                                  std::string("begaindate=20240102"), std::string("enddate=20240131"),
                                  std::string("comparetype=heroStock")}) {
    EXPECT_NE(std::string::npos, target.find(part)) << target;
  }

  // A second comparison: the first request's reply, arriving late, changes nothing.
  w.SelectPage(1);
  Type(w, L"600519");
  Click(w, L"begin_compare");
  // The late reply below proves something only if the second comparison got an id of its own.
  ASSERT_NE(first, w.pendingRequest());
  data_web_signal::GetStockCompareRsp late;
  late.id = first;
  late.firstRows[WideToAnsi(L"股票上榜次数")] = "99";
  // Raised on the hub directly, without the web server, so the reply carries the old id at a
  // moment the test chooses.
  data_web_signal::GetDataSignalHub()->m_sigGetStockCompare(1, late);
  EXPECT_NE(L"99", w.Cell(1, 1)->GetText().str());

  // The date buttons and the cancel button reach the chart; the timer shows the page again.
  PumpUntilIdle();
  // The list is compared as a whole further down, so notices from the comparisons, including
  // queued ones, have to be drained and dropped first.
  notices.clear();
  for (const wchar_t* b : {L"beign_time_pre_btn", L"beign_time_next_btn", L"end_time_pre_btn", L"end_time_next_btn"}) {
    Click(w, b);
  }
  Click(w, L"cancelbtn");
  PumpUntilIdle();
  EXPECT_EQ((std::vector<std::pair<std::wstring, WPARAM>>{{L"dui_change_tjdate", 1},
                                                          {L"dui_change_tjdate", 2},
                                                          {L"dui_change_tjdate", 3},
                                                          {L"dui_change_tjdate", 4},
                                                          {L"dui_restore_selectregion", 0}}),
            notices);
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(w.GetPaintManager().FindControl(L"stock_compare_tab"));
  // The comparison left the tab on index 3, past the three pages; the timer message brings back
  // page 1, the one selected before it.
  EXPECT_EQ(3, tab->GetCurSel());
  ::SendMessageW(w.GetHWND(), WM_TIMER, KLine_Stock_Compare::kPageTimer, 0);
  EXPECT_EQ(1, tab->GetCurSel());
  // The manager holds the address of a local object, so it must let go before relay is destroyed.
  chart->GetManager()->RemoveNotifier(&relay);
}

TEST_F(KLineStockCompareTest, TheChartOpensPageZeroForSettingZero) {
  CKLineChartPanelUI* chart = WindowChart(DayBars(20));
  ASSERT_NE(chart, nullptr);
  BindQuietly(*chart, 1, L"600000", L"浦发银行");
  chart->SetIntervalEnds(3, 8);
  platform::testing::ModalAction action;
  // Neither the page asked for (-1) nor the one expected (0), so a hook that never ran cannot pass
  // for a right answer.
  int page = -2;
  std::wstring begin;
  std::wstring moved;
  Peer(chart).m_fnBeforeModal = [&](DuiLib::WindowImplBase* window) {
    auto* w = static_cast<KLine_Stock_Compare*>(window);
    page = w->page();
    begin = w->GetPaintManager().FindControl(L"beign_time")->GetText().str();
    // The window pointer is captured by value: it is a local of the hook, which has returned by
    // the time this runs inside the modal loop.
    action.Post([w, chart, &moved] {
      // The begin date one bar back moves the window's date with the chart's interval.
      chart->ChangeIntervalDate(1);
      moved = w->GetPaintManager().FindControl(L"beign_time")->GetText().str();
      w->GetPaintManager().SendNotify(w->GetPaintManager().FindControl(L"closebtn"), DUI_MSGTYPE_CLICK);
    });
  };
  // The comparison setting 0 asks for page -1 through the interval menu.
  ASSERT_EQ(0, UserDataMgr::GetInstance().kline_setting_gpdb);
  DuiLib::TNotifyUI msg;
  msg.sType = L"kline_compare_right_menu";
  msg.pSender = chart;
  msg.lParam = 1;
  chart->OnChartNotify(msg);
  EXPECT_EQ(0, page);
  auto date = [&](int bar) {
    const KLineBar* b = chart->GetShowBar(bar);
    wchar_t text[16] = L"";
    // Splits a yyyymmdd number: 20240102 gives 2024, then 2024 01 modulo 100 for month 01, then
    // day 02. A missing bar leaves the text empty.
    if (b) std::swprintf(text, 16, L"%.4d-%.2d-%.2d", b->iDate / 10000, b->iDate / 100 % 100, b->iDate % 100);
    return std::wstring(text);
  };
  EXPECT_EQ(date(3), begin);
  EXPECT_EQ(date(2), moved);
  // Once the modal call has returned, the chart must no longer point to the closed window.
  EXPECT_EQ(nullptr, Peer(chart).m_pStockCompare);
}

}  // namespace
}  // namespace kline_tests

namespace kline_tests {
namespace {

TEST_F(KLineStockCompareTest, BothChangesOnceTheSecondSecuritysBarsArrive) {
  CKLineChartPanelUI* chart = WindowDayChart();
  ASSERT_NE(chart, nullptr);
  const int n = chart->ShowBarCount();
  ASSERT_GT(n, 10);
  // The guard above keeps both indexes valid. The interval stops one bar short of the newest, so
  // the bars alone can give both changes.
  chart->SetIntervalEnds(n - 8, n - 2);
  platform::testing::ModalAction action;
  std::wstring change1, change2;
  bool arrived = false;
  Peer(chart).m_fnBeforeModal = [&](DuiLib::WindowImplBase* window) {
    auto* w = static_cast<KLine_Stock_Compare*>(window);
    action.Post([&, w] {
      Type(*w, L"600036");
      Click(*w, L"begin_compare");
      chart->BeginCompareStock();  // what the window's "dui_begin_compare_stock" asks of the chart
      const int32_t key = CKLineChartPanelUI::MakeCompareKey(1, "600036");
      arrived = RunUntil([&] { return w->Cell(0, 2)->GetText().str() != L"--"; });
      EXPECT_EQ(1u, Peer(chart).m_mapOverlay.count(key));
      change1 = w->Cell(0, 1)->GetText().str();
      change2 = w->Cell(0, 2)->GetText().str();
      Click(*w, L"closebtn");
    });
  };
  chart->OpenStockCompare(0);
  EXPECT_TRUE(arrived);
  // Only the percent sign is checked, not the figure. An empty text is turned into 0 first, since
  // back() on an empty string is undefined.
  EXPECT_EQ(L'%', change1.empty() ? 0 : change1.back());
  EXPECT_EQ(L'%', change2.empty() ? 0 : change2.back());
}

TEST_F(KLineStockCompareTest, AnOverlayQuoteGivesTheSecondChangeWhenItsAnswerLackedTheInterval) {
  CKLineChartPanelUI* chart = WindowDayChart();
  ASSERT_NE(chart, nullptr);
  const int n = chart->ShowBarCount();
  ASSERT_GT(n, 10);
  ASSERT_EQ(kline::DayKey(trade_date_), chart->GetShowBarKey(n - 1));
  chart->SetIntervalEnds(n - 5, n - 1);  // the interval ends today
  platform::testing::ModalAction action;
  std::wstring before, after;
  Peer(chart).m_fnBeforeModal = [&](DuiLib::WindowImplBase* window) {
    auto* w = static_cast<KLine_Stock_Compare*>(window);
    action.Post([&, w] {
      Type(*w, L"600036");
      Click(*w, L"begin_compare");
      chart->BeginCompareStock();
      const int32_t key = CKLineChartPanelUI::MakeCompareKey(1, "600036");
      data_center::structs::HStockHq quote;
      const bool ready = RunUntil([&] {
        // count comes before the subscript because operator[] on a map would insert an empty
        // overlay for a missing key.
        return Peer(chart).m_mapOverlay.count(key) && Peer(chart).m_mapOverlay[key].bars.size() > 10 &&
               data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600036", quote) && quote.dNowPrice > 0;
      });
      // A non-fatal check: a fatal one would leave the closure before the closing click, and
      // OpenStockCompare would not return.
      EXPECT_TRUE(ready);
      // The overlay as if its answer had ended the day before: today's bar comes with its quote.
      KLineOverlay& overlay = Peer(chart).m_mapOverlay[key];
      // The day is taken out of all three bar maps, so none of them can still supply the
      // interval's last bar.
      for (KLineBarMap* bars : {&overlay.bars, &overlay.barsFwd, &overlay.barsBack}) bars->erase(kline::DayKey(trade_date_));
      // Puts the cell back to --, so a percentage seen afterwards can only come from the quote
      // handed over next.
      w->SetChange2(0.f);
      before = w->Cell(0, 2)->GetText().str();
      if (ready) chart->OnOverlayHq(quote);
      after = w->Cell(0, 2)->GetText().str();
      Click(*w, L"closebtn");
    });
  };
  chart->OpenStockCompare(0);
  EXPECT_EQ(L"--", before);
  EXPECT_EQ(L'%', after.empty() ? 0 : after.back());
}

}  // namespace
}  // namespace kline_tests
