// The trade area on the page fixture against the local web and quote servers: a fund's trade
// rows and joint rows as the user sees them, the quote cells over the store's quotes, the live
// feed by visibility and across a reconnect, the header sort, the joint filters, and follow
// changes reaching the right records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/datacenter_manager.h"
#include "data_center/net/hq_connection.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/common/tests/trade_test_page.h"
#include "panels/market/private_equity/common/tests/trade_test_reading.h"
#include "platform/gdi.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/fund_trade_replies.h"
#include "panels/market/common/row_cells.h"
#include "ui/controls/list_controls_ui.h"

namespace {

using namespace trade_area_test;

using qrvl_testing::HttpReply;
using trade_area_test::TradeTestPage;
namespace wire = qrvl_testing::quote;

// Opens the trade area inside a test page and checks its lists against canned or scripted web
// replies and against the quotes in the store. One fixture waits for the trade and the joint
// reply, a second scripts its own trade records and waits for the trade reply alone, and a third
// opens no page but writes quotes and fills single rows. Replies are scripted before the page
// opens, because opening it sends the requests. Where quotes keep moving, a cell is compared with
// the store's current price instead of a fixed number.
constexpr const char* kHoldKey = "IDR_URL_GET_CIR_HOLDER_HOLD_RECORD";
constexpr const char* kJointKey = "IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST";

class TradeAreaPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  // Waits until each request has been answered exactly once, so a test starts from filled lists. A
  // wrong row count is recorded but the page is still returned; null means that the page did not
  // open or has another type, which is why callers assert the result.
  TradeTestPage* OpenTrades(size_t rows) {
    if (!OpenPage(TradeTestPage::kType)) return nullptr;
    auto* page = dynamic_cast<TradeTestPage*>(Page());
    if (!page) return nullptr;
    EXPECT_TRUE(RunUntil([&] { return page->trade_replies() == 1 && page->joint_replies() == 1; })) << "no replies";
    EXPECT_EQ(page->area().trade_list(0)->GetCount(), static_cast<int>(rows));
    return page;
  }
  // As a member it is built before a test body runs, so the page type is known by the time
  // OpenPage asks for it.
  page_kit::ScopedPageRegistration page_{TradeTestPage::kType, [](const PageCreateContext& context) {
                                           return std::make_unique<TradeTestPage>(context);
                                         }};
};

TEST_F(TradeAreaPageTest, TheCannedFundAsTheUserSeesIt) {
  // The expected rows are generated for the holder id that the page uses, in the order in which
  // the list should show them.
  const auto records = qrvl_testing::web::FakeTradeRecords(TradeTestPage::kHolderId);
  TradeTestPage* page = OpenTrades(records.size());
  ASSERT_TRUE(page);
  DuiLib::CListUI* all = page->area().trade_list(0);
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // The latest prices as the store holds them, once the whole market's first answer is in.
  const auto price_of = [&](int32_t id) {
    const auto stock = data_center::SecurityIDToStock(id);
    data_center::structs::HStockHq quote;
    // A failed lookup and a last price of 7654321.0 both read as "---", the text a row shows when
    // it has no price.
    if (!store->GetCurrStockData(stock.market, stock.code, quote) || quote.dNowPrice == 7654321.0) return std::wstring(L"---");
    wchar_t price[32];
    swprintf(price, 32, L"%.2f", quote.dNowPrice);
    return std::wstring(price);
  };
  const auto prices_shown = [&] {
    for (size_t i = 0; i < records.size(); ++i) {
      const std::wstring shown = TextIn(RowOf(all, static_cast<int>(i)), L"new_price");
      // A row still showing "---" counts as not ready even if the store agrees; otherwise the wait
      // could end before any quote had arrived.
      if (shown == L"---" || shown != price_of(records[i].stockId)) return false;
    }
    return true;
  };
  EXPECT_TRUE(TickUntil(prices_shown, 10));
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    CListContainerElementExUI* row = RowOf(all, static_cast<int>(i));
    const auto stock = data_center::SecurityIDToStock(records[i].stockId);
    std::string name;
    ASSERT_TRUE(store->GetMarketCodeInfo(stock.market, stock.code, name));
    // The store's names and codes go through AnsiToWide, while the product name from the web reply
    // is UTF-8. Swapping the two conversions would garble Chinese text.
    EXPECT_EQ(TextIn(row, L"name"), AnsiToWide(name));
    EXPECT_EQ(TextIn(row, L"code"), AnsiToWide(stock.code));
    EXPECT_EQ(TextIn(row, L"new_price"), price_of(records[i].stockId));
    EXPECT_EQ(TextIn(row, L"sm_name"), Utf8ToWide(records[i].product));
  }
  // The three trade types add up to the full list: 5 + 3 + 4 = 12 rows, so here each record falls
  // under exactly one type.
  EXPECT_EQ(page->area().trade_list(1)->GetCount(), 5);
  EXPECT_EQ(page->area().trade_list(2)->GetCount(), 3);
  EXPECT_EQ(page->area().trade_list(3)->GetCount(), 4);
  EXPECT_EQ(page->area().joint_list()->GetCount(), 2);
  // The box font mode is off only while the picture is saved and goes back on afterwards, so that
  // later tests run with the setting they expect.
  platform::gdi::SetBoxFontMode(false);
  SavePagePng("trade_area_canned_fund");
  platform::gdi::SetBoxFontMode(true);
}

