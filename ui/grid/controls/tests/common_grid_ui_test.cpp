// The common grid: detail pages, the watch-list keys, the right click with and without a menu,
// selections reported to the page, the menu's commands and refusals, and watch-list changes.
// Securities are typed by a code table in the market data store: a sector, a Shenzhen index, a
// stock and a Shanghai index.
#include "ui/grid/controls/common_grid_ui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/testing/modal_action.h"
#include "ui/controls/control_registration.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/show_menu_hq.h"
#include "ui/grid/controls/tests/grid_fakes.h"
#include "ui/grid/controls/tests/grid_ui_fixture.h"

namespace {

using grid_ui_test::FakePageHandler;
using grid_ui_test::FakePaging;
using grid_ui_test::FakeWatchList;
using platform::input::Button;

// One code-table entry. The type becomes shtType in SetUp, and it decides whether a row opens and
// is reported as a block, an index or a stock.
struct Security {
  const char* code;
  int16_t type;
};
// Row order of the model: sector, Shenzhen index, stock, Shanghai index.
constexpr Security kSecurities[] = {{"880301", 22}, {"399001", 6}, {"600000", 2}, {"000001", 1}};

// Rows that carry their security, as the quote models' rows do.
class SecurityModel : public grid_testing::SpyModel {
 public:
  using SpyModel::SpyModel;
  // Replaces whatever the base model produced with the codes held in each row's user data. The
  // base is still called first, and count is ignored: the result covers all rows, which is why the
  // paging calls below show a list of 4.
  void GetRowCodes(std::vector<StockCodeItem>& out, int count) override {
    SpyModel::GetRowCodes(out, count);
    out.clear();
    for (int r = 0; r < GetRowCount(); ++r) {
      // The cast relies on MakeSecurities attaching an HQRowIndex to each row; a row with other or
      // no user data would break it.
      auto row = std::static_pointer_cast<HQRowIndex>(GetRowUserData(r));
      out.push_back(StockCodeItem{static_cast<uint16_t>(row->market), row->code});
    }
  }
};

// Returns a raw pointer that this file never deletes; SetUp hands it to the grid through
// SetDataModel.
SecurityModel* MakeSecurities() {
  using grid_testing::TableCell;
  auto* m = new SecurityModel(std::vector<grid_testing::TableColumn>{{L"code", 80, 0x24}, {L"name", 80, 0x24}});
  for (const Security& s : kSecurities) {
    auto row = std::make_shared<HQRowIndex>();
    // Market 0 has to agree with the market SetUp registers the codes under and with IdOf,
    // otherwise the type lookups and the expected ids would not match.
    row->market = 0;
    row->code = AnsiToWide(s.code);
    row->name = L"N" + row->code;
    m->AddRow({TableCell::Text(row->code), TableCell::Text(row->name)}, row);
  }
  return m;
}

// The form in which notifications to the page carry a security: its id packed in wParam, here for
// market 0.
WPARAM IdOf(const char* code) { return static_cast<WPARAM>(data_center::GetSecurityID(0, code)); }

class CommonGridTest : public grid_ui_test::GridWindowTest {
 protected:
  // The controls are registered before the layout that names them is opened, and the code table,
  // watch-list and paging hook are in place before the grid gets its model. The page handler comes
  // later because it is registered under the window's handle.
  void SetUp() override {
    GridWindowTest::SetUp();
    RegisterCommonControls();
    RegisterGridControls();
    DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml");
    auto* engine = data_center::CPTDBEngine::GetInstance();
    // Both directories sit under the test's temporary directory, so the store does not work on a
    // real home or cache.
    engine->SetRoots(std::filesystem::path(TempDir()) / "home", std::filesystem::path(TempDir()) / "cache");
    std::vector<data_center::MarketCodeInfo> codes;
    for (const Security& s : kSecurities) {
      data_center::MarketCodeInfo entry;
      entry.sCode = s.code;
      entry.sName = std::string("N") + s.code;
      entry.shtType = s.type;
      codes.push_back(entry);
    }
    engine->UpdateMarketCodes(0, 1, "", codes);
    SetGridWatchList(&watch_list_);
    SetGridDetailPaging(&paging_);

    OpenWith(L"<VerticalLayout name=\"page\"><CommonGrid name=\"grid\"/>"
             L"<Button name=\"other\" height=\"0\"/></VerticalLayout>");
    RegisterPageTagHandler(hwnd_, &handler_);
    grid_ = Find<CCommonGridUI>(hwnd_, L"grid");
    page_ = Find<DuiLib::CControlUI>(hwnd_, L"page");
    ASSERT_TRUE(grid_ && page_);
    // The page is the grid's owner here, so relayed notifications are expected with page_ as their
    // sender.
    grid_->Init(&window_->pm(), page_);
    model_ = MakeSecurities();
    grid_->SetDataModel(model_, -1);
    ::SetFocus(hwnd_);
    // The window needs the system's keyboard focus and the grid needs the focus inside the window
    // before simulated keys can reach it.
    grid_->SetFocus();
    PumpUntilIdle();
    // Drops what creation, the first model and the focus change recorded, so that a test counts
    // its own events from zero.
    Forget();
  }
  // The watch-list and paging pointers are reset after the base TearDown but before the fixture
  // dies. The fakes are members of the fixture, so a pointer left installed would dangle in the
  // next test.
  void TearDown() override {
    UnRegisterPageTagHandler(hwnd_);
    GridWindowTest::TearDown();
    SetGridWatchList(nullptr);
    SetGridDetailPaging(nullptr);
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
  }
  // Clears recordings, not state: the held securities, plates and result codes of the fake
  // watch-list, the selection and the focus all survive it.
  void Forget() {
    log_.entries.clear();
    watch_list_.calls.clear();
    paging_.calls.clear();
    handler_.calls.clear();
    model_->calls.clear();
  }
  // Sends what a menu click sends: the rows and the command, synchronously.
  void MenuCommand(const std::wstring& name, int plate_id, std::vector<HQRowIndex> rows) {
    GridMenuCommand command;
    // The command names 600000 whichever rows are passed, so a test can tell whether the grid used
    // the command's security or the selected rows.
    command.code = "600000";
    command.name = "N600000";
    command.command = name;
    command.plate_id = plate_id;
    // The final false asks for a synchronous send. Both parameters point to locals of this
    // function, so a queued send would read them after they are gone.
    window_->pm().SendNotify(grid_, L"gridlist_menu", reinterpret_cast<WPARAM>(&rows),
                             reinterpret_cast<LPARAM>(&command), false);
  }
  // The body of the message box shown while the queue drains; the box is closed.
  std::wstring BoxBodyWhilePumping() {
    // This text stays when no box window is found or when the box has no "body" control, so it
    // doubles as the expected value for silent cases.
    std::wstring body = L"(no box)";
    // Queued before pumping starts, because the box exists only while the queue drains; the lambda
    // reads its text and then posts the close that lets the pump finish.
    action_.Post([&] {
      HWND box = FindWindowW(L"MsgBoxWndClass", nullptr);
      DuiLib::CPaintManagerUI* pm = box ? DuiLib::CPaintManagerUI::FromWindow(box) : nullptr;
      DuiLib::CControlUI* text = pm ? pm->FindControl(L"body") : nullptr;
      if (text) body = text->GetText().GetData();
      if (box) PostMessageW(box, WM_CLOSE, 0, 0);
    });
    PumpUntilIdle();
    return body;
  }

