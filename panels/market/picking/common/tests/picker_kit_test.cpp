// The picker kit on its test page, on the page fixture against the local web and quote
// servers: the day list and the date picker, the grid's notifications, the hand-over, and what
// the user sees. The web service's recorded queries and bodies and a recording page handler are
// the oracles.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/task/app_loops.h"
#include "base/task/message_loop_proxy.h"
#include "base/task/task.h"
#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/picker_records.h"
#include "panels/market/picking/common/tests/picker_test_page.h"
#include "panels/market/picking/common/tests/picker_test_replies.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/stock_pick_replies.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/trade_days/trade_day_mgr.h"
#include "watchlist/zxg_mgr_center.h"
#include "webapi/web_records.h"

namespace picker_test {
namespace {

using data_center::structs::StkInfo;
namespace market = qrvl_testing::market;
namespace stock_pick = qrvl_testing::web::stock_pick;

constexpr const char kDayListKey[] = "IDR_URL_GET_SEARCHSERVER_DATE_LIST";
constexpr const char kStocksKey[] = "IDR_URL_GET_POINTEER_STOCK";
constexpr uint16_t kVisualStockPickPage = 74;

// The securities of the fixture's code table the tests put into the grid, in row order; the
// canned watch-list holds the first and the third.
const std::vector<market::Security>& RowSecurities() {
  static const std::vector<market::Security> rows = {
      Listed(100600000, 1, 600000), Listed(100600519, 1, 600519), Listed(200000001, 0, 1),
      Listed(200430047, 0, 430047), Listed(200830799, 0, 830799)};
  return rows;
}
// The same five securities in the same order as RowSecurities, as market and code; kRowNames runs
// parallel to it by index.
const std::vector<StkInfo> kRows = {{1, "600000"}, {1, "600519"}, {0, "000001"}, {0, "430047"}, {0, "830799"}};
const std::vector<std::wstring> kRowNames = {L"浦发银行", L"贵州茅台", L"平安银行", L"诺思兰德", L"艾融软件"};

std::string RowStocksReply() {
  stock_pick::Stocks stocks;
  // The reply is built from pointers into the static list, which stays in place for the whole run.
  for (const market::Security& s : RowSecurities()) stocks.push_back(&s);
  return stock_pick::PioneerStockReply(stocks);
}

// Records the detail views and the hand-over; keeps the paging commands it is given.
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t id, int,
                       uint16_t, global::ZBConfigs) override {
    Record("single", market, code, name, id);
  }
  void ShowIndexStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t id, int, int,
                      global::ZBConfigs) override {
    Record("index", market, code, name, id);
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int32_t id, int, int,
                      global::ZBConfigs) override {
    // The block call carries no market, so the record writes 8 for it to keep the same text form
    // as the other kinds.
    Record("block", 8, code, name, id);
  }
  void OpenStockIfSingle(int32_t market, const std::wstring& code, const std::wstring& name, int32_t id) override {
    Record("f1", static_cast<int16_t>(market), code, name, id);
  }
  void OpenStockByCategory(int32_t market, const std::wstring& code, const std::wstring& name, int32_t id) override {
    Record("f10", static_cast<int16_t>(market), code, name, id);
  }
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    // The command is kept so that Record can read its flags and a test can step it later. The id
    // returned is its position counted from one: the first command gets 1, which leaves 0 free for
    // "no command".
    commands.push_back(std::move(command));
    return static_cast<int32_t>(commands.size());
  }
  void ShowOptionalStockPanel(const std::vector<StkInfo>& stocks, const std::string& text) override {
    handed.push_back(stocks);
    texts.push_back(text);
    // With next set, the hand-over is recorded and then also carried out by the real handler, so a
    // test can watch the page switch that follows.
    if (next) next->ShowOptionalStockPanel(stocks, text);
  }

  // "kind market:code name flag" of each view opened; the flag is the command's key.
  std::vector<std::string> calls;
  std::vector<std::unique_ptr<SingleDetailPanelEnterBase>> commands;
  std::vector<std::vector<StkInfo>> handed;
  std::vector<std::string> texts;
  global::IPageTagHandler* next = nullptr;

 private:
  void Record(const char* kind, int16_t market, const std::wstring& code, const std::wstring& name, int32_t id) {
    std::string flag = "none";
    // An id outside 1 to commands.size() leaves the flag at "none". A valid id is shifted by one
    // to index the vector: id 1 reads commands[0].
    if (id > 0 && static_cast<size_t>(id) <= commands.size()) {
      const SingleDetailPanelEnterBase& c = *commands[static_cast<size_t>(id - 1)];
      // The flags are joined rather than chosen, so a command with two of them set would show as
      // "F1F10" and fail a comparison with "F1".
      flag = std::string(c.openTradeDetails ? "F1" : "") + (c.openInformation ? "F10" : "") +
             (c.openedWithEnter ? "F5" : "");
      // A command with no flag set gives "-", which keeps it apart from a view opened without a
      // command.
      if (flag.empty()) flag = "-";
    }
    calls.push_back(std::string(kind) + " " + std::to_string(market) + ":" + WideToUtf8(code) + " " +
                    WideToUtf8(name) + " " + flag);
  }
};

class PickerKitTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The trade days live in a process-wide object; days left by an earlier test would be merged
    // into this test's lists and change their counts.
    TradeDayMgr::GetInstance()->Clear();
    SetGridWatchList(ZxgMgrCenter::GetInstance());
    SetGridDetailPaging(&paging_);
  }
  void TearDown() override {
    // The recorder is a member of the test, so the window gets its own handler back while both
    // still exist.
    if (window() && main_handler_) RegisterPageTagHandler(window(), main_handler_);
    // Tested by recording_ and not by the pointer, since a null default handler is also a state to
    // be put back.
    if (recording_) SetDefaultPageTagHandler(default_handler_);
    SetGridWatchList(nullptr);
    // paging_ dies with the test while the grid's hook is global, so the hook is emptied first.
    SetGridDetailPaging(nullptr);
    // The watch-list center outlives the fixture whose web client it was given, so it must let go
    // of that client before PageFixture::TearDown runs.
    ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
    ZxgMgrCenter::GetInstance()->Clear();
    TradeDayMgr::GetInstance()->Clear();
    PageFixture::TearDown();
  }

  // Null when no page opened or when it is of another class; callers check for it before using the
  // page.
  PickerTestPage* Open(uint16_t type = PickerTestPage::kType) { return dynamic_cast<PickerTestPage*>(OpenPage(type)); }
  // Opens the page with the rows of RowSecurities on its grid, the watch-list loaded.
  PickerTestPage* OpenWithRows() {
    ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
    // The client is set before Load, which needs it to ask for the watch-list.
    center->SetWebClient(&web_client());
    center->Load();
    // Scripted before the page opens, because opening the page already sends the stock request.
    EXPECT_TRUE(web_service().Script(kStocksKey, Reply(RowStocksReply())));
    PickerTestPage* page = Open();
    if (!page) return nullptr;
    // Waits for the watch-list as well as the five rows: the insert and delete tests depend on
    // which rows are already watched.
    EXPECT_TRUE(RunUntil([&] { return center->Settled() && page->grid().grid()->GetDataModel()->GetRowCount() == 5; }))
        << "no rows";
    return page;
  }
  // The page handler of the window and the process records what it is asked from now on.
  void Record() {
    // Both handlers are saved before the recorder replaces them, since TearDown restores them from
    // these members. Views opened before this call are not recorded.
    main_handler_ = FindPageTagHandler(window());
    RegisterPageTagHandler(window(), &recorder_);
    default_handler_ = GetDefaultPageTagHandler();
    SetDefaultPageTagHandler(&recorder_);
    recording_ = true;
  }
  size_t Requests(const char* key) { return web_service().RequestsFor(key).size(); }
  void SendToGrid(PickerTestPage* page, const wchar_t* type, int row) {
    // The last argument makes the notification synchronous: the page's handlers have run when this
    // returns, although what they post or request may still be under way.
    page->grid().grid()->GetManager()->SendNotify(page->grid().grid(), type, static_cast<WPARAM>(row), 0, false);
  }

  RecordingHandler recorder_;
  DetailPaging paging_;
  global::IPageTagHandler* main_handler_ = nullptr;
  global::IPageTagHandler* default_handler_ = nullptr;
  bool recording_ = false;
  // The same page class is registered under two types, so a test can open a second, separate page
  // beside the first. The registrations last as long as the test object.
  page_kit::ScopedPageRegistration first_{PickerTestPage::kType, page_kit::KitPageCreator<PickerTestPage>()};
  page_kit::ScopedPageRegistration second_{PickerTestPage::kSecondType, page_kit::KitPageCreator<PickerTestPage>()};
};

