// The hot-sector page in the main window on the page fixture against the simulators: the kind
// the navigation chooses, the sector and member selections driving the charts, F1 by window
// state, and the style-sector explanation link, opened through a stand-in xdg-open.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/hushen/grid_model_rmbk.h"
#include "panels/market/overview/hushen/hot_sector_page.h"
#include "panels/market/overview/hushen/tests/recording_charts.h"
#include "shell/shortcut_mgr.h"
#include "shell/tests/stand_in_opener.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid_models/grid_model_hshq.h"

namespace hushen_test {
namespace {

// The window is opened lazily by OpenKind, so a test can install its paging or opener before the
// page exists. The chart recorder and the page registration are members, so both are in place
// before a test body runs and still there during the base's TearDown.
class HotSectorPageTest : public qrvl_testing::PageFixture {
 protected:
  // Opens the page only when there is no window yet. Later calls just change the kind in the same
  // window, which lets a test compare the grid's model before and after. The result is null when
  // the page cannot open or the page in front has another type.
  MarketHushenHangqingRMBKPanel* OpenKind(int32_t kind) {
    if (!hwnd_) {
      if (!OpenPage(MarketHushenHangqingRMBKPanel::kPageType)) return nullptr;
    }
    ShowBlockKind(kind);
    return dynamic_cast<MarketHushenHangqingRMBKPanel*>(Page());
  }
  CCommonGridUI* Sectors() { return Role<CCommonGridUI>("grid"); }
  CCommonGridUI* Members() { return Role<CCommonGridUI>("members"); }
  // The row of |code| in |grid|, -1 when it lists none.
  static int RowOf(CGridCtrlUI* grid, const std::wstring& code) {
    GridListDataModel* model = grid ? grid->GetDataModel() : nullptr;
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      const auto index = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
      if (index && index->code == code) return row;
    }
    return -1;
  }
  // The cast is unchecked, so the grid must be one whose rows carry HQRowIndex. Callers test the
  // result for null before they use it.
  static std::shared_ptr<HQRowIndex> RowAt(CGridCtrlUI* grid, int row) {
    return std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
  }
  // Selects the first sector with members; its row, or null.
  std::shared_ptr<HQRowIndex> SelectSectorWithMembers() {
    CCommonGridUI* sectors = Sectors();
    for (int row = 0; sectors && row < sectors->GetDataModel()->GetRowCount(); ++row) {
      // Each sector is focused in turn and the loop settled before its members are counted. If
      // rows 0 and 1 have none and row 2 has some, three selections are made and row 2 stays
      // selected, which the callers build on.
      sectors->SeleteRowFocus(row);
      Settle();
      GridListDataModel* members = Members()->GetDataModel();
      if (members && members->GetRowCount() > 0) return RowAt(sectors, row);
    }
    return nullptr;
  }

