// The keyboard-search window over the process-wide store and search manager, with a recording
// page-tag handler registered for its owner window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "shell/keyboard_search/search_record_db.h"
#include "ui/search_windows/keybord_edit_ui.h"
#include "ui/search_windows/keyboard_search_frame.h"
#include "ui/search_windows/keyboard_search_paging.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/tests/test_frame.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/tests/log_lines.h"
#include "ui/search_windows/tests/search_windows_fixture.h"
#include "ui/grid/controls/grid_services.h"
#include "testing/market/market_model.h"
#include "testing/web_server/market_files.h"

namespace {

using search_windows_testing::Code;

// What the window asked of its owner's page-tag handler, one line per call.
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  // Lines stand in call order, and the tests compare the whole vector, so a repeated or unexpected
  // call fails them as well as a missing one.
  std::vector<std::wstring> calls;
  // The line holds market, code, name, paging id and option, as in "single 1 600004 白云机场 41 18".
  // The unnamed argument and the configs are left out.
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t id, int,
                       uint16_t option, global::ZBConfigs) override {
    calls.push_back(L"single " + std::to_wstring(market) + L" " + code + L" " + name + L" " + std::to_wstring(id) +
                    L" " + std::to_wstring(option));
  }
  void ShowIndexStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t id, int,
                      int option, global::ZBConfigs) override {
    calls.push_back(L"index " + std::to_wstring(market) + L" " + code + L" " + name + L" " + std::to_wstring(id) +
                    L" " + std::to_wstring(option));
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring&, int32_t, int, int, global::ZBConfigs) override {
    calls.push_back(L"block " + code);
  }
  void ShowZixuanPanel() override { calls.push_back(L"zixuan"); }
  void ShowAgrdPanel(const global::HushenHangqingBaojiaType& category) override {
    calls.push_back(L"agrd " + std::to_wstring(category));
  }
  void ShowAgrdPanel(const global::GlobalJijinType& category) override {
    calls.push_back(L"fund " + std::to_wstring(static_cast<int>(category)));
  }
};

// Hands out paging ids 41, 42, ... and remembers the third flag of each.
class CountingPaging : public IKeyboardSearchPaging {
 public:
  std::vector<bool> third_flags;
  // The id is taken from the count after the push, so the first call gives 40 + 1 = 41. Clearing
  // third_flags restarts the numbering, which is why the expected lines can name 41 in every case.
  int32_t CreateSingleDetailJPJLEnterCommand(bool third_flag, global::IPageTagHandler&) override {
    third_flags.push_back(third_flag);
    return 40 + static_cast<int32_t>(third_flags.size());
  }
};

// A watch-list with hand-set answers: held decides IsInZxg by the code alone, while adding and
// deleting are only logged and leave held as it was. A button that changes after a click has
// therefore changed without asking the list again.
class WatchList : public IGridWatchList {
 public:
  std::vector<std::wstring> held;
  std::vector<std::wstring> calls;
  bool IsInZxg(short, const std::wstring& code, int) override {
    return std::find(held.begin(), held.end(), code) != held.end();
  }
  int AddToZxg(short market, const std::wstring& code, int plate) override {
    calls.push_back(L"add " + std::to_wstring(market) + L" " + code + L" " + std::to_wstring(plate));
    return 0;
  }
  int DelFromZxg(short market, const std::wstring& code, int plate) override {
    calls.push_back(L"del " + std::to_wstring(market) + L" " + code + L" " + std::to_wstring(plate));
    return 0;
  }
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>&, int) override { return 0; }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>&) override { return 0; }
  std::vector<ZxgPlateInfo> GetPlateList() override { return {}; }
};

