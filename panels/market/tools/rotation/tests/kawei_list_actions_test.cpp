// The sector-rotation page's stock list as its user works it: opening a row by mouse and keys,
// Insert and Delete against the watch-list, the quote menu's answers with the posted refusal,
// the import, the index labels and the grid's focus when the page shows. The page runs on the
// page fixture with today's file; the window's page handler and the watch-list record.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/rotation/kawei_page.h"
#include "shell/tests/null_page_tag_handler.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/rotation_files.h"
#include "platform/respack/string_bundle.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/tests/grid_fakes.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "win32/format.h"

namespace {

namespace web = qrvl_testing::web;
using KaWeiPage = MarketHuShenToolKaWeiPanel;

// Replaces the window's handler in these tests. Each override writes its arguments as one line in
// calls, so an expectation compares the whole sequence of openings, their order included.
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  // The three marks are packed as decimal digits: trade details in the hundreds, information in
  // the tens, the Enter mark in the ones. A command with only trade details set reads 100. A
  // command that is no list enter is recorded as -1/-1 instead of failing.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    auto* list = dynamic_cast<SingleDetailPanelListEnter*>(command.get());
    const int marks = command->openTradeDetails * 100 + command->openInformation * 10 + command->openedWithEnter;
    calls.push_back(platform::FormatW(L"list %d/%d marks %03d", list ? list->Index() : -1,
                                      list ? static_cast<int>(list->List().size()) : -1, marks));
    // The first id handed out is 1. The page has to pass this id on to the opening that follows,
    // where it is recorded after the #.
    return ++ids;
  }
  // The unnamed int and ZBConfigs are not recorded, so expectations cover market, code, name, id
  // and source only.
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t id, int, uint16_t source,
                       global::ZBConfigs) override {
    calls.push_back(platform::FormatW(L"single %d:%s %s #%d %d", market, code.c_str(), name.c_str(), id, source));
  }
  void ShowIndexStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t id, int, int source,
                      global::ZBConfigs) override {
    calls.push_back(platform::FormatW(L"index %d:%s %s #%d %d", market, code.c_str(), name.c_str(), id, source));
  }
  // The prefix says which key is expected to lead here. This call carries no source, so its line
  // ends with the id.
  void OpenStockIfSingle(int32_t market, const std::wstring& code, const std::wstring& name, int32_t id) override {
    calls.push_back(platform::FormatW(L"f1 %d:%s %s #%d", market, code.c_str(), name.c_str(), id));
  }
  void OpenStockByCategory(int32_t market, const std::wstring& code, const std::wstring& name, int32_t id) override {
    calls.push_back(platform::FormatW(L"f10 %d:%s %s #%d", market, code.c_str(), name.c_str(), id));
  }
  // The text is quoted so that an empty one still shows, as ''. The stocks are copied because the
  // reference need not outlive the call.
  void ShowOptionalStockPanel(const std::vector<data_center::structs::StkInfo>& stocks, const std::string& text) override {
    calls.push_back(platform::FormatW(L"import %d '%s'", static_cast<int>(stocks.size()), AnsiToWide(text).c_str()));
    imported = stocks;
  }
  std::vector<std::wstring> calls;
  std::vector<data_center::structs::StkInfo> imported;
  // Clearing calls does not reset this, so ids run on through a whole test and expected lines
  // depend on how many openings came before.
  int32_t ids = 0;
};

class KaWeiListActionsTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  // The grid code gets a plain pointer to a member of this fixture, so TearDown has to take it
  // back before the fixture object goes.
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    SetGridWatchList(&watch_list_);
  }
  // Undoes the set-up in reverse, while the base fixture still has its window. The handler is put
  // back only if OpenWithRows got as far as replacing it; otherwise the null window_handler_ would
  // be registered over the window's own.
  void TearDown() override {
    if (handler_taken_) RegisterPageTagHandler(window(), window_handler_);
    SetGridWatchList(nullptr);
    SeededMarketPageFixture::TearDown();
  }
  // The page with today's file drawn and stock rows in its grid, its boxes, menus and
  // openings recorded.
  KaWeiPage* OpenWithRows() {
    // Published before the page opens, so that the page's first request finds the file.
    web_service().files().Publish(web::kTodayRatioPath, web::RatioFileBytes(web::TodayRatioRecords(*Model())));
    // EXPECT and a null return are used here because gtest's ASSERT macros need a void function;
    // callers assert on the returned pointer.
    EXPECT_TRUE(WaitForLinkUp());
    if (!OpenPage(KaWeiPage::kType)) return nullptr;
    auto* page = dynamic_cast<KaWeiPage*>(qrvl_testing::PageFixture::Page());
    if (!page) return nullptr;
    EXPECT_TRUE(TickUntil([&] { return Rows() >= 3; }, 30)) << "no stock rows";
    // A box is recorded as its icon number, a space and its body, which is why expected boxes
    // begin with "3 " or "4 ".
    page->list_actions().SetBoxShower([this](HWND, const std::wstring& body, int icon) {
      boxes_.push_back(platform::FormatW(L"%d ", icon) + body);
    });
    // Only the number of selected rows is kept, not the rows themselves.
    page->list_actions().SetMenuShower([this](DuiLib::CControlUI*, int16_t market, const std::string& code,
                                              const std::string&, int, int, int, const std::vector<HQRowIndex>& rows) {
      menus_.push_back(platform::FormatW(L"menu %d:%s over %d", market, AnsiToWide(code).c_str(),
                                         static_cast<int>(rows.size())));
    });
    // The window's handler has to be read before the recorder is registered, or TearDown would put
    // the recorder back. Swapping this late also keeps whatever the page reports while opening out
    // of calls.
    window_handler_ = FindPageTagHandler(window());
    handler_taken_ = true;
    RegisterPageTagHandler(window(), &handler_);
    return page;
  }
  CGridCtrlUI* Grid() { return Role<CGridCtrlUI>("grid"); }
  // Gives 0 while the grid or its model is missing, so it can be polled while the page is still
  // building.
  int Rows() {
    CGridCtrlUI* grid = Grid();
    return grid && grid->GetDataModel() ? grid->GetDataModel()->GetRowCount() : 0;
  }
  // The cast is unchecked, so the grid's row data must be an HQRowIndex. A row without data gives
  // an empty one, which the first test catches by its empty name.
  HQRowIndex RowAt(int row) {
    const auto index = std::static_pointer_cast<HQRowIndex>(Grid()->GetRowUserData(row));
    return index ? *index : HQRowIndex{};
  }
  // The row travels in wParam. The last argument, false, makes DuiLib deliver the notification at
  // once; the pump then runs whatever the page posted in answer.
  void GridEvent(const wchar_t* type, int row) {
    Grid()->GetManager()->SendNotify(Grid(), type, static_cast<WPARAM>(row), 0, false);
    PumpUntilIdle();
  }
  // Plays the menu's part: builds the command for the clicked row and sends it to the page as if
  // the user had picked the item. The rows are the selection the command applies to, which may
  // differ from that row.
  void MenuAnswer(KaWeiPage* page, const wchar_t* item, const HQRowIndex& row, int plate, const std::vector<HQRowIndex>& rows) {
    GridMenuCommand command;
    command.market = row.market;
    command.code = WideToAnsi(row.code);
    command.name = WideToAnsi(row.name);
    command.command = item;
    command.plate_id = plate;
    // Both parameters are addresses of objects that live only for this call, so the notification
    // must be delivered synchronously; a queued one would read them after they are gone.
    page->GetManager()->SendNotify(page, L"gridlist_menu", reinterpret_cast<WPARAM>(&rows),
                                   reinterpret_cast<LPARAM>(&command), false);
    PumpUntilIdle();
  }

  grid_ui_test::FakeWatchList watch_list_;
  RecordingHandler handler_;
  global::IPageTagHandler* window_handler_ = nullptr;
  bool handler_taken_ = false;
  std::vector<std::wstring> boxes_, menus_;
  // Built with the fixture object, so the page type is known before SetUp runs and OpenPage can
  // create it.
  page_kit::ScopedPageRegistration registration_{KaWeiPage::kType, page_kit::KitPageCreator<KaWeiPage>()};
};