// Follows one subscription from showing to hiding by counting the frames that reach the quote
// server: '+' for subscribing, '-' for releasing.
TEST_F(TradeAreaPageTest, ShowingSubscribesBothBoardsOnceAndHidingReleases) {
  TradeTestPage* page = OpenTrades(12);
  ASSERT_TRUE(page);
  ASSERT_TRUE(RunUntil([&] { return HoldingBoth(quote_server()) == 1; }));
  // The frames are counted only after the server has caught up, so that a duplicate still on its
  // way would be included in the count.
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(BoardFrames(quote_server(), '+'), 2u);

  // A push refreshes the shown list; the lists of other trade types keep their cells.
  DuiLib::CListUI* all = page->area().trade_list(0);
  DuiLib::CListUI* added = page->area().trade_list(1);
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // No price formats as "stale", so a cell that changes must have been repainted by a push, and
  // one that keeps the text was left alone.
  for (DuiLib::CListUI* list : {all, added})
    for (int i = 0; i < list->GetCount(); ++i) In(RowOf(list, i), L"new_price")->SetText(L"stale");
  // The store takes a push before the list repaints with it, and the market keeps moving: the
  // row is compared with the store's price once it has caught up with it.
  const auto store_price = [&] {
    // The security id of the stock in the first row, which the wait below compares.
    const auto stock = data_center::SecurityIDToStock(100600519);
    data_center::structs::HStockHq quote;
    // "none" differs from "stale" and from any formatted price, so a missing quote cannot end the
    // wait by matching the cell.
    if (!store->GetCurrStockData(stock.market, stock.code, quote)) return std::wstring(L"none");
    wchar_t price[32];
    swprintf(price, 32, L"%.2f", quote.dNowPrice);
    return std::wstring(price);
  };
  // The store is read again on each try, because a price remembered from before the wait could
  // already be outdated by a newer push.
  EXPECT_TRUE(TickUntil([&] { return TextIn(RowOf(all, 0), L"new_price") == store_price(); }, 10));
  // Checked after the shown list has been refreshed, so the untouched cell is not just a push that
  // has yet to arrive.
  EXPECT_EQ(TextIn(RowOf(added, 0), L"new_price"), L"stale");

  // Opening another page type hides this one. The page object is still read below, so the test
  // relies on hiding not destroying it.
  ASSERT_TRUE(OpenPage(1));
  ASSERT_TRUE(RunUntil([&] { return BoardFrames(quote_server(), '-') == 2; }));
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_EQ(HoldingBoth(quote_server()), 0u);
  EXPECT_FALSE(page->area().feed().started());
}

