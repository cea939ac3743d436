// The member list of the block and index panels in a harness window over live quotes: what the
// controllers give the grid (a block's members, an index's components, one model reused), a
// double click that opens a row under a list command of the order shown, the right-click
// menu's selection, and the three menu commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/block/block_stock_controller.h"
#include "panels/stock/detail_host/constituent_list.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "panels/stock/index/index_stock_controller.h"
#include "platform/testing/test_window.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid_models/grid_model_hshq.h"

namespace {

namespace structs = data_center::structs;
using Strings = std::vector<std::string>;

// Runs a ConstituentList in a real window that holds a panel, a grid and a detail tab layout.
// Prepare hands out the grid, a block or index controller then fills the grid's model, and the
// tests send grid notifications or menu messages into it. What comes out is caught by recorders in
// the place of the page handler, the watch-list and the pop-up menu. The fixture registers the
// recorders and the block data by raw pointer with longer-lived objects, so what SetUp hands out
// TearDown has to take back.
constexpr const wchar_t* kPanelMarkup =
    L"<HorizontalLayout><VerticalLayout name=\"panel\"><VerticalLayout name=\"simple_analysis_layout\">"
    L"<GridCtrl name=\"component_stocks_list\"/></VerticalLayout></VerticalLayout>"
    L"<SingleDetailTabLayout name=\"singledetail_tablayout\" width=\"10\"/></HorizontalLayout>";

// The window's page handler: hands the paging command to the window's detail tab layout, as
// the main panel does, and records the stock shown.
class OpenRecorder : public shell_test::NullPageTagHandler {
 public:
  // The layout takes over the command and returns the id it is kept under, which a test can use to
  // look the command up again. Without a layout the command is destroyed on return and the id is
  // 0.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    return layout ? layout->AddSingleDetailEnterCommand(std::move(command)) : 0;
  }
  // Writes a line such as "1:600000 N600000 #<id> option 18". Tests read the id back from behind
  // the "#", so the order of the parts matters.
  void ShowSingleStock(int16_t setcode, const std::wstring& code, const std::wstring& name, int32_t id, int,
                       uint16_t option, global::ZBConfigs) override {
    shows.push_back(std::to_string(setcode) + ":" + WideToUtf8(code) + " " + WideToUtf8(name) + " #" +
                    std::to_string(id) + " option " + std::to_string(option));
  }
  // Belongs to the window, not to the recorder; SetUp fills it in once the window is open.
  CSingleDetailTabLayoutUI* layout = nullptr;
  Strings shows;
};

// A watch-list that records the batch calls and refuses removals above 50 securities.
class BatchRecorder : public IGridWatchList {
 public:
  // The calls for a single stock leave no record, so a list that used them instead of the batch
  // calls would be missing from |calls|.
  bool IsInZxg(short, const std::wstring&, int) override { return false; }
  int AddToZxg(short, const std::wstring&, int) override { return 0; }
  int DelFromZxg(short, const std::wstring&, int) override { return 0; }
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>& items, int plate_id) override {
    calls.push_back("add " + std::to_string(items.size()) + " to " + std::to_string(plate_id));
    return 0;
  }
  // The call is recorded before it is judged, so a refused removal still appears in |calls|. 50
  // items return 0 and 51 return 7.
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>& items) override {
    calls.push_back("delete " + std::to_string(items.size()));
    return items.size() > 50 ? 7 : 0;
  }
  std::vector<ZxgPlateInfo> GetPlateList() override { return {}; }
  Strings calls;
};

// The list's model with its cache drops counted: a repaint from fresh cells drops it.
class CountingModel : public GridModelHSHQ {
 public:
  // Passes on to the base after counting, so the model still works as the plain one does.
  void ClearCache() override {
    ++clears;
    GridModelHSHQ::ClearCache();
  }
  int clears = 0;
};

