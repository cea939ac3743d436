// The latest top-trader list inside page 50 on the page fixture, against the whole seeded market:
// the day's ten listed stocks with their seats and both charts, the replies that are not the
// newest dropped, the seat table's edge values, the industry filter, the list asked again when
// the page is hidden and the seat pop-up's lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "charts/kline/marks/long_hu_bang_frames.h"
#include "charts/kline/marks/mark_frame_util.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/longhubang_panel.h"
#include "panels/market/longhubang/tests/recording_paging.h"
#include "panels/market/longhubang/zxsb_panel.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/lhb_replies.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/grid_model_zxsb.h"
#include "webapi/web_signal_hubs.h"

namespace longhubang {
namespace {

namespace web = qrvl_testing::web;
using data_web_signal::LhbBranch;

// Each helper works on the page that OpenLoaded returns and finds controls by role or by name, so
// the tests hold no control pointers of their own. Replies sent by hand go through the LHB signal
// hub with an id the test picks, which decides whether the page takes them.
class ZxsbPanelTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  // The expectations compare the page with Model(), so the web replies have to be built from the
  // same market.
  bool WebRepliesFromMarket() const override { return true; }
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    // The layout's kchart and fchart are looked up as CKLineChartPanelUI, so these controls are
    // registered before a test opens the page.
    RegisterKLineChartControls();
  }
  void TearDown() override {
    // A runner set by a test captures that test's locals by reference. Clearing it here also
    // covers a test that an assertion ended early.
    SetSeatPopupRunner(nullptr);
    SeededMarketPageFixture::TearDown();
  }