TEST_F(PickerKitTest, TheFirstPageAsksForTheFullListALaterOneForTheLastDaysAndShowsTheWholeMergedList) {
  PickerTestPage* first = Open();
  ASSERT_NE(nullptr, first);
  ASSERT_TRUE(RunUntil([&] { return first->picker()->IsEnabled(); })) << "the days did not come";
  ASSERT_EQ(1u, Requests(kDayListKey));
  EXPECT_NE(std::string::npos, web_service().RequestsFor(kDayListKey)[0].target.find("size=500"));
  // A copy, because the second page's answer changes the manager's list and the old size is needed
  // for comparison.
  const std::vector<int> merged = TradeDayMgr::GetInstance()->m_searchServerDays;
  ASSERT_GT(merged.size(), 1u);
  EXPECT_EQ(merged.size(), first->picker()->enabledDays.size());

  // The second page's answer holds one day more than the first; the picker shows them all.
  const int32_t next_day = 20261218;
  // One day is new and the other repeats the last merged day, so the union grows by one and not by
  // two.
  ASSERT_TRUE(web_service().Script(kDayListKey, Reply(stock_pick::DayListReply({next_day, merged.back()}))));
  PickerTestPage* second = Open(PickerTestPage::kSecondType);
  ASSERT_NE(nullptr, second);
  ASSERT_TRUE(RunUntil([&] { return second->picker()->IsEnabled(); })) << "the days did not come";
  ASSERT_EQ(2u, Requests(kDayListKey));
  EXPECT_NE(std::string::npos, web_service().RequestsFor(kDayListKey)[1].target.find("size=5"));
  // "size=500" contains "size=5", so the check above would also pass for the full list; this one
  // rules that out.
  EXPECT_EQ(std::string::npos, web_service().RequestsFor(kDayListKey)[1].target.find("size=500"));
  EXPECT_EQ(merged.size() + 1, second->picker()->enabledDays.size());
  // The latest day of the merged list is selected, shown with hyphens in the picker and given
  // without them by GetSelectDateString.
  EXPECT_EQ(L"2026-12-18", std::wstring(second->picker()->GetText().GetData()));
  EXPECT_EQ("20261218", second->days().GetSelectDateString());
}

TEST_F(PickerKitTest, AnAnswerToAnotherRequestAFailureOrNoDayLeavesThePickerDisabledAndLoading) {
  struct Case {
    const char* name;
    qrvl_testing::HttpReply reply;
    // A positive offset makes a foreign id, which must be ignored. A negative one only selects the
    // kept id itself; its size is not used.
    int64_t announced_id_offset;  // a record announced after the answer, relative to the kept id; 0: none
    bool filled;
  } cases[] = {
      {"a failure", Reply("{}", 500), 0, false},
      {"no day", Reply(stock_pick::DayListReply({})), 0, false},
      {"another request's days", Reply("{}", 500), 1, false},
      {"its own request's days", Reply("{}", 500), -1, true},
  };
  PickerTestPage* page = nullptr;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, days merged in an earlier case would be added to the two announced below and
    // the expected count of 2 would not hold.
    TradeDayMgr::GetInstance()->Clear();
    ASSERT_TRUE(web_service().Script(kDayListKey, c.reply));
    if (!page) {
      page = Open();
      ASSERT_NE(nullptr, page);
    } else {
      // The page is reused after the first case, so the list is emptied and the tab moved off the
      // loading page; otherwise the checks below could pass on what the last case left.
      page->picker()->enabledDays.clear();
      page->tab()->SelectItem(picker::kContentPage);
      page->days().InitDatePicker(page->picker(), page->tab());
    }
    // Later cases add to the same counter, so the wait is for one answer more than now and not for
    // a fixed number.
    const int32_t answered = page->days().answers();
    ASSERT_TRUE(RunUntil([&] { return page->days().answers() > answered; })) << "no answer";
    if (c.announced_id_offset != 0) {
      data_web_signal::GetDayListRsp record;
      record.id = c.announced_id_offset > 0 ? page->days().day_list_id() + c.announced_id_offset : page->days().day_list_id();
      record.dateList = {20261216, 20261217};
      // Announced on the UI thread, the record is delivered before the call returns.
      ui_data::AnnounceWeb<ui_data::web_answers::DayList>(1, record);
    }
    EXPECT_EQ(c.filled, page->picker()->IsEnabled());
    EXPECT_EQ(c.filled ? 2u : 0u, page->picker()->enabledDays.size());
    // Holds for the filled case too: the arrival of days alone does not take the tab off the
    // loading page.
    EXPECT_EQ(picker::kLoadingPage, page->tab()->GetCurSel());
  }
}