// The name is derived from the code, 600000 becoming N600000, so tests can work out the expected
// name of whichever row comes up.
data_center::MarketCodeInfo MemberEntry(const std::string& code, int16_t type) {
  data_center::MarketCodeInfo info;
  info.sCode = code;
  info.sName = "N" + code;
  info.shtType = type;
  info.cDecimals = 2;
  return info;
}

class ConstituentListTest : public qrvl_testing::AppFixture {
 protected:
  // The controls are registered before the markup that names them is opened, and the block files
  // are written before they are loaded.
  void SetUp() override {
    AppFixture::SetUp();
    RegisterGridControls();
    RegisterSingleDetailTabLayout();
    ASSERT_TRUE(WaitForLinkUp());
    folder_.WriteCache("sector_SecuritySample.xml", data_center_testing::SecuritySampleXml());
    // The block id is the index's market and code in one number: 1 times 100000000 plus 300 gives
    // 100000300. Its six securities are the six rows the index test expects.
    folder_.WriteCache("sh_index_sample.xml",
                       "<SecurityBlocks><SecurityBlock BlockId=\"100000300\" BlockName=\"x\">"
                       "<Security>100600000</Security><Security>100600036</Security><Security>100600519</Security>"
                       "<Security>100601318</Security><Security>100601398</Security><Security>200000858</Security>"
                       "</SecurityBlock></SecurityBlocks>");
    blocks_.Init(folder_.HomeDir(), folder_.CacheDir());
    blocks_.LoadData();
    auto* store = data_center::CPTDBEngine::GetInstance();
    // The store gets a pointer to a fixture member, which TearDown has to clear before the member
    // is gone.
    store->SetBlockFileData(&blocks_);
    store->UpdateMarketCodes(1, 1, "",
                             {MemberEntry("600000", 2), MemberEntry("600030", 2), MemberEntry("600036", 2),
                              MemberEntry("600519", 2), MemberEntry("601318", 2), MemberEntry("601398", 2),
                              MemberEntry("000300", 1)});
    store->UpdateMarketCodes(0, 1, "", {MemberEntry("000001", 9), MemberEntry("000858", 9)});
    store->UpdateMarketCodes(8, 1, "", {MemberEntry("880301", 11), MemberEntry("880302", 11)});
    SetGridWatchList(&watchList_);

    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(kPanelMarkup, 900, 400));
    hwnd_ = window_->Open(0, 0, 900, 400);
    RegisterPageTagHandler(hwnd_, &host_);
    panel_ = Find<DuiLib::CContainerUI>(hwnd_, L"panel");
    ASSERT_NE(nullptr, panel_);
    // Found only after the window has opened, since the control is created from the markup.
    host_.layout = Find<CSingleDetailTabLayoutUI>(hwnd_, L"singledetail_tablayout");
    ASSERT_NE(nullptr, host_.layout);
  }
  // The page handler is removed while the window handle is still valid. The window goes next, and
  // only then the watch-list and block data that its controls might still use.
  void TearDown() override {
    UnRegisterPageTagHandler(hwnd_);
    window_.reset();
    SetGridWatchList(nullptr);
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
    AppFixture::TearDown();
  }
  // Prepares |list| for the panel; the grid goes to |grid|.
  void Prepare(ConstituentList& list, CGridCtrlUI** grid) {
    auto* layout = Find<DuiLib::CContainerUI>(hwnd_, L"simple_analysis_layout");
    // The grid comes back through the callback, not the return value. A failed assertion leaves
    // only this helper, not the test that called it.
    ASSERT_TRUE(list.Prepare(layout, panel_, [grid](CGridCtrlUI* g) { *grid = g; }));
    ASSERT_NE(nullptr, *grid);
  }
  // Lists the rows as "market:code" in the order the model holds them at this moment, for example
  // "1:600000". Live quotes can change that order, so use SortedRows where only membership
  // matters.
  static Strings Rows(GridListDataModel* model) {
    std::vector<StockCodeItem> codes;
    model->GetRowCodes(codes, 0);
    Strings out;
    for (const StockCodeItem& c : codes) out.push_back(std::to_string(c.market) + ":" + WideToAnsi(c.code));
    return out;
  }
  static Strings SortedRows(GridListDataModel* model) {
    Strings rows = Rows(model);
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // Calls the grid's OnNotify directly, so the handlers have run by the time this returns.
  void GridEvent(CGridCtrlUI* grid, const wchar_t* type, int row, POINT at = {}) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = grid;
    msg.wParam = static_cast<WPARAM>(row);
    // Compares the text through a wstring, because two equal literals need not share an address.
    // The point is passed by address to this function's own copy, which is valid only during the
    // call.
    msg.lParam = type == std::wstring(L"notify_grid_right_click") ? reinterpret_cast<LPARAM>(&at) : 0;
    grid->OnNotify(&msg);
  }
  // Builds the message a menu choice would send: the selected rows travel in wParam and the
  // command record in lParam, both as pointers that end with this call. Returns whether the list
  // took the message. Market 1 and plate 3 are fixed, so adding two rows is recorded as "add 2 to
  // 3".
  bool Menu(ConstituentList& list, const std::wstring& name, const std::vector<HQRowIndex>& rows,
            const std::string& code = "600000", const std::string& itemName = "N600000") {
    GridMenuCommand command;
    command.market = 1;
    command.code = code;
    command.name = itemName;
    command.command = name;
    command.plate_id = 3;
    DuiLib::TNotifyUI msg;
    msg.sType = L"gridlist_menu";
    msg.pSender = panel_;
    msg.wParam = reinterpret_cast<WPARAM>(&rows);
    msg.lParam = reinterpret_cast<LPARAM>(&command);
    return list.OnMenuCommand(msg);
  }
  // Codes count up from 600000 in market 1, so 51 rows end at 600050. Most of them are not in the
  // store; the batch calls look only at the number of rows.
  static std::vector<HQRowIndex> SomeRows(int n) {
    std::vector<HQRowIndex> rows;
    for (int i = 0; i < n; ++i) rows.push_back(HQRowIndex{1, std::to_wstring(600000 + i), L"x"});
    return rows;
  }

  data_center_testing::BlockFolder folder_;
  data_center::BlockFileData blocks_;
  BatchRecorder watchList_;
  OpenRecorder host_;
  std::unique_ptr<duitest::MarkupWindow> window_;
  HWND hwnd_ = nullptr;
  // The control that menus and error notifications are expected to name as their owner.
  DuiLib::CContainerUI* panel_ = nullptr;
};