TEST_F(TradeAreaPageTest, APageShownWhileTheLinkIsDownGoesLiveOnTheNextServerOnce) {
  // The link goes down with nowhere else to go; the page is shown meanwhile.
  quote_server().Stop();
  // The page must not open before the link is seen to be down, or it could still subscribe on the
  // old connection.
  ASSERT_TRUE(RunUntil([] { return !data_center::net::HqConnection::GetInstance()->connected(); }));
  TradeTestPage* page = OpenTrades(12);
  ASSERT_TRUE(page);
  // Started and registered are separate states: showing the page starts the feed even without a
  // link, but nothing is registered until there is a server to take the subscription.
  EXPECT_TRUE(page->area().feed().started());
  EXPECT_FALSE(page->area().feed().registered(0) || page->area().feed().registered(2));
  // Then a server to go to.
  wire::QuoteServer second;
  ASSERT_TRUE(second.Start());
  // The second server has to be running first, since its port goes into the address list.
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList(
      {{"127.0.0.1", second.port(), "B", 1}}, {}));
  ASSERT_TRUE(WaitForLinkUp(2));
  ASSERT_TRUE(RunUntil([&] { return HoldingBoth(second) == 1; }));
  ASSERT_TRUE(WaitForServerToCatchUp(second));
  // One '+' for each board and no '-': the wish kept from showing and the new link together must
  // lead to a single subscription, not to two or to a release and a retry.
  EXPECT_EQ(BoardFrames(second, '+'), 2u);
  EXPECT_EQ(BoardFrames(second, '-'), 0u);
  EXPECT_TRUE(page->area().feed().registered(0) && page->area().feed().registered(2));
}

// The values a list's rows keep under |cell|, in row order.
std::vector<std::string> Column(DuiLib::CListUI* list, const wchar_t* cell) {
  // Reads the kept values rather than the shown texts, and includes hidden rows, so a sort is
  // checked over the whole list.
  std::vector<std::string> values;
  for (int i = 0; i < list->GetCount(); ++i) values.push_back(ValueIn(RowOf(list, i), cell));
  return values;
}
// Skips the two-character type mark in front of the number: "i:20260930" gives 20260930 and
// "f:0.00" gives 0. The value must hold at least that mark.
double Number(const std::string& value) { return std::atof(value.c_str() + 2); }

// Clicks through the headers in one sequence on one page, since the direction of each sort depends
// on the click before it.
TEST_F(TradeAreaPageTest, HeaderClicksSortDescendingFirstAndRenumberTheVisibleRows) {
  TradeTestPage* page = OpenTrades(12);
  ASSERT_TRUE(page);
  DuiLib::CListUI* all = page->area().trade_list(0);
  // One of the twelve rows is hidden, so the visible numbers must run from 1 to 11 without a gap,
  // wherever the sort puts the hidden row.
  RowOf(all, 5)->SetVisible(false);  // as a filter would
  const auto sorted = [&](const wchar_t* cell, bool ascending) {
    const std::vector<std::string> values = Column(all, cell);
    for (size_t i = 1; i < values.size(); ++i) {
      const double a = Number(values[i - 1]), b = Number(values[i]);
      // Only a pair in the wrong order fails; equal neighbours are accepted in both directions.
      if (ascending ? a > b : a < b) return false;
    }
    return true;
  };
  const auto numbers = [&] {
    std::vector<std::wstring> shown;
    for (int i = 0; i < all->GetCount(); ++i)
      if (RowOf(all, i)->IsVisible()) shown.push_back(TextIn(RowOf(all, i), L"index"));
    return shown;
  };
  const std::vector<std::wstring> one_to_eleven = {L"1", L"2", L"3", L"4", L"5", L"6",
                                                   L"7", L"8", L"9", L"10", L"11"};
  // The order of these entries matters. The third click expects ascending only because the second
  // one left that direction behind, and the last click turns it round on the same column.
  const struct {
    const wchar_t* header;
    const wchar_t* cell;
    bool ascending;
  } clicks[] = {
      {L"h_cost", L"hold_cost", false},     // first click: descending
      {L"h_cost", L"hold_cost", true},      // again: ascending
      {L"h_hold", L"hold_num", true},       // another column keeps the direction
      {L"h_pay_back", L"pay_back", true},
      {L"h_pay_back", L"pay_back", false},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(WideToUtf8(c.header) + (c.ascending ? " ascending" : " descending"));
    // Moves the selection off the first row, so that finding row 0 selected after the click shows
    // that the sort put it there.
    all->SelectItem(3);
    ASSERT_TRUE(Click(window(), c.header));
    EXPECT_TRUE(sorted(c.cell, c.ascending));
    // A column of equal values would pass as sorted in either direction, so the two ends must
    // differ.
    EXPECT_NE(Number(Column(all, c.cell).front()), Number(Column(all, c.cell).back()));
    EXPECT_EQ(numbers(), one_to_eleven);
    EXPECT_EQ(all->GetCurSel(), 0);
    // The arrow of the direction in the clicked header only.
    DuiLib::CContainerUI* header = all->GetHeader();
    // Goes through all header items, because the arrow has to vanish from the column sorted before
    // as well as appear in the new one.
    for (int i = 0; i < header->GetCount(); ++i) {
      const std::wstring image = header->GetItemAt(i)->GetForeImage();
      if (header->GetItemAt(i)->GetName() == c.header)
        EXPECT_NE(image.find(c.ascending ? L"source='0,0,7,9'" : L"source='7,0,14,9'"), std::wstring::npos) << WideToUtf8(image);
      else
        EXPECT_EQ(image, L"") << WideToUtf8(header->GetItemAt(i)->GetName().str());
    }
  }
  platform::gdi::SetBoxFontMode(false);
  SavePagePng("trade_area_sorted");
  platform::gdi::SetBoxFontMode(true);
  // The number and operation columns never sort.
  const std::vector<std::string> before = Column(all, L"pay_back");
  ASSERT_TRUE(Click(window(), L"num_header"));
  // The list is still in descending order from the last click, so any sort or change of direction
  // by this header would show up as a different sequence.
  EXPECT_EQ(Column(all, L"pay_back"), before);
}