// Each opening is two calls in a fixed order: the list command, which yields an id, then the stock
// or index opening that uses it. Eight openings succeed in this test, numbered 1 to 8.
TEST_F(KaWeiListActionsTest, RowsOpenByMouseAndKeysWithTheListAsPagingList) {
  KaWeiPage* page = OpenWithRows();
  ASSERT_NE(nullptr, page);
  const int rows = Rows();
  const HQRowIndex second = RowAt(1);
  // A row without a name would open nothing, so the cases below need one.
  ASSERT_FALSE(second.name.empty());
  // Stops after the # so that each case can add its id and, where the call has one, its source: "1
  // 18" is id 1, source 18.
  const std::wstring stock = platform::FormatW(L"%d:%s %s #", second.market, second.code.c_str(), second.name.c_str());
  // The 1 is the zero-based row that the events below name, and the list must hold every row of
  // the grid.
  auto list = [&](const wchar_t* marks) { return platform::FormatW(L"list 1/%d marks %s", rows, marks); };
  // The marks tell the keys apart: F1 gives 100, F10 010 and F5 001, while Return gives 000 just
  // as a double click does.
  const struct {
    const wchar_t* event;
    std::vector<std::wstring> calls;  // the id counts on from 1
  } cases[] = {
      {L"notify_grid_db_click", {list(L"000"), L"single " + stock + L"1 18"}},
      {L"notify_grid_vk_return", {list(L"000"), L"single " + stock + L"2 18"}},
      {L"notify_grid_vk_f1", {list(L"100"), L"f1 " + stock + L"3"}},
      {L"notify_grid_vk_f10", {list(L"010"), L"f10 " + stock + L"4"}},
      {L"notify_grid_vk_f5", {list(L"001"), L"single " + stock + L"5 18"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToAnsi(c.event));
    handler_.calls.clear();
    GridEvent(c.event, 1);
    EXPECT_EQ(c.calls, handler_.calls);
  }
  // F1 and F10 together: F1 wins; an index with F10 opens the index page.
  handler_.calls.clear();
  // Marks of 100 rather than 110 show that the second flag is dropped, not merely outranked. The
  // paging list has one stock, hence "0/1".
  EXPECT_TRUE(page->list_actions().OpenStockFromList(second.market, WideToAnsi(second.code), WideToAnsi(second.name),
                                                     {StockCodeItem{static_cast<uint16_t>(second.market), second.code}},
                                                     true, true, false));
  data_center::structs::MarketCodeInfo composite;
  // The name is read from the store, so the expected line follows the seeded data instead of a
  // fixed text.
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(1, "000001", composite));
  // The flags are the same as for F10 on a stock, and the marks stay 010, but the call is the
  // index opening with source 18 and not "f10".
  EXPECT_TRUE(page->list_actions().OpenStockFromList(1, "000001", composite.sName, {StockCodeItem{1, L"000001"}},
                                                     false, true, false));
  const std::wstring composite_name = AnsiToWide(composite.sName);
  EXPECT_EQ((std::vector<std::wstring>{L"list 0/1 marks 100", L"f1 " + stock + L"6", L"list 0/1 marks 010",
                                       L"index 1:000001 " + composite_name + L" #7 18"}),
            handler_.calls);
  // Nothing opens without a name, for a security the store lacks or with an empty list.
  handler_.calls.clear();
  // Each of these three calls breaks one condition and meets the others, so each refusal has a
  // single cause. Empty calls afterwards show that not even the list command was sent, so no id
  // was used up.
  EXPECT_FALSE(page->list_actions().OpenStockFromList(1, "000001", "", {StockCodeItem{1, L"000001"}}, false, false, false));
  EXPECT_FALSE(page->list_actions().OpenStockFromList(1, "999998", "x", {StockCodeItem{1, L"999998"}}, false, false, false));
  EXPECT_FALSE(page->list_actions().OpenStockFromList(1, "000001", "x", {}, false, false, false));
  EXPECT_TRUE(handler_.calls.empty());

  // An index label opens its index with the five tile indexes as the paging list.
  data_center::structs::MarketCodeInfo cyb;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(0, "399006", cyb));
  // Sent with the label as sender, as a real click would be.
  page->GetManager()->SendNotify(page->GetManager()->FindSubControlByName(page, L"cyb_label"), DUI_MSGTYPE_CLICK, 0, 0,
                                 false);
  PumpUntilIdle();
  // Position 0 of 5 makes this index the first of the paging list. Its id is 8 because the three
  // refused openings took none.
  EXPECT_EQ((std::vector<std::wstring>{L"list 0/5 marks 000", L"index 0:399006 " + AnsiToWide(cyb.sName) + L" #8 18"}),
            handler_.calls);
}