  RecordingCharts charts_;
  page_kit::ScopedPageRegistration page_{MarketHushenHangqingRMBKPanel::kPageType,
                                         page_kit::KitPageCreator<MarketHushenHangqingRMBKPanel>()};
};

TEST_F(HotSectorPageTest, TheSameKindKeepsItsModelAndOnlyStyleSectorsShowTheDetailButton) {
  MarketHushenHangqingRMBKPanel* page = OpenKind(0);
  ASSERT_NE(nullptr, page);
  DuiLib::CControlUI* detail = Role<>("detail");
  ASSERT_NE(nullptr, detail);
  // A new model is due exactly when the kind differs from the step before: 0 after the opening 0
  // keeps it, 1 replaces it, the second 1 keeps it. The detail button shows in the two steps of
  // kind 4 and must go again when kind 2 follows.
  const struct {
    int32_t kind;
    bool new_model;
    bool detail_shown;
  } steps[] = {{0, false, false}, {1, true, false}, {1, false, false}, {4, true, true},
               {4, false, true},  {2, true, false}, {3, true, false}, {0, true, false}};
  GridListDataModel* before = Sectors()->GetDataModel();
  ASSERT_NE(nullptr, dynamic_cast<GridModelRMBK*>(before));
  for (const auto& step : steps) {
    SCOPED_TRACE(step.kind);
    OpenKind(step.kind);
    auto* model = dynamic_cast<GridModelRMBK*>(Sectors()->GetDataModel());
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(step.kind, model->kind());
    EXPECT_EQ(step.new_model, model != before);
    EXPECT_EQ(step.detail_shown, detail->IsVisible());
    EXPECT_GT(model->GetRowCount(), 0) << "the served block file lists sectors of every kind";
    // Moves on with every step, so each comparison is with the model just before it and not with
    // the first one.
    before = model;
  }
}

TEST_F(HotSectorPageTest, ASectorFillsTheMembersAndAMemberMovesTheStockChartInTheIntradayView) {
  ASSERT_NE(nullptr, OpenKind(1));
  // Drops the calls made while the page opened, so what is recorded from here on comes from
  // selecting sectors.
  charts_.Forget();
  const std::shared_ptr<HQRowIndex> sector = SelectSectorWithMembers();
  ASSERT_NE(nullptr, sector) << "no sector of the served file has members the code table knows";
  auto* members = dynamic_cast<GridModelHSHQ*>(Members()->GetDataModel());
  ASSERT_NE(nullptr, members);
  EXPECT_EQ(GridModelHSHQ::kBlockMembers, members->category());
  EXPECT_EQ(WideToAnsi(sector->code), members->block_code());
  // The sector chart shows the sector; the member list's first row takes the stock chart.
  const std::vector<std::wstring> calls = charts_.Stocks();
  EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), L"kchartblock 8:" + sector->code))
      << "the sector chart did not follow the sector";
  // The number before the colon is the market, so this rules out a sector sent to the chart under
  // market 0 instead of 8, in any of the calls.
  for (const std::wstring& call : calls) EXPECT_EQ(std::wstring::npos, call.find(L"kchartblock 0:")) << call;

  // A member: the stock chart goes back to the intraday view, then to the member.
  const int last = Members()->GetDataModel()->GetRowCount() - 1;
  const std::shared_ptr<HQRowIndex> member = RowAt(Members(), last);
  ASSERT_NE(nullptr, member);
  charts_.Forget();
  Members()->SeleteRowFocus(last);
  PumpUntilIdle();
  const std::wstring stock = platform::FormatW(L"kchartstock %d:%s", member->market, member->code.c_str());
  // The size is asserted first because the range below reads two elements. Only the first two
  // calls and their order are fixed; further calls may follow.
  ASSERT_LE(2u, charts_.calls().size());
  EXPECT_EQ((std::vector<std::wstring>{L"kchartstock period 100", stock}),
            std::vector<std::wstring>(charts_.calls().begin(), charts_.calls().begin() + 2));
}

// The detail pages' paging, recording each detail a grid opens: "<key> market:code".
class RecordingPaging : public IGridDetailPaging {
 public:
  // A miss gives the list's size: 3 for a list of three. Passed on as the start below, that fails
  // the range check and records nothing.
  int GetStockIndexInList(short market, const std::string& code, const std::vector<StockCodeItem>& list) override {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].market == market && WideToAnsi(list[i].code) == code) return static_cast<int>(i);
    }
    return static_cast<int>(list.size());
  }
  // Returns 1 whether or not the start was in range, so a test must look at what was recorded and
  // not at the result.
  int32_t CreateSingleDetailListEnterCommand(int start, const std::vector<StockCodeItem>& list, DetailKey key,
                                             global::IPageTagHandler&) override {
    if (start >= 0 && static_cast<size_t>(start) < list.size()) {
      opened.push_back(platform::FormatW(L"%d %d:%s", static_cast<int>(key), list[static_cast<size_t>(start)].market,
                                         list[static_cast<size_t>(start)].code.c_str()));
    }
    return 1;
  }
  std::vector<std::wstring> opened;
};

TEST_F(HotSectorPageTest, F1OpensTheMembersDetailOnlyWhileThePageIsInFront) {
  RecordingPaging paging;
  SetGridDetailPaging(&paging);
  // A destructor does the reset because a failed ASSERT leaves the test body early. Declared after
  // the paging object, it runs before that object is destroyed, so the global pointer never
  // dangles.
  struct Restore {
    ~Restore() { SetGridDetailPaging(nullptr); }
  } restore;
  ASSERT_NE(nullptr, OpenKind(1));
  ASSERT_NE(nullptr, SelectSectorWithMembers());
  // The test selects no member itself: the row current after the sector was chosen is the one F1
  // must open.
  const std::shared_ptr<HQRowIndex> member = RowAt(Members(), Members()->GetCurRow());
  ASSERT_NE(nullptr, member);
  const std::wstring detail = platform::FormatW(L"%d %d:%s", static_cast<int>(DetailKey::kF1), member->market,
                                                member->code.c_str());
  // Each of the first four cases breaks one condition, and the last meets them all, which shows
  // that the empty results above it are not due to a dead key.
  const struct {
    const char* what;
    int show;            // ShowWindow of the main window before the key
    bool page_shown;
    UINT message;
    bool opens;
  } cases[] = {
      {"page hidden", SW_SHOW, false, WM_KEYUP, false},
      {"window minimised", SW_MINIMIZE, true, WM_KEYUP, false},
      {"window hidden", SW_HIDE, true, WM_KEYUP, false},
      {"the key pressed, not released", SW_SHOW, true, WM_KEYDOWN, false},
      {"in front", SW_SHOW, true, WM_KEYUP, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenPage(c.page_shown ? MarketHushenHangqingRMBKPanel::kPageType : 1));
    ShowWindow(window(), c.show);
    Settle();
    // The message is built by hand and given straight to the shortcut manager, without passing
    // through the queue.
    MSG key{};
    key.hwnd = window();
    key.message = c.message;
    key.wParam = VK_F1;
    paging.opened.clear();
    ShortcutMgr::GetInstance()->HandleKeyMessage(key);
    PumpUntilIdle();
    // Brings the window back before the check, so the next case does not start from a minimised or
    // hidden window.
    ShowWindow(window(), SW_RESTORE);
    Settle();
    EXPECT_EQ(c.opens ? std::vector<std::wstring>{detail} : std::vector<std::wstring>{}, paging.opened);
  }
}