TEST_F(TradeAreaPageTest, JointRowsAndTheirTwoFilters) {
  // The three partners cover the filter cases: one followed with a known count, one with the count
  // -1, and one with a known count that is not followed. An attention id left out of the reply
  // means not followed.
  ASSERT_TRUE(web_service().Script(
      kJointKey, HttpReply::Text(R"({"status":1,"data":[)"
                                 R"({"jointHolderName":"景林资产","attentionId":701,"commonStockNum":2,"operateStockList":[]},)"
                                 R"({"jointHolderName":"淡水泉投资","commonStockNum":-1,"operateStockList":[]},)"
                                 R"({"jointHolderName":"重阳投资","commonStockNum":3,"operateStockList":[]}]})")));
  TradeTestPage* page = OpenTrades(12);
  ASSERT_TRUE(page);
  DuiLib::CListUI* joint = page->area().joint_list();
  ASSERT_EQ(joint->GetCount(), 3);
  // The names are sorted before they are compared, so these checks are about which rows are
  // visible and not about their order.
  const auto shown = [&] {
    std::vector<std::wstring> names;
    for (int i = 0; i < joint->GetCount(); ++i)
      if (RowOf(joint, i)->IsVisible()) names.push_back(TextIn(RowOf(joint, i), L"name"));
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::wstring> everyone = {L"景林资产", L"淡水泉投资", L"重阳投资"};
  std::vector<std::wstring> sorted_everyone = everyone;
  std::sort(sorted_everyone.begin(), sorted_everyone.end());
  EXPECT_EQ(TextIn(RowOf(joint, 0), L"attention"), L"√");
  // The kept value is a plain flag, 1 or 0, and not the attention id 701 from the reply.
  EXPECT_EQ(ValueIn(RowOf(joint, 0), L"attention"), "i:1");
  EXPECT_EQ(TextIn(RowOf(joint, 1), L"attention"), L"---");
  EXPECT_EQ(ValueIn(RowOf(joint, 1), L"attention"), "i:0");
  // The detail button carries the row's position in the reply, 2 for the third partner.
  EXPECT_EQ(In(RowOf(joint, 2), L"investment_detail_btn")->GetTag(), 2u);

  // The header check hides the rows whose count is unknown; unchecking shows them again.
  ASSERT_TRUE(Click(window(), L"h_joint_count"));
  std::vector<std::wstring> known = {L"景林资产", L"重阳投资"};
  std::sort(known.begin(), known.end());
  EXPECT_EQ(shown(), known);
  ASSERT_TRUE(Click(window(), L"h_joint_count"));
  EXPECT_EQ(shown(), sorted_everyone);

  // "op_wdzx" keeps the followed partners only.
  ASSERT_TRUE(Click(window(), L"op_wdzx"));
  EXPECT_EQ(shown(), std::vector<std::wstring>{L"景林资产"});
  ASSERT_TRUE(Click(window(), L"op_wdzx"));
  EXPECT_EQ(shown(), sorted_everyone);
}

// When an item fails to build, row positions and record positions drift apart. The test checks
// that a follow change finds its record through the row's tag and not through its place in the
// list.
TEST_F(TradeAreaPageTest, AFollowReachesTheRecordOfItsOwnRowWhenAnEarlierItemFailedToBuild) {
  TradeTestPage* page = OpenTrades(12);
  ASSERT_TRUE(page);
  int made = 0;
  DuiLib::CPaintManagerUI* pm = page->GetManager();
  // The counter runs over all the items made after this point, so just the third call fails and
  // the rest are built from the normal layout.
  page->area().SetRowMaker([&made, pm](const wchar_t* layout) -> CListContainerElementExUI* {
    if (made++ == 2) return nullptr;  // the third record's item does not build
    DuiLib::CDialogBuilder builder;
    return dynamic_cast<CListContainerElementExUI*>(builder.Create(layout, nullptr, nullptr, pm, nullptr));
  });
  // The first load used the default maker; only rows built by this reload go through the
  // replacement.
  page->Reload();
  ASSERT_TRUE(RunUntil([&] { return page->trade_replies() == 2; }));
  DuiLib::CListUI* all = page->area().trade_list(0);
  // Twelve records less the one that failed. The rows after it move up by one, while their tags
  // keep the record's own index.
  ASSERT_EQ(all->GetCount(), 11);
  // Row 3 shows the fourth record (600036), and its tag says so.
  CListContainerElementExUI* row = RowOf(all, 2);
  EXPECT_EQ(TextIn(row, L"code"), L"600036");
  EXPECT_EQ(row->GetTag(), 3u);

  // Takes the full security id, 100600036, where the code cell of the same row shows just 600036.
  page->area().SetStockAttention(100600036, 4321);
  const auto& records = page->area().records(0);
  EXPECT_EQ(records[3].attentionId, 4321);
  EXPECT_EQ(records[2].attentionId, -1);  // 000001's record is not touched
  EXPECT_FALSE(In(row, L"btn_listitem_add_attention")->IsVisible());
  // The unfollow button must carry the new attention id 4321, as it does on a row that was already
  // followed when loaded.
  EXPECT_EQ(In(row, L"btn_listitem_del_attention")->GetTag(), 4321u);
}

// The records of the table below, as the service sends them.
std::string RecordJson(int32_t stock, int32_t status, int32_t change, double profit, int32_t attention,
                       const char* product = "价值精选1号") {
  // An attention of -1 is sent as null. The fixed amounts reappear in the rows: 25000000 as the
  // cost "2500.00万" and 31000000 as the position "3100.00万", while endDateInt fills the report
  // date of each row.
  return "{\"stockId\":" + std::to_string(stock) + ",\"maxHoldingCost\":1,\"holdingStatus\":" + std::to_string(status) +
         ",\"holdingQuantity\":1200000,\"holdingPeriod\":3,\"changeVolume\":" + std::to_string(change) +
         ",\"floatingProfitLoss\":" + std::to_string(profit) + ",\"endDateInt\":20260930,\"attentionId\":" +
         (attention == -1 ? std::string("null") : std::to_string(attention)) + ",\"productsName\":\"" + product +
         "\",\"holderId\":80010003,\"currentValue\":31000000,\"holdingShareValue\":25000000,\"startEndDateInt\":20250331}";
}

class TradeRowsTest : public qrvl_testing::PageFixture {
 protected:
  // Joins the records with commas into one scripted reply, which must be in place before the page
  // opens. Only the trade reply is awaited, so tests on this fixture should not read the joint
  // list.
  TradeTestPage* OpenWith(const std::vector<std::string>& records) {
    std::string body;
    for (const std::string& r : records) body += (body.empty() ? "" : ",") + r;
    EXPECT_TRUE(web_service().Script(kHoldKey, HttpReply::Text("{\"status\":1,\"data\":{\"records\":[" + body + "]}}")));
    if (!OpenPage(TradeTestPage::kType)) return nullptr;
    auto* page = dynamic_cast<TradeTestPage*>(Page());
    if (page) {
      EXPECT_TRUE(RunUntil([&] { return page->trade_replies() == 1; }));
    }
    return page;
  }
  page_kit::ScopedPageRegistration page_{TradeTestPage::kType, [](const PageCreateContext& context) {
                                           return std::make_unique<TradeTestPage>(context);
                                         }};
};

// Sends one record for each status and compares the full list with the table, then finds the same
// record again in the list of its own trade type.
TEST_F(TradeRowsTest, EachStatusShowsItsTextsColoursAndValues) {
  const struct {
    const char* what;
    int32_t status;
    int32_t change;
    double profit;
    int32_t attention;
    // Amounts are shortened from some size on: 250000 shows as "25.00万", while 5000 stays as it
    // is. For statuses 0 and 1 the status name takes the place of the number.
    const wchar_t *orient, *change_text;
    DWORD colour;
    const wchar_t *cost, *position, *end;
    // A position still held keeps the value "f:0.00" under the text "---"; a sold-out one keeps
    // its date as "i:20260930".
    std::string end_value;
    // Follows the sign of the profit alone: 12.5 is red, -3.25 green and 0 light grey, whatever
    // the status.
    DWORD profit_colour;
    int type;  // the trade list that also holds it, -1 none
  } rows[] = {
      {"unchanged: its name replaces the change, light grey", 0, 0, 0, -1, L"不变", L"不变", 0xFFE5E5E5, L"2500.00万",
       L"3100.00万", L"---", "f:0.00", 0xFFE6E6E6, 2},
      {"new: its name replaces the change, magenta", 1, 300000, 12.5, -1, L"新进", L"新进", 0xFFFF2AFD, L"2500.00万",
       L"3100.00万", L"---", "f:0.00", 0xFFEA2827, 1},
      {"added, followed", 2, 250000, -3.25, 66, L"增持", L"25.00万", 0xFFEA2827, L"2500.00万", L"3100.00万", L"---",
       "f:0.00", 0xFF31ED24, 1},
      {"reduced", 3, -120000, 4.0, -1, L"减持", L"-12.00万", 0xFF31ED24, L"2500.00万", L"3100.00万", L"---", "f:0.00",
       0xFFEA2827, 3},
      {"sold out: no cost or position, a real end date", 4, -880000, -8.0, -1, L"退出", L"-88.00万", 0xFF7DA5DC,
       L"---", L"---", L"2026-09-30", "i:20260930", 0xFF31ED24, 3},
      {"a status the lists do not know: only in the list of every record", 7, 5000, 0, -1, L"", L"5000", 0xFFE6E6E6,
       L"2500.00万", L"3100.00万", L"---", "f:0.00", 0xFFE6E6E6, -1},
  };
  std::vector<std::string> json;
  // All records share one stock, so the rows can be told apart only by their order and their
  // status.
  for (const auto& r : rows) json.push_back(RecordJson(100600000, r.status, r.change, r.profit, r.attention));
  TradeTestPage* page = OpenWith(json);
  ASSERT_TRUE(page);
  DuiLib::CListUI* all = page->area().trade_list(0);
  ASSERT_EQ(all->GetCount(), 6);
  // The next row to read in each trade list, indexed by type; entry 0 stays unused. This works
  // because each typed list keeps the order of the reply.
  std::vector<int> in_type(4, 0);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& r = rows[i];
    SCOPED_TRACE(r.what);
    CListContainerElementExUI* row = RowOf(all, static_cast<int>(i));
    EXPECT_EQ(row->GetTag(), i);
    EXPECT_EQ(TextIn(row, L"index"), std::to_wstring(i + 1));
    EXPECT_EQ(TextIn(row, L"name"), L"浦发银行");
    EXPECT_EQ(TextIn(row, L"holderorient"), r.orient);
    EXPECT_EQ(ValueIn(row, L"holderorient"), "i:" + std::to_string(r.status));
    EXPECT_EQ(TextIn(row, L"change_num"), r.change_text);
    EXPECT_EQ(ColourIn(row, L"change_num"), r.colour);
    // The number itself is kept even where the cell shows a name: the new position reads "新进" but
    // holds "i:300000".
    EXPECT_EQ(ValueIn(row, L"change_num"), "i:" + std::to_string(r.change));
    EXPECT_EQ(TextIn(row, L"hold_cost"), r.cost);
    EXPECT_EQ(TextIn(row, L"cur_holder_position"), r.position);
    EXPECT_EQ(TextIn(row, L"end_date"), r.end);
    EXPECT_EQ(ValueIn(row, L"end_date"), r.end_value);
    EXPECT_EQ(TextIn(row, L"reportime"), L"2026-09-30");
    EXPECT_EQ(TextIn(row, L"start_date"), L"2025-03-31");
    EXPECT_EQ(ColourIn(row, L"pay_back"), r.profit_colour);
    // Followed: only the unfollow button, tagged with the attention id; else the follow
    // button tagged with the stock.
    const bool followed = r.attention != -1;
    EXPECT_EQ(In(row, L"btn_listitem_add_attention")->IsVisible(), !followed);
    EXPECT_EQ(In(row, L"btn_listitem_del_attention")->IsVisible(), followed);
    EXPECT_EQ(In(row, followed ? L"btn_listitem_del_attention" : L"btn_listitem_add_attention")->GetTag(),
              static_cast<UINT_PTR>(followed ? r.attention : 100600000));
    if (r.type >= 0) {
      CListContainerElementExUI* typed = RowOf(page->area().trade_list(r.type), in_type[r.type]);
      ASSERT_TRUE(typed);
      EXPECT_EQ(TextIn(typed, L"holderorient"), r.orient);
      // In a typed list the tag counts within that list's own records: the "added" record has tag
      // 2 in the full list but 1 here. The increment then moves on to the next row of this type.
      EXPECT_EQ(typed->GetTag(), static_cast<UINT_PTR>(in_type[r.type]++));
    }
  }
  // The typed lists hold 2 + 1 + 2 = 5 of the six records; the one with status 7 appears in none
  // of them.
  EXPECT_EQ(page->area().trade_list(1)->GetCount(), 2);
  EXPECT_EQ(page->area().trade_list(2)->GetCount(), 1);
  EXPECT_EQ(page->area().trade_list(3)->GetCount(), 2);
  EXPECT_EQ(all->GetCurSel(), 0);
}

