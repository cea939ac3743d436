// The watch-list as a user sees it on a market page: the plates the manager loads from the local
// web service's canned watch-list, each with the names of its stocks from the code table; and a
// board of group tabs over a grid of the plate grid model, with the prices the quote server
// pushes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "platform/sigslot/sigslot.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "watchlist/zixuangu_data_model.h"
#include "watchlist/zxg_mgr_center.h"
#include "watchlist/zxg_tab_layout.h"
#include "win32/format.h"

namespace {

// One line per plate: its name, then the names of its stocks, as a watch-list page lists them.
class PlatesPage : public page_kit::KitPageWith<>, public sigslot::has_slots<> {
 public:
  explicit PlatesPage(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"plates\" height=\"24\" textcolor=\"#FFFFFFFF\"/>"
                             L"<Label name=\"stocks\" height=\"24\" textcolor=\"#FF02E2F4\"/></VerticalLayout>") {}

 private:
  // Show uses both label pointers without a null check, so these bindings have to be filled in
  // before OnCreated runs.
  std::vector<page_kit::RoleBinding> Roles() override {
    return {page_kit::Role("plates", L"plates", &plates_), page_kit::Role("stocks", L"stocks", &stocks_)};
  }
  bool OnCreated() override {
    // Either signal leads to the same full redraw, and its three numbers are ignored. The
    // has_slots base drops the connections when the page is destroyed, so a later signal cannot
    // reach a dead page.
    GetZxgStockChangedSignal().connect(this, &PlatesPage::OnChanged);
    GetZxgPlateChangedSignal().connect(this, &PlatesPage::OnChanged);
    Show();
    return true;
  }
  void OnChanged(int, int, int) { Show(); }
  // Builds both texts from nothing on each call, so repeated signals cannot pile names up. The
  // stocks of all plates run into one line with no mark between plates. One plate holding 600000
  // and 000001 gives "浦发银行 平安银行", and an empty list blanks both labels.
  void Show() {
    ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
    std::wstring plates, stocks;
    for (const ZxgPlateInfo& plate : center->GetPlateList()) {
      // The separator goes in front of every name but the first, which leaves no stray space at
      // either end to upset the test's exact comparison.
      if (!plates.empty()) plates += L" ";
      plates += plate.name;
      std::vector<ZxgStockInfo> list;
      GetZxgPlate(plate.plate_id)->GetZxgList(list);
      for (const ZxgStockInfo& stock : list) {
        // Declared inside the loop because the lookup's result is not checked: a lookup that
        // writes nothing then leaves an empty name, not the previous stock's.
        std::string name;
        data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, WideToAnsi(stock.code), name);
        if (!stocks.empty()) stocks += L" ";
        stocks += AnsiToWide(name);
      }
    }
    plates_->SetText(plates.c_str());
    stocks_->SetText(stocks.c_str());
  }
  DuiLib::CLabelUI* plates_ = nullptr;
  DuiLib::CLabelUI* stocks_ = nullptr;
};

// The board's bones: a tab per plate (after a fixed label) over a grid of the plate grid model,
// which follows the selected tab. The model's feed runs while the page is shown.
class BoardPage : public page_kit::KitPageWith<>, public sigslot::has_slots<> {
 public:
  explicit BoardPage(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout bkcolor=\"#FF16181D\">"
                             L"<ZXGTabLayout name=\"zxg_tabs\" height=\"32\">"
                             L"<Label text=\"分组\" width=\"60\" textcolor=\"#FFBCBFC4\"/></ZXGTabLayout>"
                             L"<GridCtrl name=\"zxg_grid\"/></VerticalLayout>") {}

 private:
  std::vector<page_kit::RoleBinding> Roles() override {
    return {page_kit::Role("tabs", L"zxg_tabs", &tabs_), page_kit::Role("grid", L"zxg_grid", &grid_)};
  }
  bool OnCreated() override {
    auto* model = new ZiXuanGuDataModel(nullptr, nullptr);
    // The model is tied to the grid before the grid takes it over, and a plate is chosen before
    // ShowTabs asks the model which tab to mark.
    model->SetGridControl(grid_);
    grid_->SetDataModel(model, 1);  // the grid owns it
    model->SwitchPlate(0);
    // The second callback undoes the first in reverse order. Both hold the bare model pointer,
    // which is good only as long as the grid keeps this model.
    Follow(
        [model] {
          model->SetVisible(true);
          model->SetShowFlag(true);
        },
        [model] {
          model->SetShowFlag(false);
          model->SetVisible(false);
        });
    GetZxgPlateChangedSignal().connect(this, &BoardPage::OnPlates);
    GetZxgStockChangedSignal().connect(this, &BoardPage::OnPlates);
    ShowTabs();
    return true;
  }
  void OnPlates(int, int, int) { ShowTabs(); }
  // Removes everything behind the fixed label at index 0 and builds the tabs again, so a second
  // signal cannot double them. A change of stocks needs this as much as a change of plates,
  // because each caption carries a count.
  void ShowTabs() {
    while (tabs_->GetCount() > 1) tabs_->RemoveAt(1);
    ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
    // The cast is unchecked and relies on OnCreated having given the grid a ZiXuanGuDataModel.
    auto* model = static_cast<ZiXuanGuDataModel*>(grid_->GetDataModel());
    for (const ZxgPlateInfo& plate : center->GetPlateList()) {
      auto* tab = new CContainerzxgExUI();
      // Read once, so that the tab's data and its caption agree: two stocks in 自选股 give "自选股(2)".
      const int count = center->GetZxgCount(plate.plate_id);
      tab->SetPlate(plate.plate_id, plate.name, count);
      tab->SetFixedWidth(120);
      tab->option()->SetText(platform::FormatW(L"%s(%d)", plate.name.c_str(), count).c_str());
      tab->option()->SetTextColor(0xFFE6E6E6);
      tab->option()->SetSelectedBkColor(0xFF2F333B);
      // DuiLib options that share a group name exclude each other, so selecting one tab releases
      // the others.
      tab->option()->SetGroup(L"zxggroupTab");
      // The click handler outlives this loop, so it captures a copy of the id and not the loop's
      // reference to the plate.
      const int plate_id = plate.plate_id;
      tab->option()->SetOnClick([model, plate_id](COptionExUI*) { model->SwitchPlate(plate_id); });
      tabs_->Add(tab);
      // The rebuild threw away the selected tab along with the rest; the model still knows its
      // plate, and that brings the mark back.
      if (plate_id == model->plate_id()) tab->option()->Selected(true);
    }
  }
  CZXGTabLayoutUI* tabs_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
};