TEST_F(ConstituentListTest, TheControllersFillOneModelWithMembersOrComponents) {
  ConstituentList list(ConstituentList::PanelKind::kBlock);
  CGridCtrlUI* grid = nullptr;
  Prepare(list, &grid);
  CBlockStockController block;
  block.SetConstituentGrid(grid);
  block.SetStock(8, L"880301", L"银行");
  block.DoHqDataRequest();
  auto* model = dynamic_cast<GridModelHSHQ*>(grid->GetDataModel());
  ASSERT_NE(nullptr, model);
  EXPECT_EQ(GridModelHSHQ::kBlockMembers, model->category());
  EXPECT_EQ("880301", model->block_code());
  // The list opens sorted by change, so once the store holds quotes (an earlier test's, or the
  // server's first push) the members come in the order of their moves: compare them as a set.
  EXPECT_EQ((Strings{"0:000001", "1:600000"}), SortedRows(model));
  // Live: the grid shows the quote the store merged for its first member.
  PumpUntilIdle();
  // The store and the cell are checked in one pass: a positive price for 600000 has to be stored,
  // and the cell must show neither "---" nor an empty text.
  ASSERT_TRUE(RunUntil([&] {
    structs::HStockHq stored;
    std::wstring text;
    COLORREF colour = 0, back = 0;
    UINT format = 0;
    bool rich = false;
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, "600000", stored) && stored.dNowPrice > 0 &&
           model->GetCellData(0, 3, false, text, colour, back, format, rich) == 0 && text != L"---" && !text.empty();
  }));
  SavePng(hwnd_, "constituent_list_block");

  // A second block re-types the same model: only its members.
  block.SetStock(8, L"880302", L"券商");
  block.DoHqDataRequest();
  // The same pointer means the grid kept its model and only the contents were exchanged.
  EXPECT_EQ(model, grid->GetDataModel());
  EXPECT_EQ((Strings{"1:600030"}), Rows(model));
  block.StopHQRequest();

  // The index controller asks for the components of the index's id in decimal.
  CIndexStockController index;
  index.SetConstituentGrid(grid);
  index.SetStock(1, L"000300", L"沪深300");
  index.DoHQRequest();
  EXPECT_EQ(model, grid->GetDataModel());
  EXPECT_EQ(GridModelHSHQ::kIndexComponents, model->category());
  // The code 000300 counts as the number 300, so its leading zeros merge into the id: 100000000
  // plus 300.
  EXPECT_EQ("100000300", model->block_code());
  EXPECT_EQ(6, model->GetRowCount());
  index.StopHQRequest();
}