  // Opens page 50 and waits for the first stock's seats.
  MarketLongHuBangZxsbPanel* OpenLoaded() {
    // Each step that fails gives null, and the tests assert on the result before they use it.
    if (!OpenPage(MarketLongHuBangPanel::kType)) return nullptr;
    auto* container = dynamic_cast<MarketLongHuBangPanel*>(Page());
    if (!container) return nullptr;
    auto* page = dynamic_cast<MarketLongHuBangZxsbPanel*>(container->GetPanelByType(1));
    if (!page) return nullptr;
    // The seats are the last link of the chain: the list reply fills the grid, its first row is
    // selected, and that selection asks for the seats. A filled buy list therefore means that the
    // stock list has been handled too.
    const bool loaded = TickUntil([&] { return List(page, "buy_list") && List(page, "buy_list")->GetCount() > 0; }, 20);
    return loaded ? page : nullptr;
  }
  template <class T = DuiLib::CControlUI>
  static T* Of(MarketLongHuBangZxsbPanel* page, const char* role) {
    // The cast gives null both for a role that is not bound and for a control of another class.
    return dynamic_cast<T*>(page->ControlOfRole(role));
  }
  static DuiLib::CContainerUI* List(MarketLongHuBangZxsbPanel* page, const char* role) {
    return Of<DuiLib::CContainerUI>(page, role);
  }
  static int TabOf(MarketLongHuBangZxsbPanel* page, const char* role) {
    auto* tab = Of<DuiLib::CTabLayoutUI>(page, role);
    // A missing tab control reads as -1, which no expected page index equals, so the expectation
    // fails instead of the test crashing.
    return tab ? tab->GetCurSel() : -1;
  }
  static GridModelZxsb* ZxsbModel(MarketLongHuBangZxsbPanel* page) {
    auto* grid = Of<CGridCtrlUI>(page, "grid");
    return grid ? dynamic_cast<GridModelZxsb*>(grid->GetDataModel()) : nullptr;
  }
  static std::wstring TextIn(DuiLib::CControlUI* item, const wchar_t* name) {
    DuiLib::CControlUI* c = item && item->GetManager() ? item->GetManager()->FindSubControlByName(item, name) : nullptr;
    // The marker keeps a missing child apart from a child whose text is empty.
    return c ? std::wstring(c->GetText().GetData()) : L"<none>";
  }
  static DuiLib::CControlUI* Child(DuiLib::CControlUI* item, const wchar_t* name) {
    return item && item->GetManager() ? item->GetManager()->FindSubControlByName(item, name) : nullptr;
  }
  void Click(MarketLongHuBangZxsbPanel* page, const wchar_t* name) {
    DuiLib::CControlUI* c = page->GetManager()->FindSubControlByName(page, name);
    // A fatal assertion in a helper ends only the helper. The test goes on after a missing button
    // and fails further at its own expectations.
    ASSERT_NE(nullptr, c) << "no control in the layout";
    // The last argument asks for synchronous delivery, so the click handler has finished when
    // Click returns and the tests can check tab pages at once.
    c->GetManager()->SendNotify(c, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  // Emits a successful seat reply. With the page's current seat_request_id() it is taken like a
  // real answer; with another id it must be dropped. The lists are taken by value and moved, so a
  // test can pass braces.
  void SendSeats(int64_t id, std::vector<LhbBranch> buys, std::vector<LhbBranch> sells) {
    data_web_signal::GetLhbLastestOnListStockBranchRsp reply;
    reply.id = id;
    reply.buyBranch = std::move(buys);
    reply.sellBranch = std::move(sells);
    data_web_signal::GetLhbSignalHub()->m_sigGetLhbLastestOnListStockBranch(1, reply);
  }
  std::vector<const qrvl_testing::market::Security*> Listed() const { return web::TopTraderListed(*Model()); }
  // The name of a Shenwan industry block of the market, as the block file names it.
  std::wstring BlockName(int index) const { return Utf8ToWide(Model()->blocks()[static_cast<size_t>(index)].name); }

  // As a member this is built with the fixture object, before SetUp, so the page type is known by
  // the time OpenPage asks for it.
  page_kit::ScopedPageRegistration page_{MarketLongHuBangPanel::kType, page_kit::KitPageCreator<MarketLongHuBangPanel>()};
};

TEST_F(ZxsbPanelTest, TheDaysListSelectsItsFirstStockBindsBothChartsAndShowsItsSeats) {
  MarketLongHuBangZxsbPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  const auto listed = Listed();
  // Fatal, because the code below reads listed[0] and the front record.
  ASSERT_EQ(listed.size(), page->records().size());
  ASSERT_NE(nullptr, ZxsbModel(page));
  EXPECT_EQ(static_cast<int>(listed.size()), ZxsbModel(page)->GetRowCount());
  EXPECT_EQ(0, TabOf(page, "main_tab"));
  EXPECT_EQ(0, TabOf(page, "seat_tab"));
  EXPECT_EQ(0, TabOf(page, "chart_tab"));

  // The picker shows the list's day; the seats were asked with it, the code and the reason.
  const int32_t day = page->records().front().tradeDate;
  EXPECT_EQ(Model()->trade_date(), day);
  EXPECT_EQ(day, Of<DuiLib::CDateTimeExUI>(page, "date")->GetSelectDate());
  EXPECT_EQ(1u, web_service().RequestsFor("IDR_URL_GET_LHB_ZXSB_STOCK").size()) << "the shown date announced itself";
  const auto asked = web_service().RequestsFor("IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH");
  // Without this check the loop below would pass with no request at all.
  ASSERT_FALSE(asked.empty());
  // Every seat request (the new model's first row, the row selected again) names the list's day.
  for (const auto& request : asked) {
    const std::string& target = request.target;
    // The closing & pins the end of the date, so a longer number that begins with the same digits
    // does not match.
    EXPECT_NE(std::string::npos, target.find("tradedate=" + std::to_string(day) + "&")) << target;
    EXPECT_NE(std::string::npos, target.find("stockcode=" + listed[0]->CodeText())) << target;
    EXPECT_NE(std::string::npos, target.find("wavetype=" + std::to_string(page->records().front().waveType))) << target;
  }

  for (const char* role : {"kchart", "fchart"}) {
    // Market and code start at values no listed stock has, so a chart that was given no stock
    // fails the comparison.
    int16_t market = -1;
    std::wstring code;
    Of<CKLineChartPanelUI>(page, role)->GetStock(&market, &code);
    EXPECT_EQ(listed[0]->market, market) << role;
    EXPECT_EQ(Utf8ToWide(listed[0]->CodeText()), code) << role;
  }

  // The seats as the user reads them: five a side, badges by type.
  DuiLib::CContainerUI* buys = List(page, "buy_list");
  // Both counts are fatal checks, since the items are read by index afterwards.
  ASSERT_EQ(5, buys->GetCount());
  ASSERT_EQ(5, List(page, "sell_list")->GetCount());
  std::set<std::wstring> offices;
  for (int i = 0; i < buys->GetCount(); ++i) {
    DuiLib::CControlUI* item = buys->GetItemAt(i);
    // Rows count from zero and the shown rank from one: item 0 reads "1" and item 4 reads "5".
    EXPECT_EQ(std::to_wstring(i + 1), TextIn(item, L"index"));
    const std::wstring type = TextIn(item, L"xwType");
    // The expected badge colours are written out here as ARGB values. A type outside the five
    // named ones, an empty one included, is expected in the last colour.
    const DWORD expected = type == L"敢死队" ? 0xFF32CAE1u : type == L"机构" ? 0xFF4883F1u
                         : type == L"龙头席位" ? 0xFFF24E36u : type == L"特殊席位" ? 0xFFAF329Du
                         : type == L"新股专家" ? 0xFFF9983Du : 0xFF485562u;
    EXPECT_EQ(expected, Child(item, L"xwType")->GetBkColor()) << WideToUtf8(type);
    offices.insert(TextIn(item, L"office"));
  }
  // More than one distinct office shows that the rows were not all filled from the same seat.
  EXPECT_GT(offices.size(), 1u);
  const std::vector<std::wstring> drawn = TextsOf("");
  EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), Utf8ToWide(listed[0]->name)));
  const std::wstring bought = FormatNumberWithUnit(page->records().front().buyAllMoney);
  EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), bought)) << WideToUtf8(bought);
  EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), TextIn(buys->GetItemAt(0), L"office")));
  // The charts draw once their bars have come over the quote link.
  TickUntil([&] { return Of<CKLineChartPanelUI>(page, "kchart")->ShowBarCount() > 0; }, 10);
  SavePagePng("longhubang_latest_list");
}