// The keys change one stock through AddToZxg and DelFromZxg, the menu through the batch calls. The
// fake's result codes decide what the user sees.
TEST_F(KaWeiListActionsTest, InsertDeleteAndTheMenuChangeTheWatchList) {
  KaWeiPage* page = OpenWithRows();
  ASSERT_NE(nullptr, page);
  const HQRowIndex row = RowAt(0);
  // The form in which the fake writes a stock in its single calls, market, comma, code; its batch
  // calls use a colon instead.
  const std::string key = std::to_string(row.market) + "," + WideToAnsi(row.code);
  const std::wstring full = L"3 " + StringBundle::GetText(L"IDR_TIP_ZXG_NUM_MAX");
  // A stock already in the wanted state causes no call at all. After a call, 0 is silent, 2 is
  // only logged and 5 shows the box for a full plate.
  const struct {
    const char* what;
    const wchar_t* event;
    bool held;
    int result;
    std::vector<std::string> changes;
    std::vector<std::wstring> boxes;
    const char* logged;
  } cases[] = {
      {"insert, held already", L"notify_grid_vk_insert", true, 0, {}, {}, nullptr},
      {"insert", L"notify_grid_vk_insert", false, 0, {"AddToZxg(" + key + ",0)"}, {}, nullptr},
      {"insert, refused", L"notify_grid_vk_insert", false, 2, {"AddToZxg(" + key + ",0)"}, {},
       "AddStockByInsertKey添加自选失败"},
      {"insert, plate full", L"notify_grid_vk_insert", false, 5, {"AddToZxg(" + key + ",0)"}, {full}, nullptr},
      {"delete, held nowhere", L"notify_grid_vk_delete", false, 0, {}, {}, nullptr},
      {"delete", L"notify_grid_vk_delete", true, 0, {"DelFromZxg(" + key + ",0)"}, {}, nullptr},
      {"delete, refused", L"notify_grid_vk_delete", true, 2, {"DelFromZxg(" + key + ",0)"}, {},
       "DeleteStockByDeleteKey删除自选失败"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so a line logged by an earlier refusal cannot satisfy a later
    // one.
    ui_controls_test::ClientLogCapture log;
    watch_list_.calls.clear();
    watch_list_.held.clear();
    if (c.held) watch_list_.held.insert({row.market, row.code});
    // One value serves both directions, since each case sends only one kind of key.
    watch_list_.add_result = watch_list_.delete_result = c.result;
    boxes_.clear();
    GridEvent(c.event, 0);
    EXPECT_EQ(c.changes, watch_list_.Changes());
    EXPECT_EQ(c.boxes, boxes_);
    // A null text leaves the log unchecked.
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << log.Joined();
    }
  }

  // The right click shows the quote menu over the selection.
  GridEvent(L"notify_grid_right_click", 0);
  ASSERT_EQ(1u, menus_.size());
  // A match at position 0 means "starts with"; the number of selected rows is left open.
  EXPECT_EQ(0u, menus_[0].find(platform::FormatW(L"menu %d:%s over ", row.market, row.code.c_str()))) << WideToAnsi(menus_[0]);

  // The menu's answers: view opens the stock, add goes to the item's plate, a delete of 51
  // stocks is refused with code 7, posted to the page, which shows its box.
  std::vector<HQRowIndex> many;
  // Codes 600000 to 600050 on market 1, without names.
  for (int i = 0; i < 51; ++i) many.push_back(HQRowIndex{1, platform::FormatW(L"%06d", 600000 + i), L""});
  handler_.calls.clear();
  MenuAnswer(page, L"menu_check", row, 0, {row});
  // The list command comes first, so the opening itself is the second entry.
  ASSERT_EQ(2u, handler_.calls.size());
  EXPECT_EQ(0u, handler_.calls[1].find(L"single ")) << WideToAnsi(handler_.calls[1]);
  watch_list_.calls.clear();
  boxes_.clear();
  MenuAnswer(page, L"menu_add", row, 4, {row});
  // Even a single stock goes through the batch call when it comes from the menu, and the trailing
  // 4 is the command's plate.
  EXPECT_EQ((std::vector<std::string>{"AddToZxgBatchEx([" + std::to_string(row.market) + ":" + WideToAnsi(row.code) + "],4)"}),
            watch_list_.Changes());
  watch_list_.calls.clear();
  // The refusal is the fake's prepared answer, so the call still reaches it and is recorded with
  // its list.
  watch_list_.batch_delete_result = 7;
  // Has to exist before the command is sent, or it would miss the posted refusal.
  platform::testing::NotifySpy spy(page->GetManager());
  MenuAnswer(page, L"menu_delete", row, 0, many);
  ASSERT_EQ(1u, watch_list_.Changes().size());
  // The start is enough to show that the selection was passed in its order, not just the clicked
  // row.
  EXPECT_EQ(0u, watch_list_.Changes()[0].find("DelFromZxgBatchEx([1:600000 1:600001"));
  // The box is shown by the handler of a posted message, so it need not be there when MenuAnswer
  // returns.
  ASSERT_TRUE(RunUntil([&] { return !boxes_.empty(); })) << "no refusal box";
  EXPECT_EQ(1u, spy.Count(L"errorforioptionzxgbaojia"));
  EXPECT_EQ((std::vector<std::wstring>{L"3 " + ZxgRefusalText(7)}), boxes_);
}