  // The fakes are installed by address and must outlive the window that calls them.
  FakeWatchList watch_list_;
  FakePaging paging_;
  FakePageHandler handler_;
  CCommonGridUI* grid_ = nullptr;
  DuiLib::CControlUI* page_ = nullptr;
  SecurityModel* model_ = nullptr;
  platform::testing::ModalAction action_;
};

// Each case checks the lookup, the paging command and the page. In
// "ShowIndexStock(0,399001,77,0,18)" the 77 is the id the fake paging hands back and 18 is the
// grid's source code. F5 changes the key given to paging but not the page; Enter counts as no key.
TEST_F(CommonGridTest, DetailPagesFollowTheSecurityAndTheKey) {
  struct Case {
    int row;
    UINT key;  // 0: double click
    const char* paging;
    const char* page;
  };
  const Case cases[] = {
      {0, 0, "Create(0,4,none)", "ShowBlockStock(880301,77,0,18)"},
      {0, VK_F10, "Create(0,4,F10)", "ShowStockF10(0,880301,77)"},
      {0, VK_F5, "Create(0,4,F5)", "ShowBlockStock(880301,77,0,18)"},
      {1, VK_RETURN, "Create(1,4,none)", "ShowIndexStock(0,399001,77,0,18)"},
      {2, 0, "Create(2,4,none)", "ShowSingleStock(0,600000,77,0,18)"},
      {2, VK_F1, "Create(2,4,F1)", "ShowStockF1(0,600000,77)"},
      {3, 0, "Create(3,4,none)", "ShowIndexStock(0,000001,77,0,18)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " key " << c.key);
    // The click makes the row current so that a key acts on it, and Forget then removes the
    // click's own recordings.
    ClickCell(c.row, 1);
    Forget();
    if (c.key) {
      Stroke(c.key);
    } else {
      DoubleClickCell(c.row, 1);
    }
    // Exactly two calls in a fixed order: the position is looked up first because the command is
    // created from it.
    ASSERT_EQ(2u, paging_.calls.size());
    EXPECT_EQ(std::string("GetStockIndexInList(0,") + kSecurities[c.row].code + ",4)", paging_.calls[0]);
    EXPECT_EQ(c.paging, paging_.calls[1]);
    EXPECT_EQ(std::vector<std::string>{c.page}, handler_.calls);
  }
}

// Each half takes away one of the two things an opening needs. In the second the handler is back,
// yet it stays untouched because OpenStockDetail returns before its first handler call.
TEST_F(CommonGridTest, WithoutAHandlerOrPagingNothingOpens) {
  UnRegisterPageTagHandler(hwnd_);
  DoubleClickCell(2, 1);
  EXPECT_TRUE(handler_.calls.empty());
  RegisterPageTagHandler(hwnd_, &handler_);
  SetGridDetailPaging(nullptr);
  // The paging hook is fetched on each opening, so removing it takes effect without rebuilding the
  // grid.
  DoubleClickCell(2, 1);
  EXPECT_TRUE(handler_.calls.empty());
}

// Insert does nothing for a security already held and Delete nothing for one not held. In the last
// case the list is asked but answers 1, so the change is attempted without a success notification.
TEST_F(CommonGridTest, WatchListKeysChangeOnlyWhatTheyCan) {
  struct Case {
    bool held;
    UINT key;
    int result;
    const char* change;  // null: none
    bool success;
  };
  const Case cases[] = {
      {true, VK_INSERT, 0, nullptr, false},
      {false, VK_DELETE, 0, nullptr, false},
      {false, VK_INSERT, 0, "AddToZxg(0,600000,0)", true},
      {true, VK_DELETE, 0, "DelFromZxg(0,600000,0)", true},
      {false, VK_INSERT, 1, "AddToZxg(0,600000,0)", false},
  };
  // One click is enough for all cases, since Forget leaves the current row alone.
  ClickCell(2, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " " << c.key << " " << c.result);
    watch_list_.held.clear();
    if (c.held) watch_list_.held.insert({0, L"600000"});
    // Both results get the same value, so a case need not say which operation it expects.
    watch_list_.add_result = watch_list_.delete_result = c.result;
    Forget();
    Stroke(c.key);
    if (c.change) {
      EXPECT_EQ(std::vector<std::string>{c.change}, watch_list_.Changes());
    } else {
      EXPECT_TRUE(watch_list_.Changes().empty());
    }
    EXPECT_EQ(c.success ? 1u : 0u, log_.Of(L"successforioptionzxg").size());
    EXPECT_EQ(c.success, std::count(model_->calls.begin(), model_->calls.end(), "ClearCache()") == 1);
  }
}

// With an empty layout no menu opens and the notification is sent a second time for the page. That
// one carries the security's id in place of a row number.
TEST_F(CommonGridTest, EmptyMenuLayoutSendsTheRightClickToThePage) {
  grid_->SetMenuLayout(L"");
  ClickCell(2, 1, Button::kRight);
  EXPECT_EQ(0u, DuiLib::ContextMenuObserver::Get().OpenCount());
  const auto seen = log_.Of(L"notify_grid_right_click");
  ASSERT_EQ(2u, seen.size());  // the grid's own, then the page's
  EXPECT_EQ(page_, seen[1].sender);
  EXPECT_EQ(IdOf("600000"), seen[1].wparam);
  EXPECT_EQ(0, seen[1].lparam);
}

// The page learns the kind of security from the notification's name, its id from wParam and the
// grid it came from through the page's user data, which receives the grid's name.
TEST_F(CommonGridTest, SelectionNamesTheGridAndTheKindOfSecurity) {
  struct Case {
    int row;
    const wchar_t* type;
  };
  const Case cases[] = {{1, L"indexitemselected"}, {0, L"blockitemselected"}, {2, L"stockitemselected"},
                        {3, L"indexitemselected"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Emptied before each click, so the name found afterwards was written by that click and not by
    // an earlier case.
    page_->SetUserData(L"");
    Forget();
    ClickCell(c.row, 1);
    const auto seen = log_.Of(c.type);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(page_, seen[0].sender);
    EXPECT_EQ(IdOf(kSecurities[c.row].code), seen[0].wparam);
    EXPECT_EQ(L"grid", std::wstring(page_->GetUserData().GetData()));
  }
}

// Init with a null owner replaces the page set in SetUp; the click on an index row must then be
// harmless and send no indexitemselected.
TEST_F(CommonGridTest, WithoutAnOwnerASelectionGoesNowhere) {
  grid_->Init(&window_->pm(), nullptr);
  ClickCell(1, 1);
  EXPECT_TRUE(log_.Of(L"indexitemselected").empty());
}

// Column -1 stands for the row numbers and has a title of its own. The interface is looked up in
// lower case although the class name is mixed case.
TEST_F(CommonGridTest, ColumnTitleOfTheRowNumberColumn) {
  EXPECT_EQ(L"序号", CCommonGridUI::GetColumnTitle(-1));
  EXPECT_EQ(grid_, grid_->GetInterface(L"commongrid"));
  EXPECT_EQ(std::wstring(L"CommonGrid"), grid_->GetClass());
}

// The watch-list's refusal code travels from the batch call to a message box. MenuCommand returns
// before the box appears, which is why the box can be awaited afterwards. A result of 0 shows
// nothing.
TEST_F(CommonGridTest, RefusedBatchesShowTheirLimit) {
  const std::vector<HQRowIndex> rows = {HQRowIndex{0, L"600000", L"N600000"}, HQRowIndex{0, L"399001", L"N399001"}};
  watch_list_.batch_add_result = 6;
  MenuCommand(L"menu_add", 3, rows);
  // Plate 3 from the command reaches the batch call unchanged, together with both rows in their
  // given order.
  EXPECT_EQ(std::vector<std::string>{"AddToZxgBatchEx([0:600000 0:399001],3)"}, watch_list_.Changes());
  EXPECT_EQ(L"单次最多添加10只股票", BoxBodyWhilePumping());
  watch_list_.batch_delete_result = 7;
  MenuCommand(L"menu_delete", 0, rows);
  EXPECT_EQ(L"单次最多删除50只股票", BoxBodyWhilePumping());
  watch_list_.batch_add_result = 0;
  MenuCommand(L"menu_add", 0, rows);
  EXPECT_EQ(L"(no box)", BoxBodyWhilePumping());
}

// The codes are sent to the grid directly, without a watch-list call, and with no owner set. Codes
// 4 to 9 have a message, 4 and 5 sharing one; 3 and 10 check both edges of that range.
TEST_F(CommonGridTest, EachRefusalCodeShowsItsOwnMessage) {
  grid_->Init(&window_->pm(), nullptr);
  const struct {
    int code;
    const wchar_t* body;
  } cases[] = {
      {3, L"(no box)"},
      {4, L"自选股数量已达上限"},
      {5, L"自选股数量已达上限"},
      {6, L"单次最多添加10只股票"},
      {7, L"单次最多删除50只股票"},
      {8, L"每次至多复制10只股票到其他分组"},
      {9, L"每次至多移动10只股票到其他分组"},
      {10, L"(no box)"},
  };
  for (const auto& c : cases) {
    // Sent with the asynchronous flag, so the box opens during the pumping that follows and not
    // inside this call.
    window_->pm().SendNotify(grid_, L"errorforioptionzxg", static_cast<WPARAM>(c.code), 0, true);
    EXPECT_EQ(c.body, BoxBodyWhilePumping()) << c.code;
  }
}

// menu_check_tc is passed on to the page under its own name with the security's id, while
// menu_check opens the detail page itself. Both work with no selected rows because the security
// comes from the command.
TEST_F(CommonGridTest, OtherMenuItemsReachThePageWithTheSecurity) {
  MenuCommand(L"menu_check_tc", 0, {});
  PumpUntilIdle();
  const auto seen = log_.Of(L"menu_check_tc");
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(page_, seen[0].sender);
  EXPECT_EQ(IdOf("600000"), seen[0].wparam);
  MenuCommand(L"menu_check", 0, {});
  EXPECT_EQ(std::vector<std::string>{"ShowSingleStock(0,600000,77,0,18)"}, handler_.calls);
}

// The signal (1, 0, 0) leaves the model alone and (0, 0, 2) clears its cache once. Nothing is
// forgotten in between, so the final 1 counts both emissions.
TEST_F(CommonGridTest, WatchListChangeOfTheHoldingsRepaintsFromFreshCells) {
  GetZxgStockChangedSignal().emit(1, 0, 0);
  EXPECT_EQ(0, std::count(model_->calls.begin(), model_->calls.end(), "ClearCache()"));
  GetZxgStockChangedSignal().emit(0, 0, 2);
  EXPECT_EQ(1, std::count(model_->calls.begin(), model_->calls.end(), "ClearCache()"));
}

// The right-click menu, opened by a real right click on the stock row.
class MenuHQTest : public CommonGridTest {
 protected:
  // Right-clicks row 2, the stock 600000, and returns null when no menu window came up.
  HWND OpenMenu() {
    ClickCell(2, 1, Button::kRight);
    return FindWindowW(L"QrvlMenuWnd", nullptr);
  }
  static DuiLib::CMenuUI* Root(HWND menu) {
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(menu);
    return pm ? static_cast<DuiLib::CMenuUI*>(pm->GetRoot()->GetInterface(L"Menu")) : nullptr;
  }
  // Searches the direct children of the menu, so a plate's sub-item is not found this way. Without
  // a root the loop does not run and the result is null.
  static DuiLib::CMenuElementUI* Item(HWND menu, const wchar_t* name) {
    DuiLib::CMenuUI* root = Root(menu);
    for (int i = 0; root && i < root->GetCount(); ++i) {
      DuiLib::CControlUI* c = root->GetItemAt(i);
      if (c->GetName() == name) return static_cast<DuiLib::CMenuElementUI*>(c->GetInterface(L"MenuElement"));
    }
    return nullptr;
  }
  // The item's rectangle is in the menu's client coordinates and the mouse needs screen ones:
  // (10,20)-(110,50) gives the centre (60,35), which is then converted. A click may close and free
  // the menu, so the item must not be used afterwards.
  void ClickItem(HWND menu, DuiLib::CControlUI* item) {
    const RECT rc = item->GetPos();
    POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(menu, &p);
    platform::input::Click(p.x, p.y);
    PumpUntilIdle();
  }
};

// Rows 1 and 3 are selected and the right click on row 2 adds it, so the deletion lists 399001,
// 000001, 600000 in the order they were picked rather than in row order. Opening the detail page
// is disabled for several rows.
TEST_F(MenuHQTest, InTheWatchListWithThreeRowsSelected) {
  watch_list_.held.insert({0, L"600000"});
  ClickCell(1, 1);
  CtrlClickCell(3, 1);
  HWND menu = OpenMenu();
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(nullptr, Item(menu, L"menu_add"));
  ASSERT_NE(nullptr, Item(menu, L"menu_delete"));
  ASSERT_NE(nullptr, Item(menu, L"menu_check"));
  EXPECT_FALSE(Item(menu, L"menu_check")->IsEnabled());
  // Drops the calls made while the menu was opening, so that the check below sees the click alone.
  watch_list_.calls.clear();
  ClickItem(menu, Item(menu, L"menu_delete"));
  EXPECT_EQ(std::vector<std::string>{"DelFromZxgBatchEx([0:399001 0:000001 0:600000])"}, watch_list_.Changes());
  EXPECT_EQ(0u, DuiLib::ContextMenuObserver::Get().OpenCount());  // closed and freed (ASan)
  EXPECT_EQ(nullptr, FindWindowW(L"QrvlMenuWnd", nullptr));
}

// With a single plate the add item has no sub-menu, and it sends plate 0 rather than that plate's
// own id 5.
TEST_F(MenuHQTest, InNoPlateWithOnePlateTheItemAddsToPlateZero) {
  watch_list_.plates = {ZxgPlateInfo{5, L"只一个"}};
  HWND menu = OpenMenu();
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(nullptr, Item(menu, L"menu_delete"));
  DuiLib::CMenuElementUI* add = Item(menu, L"menu_add");
  ASSERT_NE(nullptr, add);
  EXPECT_FALSE(add->HasSubMenu());
  EXPECT_TRUE(Item(menu, L"menu_check")->IsEnabled());
  ClickItem(menu, add);
  EXPECT_EQ(std::vector<std::string>{"AddToZxgBatchEx([0:600000],0)"}, watch_list_.Changes());
  // One click must produce one command, or the rows would be added twice.
  EXPECT_EQ(1u, log_.Of(L"gridlist_menu").size());
  EXPECT_EQ(0u, DuiLib::ContextMenuObserver::Get().OpenCount());
}

// The sub-items keep the watch-list's order, 9 before 3, and are not sorted by id. They all bear
// the name menu_add, so the plate has to come from the clicked item itself: the second one sends
// 3.
TEST_F(MenuHQTest, TwoPlatesGiveSubItemsInPlateOrderEachWithItsPlate) {
  watch_list_.plates = {ZxgPlateInfo{9, L"乙"}, ZxgPlateInfo{3, L"甲"}};
  HWND menu = OpenMenu();
  ASSERT_NE(nullptr, menu);
  DuiLib::CMenuElementUI* add = Item(menu, L"menu_add");
  ASSERT_NE(nullptr, add);
  ASSERT_TRUE(add->HasSubMenu());
  const auto subs = add->SubItems();
  ASSERT_EQ(2u, subs.size());
  EXPECT_EQ(L"乙", std::wstring(subs[0]->GetText().GetData()));
  EXPECT_EQ(L"甲", std::wstring(subs[1]->GetText().GetData()));
  for (auto* sub : subs) EXPECT_EQ(L"menu_add", std::wstring(sub->GetName().GetData()));
  // What a click on the second plate sends through the grid's manager.
  window_->pm().SendNotify(subs[1], DUI_MSGTYPE_ITEMCLICK);
  EXPECT_EQ(std::vector<std::string>{"AddToZxgBatchEx([0:600000],3)"}, watch_list_.Changes());
  // The notification was sent by hand and no menu window was clicked, so the menu is closed
  // explicitly before the count is checked.
  DuiLib::ContextMenuObserver::Get().CloseAll();
  PumpUntilIdle();
  EXPECT_EQ(0u, DuiLib::ContextMenuObserver::Get().OpenCount());
}

// This layout has no menu_delete item. The menu still opens and closes on a click, but its items
// are not adapted to the security and a click sends no command.
TEST_F(MenuHQTest, ALayoutWithoutTheDeleteItemGivesAnInertMenu) {
  grid_->SetMenuLayout(L"menu_layout/menu_star.xml");
  HWND menu = OpenMenu();
  ASSERT_NE(nullptr, menu);
  ASSERT_NE(nullptr, Item(menu, L"menu_check"));
  ASSERT_NE(nullptr, Item(menu, L"menu_add"));  // left as the layout has it
  ClickItem(menu, Item(menu, L"menu_check"));
  EXPECT_TRUE(log_.Of(L"gridlist_menu").empty());
  EXPECT_TRUE(handler_.calls.empty());
  EXPECT_EQ(0u, DuiLib::ContextMenuObserver::Get().OpenCount());
}

}  // namespace

namespace {

// Calls the function without a grid click, with the page as owner. The answer comes from the page
// and the watch-list stays unchanged, because carrying the command out is the owner's task.
TEST_F(MenuHQTest, ShowMenuHQOpensTheMenuForAPageAndAnswersThePage) {
  watch_list_.held.insert({0, L"600000"});
  const std::vector<HQRowIndex> rows{{0, L"600000", L"N600000"}, {0, L"399001", L"N399001"}};
  ShowMenuHQ(page_, 0, "600000", "N600000", 20, 30, 0, rows);
  HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(nullptr, Item(menu, L"menu_add"));  // held: only the removal
  ASSERT_NE(nullptr, Item(menu, L"menu_delete"));
  EXPECT_FALSE(Item(menu, L"menu_check")->IsEnabled());  // two rows selected
  ClickItem(menu, Item(menu, L"menu_delete"));
  const auto answers = log_.Of(L"gridlist_menu");
  ASSERT_EQ(1u, answers.size());
  EXPECT_EQ(page_, answers[0].sender);
  EXPECT_TRUE(watch_list_.Changes().empty());  // the page carries the command out, not the grid
  EXPECT_EQ(0u, DuiLib::ContextMenuObserver::Get().OpenCount());

  // A null owner must be refused before any window is created.
  ShowMenuHQ(nullptr, 0, "600000", "N600000", 20, 30, 0, rows);
  EXPECT_EQ(nullptr, FindWindowW(L"QrvlMenuWnd", nullptr));
}

}  // namespace