TEST_F(ZxsbPanelTest, RepliesThatAreNotTheNewestOfTheirKindChangeNothing) {
  MarketLongHuBangZxsbPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  const size_t records = page->records().size();
  data_web_signal::GetLhbLastestOnListStockRsp list;
  // One below the newest id stands for an answer to an earlier request. The reply is otherwise
  // successful, so the id is the one thing that can make the page drop it.
  list.id = page->list_request_id() - 1;
  list.stocks.resize(1);
  list.stocks[0].code = "000001";
  data_web_signal::GetLhbSignalHub()->m_sigGetLhbLastestOnListStock(1, list);
  LhbBranch seat;
  seat.seatType = "机构";
  // One buy seat and no sell seat: had the page taken this reply, the buy list would hold 1 row
  // and not 5.
  SendSeats(page->seat_request_id() - 1, {seat}, {});
  EXPECT_EQ(records, page->records().size());
  EXPECT_EQ(5, List(page, "buy_list")->GetCount());
  // The stored seats are checked besides the rows, because a dropped reply must leave both alone.
  EXPECT_EQ(5u, page->buy_seats().size());
}

TEST_F(ZxsbPanelTest, TheSeatTableShowsEdgeValuesAndEmptyLists) {
  MarketLongHuBangZxsbPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  LhbBranch odd;
  // The seat's text fields hold ANSI strings, so the wide literals are converted first.
  odd.seatType = WideToAnsi(L"敢死队");
  // The amount -1 is shown as dashes but still enters the net value: -1 - 25000 = -25001, which
  // reads as -2.5万.
  odd.buyMoney = -1;
  odd.sellMoney = 25000;
  odd.tagType = WideToAnsi(L"一线游资,,北向资金,量化,打板");
  // The current id makes the page take this reply. Taking it does not use the id up, so the second
  // reply below can carry the same one.
  SendSeats(page->seat_request_id(), {odd}, {});
  EXPECT_EQ(0, TabOf(page, "seat_tab")) << "one list filled is shown";
  ASSERT_EQ(1, List(page, "buy_list")->GetCount());
  EXPECT_EQ(0, List(page, "sell_list")->GetCount());
  DuiLib::CControlUI* item = List(page, "buy_list")->GetItemAt(0);
  EXPECT_EQ(L"---", TextIn(item, L"buyamount"));
  EXPECT_EQ(L"-2.5万", TextIn(item, L"netvalue")) << "the net value counts the negative buy";
  EXPECT_EQ(0xFF32CAE1u, Child(item, L"xwType")->GetBkColor());
  // The empty piece is dropped; the layout's three tag children take the first three words.
  EXPECT_EQ(L"一线游资", TextIn(item, L"tag1"));
  EXPECT_EQ(L"北向资金", TextIn(item, L"tag2"));
  EXPECT_EQ(L"量化", TextIn(item, L"tag3"));
  EXPECT_TRUE(Child(item, L"tag2")->IsVisible());

  // With both sides empty the table switches to its page 2, and the row of the reply before must
  // be gone.
  SendSeats(page->seat_request_id(), {}, {});
  EXPECT_EQ(2, TabOf(page, "seat_tab"));
  EXPECT_EQ(0, List(page, "buy_list")->GetCount());
}