TEST_F(ConstituentListTest, ADoubleClickOpensTheRowWithTheShownOrderAsPagingList) {
  ConstituentList list(ConstituentList::PanelKind::kIndex);
  CGridCtrlUI* grid = nullptr;
  Prepare(list, &grid);
  CIndexStockController index;
  index.SetConstituentGrid(grid);
  index.SetStock(1, L"000300", L"沪深300");
  index.DoHQRequest();
  GridListDataModel* model = grid->GetDataModel();
  ASSERT_NE(nullptr, model);
  // Live changes for every component, then sorted by change percent (column 2), descending.
  ASSERT_TRUE(RunUntil([&] {
    // A missing quote or a price of 0 means not ready yet; sorting by change before prices are in
    // would give an order that says little.
    structs::HStockHq q;
    for (const char* code : {"600000", "600036", "600519", "601318", "601398"})
      if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(1, code, q) || q.dNowPrice <= 0) return false;
    return true;
  }));
  int current = -1;
  std::vector<int> selection;
  ASSERT_EQ(0, model->Sort(2, false, current, selection));
  // The order is noted right after the sort, and the loop is not run before the double click, so
  // the click meets the same order.
  const Strings shown = Rows(model);
  // The test needs index 2 for the row opened and index 3 for the row that paging steps to.
  ASSERT_GE(shown.size(), 4u);

  GridEvent(grid, L"notify_grid_db_click", 2);
  ASSERT_EQ(1u, host_.shows.size());
  // Cuts off the one-digit market and the colon: "1:600519" leaves "600519".
  const std::string third = shown[2].substr(2);
  const std::string prefix = shown[2] + " N" + third + " #";
  ASSERT_EQ(0u, host_.shows[0].rfind(prefix, 0)) << host_.shows[0];
  // stoi stops at the first character that is no digit, so the " option 18" behind the id does no
  // harm.
  const int32_t enter = std::stoi(host_.shows[0].substr(prefix.size()));
  EXPECT_NE(std::string::npos, host_.shows[0].find(" option 18"));
  // The detail area's paging command of that id steps to the fourth row of the order shown.
  SingleDetailPanelEnterBase* command = host_.layout->FindCommand(enter);
  ASSERT_NE(nullptr, command);
  int16_t setcode = 0;
  std::wstring code;
  structs::MarketCodeInfo info;
  // The command was made from row 2 of the sorted list, so one step forward has to give shown[3],
  // not the next component in the block file.
  ASSERT_TRUE(command->Step(setcode, code, SingleDetailPanelEnterBase::kNext, info));
  EXPECT_EQ(shown[3], std::to_string(setcode) + ":" + WideToAnsi(code));

  // A row without user data opens nothing.
  GridEvent(grid, L"notify_grid_db_click", 99);
  EXPECT_EQ(1u, host_.shows.size());
  index.StopHQRequest();
}