TEST_F(PickerKitTest, ADayListEmittedOnTheLogicThreadReachesTheControlsOnTheUIThread) {
  // The page's own request fails, so the three days checked at the end can come only from the
  // record announced below.
  ASSERT_TRUE(web_service().Script(kDayListKey, Reply("{}", 500)));
  PickerTestPage* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return page->days().answers() == 1; }));
  data_web_signal::GetDayListRsp record;
  record.id = page->days().day_list_id();
  record.dateList = {20261215, 20261216, 20261217};
  // Written on the logic thread and read on the UI thread, hence atomic. The task uses it and the
  // record by reference, so the test waits for it to be set.
  std::atomic<bool> emitted{false};
  ASSERT_TRUE(async_task::AppLoops::logic_proxy()->PostTask(async_task::NewFunctionTask([&] {
    ui_data::AnnounceWeb<ui_data::web_answers::DayList>(1, record);
    emitted = true;
  })));
  ASSERT_TRUE(RunUntil([&] { return emitted && !page->announced_on.empty(); }));
  // The page notes the thread of each delivery; the record was announced on the logic thread but
  // must be handled on the UI thread.
  for (const std::thread::id& id : page->announced_on) EXPECT_EQ(ui_thread(), id);
  EXPECT_EQ(3u, page->picker()->enabledDays.size());
  EXPECT_TRUE(page->picker()->IsEnabled());
}

// The three-star page's days: the specified-size list is merged into the search-server days as
// every picker's list is, the picker lists the merged days, and the executive pages' stepping
// list stays as it was (replacing it left their day buttons on days they never had).
TEST_F(PickerKitTest, TheSpecifiedSizeListIsMergedAndLeavesTheSteppingListAlone) {
  TradeDayMgr* calendar = TradeDayMgr::GetInstance();
  // The two lists start with different days, so a merge into the wrong one, or a replacement in
  // place of a merge, shows in the comparisons below.
  calendar->m_dayList = {20260102};
  calendar->m_searchServerDays = {20250102, 20250103};
  // The days come out of order, 17, 15, 16, while the merged list is expected in ascending order.
  ASSERT_TRUE(web_service().Script(kDayListKey, Reply(stock_pick::DayListReply({20261217, 20261215, 20261216}))));
  // The controls are declared before the day list that uses them, so they are destroyed after it.
  // No page is opened here, which is why exactly one day request is expected.
  DuiLib::CDateTimeExUI picker;
  DuiLib::CTabLayoutUI tab;
  picker::PickerDays days(picker::kThreeStarRecord);
  days.InitDatePicker(&picker, &tab);
  EXPECT_FALSE(picker.IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return days.answers() == 1; })) << "no answer";
  ASSERT_EQ(1u, Requests(kDayListKey));
  EXPECT_NE(std::string::npos, web_service().RequestsFor(kDayListKey)[0].target.find("size=5"));
  // Rules out 50 as well as 500, both of which would pass the search for "size=5".
  EXPECT_EQ(std::string::npos, web_service().RequestsFor(kDayListKey)[0].target.find("size=50"));
  EXPECT_EQ((std::vector<int>{20260102}), calendar->m_dayList);
  const std::vector<int> merged = {20250102, 20250103, 20261215, 20261216, 20261217};
  EXPECT_EQ(merged, calendar->m_searchServerDays);
  EXPECT_EQ(merged, days.days());
  ASSERT_EQ(merged.size(), picker.enabledDays.size());
  EXPECT_EQ(20250102, picker.enabledDays[0].wYear * 10000 + picker.enabledDays[0].wMonth * 100 + picker.enabledDays[0].wDay);
  EXPECT_EQ("20261217", days.GetSelectDateString());
  EXPECT_TRUE(picker.IsEnabled());
  // The page's day buttons step over its own copy, clamped at both ends.
  EXPECT_EQ(20250103, days.StepDay(20261215, -1));
  // Steps go by position in the list and not by the calendar: the one above crosses from December
  // 2026 to January 2025, while these two have no neighbour to move to.
  EXPECT_EQ(20261217, days.StepDay(20261217, 1));
  EXPECT_EQ(20250102, days.StepDay(20250102, -1));
}