TEST_F(KaWeiListActionsTest, ImportHandsOverTheListedStocksAndTheShownPageFocusesTheGrid) {
  KaWeiPage* page = OpenWithRows();
  ASSERT_NE(nullptr, page);
  auto* import = page->GetManager()->FindSubControlByName(page, L"import_pick_visual_btn");
  ASSERT_NE(nullptr, import);
  handler_.calls.clear();
  page->GetManager()->SendNotify(import, DUI_MSGTYPE_CLICK, 0, 0, false);
  PumpUntilIdle();
  // The expected count is taken from the page's own list, because the seeded data decides how many
  // stocks rotate.
  const std::vector<std::wstring> imported = {
      platform::FormatW(L"import %d ''", static_cast<int>(page->stock_list().shown().size()))};
  ASSERT_EQ(imported, handler_.calls);
  // Stops on a size mismatch before front() is read from both vectors.
  ASSERT_EQ(page->stock_list().shown().size(), handler_.imported.size());
  EXPECT_EQ(page->stock_list().shown().front().code, handler_.imported.front().code);
  EXPECT_TRUE(boxes_.empty());

  // Nothing listed: the box says so and nothing is handed over.
  handler_.calls.clear();
  // Called directly, because a click would pass the page's filled list.
  page->list_actions().OnImportClick({});
  EXPECT_EQ((std::vector<std::wstring>{L"4 没有符合条件的股票可以导入到可视化选股"}), boxes_);
  EXPECT_TRUE(handler_.calls.empty());

  // The page shown again asks, posted, for the grid's focus on its current row.
  page->GetManager()->SetFocus(nullptr);
  platform::testing::NotifySpy spy(page->GetManager());
  // The wParam of 1 reports the page as shown.
  page->GetManager()->SendNotify(page, DUI_MSGTYPE_VISIBLESETED, 1, 0, false);
  ASSERT_TRUE(RunUntil([&] { return spy.Count(L"sethqbjgridfocus") > 0; }));
  PumpUntilIdle();
  // The focus was cleared beforehand, so the grid can hold it only through the posted request.
  EXPECT_EQ(Grid(), page->GetManager()->GetFocus());
}

}  // namespace