TEST_F(TradeRowsTest, ThePersonalFundOptionHidesTheProductName) {
  TradeTestPage* page = OpenWith({RecordJson(100600519, 2, 1000, 1, -1, "成长优选2号")});
  ASSERT_TRUE(page);
  DuiLib::CControlUI* header = Find<DuiLib::CControlUI>(window(), L"sm_name_header");
  ASSERT_TRUE(header);
  CListContainerElementExUI* row = RowOf(page->area().trade_list(0), 0);
  EXPECT_EQ(TextIn(row, L"sm_name"), L"成长优选2号");
  EXPECT_TRUE(In(row, L"sm_name")->IsVisible());
  EXPECT_EQ(header->GetFixedWidth(), 250);
  EXPECT_EQ(ValueIn(row, L"sm_name"), "s:成长优选2号");

  // The option is set before the reload, and the rows are checked once the second reply has filled
  // the list.
  Find<DuiLib::COptionUI>(window(), L"op_personal_smlj")->Selected(true);
  page->Reload();
  ASSERT_TRUE(RunUntil([&] { return page->trade_replies() == 2; }));
  // Looked up again because the reload fills the list anew, so the earlier pointer must not be
  // used for the new row.
  row = RowOf(page->area().trade_list(0), 0);
  EXPECT_FALSE(In(row, L"sm_name")->IsVisible());
  // The header gives up its width together with the cells, going from 250 to 0, so no empty column
  // is left.
  EXPECT_EQ(header->GetFixedWidth(), 0);
  EXPECT_FALSE(header->IsVisible());
}