TEST_F(PickerKitTest, APickerTextWithoutThreePartsSendsNothing) {
  PickerTestPage* page = Open();
  ASSERT_NE(nullptr, page);
  // The page's first stock request must be in before counting starts, or it would be taken for one
  // caused by a case below.
  ASSERT_TRUE(RunUntil([&] { return page->picker()->IsEnabled() && Requests(kStocksKey) == 1; }));
  struct Case {
    const wchar_t* text;
    const char* day;  // the day sent; null: nothing sent
  } cases[] = {{L"2024-05", nullptr}, {L"20240506", nullptr}, {L"2024-05-06-1", nullptr}, {L"2024-05-06", "20240506"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text));
    const size_t before = Requests(kStocksKey);
    page->picker()->SetText(c.text);
    // Setting the text is followed by the notification the control sends for a chosen time; on it
    // the page reads the text and splits it at the hyphens.
    page->GetManager()->SendNotify(page->picker(), DuiLib::CDateTimeExUI::kSetTimeNotify, 0, 0, false);
    // True at once when no request is expected, so only the valid date waits for the server.
    ASSERT_TRUE(RunUntil([&] { return !c.day || Requests(kStocksKey) > before; }));
    ASSERT_EQ(before + (c.day ? 1 : 0), Requests(kStocksKey));
    if (c.day) {
      // The three parts are joined without hyphens: 2024-05-06 is sent as tradeDate=20240506.
      EXPECT_EQ(std::string("tradeDate=") + c.day, web_service().RequestsFor(kStocksKey).back().body);
    }
  }
}

TEST_F(PickerKitTest, GridNotificationsOpenViewsAndChangeTheWatchListOnce) {
  PickerTestPage* page = OpenWithRows();
  ASSERT_NE(nullptr, page);
  Record();
  struct Case {
    const wchar_t* notification;
    int row;
    // Two blanks before the flag mean an empty name: double click and Enter pass none, while the
    // function keys pass the row's name.
    std::vector<std::string> calls;
    size_t adds, deletes;  // requests at the web service
  } cases[] = {
      {L"notify_grid_db_click", 1, {"single 1:600519  -"}, 0, 0},
      {L"notify_grid_vk_return", 1, {"single 1:600519  -"}, 0, 0},
      {L"notify_grid_vk_f1", 1, {"f1 1:600519 贵州茅台 F1"}, 0, 0},
      {L"notify_grid_vk_f10", 1, {"f10 1:600519 贵州茅台 F10"}, 0, 0},
      {L"notify_grid_vk_f5", 1, {"single 1:600519 贵州茅台 F5"}, 0, 0},
      {L"notify_grid_vk_insert", 0, {}, 0, 0},  // watched already
      {L"notify_grid_vk_delete", 1, {}, 0, 0},  // watched nowhere
      {L"notify_grid_vk_insert", 1, {}, 1, 0},
      {L"notify_grid_vk_delete", 2, {}, 0, 1},
      {L"notify_grid_select", 1, {}, 0, 0},
  };
  // The cases share one page and one watch-list, so their order counts: row 1 is deleted while
  // still unwatched, and only then inserted.
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.notification) + " row " + std::to_string(c.row));
    recorder_.calls.clear();
    const size_t adds = Requests("IDR_URL_ADD_ZXG_TO_GROUP");
    const size_t deletes = Requests("IDR_URL_DELETE_ZXG");
    SendToGrid(page, c.notification, c.row);
    // Waits for at least the expected requests; the equalities below then catch one too many.
    ASSERT_TRUE(RunUntil([&] {
      return Requests("IDR_URL_ADD_ZXG_TO_GROUP") >= adds + c.adds && Requests("IDR_URL_DELETE_ZXG") >= deletes + c.deletes;
    }));
    EXPECT_EQ(c.calls, recorder_.calls);
    EXPECT_EQ(adds + c.adds, Requests("IDR_URL_ADD_ZXG_TO_GROUP"));
    EXPECT_EQ(deletes + c.deletes, Requests("IDR_URL_DELETE_ZXG"));
  }
}