struct WatchListPageTest : qrvl_testing::PageFixture {
  void TearDown() override {
    // The center is a shared instance that outlives the test, while the web client comes from the
    // fixture. The pointer is therefore withdrawn before the fixture is torn down, and Clear keeps
    // this test's plates out of the next one.
    ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
    ZxgMgrCenter::GetInstance()->Clear();
    PageFixture::TearDown();
  }
  page_kit::ScopedPageRegistration page_{57, page_kit::KitPageCreator<PlatesPage>()};
};

struct WatchBoardPageTest : WatchListPageTest {
  void SetUp() override {
    WatchListPageTest::SetUp();
    // The board's layout names ZXGTabLayout, so the control has to be registered before a test
    // opens page 58.
    RegisterZxgTabControls();
  }
  // Looks for a cell whose whole text equals `text`, in whatever row or column it stands.
  bool GridShows(const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("grid");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // A price as the grid shows it, from the store's last merge.
  static std::wstring StoredPrice(int16_t market, const char* code) {
    data_center::structs::HStockHq quote;
    const bool held = data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote);
    // A missing quote and a price of zero both become "?", so a wait on the grid is never given a
    // formatted zero to look for.
    return held && quote.dNowPrice > 0 ? FormatDecimal(2, quote.dNowPrice) : L"?";
  }
  page_kit::ScopedPageRegistration board_{58, page_kit::KitPageCreator<BoardPage>()};
};

TEST_F(WatchListPageTest, TheCannedWatchListShowsItsGroupWithTheNamesOfItsStocks) {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  center->Clear();
  center->SetWebClient(&web_client());
  ASSERT_TRUE(OpenPage(57));
  EXPECT_EQ(std::vector<std::wstring>{}, TextsOf("plates"));
  // Loading starts after the page is open and seen to be empty, so the names can reach the labels
  // only through the changed signals.
  center->Load();
  ASSERT_TRUE(RunUntil([&] { return center->Settled() && TextsOf("stocks") == std::vector<std::wstring>{L"浦发银行 平安银行"}; }))
      << (TextsOf("stocks").empty() ? std::string("nothing") : WideToUtf8(TextsOf("stocks")[0]));
  EXPECT_EQ(std::vector<std::wstring>{L"自选股"}, TextsOf("plates"));
  SavePagePng("watch_list_plates");
}

TEST_F(WatchBoardPageTest, TheGroupTabAndTheGridShowTheCannedListWithThePushedPrices) {
  ASSERT_TRUE(board_.registered());
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  center->Clear();
  center->SetWebClient(&web_client());
  ASSERT_TRUE(OpenPage(58));
  center->Load();
  ASSERT_TRUE(RunUntil([&] { return center->Settled() && GridShows(L"浦发银行") && GridShows(L"平安银行"); }));
  EXPECT_EQ(std::vector<std::wstring>({L"分组", L"自选股(2)"}), TextsOf("tabs"));
  // The stored price is read afresh at each attempt, so a push that lands during the wait moves
  // the expected text too.
  ASSERT_TRUE(RunUntil([&] { return GridShows(StoredPrice(1, "600000")) && GridShows(StoredPrice(0, "000001")); }))
      << "no live prices";
  // The market moves: the cells follow the pushes.
  const std::wstring before = StoredPrice(1, "600000");
  // Two separate waits tell two failures apart: first the store has to leave the old price, then
  // the grid has to catch up with the store.
  ASSERT_TRUE(TickUntil([&] { return StoredPrice(1, "600000") != before; })) << "the market did not move";
  ASSERT_TRUE(RunUntil([&] { return GridShows(StoredPrice(1, "600000")); })) << "the cell kept its price";
  SavePagePng("watch_list_board");
}

}  // namespace