// The quote cells over what the store holds, written here: the quote server pushes nothing
// while no page has subscribed the market.
class QuoteCellsTest : public qrvl_testing::PageFixture {
 protected:
  // Puts one quote into the store through the same update call for each case. The last price also
  // serves as high and low, and the previous close as the open.
  static void Write(int16_t market, const std::string& code, double last, double pre_close, uint8_t status = 0) {
    data_center::structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = market;
    item.sCode = code;
    item.price.dNowPrice = item.price.dHigh = item.price.dLow = last;
    item.price.dPreClose = item.price.dOpen = pre_close;
    item.price.lVolume = 1000;
    item.price.dAmount = 1e6;
    item.depth.cTradeStatus = status;
    std::vector<data_center::structs::HStockHq> merged;
    data_center::CPTDBEngine::GetInstance()->UpdateStockHq({item}, {"stockHq", 0, 15, 0}, merged);
  }
};

// All cases share one store and some share a stock, so a case starts from whatever quote an
// earlier one left there. The stock of the first case must therefore not be written by any other.
TEST_F(QuoteCellsTest, PriceAndChangeFollowTheStoredQuote) {
  constexpr DWORD kGrey = 0xFF999999, kRed = 0xFFEA2827, kGreen = 0xFF31ED24, kFlat = 0xFFE6E6E6;
  constexpr DWORD kUp = 0xFF390B08, kDown = 0xFF132D15;
  const struct {
    const char* what;
    int32_t stock;
    // Two different prices in a row make a tick, which colours the background: 11.2 then 11.5 is
    // an up tick, and the change is 0.5 / 11.0, shown as "4.55%".
    std::vector<std::pair<double, double>> writes;  // (last, previous close), in order
    uint8_t status;
    const wchar_t* price;
    DWORD price_colour, background;
    const wchar_t* change;
    DWORD change_colour;
  } cases[] = {
      {"never quoted", 200430047, {}, 0, L"---", kGrey, 0, L"---", kGrey},
      {"a missing last price", 100600000, {{7654321.0, 10.0}}, 0, L"---", kGrey, 0, L"---", kGrey},
      {"suspended: the previous close, no change", 100600519, {{1490.0, 1488.5}}, 9, L"1488.50", kGrey, 0, L"---",
       kGrey},
      {"rising on an up tick", 200000001, {{11.2, 11.0}, {11.5, 11.0}}, 0, L"11.50", kRed, kUp, L"4.55%", kRed},
      {"falling on a down tick", 100600000, {{9.9, 10.0}, {9.5, 10.0}}, 0, L"9.50", kGreen, kDown, L"-5.00%", kGreen},
      {"flat without a movement", 100600519, {{1488.5, 1488.5}}, 0, L"1488.50", kFlat, 0, L"0.00%", kFlat},
      // 9.995 is 9.99499..., its change -0.0499...%: rounded as the digits are, not up.
      {"rounded down below a half", 200000001, {{9.995, 10.0}}, 0, L"9.99", kGreen, 0, L"-0.05%", kGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto stock = data_center::SecurityIDToStock(c.stock);
    for (const auto& [last, close] : c.writes) Write(stock.market, stock.code, last, close, c.status);
    // Writing the same price twice leaves no movement behind. Without this, 9.995 would count as a
    // down tick from the 11.5 stored by an earlier case, and the background would not be 0.
    if (c.writes.size() == 1) Write(stock.market, stock.code, c.writes[0].first, c.writes[0].second, c.status);
    DuiLib::CDialogBuilder builder;
    // No list takes this row over, so the test owns it and frees it at the end of the case.
    std::unique_ptr<CListContainerElementExUI> row(dynamic_cast<CListContainerElementExUI*>(
        builder.Create(private_equity::TradeRowLayout(0), nullptr, nullptr, nullptr, nullptr)));
    ASSERT_TRUE(row);
    // The row names its stock by this decimal security id, so it has to be set before the quote
    // cells are filled.
    row->SetUserData(std::to_wstring(c.stock).c_str());
    private_equity::FillQuoteColumns(row.get());
    const market_common::RowCells cells(row.get());
    EXPECT_EQ(cells.Label(L"new_price")->GetText().str(), c.price);
    EXPECT_EQ(cells.Label(L"new_price")->GetTextColor(), c.price_colour);
    EXPECT_EQ(cells.Label(L"new_price")->GetBkColor(), c.background);
    EXPECT_EQ(cells.Label(L"zdf")->GetText().str(), c.change);
    EXPECT_EQ(cells.Label(L"zdf")->GetTextColor(), c.change_colour);
  }
}

}  // namespace