TEST_F(ConstituentListTest, ARightClickShowsTheMenuWithTheSelectedRows) {
  ConstituentList list(ConstituentList::PanelKind::kBlock);
  CGridCtrlUI* grid = nullptr;
  Prepare(list, &grid);
  struct Shown {
    DuiLib::CControlUI* owner;
    std::string line;
  };
  std::vector<Shown> menus;
  // Takes the place of the real pop-up, which would otherwise open during the test, and keeps the
  // owner and arguments of each call.
  list.SetMenuShower([&](DuiLib::CControlUI* owner, int16_t market, const std::string& code, const std::string& name,
                         int x, int y, int, const std::vector<HQRowIndex>& rows) {
    std::string line = std::to_string(market) + ":" + code + " " + name + " at " + std::to_string(x) + "," +
                       std::to_string(y) + " rows";
    for (const HQRowIndex& r : rows) line += " " + std::to_string(r.market) + ":" + WideToAnsi(r.code);
    menus.push_back({owner, line});
  });
  CBlockStockController block;
  block.SetConstituentGrid(grid);
  block.SetStock(8, L"880301", L"银行");
  block.DoHqDataRequest();
  ASSERT_EQ(2, grid->GetDataModel()->GetRowCount());
  // Which member stands second depends on the live changes, so the expected text is built from the
  // row itself.
  const std::string second = Rows(grid->GetDataModel())[1];
  // The menu is given the grid's selection, so the row is selected before the click is sent.
  grid->SelectRow(1);
  GridEvent(grid, L"notify_grid_right_click", 1, POINT{40, 60});
  ASSERT_EQ(1u, menus.size());
  EXPECT_EQ(panel_, menus[0].owner);
  // If 600000 is second, the line reads "1:600000 N600000 at 40,60 rows 1:600000".
  EXPECT_EQ(second + " N" + second.substr(2) + " at 40,60 rows " + second, menus[0].line);
  GridEvent(grid, L"notify_grid_right_click", 5, POINT{40, 60});  // no row there
  EXPECT_EQ(1u, menus.size());
  block.StopHQRequest();
}