TEST_F(ZxsbPanelTest, TheIndustryFilterFindsCodesAndNamesAndResetShowsAll) {
  MarketLongHuBangZxsbPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  ASSERT_FALSE(page->industries().empty());
  auto* edit = Of(page, "search_edit");
  auto* button = Of(page, "industry_btn");
  auto* tip = Of(page, "search_tip");
  const auto listed = Listed();
  const std::wstring first_industry = BlockName(listed[0]->sw_level1);

  // The first stock's industry by its code, typed with blanks around it.
  std::string code;
  // Industry names arrive as ANSI text while BlockName gives wide text, so they are converted
  // before the comparison.
  for (const auto& block : page->industries())
    if (AnsiToWide(block.name) == first_industry) code = block.code;
  ASSERT_FALSE(code.empty());
  edit->SetText((L"  " + AnsiToWide(code) + L" ").c_str());
  Click(page, L"zxsb_search_btn");
  EXPECT_EQ(first_industry, std::wstring(button->GetText().GetData()));
  EXPECT_EQ(first_industry, std::wstring(button->GetToolTip().GetData()));
  ASSERT_NE(nullptr, ZxsbModel(page));
  const int shown = ZxsbModel(page)->GetRowCount();
  EXPECT_GE(shown, 1);
  int expected = 0;
  // The expected rows are counted from the market itself by first-level industry, independently of
  // the grid.
  for (const auto* s : listed) expected += BlockName(s->sw_level1) == first_industry ? 1 : 0;
  EXPECT_EQ(expected, shown);

  edit->SetText(L"没有这个行业");
  Click(page, L"zxsb_search_btn");
  EXPECT_TRUE(tip->IsVisible());
  EXPECT_EQ(L"", std::wstring(edit->GetText().GetData()));
  EXPECT_EQ(shown, ZxsbModel(page)->GetRowCount()) << "a miss leaves the grid";

  // An industry none of the listed stocks belongs to, picked from the menu.
  std::set<std::wstring> of_listed;
  for (const auto* s : listed) {
    // Both industry levels are collected, so that an industry of either level that holds a listed
    // stock is not mistaken for an unlisted one.
    of_listed.insert(BlockName(s->sw_level1));
    of_listed.insert(BlockName(s->sw_level2));
  }
  std::string unlisted;
  for (const auto& block : page->industries())
    if (!of_listed.count(AnsiToWide(block.name))) unlisted = block.code;
  ASSERT_FALSE(unlisted.empty());
  page->OnIndustryPicked(AnsiToWide(unlisted));
  // A filter that leaves no row puts both the list and the charts on their page 2.
  EXPECT_EQ(2, TabOf(page, "main_tab"));
  EXPECT_EQ(2, TabOf(page, "chart_tab"));

  Click(page, L"zxsb_reset_btn");
  EXPECT_EQ(0, TabOf(page, "main_tab"));
  EXPECT_EQ(0, TabOf(page, "chart_tab"));
  EXPECT_EQ(static_cast<int>(listed.size()), ZxsbModel(page)->GetRowCount());
  EXPECT_EQ(MarketLongHuBangZxsbPanel::kNoIndustry, std::wstring(button->GetText().GetData()));
}