// Runs the frame as a popup over a plain owner window. The owner is the key under which handler_
// is registered, so what the frame opens for that window ends up in handler_.calls, where the
// tests read it.
class KeyboardSearchWindowTest : public search_windows_testing::SearchWindowsFixture {
 protected:
  void SetUp() override {
    SearchWindowsFixture::SetUp();
    owner_ = shell_test::MakePlainWindow(L"owner");
    // The handler and the paging are installed before the frame is made, so nothing the frame does
    // while it is created or shown can miss them.
    RegisterPageTagHandler(owner_, &handler_);
    SetKeyboardSearchPaging(&paging_);
    frame_ = std::make_unique<KeyboardSearchFrame>();
    frame_->SetOwnerWnd(owner_);
    hwnd_ = frame_->Create(owner_, L"keyboard_search", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 300, 420);
    ASSERT_NE(nullptr, hwnd_);
    ::ShowWindow(hwnd_, SW_SHOW);
    // Lets the messages caused by showing the window run out. The history test reads the first
    // page without typing anything and needs it settled.
    PumpUntilIdle();
  }
  void TearDown() override {
    // A watch-list installed by a test is a local of the test body and is already gone here, so
    // the global pointer is dropped before the frame is torn down.
    SetGridWatchList(nullptr);
    SetKeyboardSearchPaging(nullptr);
    // Destroying an owner window also destroys the windows it owns, so the frame is released
    // first, while its own window still exists.
    frame_.reset();
    UnRegisterPageTagHandler(owner_);
    ::DestroyWindow(owner_);
    AppFixture::TearDown();
  }

  // Types |text| into the focused edit, as keys.
  void TypeInEdit(const std::wstring& text) {
    ::SetFocus(hwnd_);
    // Windows gives the focus to a window, DuiLib to a control inside it. Typed keys reach the
    // edit only when both are set.
    frame_->GetPaintManager().SetFocus(frame_->edit());
    Type(text);
  }
  // Reads the labels of the built rows and not the search result, so the tests compare what is
  // displayed, in display order. A null list, as on the message pages, gives an empty vector.
  std::vector<std::wstring> ListCodes(DuiLib::CListUI* list) {
    std::vector<std::wstring> codes;
    for (int i = 0; list && i < list->GetCount(); ++i)
      codes.push_back(ResultPm().FindSubControlByName(list->GetItemAt(i), L"code")->GetText().GetData());
    return codes;
  }
  DuiLib::CPaintManagerUI& ResultPm() { return frame_->result_frame()->GetPaintManager(); }
  bool Visible() const { return ::IsWindowVisible(hwnd_) != FALSE; }
  // Hiding clears the edit, and the next showing starts from an empty text, so each round begins
  // without the text and page of the one before.
  void Reopen() {
    ::ShowWindow(hwnd_, SW_HIDE);
    ::ShowWindow(hwnd_, SW_SHOW);
    PumpUntilIdle();
  }
  // Forgets what was opened, reopens the window and types |typed|; true when the list shows
  // matches.
  bool TypedAfresh(const std::wstring& typed) {
    // Both records are cleared before the window is reopened, so they hold just what this round
    // brings, and the paging ids start at 41 again.
    handler_.calls.clear();
    paging_.third_flags.clear();
    Reopen();
    TypeInEdit(typed);
    return frame_->result_frame()->page() == SearchResultFrame::kMatches;
  }

  HWND owner_ = nullptr;
  HWND hwnd_ = nullptr;
  RecordingHandler handler_;
  CountingPaging paging_;
  std::unique_ptr<KeyboardSearchFrame> frame_;
};

// Enter is pressed without an arrow key, because the first row is selected as soon as the list is
// filled. The two-digit texts are commands that open an index or a panel, the six-digit ones
// securities: 03 opens 000001 in market 1, 04 opens 399001 in market 0.
TEST_F(KeyboardSearchWindowTest, EnterOpensCommandCodesAndSecurities) {
  struct Case {
    const wchar_t* typed;
    std::vector<std::wstring> calls;
  };
  const Case cases[] = {
      {L"03", {L"index 1 000001 上证指数 41 18"}},
      {L"04", {L"index 0 399001 深证成指 41 18"}},
      {L"60", {L"agrd 0"}},
      {L"06", {L"zixuan"}},
      {L"600004", {L"single 1 600004 白云机场 41 18"}},
      {L"399001", {L"index 0 399001 深证成指 41 18"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.typed));
    // Without a match there would be no row for Enter to pick, and the comparison below would say
    // nothing about opening.
    ASSERT_TRUE(TypedAfresh(c.typed));
    Key(VK_RETURN);
    EXPECT_EQ(c.calls, handler_.calls);
    EXPECT_FALSE(Visible()) << "every pick hides the window";
    EXPECT_TRUE(frame_->edit()->GetText().IsEmpty()) << "hiding clears the edit";
  }
  // A picked row of the code "0" (the hot-spot command, which the search does not list) opens
  // nothing and hides.
  handler_.calls.clear();
  Reopen();
  frame_->OnItemSelected(0, L"0", L"A股热点");
  EXPECT_TRUE(handler_.calls.empty());
  EXPECT_FALSE(Visible());
  // The chart commands ask for their paging command with the third flag; securities without.
  handler_.calls.clear();
  paging_.third_flags.clear();
  Reopen();
  TypeInEdit(L"03");
  Key(VK_RETURN);
  // Comparing the whole vector also shows that the command was requested once and not twice.
  EXPECT_EQ(std::vector<bool>{true}, paging_.third_flags);
}