TEST_F(ConstituentListTest, MenuCommands) {
  // Both kinds run the same commands in the fixture's one window and differ in the name of the
  // error they send to the panel.
  for (const ConstituentList::PanelKind kind : {ConstituentList::PanelKind::kBlock, ConstituentList::PanelKind::kIndex}) {
    ConstituentList list(kind);
    CGridCtrlUI* grid = nullptr;
    Prepare(list, &grid);
    // Set before the block starts. It derives from GridModelHSHQ, so the controller can fill it as
    // it is and the drops can be counted.
    auto* model = new CountingModel();
    grid->SetDataModel(model, 1);
    CBlockStockController block;
    block.SetConstituentGrid(grid);
    block.SetStock(8, L"880301", L"银行");
    block.DoHqDataRequest();
    ASSERT_EQ(model, grid->GetDataModel());  // reused, not replaced
    platform::testing::NotifySpy spy(&window_->pm());
    const wchar_t* error = kind == ConstituentList::PanelKind::kBlock ? L"errorforioptionzxgbaojia"
                                                                      : L"errorforioptionzxgindexstock";
    // The recorders belong to the fixture, so the lines of the previous kind have to go first.
    watchList_.calls.clear();
    host_.shows.clear();

    // "menu_check" without a name does nothing; with one it opens the stock.
    EXPECT_TRUE(Menu(list, L"menu_check", SomeRows(1), "600000", ""));
    EXPECT_TRUE(host_.shows.empty());
    EXPECT_TRUE(Menu(list, L"menu_check", SomeRows(1), "600000", "N600000"));
    ASSERT_EQ(1u, host_.shows.size());
    EXPECT_EQ(0u, host_.shows[0].rfind("1:600000 N600000 #", 0)) << host_.shows[0];
    EXPECT_NE(std::string::npos, host_.shows[0].find(" option 18"));

    // One removal goes out and repaints the list from fresh cells.
    const int clears = model->clears;
    EXPECT_TRUE(Menu(list, L"menu_delete", SomeRows(1)));
    EXPECT_GT(model->clears, clears);
    // 51 are refused: the panel hears of it with 7.
    EXPECT_TRUE(Menu(list, L"menu_delete", SomeRows(51)));
    PumpUntilIdle();
    // Exactly one for two removals: the accepted one must not raise the error.
    ASSERT_EQ(1u, spy.Count(error));
    for (const auto& e : spy.entries()) {
      if (e.type == error) {
        EXPECT_EQ(7u, e.wParam);
        EXPECT_EQ(panel_, e.control);
      }
    }
    EXPECT_TRUE(Menu(list, L"menu_add", SomeRows(2)));
    // The refused removal is listed too, since the watch-list was asked and only its answer was 7.
    EXPECT_EQ((Strings{"delete 1", "delete 51", "add 2 to 3"}), watchList_.calls);

    // Hidden: nothing is added (with a warning) or removed.
    grid->SetVisible(false);
    ui_controls_test::ClientLogCapture log;
    EXPECT_TRUE(Menu(list, L"menu_add", SomeRows(2)));
    EXPECT_TRUE(Menu(list, L"menu_delete", SomeRows(2)));
    // Still the three calls from before, although both messages were reported as handled.
    EXPECT_EQ(3u, watchList_.calls.size());
    EXPECT_TRUE(log.Contains("menu_add")) << log.Joined();
    // The next kind prepares the same grid again, so it must not stay hidden.
    grid->SetVisible(true);

    // Not a menu notification, or one without its records.
    DuiLib::TNotifyUI other;
    other.sType = L"click";
    EXPECT_FALSE(list.OnMenuCommand(other));
    // The type is right this time, but both pointers are still zero, so the list has to turn it
    // down without reading them.
    other.sType = L"gridlist_menu";
    EXPECT_FALSE(list.OnMenuCommand(other));
    block.StopHQRequest();
    grid->SetDataModel(new GridModelHSHQ(), 1);  // the next kind starts with a plain model
  }
}

TEST_F(ConstituentListTest, AMissingListFailsThePreparationAndTheBlockPanelSaysSo) {
  // A separate window whose layout exists but holds no grid, so the missing list is the one thing
  // that can fail.
  duitest::MarkupWindow bare(duitest::InWindow(L"<VerticalLayout name=\"simple_analysis_layout\"/>"));
  HWND hwnd = bare.Open(0, 0, 200, 200);
  auto* layout = Find<DuiLib::CContainerUI>(hwnd, L"simple_analysis_layout");
  ASSERT_NE(nullptr, layout);
  for (const auto kind : {ConstituentList::PanelKind::kBlock, ConstituentList::PanelKind::kIndex}) {
    // A new capture for each kind, so the block's message can't be taken for one from the index.
    ui_controls_test::ClientLogCapture log;
    ConstituentList list(kind);
    bool given = false;
    EXPECT_FALSE(list.Prepare(layout, layout, [&](CGridCtrlUI*) { given = true; }));
    EXPECT_FALSE(given);
    // Compares two truth values: the block kind has to log the message and the index kind must
    // not.
    EXPECT_EQ(kind == ConstituentList::PanelKind::kBlock, log.Contains("[BlockStockPanel] InitOwnerBlock list == null???"));
  }
  bare.Destroy();
}

}  // namespace