TEST_F(PickerKitTest, ShownAgainTheGridTakesTheFocusAndTheChartFollowsItsCurrentRowAfterwards) {
  PickerTestPage* page = OpenWithRows();
  ASSERT_NE(nullptr, page);
  CGridCtrlUI* grid = page->grid().grid();
  page->charted.clear();
  // Selecting a row charts it within the call, so the list holds row 3 before the page is shown
  // again.
  grid->SelectRow(3);
  ASSERT_EQ(std::vector<int>{3}, page->charted);
  // The focus is taken away first, so the last check proves that showing the page gave it to the
  // grid.
  page->GetManager()->SetFocus(nullptr);
  page->GetManager()->SendNotify(page, DUI_MSGTYPE_VISIBLESETED, 1, 0, false);
  EXPECT_EQ(std::vector<int>{3}, page->charted) << "the focus step is posted";
  // The posted step charts the current row a second time although the selection did not change,
  // which gives 3 twice.
  ASSERT_TRUE(RunUntil([&] { return page->charted.size() == 2; }));
  EXPECT_EQ((std::vector<int>{3, 3}), page->charted);
  EXPECT_EQ(grid, page->GetManager()->GetFocus());
}

TEST_F(PickerKitTest, SeveralViewFlagsGiveOneFlagInTheOrderF1F10F5) {
  PickerTestPage* page = OpenWithRows();
  ASSERT_NE(nullptr, page);
  Record();
  struct Case {
    bool f1, f10, f5;
    const char* call;
  } cases[] = {
      {true, true, true, "f1 1:600519 n F1"},
      {false, true, true, "f10 1:600519 n F10"},
      {true, false, true, "f1 1:600519 n F1"},
      {false, false, true, "single 1:600519 n F5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    recorder_.calls.clear();
    // The last three arguments are F1, F10 and F5. With F1 and F5 both set, the third case, the
    // call goes the F1 way and the command carries F1 alone.
    page->grid().OpenStockDetail(1, "600519", "n", c.f1, c.f10, c.f5);
    EXPECT_EQ(std::vector<std::string>{c.call}, recorder_.calls);
  }
}

TEST_F(PickerKitTest, ASecurityNotAmongTheRowsOpensAndPageDownThenShowsTheFirstRow) {
  PickerTestPage* page = OpenWithRows();
  ASSERT_NE(nullptr, page);
  Record();
  // 600036 is not among the five rows, so the paging has no position to start from.
  page->grid().OpenStockDetail(1, "600036", "", false, false, false);
  ASSERT_EQ(std::vector<std::string>{"single 1:600036  -"}, recorder_.calls);
  ASSERT_EQ(1u, recorder_.commands.size());
  int16_t market = 1;
  std::wstring code = L"600036";
  data_center::structs::MarketCodeInfo info;
  // Step takes the market and code on show and overwrites them with the next ones; from an
  // unlisted security the next is row 0, 600000.
  ASSERT_TRUE(recorder_.commands[0]->Step(market, code, SingleDetailPanelEnterBase::kNext, info));
  EXPECT_EQ(1, market);
  EXPECT_EQ(L"600000", code);
}

TEST_F(PickerKitTest, ARightClickPassesTheSelectedRowsWithTheCurrentOneOnce) {
  PickerTestPage* page = OpenWithRows();
  ASSERT_NE(nullptr, page);
  std::vector<std::string> shown;
  page->grid().SetMenuShower([&](DuiLib::CControlUI* owner, int16_t market, const std::string& code, const std::string&,
                                 int, int, int, const std::vector<HQRowIndex>& selected) {
    // The menu belongs to the page and not to the grid, since the page is where its commands are
    // sent.
    EXPECT_EQ(page, owner);
    shown.push_back(std::to_string(market) + ":" + code);
    for (const HQRowIndex& row : selected) shown.push_back(std::to_string(row.market) + ":" + WideToUtf8(row.code) + " " + WideToUtf8(row.name));
  });
  GridCtrl* grid = page->grid().grid()->GetGrid();
  page->grid().grid()->SelectRow(1);
  // Row 1 is already current and is added to the selection as well; it must still appear once in
  // the rows passed.
  grid->AddToSelection(0);
  grid->AddToSelection(1);
  grid->AddToSelection(2);
  POINT at{40, 50};
  // The point is passed by address, which works because the notification is handled before the
  // call returns. The expected list begins with the clicked security, followed by the selection in
  // row order.
  page->GetManager()->SendNotify(page->grid().grid(), L"notify_grid_right_click", 1, reinterpret_cast<LPARAM>(&at), false);
  EXPECT_EQ((std::vector<std::string>{"1:600519", "1:600000 浦发银行", "1:600519 贵州茅台", "0:000001 平安银行"}), shown);
}

TEST_F(PickerKitTest, DeletingMoreThanFiftyThroughTheMenuPostsTheRefusalAndChangesNothing) {
  PickerTestPage* page = OpenWithRows();
  ASSERT_NE(nullptr, page);
  struct Case {
    size_t stocks;
    std::vector<WPARAM> refusals;
    size_t deletes;
  } cases[] = {{51, {7}, 0}, {1, {}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stocks);
    page->refusals.clear();
    std::vector<HQRowIndex> rows;
    // The first stock is 600000, which the watch-list holds, so the case with one stock has
    // something to delete. The others run from 601001 upwards.
    for (size_t i = 0; i < c.stocks; ++i) rows.push_back(HQRowIndex{1, i ? AnsiToWide(std::to_string(601000 + i)) : L"600000", L""});
    GridMenuCommand command;
    command.command = L"menu_delete";
    const size_t deletes = Requests("IDR_URL_DELETE_ZXG");
    // Rows and command are passed as pointers to locals, so the notification has to be
    // synchronous.
    page->GetManager()->SendNotify(page, L"gridlist_menu", reinterpret_cast<WPARAM>(&rows),
                                   reinterpret_cast<LPARAM>(&command), false);
    EXPECT_TRUE(page->refusals.empty()) << "the refusal is posted, not sent";
    // Waits for the posted refusal in the first case and for the delete request in the second; 51
    // stocks give one refusal with the value 7 and no request.
    ASSERT_TRUE(RunUntil([&] { return page->refusals.size() == c.refusals.size() && Requests("IDR_URL_DELETE_ZXG") >= deletes + c.deletes; }));
    EXPECT_EQ(c.refusals, page->refusals);
    EXPECT_EQ(deletes + c.deletes, Requests("IDR_URL_DELETE_ZXG"));
  }
}

TEST_F(PickerKitTest, TheImportHandsTheRowsOverInRowOrderAfterTheClickReturns) {
  PickerTestPage* page = OpenWithRows();
  ASSERT_NE(nullptr, page);
  Record();
  // Set after Record, which is what fills default_handler_. Without it the hand-over would end in
  // the recorder and the page would not switch.
  recorder_.next = default_handler_;
  const uint16_t before = CurrentPage();
  page->GetManager()->SendNotify(page->ControlOfRole("import"), DUI_MSGTYPE_CLICK, 0, 0, false);
  // The rows are handed over within the click itself; only the page switch comes later.
  ASSERT_EQ(1u, recorder_.handed.size());
  EXPECT_EQ(kRows, recorder_.handed[0]);
  EXPECT_EQ(std::vector<std::string>{""}, recorder_.texts);
  EXPECT_EQ(before, CurrentPage()) << "the switch is posted";
  EXPECT_TRUE(RunUntil([&] { return CurrentPage() == kVisualStockPickPage; })) << "no switch to the visual stock pick";
}

// A price as the grid shows it, from the store's last merge of the quote server's answers.
std::wstring StoredPrice(int16_t market, const std::string& code) {
  data_center::structs::HStockHq quote;
  const bool held = data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote);
  // A missing quote or a price of zero gives "?", so the caller does not search the grid for a
  // price of 0.00.
  return held && quote.dNowPrice > 0 ? FormatDecimal(2, quote.dNowPrice) : L"?";
}

TEST_F(PickerKitTest, TheGridShowsTheRowsNamesAndTheQuoteServersPrices) {
  PickerTestPage* page = OpenWithRows();
  ASSERT_NE(nullptr, page);
  const auto shows_all = [&] {
    // Texts and stored prices are read afresh on each pass, because a new quote may change both
    // while the test waits.
    const std::vector<std::wstring> texts = TextsOf("grid");
    const auto has = [&](const std::wstring& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    // A name and its price are looked for anywhere among the grid's texts, not in a particular
    // cell.
    for (size_t i = 0; i < kRows.size(); ++i) {
      if (!has(kRowNames[i]) || !has(StoredPrice(kRows[i].market, kRows[i].code))) return false;
    }
    return true;
  };
  ASSERT_TRUE(RunUntil(shows_all)) << "the grid lacks a name or a price";
  // With rows on the grid, the tab has left the loading page for the content page.
  EXPECT_EQ(picker::kContentPage, page->tab()->GetCurSel());
  SavePagePng("picker_kit_page");
}

}  // namespace
}  // namespace picker_test