TEST_F(KeyboardSearchWindowTest, TheIndexesOfTheSimulatorsSecurityFileAreFound) {
  ImportMarketDataFiles();
  const struct {
    const wchar_t* typed;
    const wchar_t* picked;  // what Enter opens
  } cases[] = {
      {L"399001", L"index 0 399001 深证成指 41 18"},
      {L"399006", L"index 0 399006 创业板指 41 18"},
      {L"000300", L"index 1 000300 沪深300 41 18"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.typed));
    ASSERT_TRUE(TypedAfresh(c.typed));
    // The list is compared as a whole: the full code of an index must give exactly one row, not
    // merely put the index on top.
    EXPECT_EQ(std::vector<std::wstring>{c.typed}, ListCodes(frame_->result_frame()->CurrentList()));
    Key(VK_RETURN);
    EXPECT_EQ(std::vector<std::wstring>{c.picked}, handler_.calls);
  }
}

// The initials must lead to the same stock as its code: ARRJ stands for the four syllables of 艾融软件
// and gives 830799, NSLD for those of 诺思兰德 and gives 430047.
TEST_F(KeyboardSearchWindowTest, BeijingStocksOfTheWholeMarketAreFoundByCodeAndInitials) {
  ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(
      *qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{1, 20261217})));
  const struct {
    const wchar_t* typed;
    const wchar_t* first;   // the top row's code
    const wchar_t* picked;  // what Enter opens
  } cases[] = {
      {L"830799", L"830799", L"single 0 830799 艾融软件 41 18"},
      {L"ARRJ", L"830799", L"single 0 830799 艾融软件 41 18"},
      {L"430047", L"430047", L"single 0 430047 诺思兰德 41 18"},
      {L"NSLD", L"430047", L"single 0 430047 诺思兰德 41 18"},
      // Beside them the other markets stay found.
      {L"600000", L"600000", L"single 1 600000 浦发银行 41 18"},
      {L"399001", L"399001", L"index 0 399001 深证成指 41 18"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.typed));
    ASSERT_TRUE(TypedAfresh(c.typed));
    const std::vector<std::wstring> codes = ListCodes(frame_->result_frame()->CurrentList());
    // Stops the test before codes[0] is read from an empty vector. Only the top row is checked
    // after this, since a text may match further securities of the whole market.
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(c.first, codes[0]);
    Key(VK_RETURN);
    EXPECT_EQ(std::vector<std::wstring>{c.picked}, handler_.calls);
  }
}

TEST_F(KeyboardSearchWindowTest, ArrowsStopAtBothEndsAndTheEmptyEditShowsHistory) {
  // Nothing has been typed or picked so far, so the empty edit has no records to list.
  EXPECT_EQ(SearchResultFrame::kNoHistory, frame_->result_frame()->page());
  TypeInEdit(L"6000");
  DuiLib::CListUI* list = frame_->result_frame()->CurrentList();
  ASSERT_NE(nullptr, list);
  // Three rows set the bounds for the arrow keys, indexes 0 to 2. The rows are not in numeric
  // order, 600004 stands before 600001, so the last row is 600001.
  ASSERT_EQ((std::vector<std::wstring>{L"600000", L"600004", L"600001"}), ListCodes(list));
  EXPECT_EQ(0, list->GetCurSel());
  Key(VK_UP);
  EXPECT_EQ(0, list->GetCurSel());
  // Three steps down from row 0 lead to 1, then 2, then 2 again, as SelectNext does not go past
  // the last index.
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(2, list->GetCurSel());
  SavePng(hwnd_, "keyboard_search_matches");
  Key(VK_RETURN);
  EXPECT_EQ(std::vector<std::wstring>{L"single 1 600001 PA科技 41 18"}, handler_.calls);

  // The wheel over the edit scrolls the list below it.
  frame_->Search(L"0");
  // Fetched again after the search, since the current list depends on the page that the search has
  // chosen.
  list = frame_->result_frame()->CurrentList();
  ASSERT_NE(nullptr, list);
  // DuiLib lays out its controls while painting, so the messages are drained and an update is
  // forced before the scroll position is read. Otherwise the starting value could belong to a list
  // not yet laid out.
  PumpUntilIdle();
  ::UpdateWindow(frame_->result_frame()->GetHWND());
  const int before = list->GetList()->GetScrollPos().cy;
  ::SetFocus(hwnd_);  // the wheel goes to the focused window
  // A delta of -120 is one wheel notch towards the user, which moves the list down, so cy has to
  // grow.
  ASSERT_TRUE(Wheel(hwnd_, L"jpjl_search", -120));
  EXPECT_GT(list->GetList()->GetScrollPos().cy, before);

  // The Enter above recorded 600001, so the cleared edit now shows the history page with that
  // single row.
  Reopen();
  EXPECT_EQ(SearchResultFrame::kHistory, frame_->result_frame()->page());
  EXPECT_EQ(std::vector<std::wstring>{L"600001"}, ListCodes(frame_->result_frame()->CurrentList()));
  TypeInEdit(L"QQQ");
  EXPECT_EQ(SearchResultFrame::kNoMatch, frame_->result_frame()->page());
}