TEST_F(ZxsbPanelTest, HidingAsksTheListAgainAndTheZoomPopUpGetsBothLists) {
  MarketLongHuBangZxsbPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  // The counts start at -1, so a runner that was never called, or a frame without its lists,
  // differs from an empty list.
  int buys = -1, sells = -1;
  // The runner receives the frame and only counts its rows. It runs inside the click, so the
  // counts are ready on the next line.
  SetSeatPopupRunner([&](LongHuBangPopFrame& frame) {
    buys = frame.buyList() ? frame.buyList()->GetCount() : -1;
    sells = frame.sellList() ? frame.sellList()->GetCount() : -1;
  });
  Click(page, L"lhb_zxsb_sub_ZoomIn_btn");
  EXPECT_EQ(5, buys);
  EXPECT_EQ(5, sells);

  const int64_t before = page->list_request_id();
  // Opening the page already asked for the list once, so the wait below looks for more requests
  // than this count and not for the first one.
  const size_t asked = web_service().RequestsFor("IDR_URL_GET_LHB_ZXSB_STOCK").size();
  page->SetVisible(false);
  // The id changes as soon as the page is hidden, while the request reaches the web service later,
  // hence the ticking that follows.
  EXPECT_NE(before, page->list_request_id());
  ASSERT_TRUE(TickUntil([&] { return web_service().RequestsFor("IDR_URL_GET_LHB_ZXSB_STOCK").size() > asked; }, 10));
  const std::string target = web_service().RequestsFor("IDR_URL_GET_LHB_ZXSB_STOCK").back().target;
  EXPECT_NE(std::string::npos, target.find("tradedate=" + std::to_string(page->records().front().tradeDate)));
}

// A seat row layout may hold fewer tag children than a seat has tags: the tags whose child is
// there show in it by position, the others are dropped, and the rest of the row is still filled.
TEST(SeatItemTest, ALayoutWithOneTagChildShowsTheTagOfItsPosition) {
  // Positions count the words left after the empty piece is dropped: "游资,,北向资金,量化,打板" gives 游资,
  // 北向资金, 量化 and 打板, so tag2 shows 北向资金 and not an empty text.
  const struct {
    const wchar_t* child;
    const wchar_t* shown;
  } cases[] = {
      {L"tag1", L"游资"},
      {L"tag2", L"北向资金"},
      {L"tag3", L"量化"},
  };
  LhbBranch seat;
  seat.seatType = WideToAnsi(L"敢死队");
  seat.buyMoney = 30000;
  seat.sellMoney = 5000;
  seat.tagType = WideToAnsi(L"游资,,北向资金,量化,打板");
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.child));
    // The tag child starts hidden, so finding it visible later shows that the filling turned it
    // on. The row has no office or buyamount child, which must not stop the rest from being
    // filled.
    const std::wstring xml = std::wstring(L"<HorizontalLayout><Label name=\"index\"/><Label name=\"xwType\"/>") +
                             L"<Label name=\"netvalue\"/><Label name=\"" + c.child + L"\" visible=\"false\"/>" +
                             L"</HorizontalLayout>";
    DuiLib::CDialogBuilder builder;
    // The row is built without a paint manager and belongs to no window, so the test owns it and
    // looks its children up with kline_marks::FindByName.
    std::unique_ptr<DuiLib::CControlUI> row(builder.Create(xml.c_str(), nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(nullptr, row);
    // Index 2 counts from zero and is shown as "3"; the net value is 30000 - 5000 = 25000.
    kline_marks::FillSeatItem(row.get(), seat, 2);
    EXPECT_EQ(L"3", std::wstring(kline_marks::FindByName(row.get(), L"index")->GetText().GetData()));
    EXPECT_EQ(0xFF32CAE1u, kline_marks::FindByName(row.get(), L"xwType")->GetBkColor());
    EXPECT_EQ(FormatNumberWithUnit(25000.0), std::wstring(kline_marks::FindByName(row.get(), L"netvalue")->GetText().GetData()));
    DuiLib::CControlUI* tag = kline_marks::FindByName(row.get(), c.child);
    ASSERT_NE(nullptr, tag);
    EXPECT_TRUE(tag->IsVisible());
    EXPECT_EQ(c.shown, std::wstring(tag->GetText().GetData()));
  }
}

}  // namespace
}  // namespace longhubang