using shell_test::StandInOpener;

TEST_F(HotSectorPageTest, TheStyleExplanationOpensOnlyAWebLinkOfItsOwnReply) {
  StandInOpener opener;
  MarketHushenHangqingRMBKPanel* page = OpenKind(4);
  ASSERT_NE(nullptr, page);
  page->SetWebClient(&web_client());
  // The link is pasted into the JSON unescaped, so it must hold no quote or backslash.
  auto reply_link = [](const std::string& link) {
    qrvl_testing::HttpReply reply;
    reply.body = R"({"status":"1","data":[{"link":")" + link + R"("}]})";
    return reply;
  };
  // Each case lists only what it adds to the opener's log. The file link and the bare path add
  // nothing, so the log has one entry after each of the first three cases and two after the
  // fourth.
  const struct {
    const char* what;
    std::string link;  // empty: the service's own reply
    std::vector<std::string> opened;
  } cases[] = {
      {"the service's https page", "", {"https://help.invalid/function"}},
      {"a file link", "file:///etc/passwd", {}},
      {"a path", "/usr/bin/xterm", {}},
      {"an http page", "http://127.0.0.1/fgbk", {"http://127.0.0.1/fgbk"}},
  };
  // Every reply the web client delivers, for the test to know it has come.
  std::vector<data_web_signal::GetFunctionExplainInfoRsp> replies;
  ui_data::WebReceiverOf<ui_data::web_answers::GetFunctionExplainInfo> heard(
      ui_data::web_answers::GetFunctionExplainInfo{},
      [&](bool, const data_web_signal::GetFunctionExplainInfoRsp& reply) { replies.push_back(reply); });
  heard.TakeEveryRecord();
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.link.empty()) {
      ASSERT_TRUE(web_service().Script("IDR_URL_FUNCTION_EXPLAIN", reply_link(c.link)));
    }
    // Taken before the click, so the wait ends on this case's reply and not on an earlier one.
    const size_t before = replies.size();
    ASSERT_TRUE(Click(window(), L"fgbk_btn_jump2detail"));
    ASSERT_TRUE(RunUntil([&] { return replies.size() > before; })) << "no reply";
    // The receiver having heard the reply does not show that the page has dealt with it, so the
    // loop settles before the page is checked.
    Settle();
    EXPECT_EQ(page->detail_request(), replies.back().id);
    expected.insert(expected.end(), c.opened.begin(), c.opened.end());
    // An opened link reaches the log when the stand-in has run; the last case's exact list
    // also catches a link opened wrongly before it.
    if (!c.opened.empty()) {
      ASSERT_TRUE(RunUntil([&] { return opener.Opened() == expected; })) << "opened nothing";
    }
    EXPECT_EQ(expected, opener.Opened());
  }
  // A reply to another request opens nothing, even with a web link.
  data_web_signal::GetFunctionExplainInfoRsp other;
  // One more than the page's current request, so the id cannot match it.
  other.id = page->detail_request() + 1;
  other.link = "https://other.invalid/";
  ui_data::AnnounceWeb<ui_data::web_answers::GetFunctionExplainInfo>(1, other);
  Settle();
  // The same reply with the page's own request opens: the one above was refused for its id.
  other.id = page->detail_request();
  other.link = "https://own.invalid/";
  ui_data::AnnounceWeb<ui_data::web_answers::GetFunctionExplainInfo>(1, other);
  expected.push_back("https://own.invalid/");
  // Waits for at least the expected number: had the refused link been opened too, the wait would
  // still end and the exact comparison would show it.
  ASSERT_TRUE(RunUntil([&] { return opener.Opened().size() >= expected.size(); }));
  EXPECT_EQ(expected, opener.Opened());
}

}  // namespace
}  // namespace hushen_test