TEST_F(KeyboardSearchWindowTest, RowButtonsFollowTheWatchListAndFundRowsHaveNone) {
  frame_->Search(L"06");  // the command "06" first: commands carry the fund label
  DuiLib::CListUI* list = frame_->result_frame()->CurrentList();
  ASSERT_NE(nullptr, list);
  // The list is captured by reference, so after each later search the helper looks into the newly
  // assigned one.
  auto sub = [&](int row, const wchar_t* name) { return ResultPm().FindSubControlByName(list->GetItemAt(row), name); };
  ASSERT_EQ(L"06", ListCodes(list)[0]);
  EXPECT_FALSE(sub(0, L"add_container")->IsVisible()) << "a fund-labelled row has no buttons";

  // No watch-list installed: neither button.
  frame_->Search(L"0");
  list = frame_->result_frame()->CurrentList();
  ASSERT_NE(nullptr, list);
  // The place of 600000 among the hits for such a short text is not assumed. If the code is
  // missing, row stays -1 and the assertion after the loop fails.
  int row = -1;
  for (int i = 0; i < list->GetCount(); ++i)
    if (ListCodes(list)[i] == L"600000") row = i;
  ASSERT_GE(row, 0);
  EXPECT_FALSE(sub(row, L"add_btn")->IsVisible());
  EXPECT_FALSE(sub(row, L"added_prompt")->IsVisible());

  WatchList watch;
  // Filled before the search, because MakeRow asks the watch-list while it builds a row; rows
  // already shown would not follow a later change.
  watch.held = {L"600000"};
  SetGridWatchList(&watch);
  frame_->Search(L"6000");
  list = frame_->result_frame()->CurrentList();
  ASSERT_NE(nullptr, list);
  EXPECT_TRUE(sub(0, L"added_prompt")->IsVisible());
  EXPECT_FALSE(sub(0, L"add_btn")->IsVisible());
  EXPECT_TRUE(sub(1, L"add_btn")->IsVisible());
  EXPECT_EQ(L"600004", ListCodes(list)[1]);
  SavePng(frame_->result_frame()->GetHWND(), "keyboard_search_watch_buttons");
  // A mouse click needs a point, so the middle of the button's rectangle is used. Row 1 is 600004,
  // the one not held, and so the one whose add button is visible.
  const RECT add_pos = sub(1, L"add_btn")->GetPos();
  ASSERT_TRUE(ClickAt(frame_->result_frame()->GetHWND(), {(add_pos.left + add_pos.right) / 2, (add_pos.top + add_pos.bottom) / 2}));
  EXPECT_EQ(std::vector<std::wstring>{L"add 1 600004 -2"}, watch.calls);
  EXPECT_FALSE(sub(1, L"add_btn")->IsVisible());
  EXPECT_TRUE(sub(1, L"added_prompt")->IsVisible());
}