namespace longhubang {
namespace {


TEST_F(ZxsbPanelTest, ADoubleClickOrEnterOpensTheDetailWithPagingOverTheWholeList) {
  // Keeps the start position and the stock list of each opening for the checks at the end.
  longhubang_test::ScopedRecordingPaging paging;
  MarketLongHuBangZxsbPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  const auto listed = Listed();
  // Narrowed to the third stock's industry first: the paging still walks every listed stock.
  const std::wstring industry = BlockName(listed[2]->sw_level1);
  // Finds the third stock's row in the narrowed grid by counting the stocks before it in the same
  // industry. If listed[0] shares the industry and listed[1] does not, the row is 1.
  int row = 0;
  for (size_t i = 0; i < 2; ++i) row += BlockName(listed[i]->sw_level1) == industry ? 1 : 0;
  Of(page, "search_edit")->SetText(industry.c_str());
  Click(page, L"zxsb_search_btn");
  // Fatal, because the row computed above is right only for the narrowed grid.
  ASSERT_EQ(industry, std::wstring(Of(page, "industry_btn")->GetText().GetData()));
  auto* grid = Of<CGridCtrlUI>(page, "grid");
  for (const wchar_t* type : {L"notify_grid_db_click", L"notify_grid_vk_return"}) {
    grid->GetManager()->SendNotify(grid, type, static_cast<WPARAM>(row), 0, false);
  }
  ASSERT_EQ(2u, paging.starts.size());
  for (size_t i = 0; i < 2; ++i) {
    // The start is the position in the whole list, 2, even where the narrowed grid shows the stock
    // in row 0 or 1.
    EXPECT_EQ(2, paging.starts[i]);
    ASSERT_EQ(listed.size(), paging.lists[i].size());
    EXPECT_EQ(Utf8ToWide(listed[2]->CodeText()), paging.lists[i][2].code);
    EXPECT_EQ(static_cast<uint16_t>(listed[9]->market), paging.lists[i][9].market);
  }
}

TEST_F(ZxsbPanelTest, AFailedListShowsTheRetryPageWhichAsksAgain) {
  MarketLongHuBangZxsbPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  data_web_signal::GetLhbLastestOnListStockRsp failed;
  // The failure carries the current id; with an older one it would be dropped as stale and no
  // retry page would show.
  failed.id = page->list_request_id();
  data_web_signal::GetLhbSignalHub()->m_sigGetLhbLastestOnListStock(0, failed);
  EXPECT_EQ(3, TabOf(page, "main_tab"));
  EXPECT_EQ(2, TabOf(page, "chart_tab"));
  EXPECT_EQ(Listed().size(), page->records().size()) << "the grid keeps its list";
  const int64_t before = page->list_request_id();
  Click(page, L"retry_load");
  EXPECT_NE(before, page->list_request_id());
  // The loading page shows as soon as the click is handled. The list page comes back only after
  // the new reply, so that is waited for.
  EXPECT_EQ(1, TabOf(page, "main_tab"));
  ASSERT_TRUE(TickUntil([&] { return TabOf(page, "main_tab") == 0; }, 10));
}

}  // namespace
}  // namespace longhubang