TEST_F(KeyboardSearchWindowTest, ACharacterTypedIntoTheWindowLandsAtTheEndOfTheEdit) {
  TypeInEdit(L"60");
  // With the caret at 0, a plain insertion would turn 60 into 060. The expected 600 with the caret
  // at 3 shows that the character was appended.
  frame_->edit()->SetSel(0, 0);  // caret at the start
  // Takes the focus from the edit but leaves it with the window, so the next character arrives at
  // the frame, which has to pass it on and focus the edit again.
  frame_->GetPaintManager().SetFocus(nullptr);
  ::SetFocus(hwnd_);
  Type(L"0");
  EXPECT_EQ(L"600", std::wstring(frame_->edit()->GetText().GetData()));
  EXPECT_EQ(frame_->edit(), frame_->GetPaintManager().GetFocus());
  EXPECT_EQ(3, frame_->edit()->GetCaret());
  EXPECT_EQ(SearchResultFrame::kMatches, frame_->result_frame()->page());
}

TEST_F(KeyboardSearchWindowTest, UnsupportedEnterRecordsNothingAndAClickRecordsThenOpens) {
  data_center_testing::LogLines log;
  TypeInEdit(L"000002");
  ASSERT_EQ(SearchResultFrame::kMatches, frame_->result_frame()->page());
  // The code table drops the security while its row is shown.
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(0, 1, "", {Code("000001", 7, L"平安银行")});
  // The row still carries 000002 in its attributes, so Enter gets as far as looking the code up
  // and fails there. It must then leave no trace: no handler call, no stored entry and no record
  // in the model.
  Key(VK_RETURN);
  EXPECT_TRUE(handler_.calls.empty());
  EXPECT_TRUE(log.Contains("OnJPJLSearchReturnNotify data_center::GetMarketCodeInfoByCode fail,market:[0],code:[000002]"));
  EXPECT_TRUE(log.Contains("无法打开不支持的股票类型...  type[-1], setcode[0], code[000002]"));
  std::vector<SearchHistoryEntry> history;
  LoadSearchHistory(GetSearchRecordDBPath(), UserDataMgr::GetInstance().GetUserName(),
                    *data_center::CPTDBEngine::GetInstance(), history);
  EXPECT_TRUE(history.empty());
  std::vector<SearchResultItem> recent;
  EXPECT_FALSE(frame_->result_frame()->records().GetRecords(recent));

  handler_.calls.clear();
  paging_.third_flags.clear();
  Reopen();
  TypeInEdit(L"600000");
  HWND result = frame_->result_frame()->GetHWND();
  // Hits the name label and not a button, so the click counts for the row and goes through
  // OnItemClick.
  ASSERT_TRUE(Click(result, L"name"));
  EXPECT_EQ(std::vector<std::wstring>{L"single 1 600000 浦发银行 41 18"}, handler_.calls);
  EXPECT_EQ(std::vector<bool>{false}, paging_.third_flags) << "a click asks for the command once, before opening";
  LoadSearchHistory(GetSearchRecordDBPath(), UserDataMgr::GetInstance().GetUserName(),
                    *data_center::CPTDBEngine::GetInstance(), history);
  // The history was empty above, so the single entry can only come from this click.
  ASSERT_EQ(1u, history.size());
  EXPECT_EQ(L"600000", history[0].code);
  EXPECT_FALSE(Visible());
}

}  // namespace

namespace {

TEST_F(KeyboardSearchWindowTest, AUserChangeReloadsTheHistoryPage) {
  UserDataMgr& users = UserDataMgr::GetInstance();
  SearchResultItem pick;
  pick.typeText = L"沪A";
  pick.market = 1;
  pick.code = L"600000";
  pick.name = L"浦发银行";
  // Written straight to the database, past the frame's model, so the model can learn of the pick
  // only by loading the history again.
  ASSERT_TRUE(SaveSearchRecord(GetSearchRecordDBPath(), users.GetUserName(), pick, 1766016000000));
  std::vector<SearchResultItem> rows;
  GetUserLoginSignal()(3);  // not a user change: the list stays as loaded
  EXPECT_FALSE(frame_->result_frame()->records().GetRecords(rows));
  // The user name is the same as before, so it is the value 5 itself that makes the model load
  // again and find the stored pick.
  GetUserLoginSignal()(5);
  ASSERT_TRUE(frame_->result_frame()->records().GetRecords(rows));
  EXPECT_EQ(L"600000", rows[0].code);
  Reopen();
  EXPECT_EQ(SearchResultFrame::kHistory, frame_->result_frame()->page());
}

}  // namespace
