// The three stock-pool pages against the simulators: each pool's periods, stocks, industries and
// requests; the criteria narrowing together; the holders list and its retry; the follow buttons
// of the stock rows and their replies; follow changes made on the my-concerns page; the fund-name
// jump and the view options.
#include <gtest/gtest.h>

#include <set>

#include "panels/market/common/holder_analysis_list.h"
#include "panels/market/private_equity/pool/pool_rows.h"
#include "panels/market/private_equity/pool/tests/pool_page_fixture.h"

namespace pool_test {
namespace {

using qrvl_testing::web::QueryValue;

// Drives the loop of the newest-period test alone; a PoolKind added later goes unchecked there
// until it is listed here.
const PoolKind kAllPools[] = {PoolKind::kBuilding, PoolKind::kLocked, PoolKind::kBidding};

class PoolBehaviourTest : public PoolPageTest {
 protected:
  // The security carries its industry as an index into the model's blocks, used without a range
  // check, so |s| has to come from the same model.
  static std::wstring IndustryOf(const qrvl_testing::market::Security& s) {
    return Utf8ToWide(Model()->blocks()[static_cast<size_t>(s.industry)].name);
  }
  // A null combo gives an empty vector, since the loop condition tests the pointer first; a
  // missing control then shows up as a failed comparison and not as a crash.
  static std::vector<std::wstring> ComboTexts(DuiLib::CComboUI* combo) {
    std::vector<std::wstring> texts;
    for (int i = 0; combo && i < combo->GetCount(); ++i) texts.push_back(combo->GetItemAt(i)->GetText().str());
    return texts;
  }
  // One building-pool record of |stock| held by |holder|.
  static std::string Record(int32_t stock, int32_t holder, const std::string& industry, int attention = -1) {
    // A negative |attention| is written as JSON null, so the default makes a row nobody follows,
    // while 0 and up are written as numbers. |industry| goes in unescaped and must hold no quote
    // or backslash. The fund count is 3 in every record, which the filter-form check relies on.
    return "{\"stockId\":" + std::to_string(stock) + ",\"holdChangeCount\":3,\"holdingQuantityChange\":500000," +
           "\"increaseRatioToCirculating\":1.5,\"increasedAmount\":12000000,\"maxBullHolderName\":\"基金" +
           std::to_string(holder) + "\",\"declareDateInt\":20261028,\"endDateInt\":20260930,\"holdVolume\":100," +
           "\"bullHoldVolume\":100,\"attentionId\":" + (attention < 0 ? std::string("null") : std::to_string(attention)) +
           ",\"holderId\":" + std::to_string(holder) + ",\"blockName\":\"" + industry + "\",\"holderType\":1}";
  }
  // Wraps the records in a successful reply, keeping their order; the tests expect the rows in
  // that same order. No records give an empty data array.
  static std::string Records(const std::vector<std::string>& records) {
    std::string out;
    for (const std::string& r : records) out += (out.empty() ? "" : ",") + r;
    return "{\"status\":1,\"data\":[" + out + "]}";
  }
  // Gives the names of the rows the criteria leave visible. The list's own GetCount() is no
  // substitute: hidden rows still count there, as the last step of the criteria test shows with a
  // count of 2 and one name.
  static std::vector<std::wstring> ShownNames(MarketPrivateEquityPoolPanel* page) {
    return Column(page->stock_list(), L"name");
  }
};

TEST_F(PoolBehaviourTest, EachPoolListsItsStocksOfTheNewestPeriod) {
  const auto& dates = qrvl_testing::web::FakePoolEndDates();
  for (PoolKind kind : kAllPools) {
    const PoolNames& names = PoolNamesOf(kind);
    SCOPED_TRACE(WideToUtf8(names.class_name));
    MarketPrivateEquityPoolPanel* page = Open(kind);
    ASSERT_TRUE(page);
    EXPECT_EQ(names.container_name, page->GetName().str());
    // The periods as dates with their yyyymmdd tags; the newest is chosen.
    DuiLib::CComboUI* periods = page->period_combo();
    ASSERT_EQ(static_cast<int>(dates.size()), periods->GetCount());
    for (size_t i = 0; i < dates.size(); ++i) {
      // The date is split by division: 20260930 / 10000 is 2026, / 100 % 100 is 9 and % 100 is 30,
      // padded to "2026-09-30". That is ten characters and a terminator, well within the 16 of the
      // buffer.
      const int32_t d = dates[i];
      wchar_t text[16];
      swprintf(text, 16, L"%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
      EXPECT_EQ(text, periods->GetItemAt(static_cast<int>(i))->GetText().str());
      EXPECT_EQ(static_cast<UINT_PTR>(d), periods->GetItemAt(static_cast<int>(i))->GetTag());
    }
    EXPECT_EQ(L"当前持有私募分析(2026-09-30)", Text(page, names.period_label));
    const std::string asked = Requests(StocksKey(kind)).back().target;
    EXPECT_EQ("20260930", QueryValue(asked, "enddate"));
    // The service type is compared only for the pools other than bidding; the bidding request is
    // checked by its end date alone.
    if (kind != PoolKind::kBidding) {
      EXPECT_EQ(std::to_string(names.service_type), QueryValue(asked, "servicetype"));
    }

    // The simulator's stocks in its order, numbered, with their largest fund.
    const auto stocks = PoolStocks(kind);
    ASSERT_FALSE(stocks.empty());
    ASSERT_EQ(static_cast<int>(stocks.size()), page->stock_list()->GetCount());
    const auto& funds = qrvl_testing::web::FakeFunds(false);
    // A set drops repeated industries and sorts them by code point, which is the order the combo
    // must show after its leading "全部".
    std::set<std::wstring> industries;
    for (size_t i = 0; i < stocks.size(); ++i) {
      CListContainerElementExUI* row = RowOf(page->stock_list(), static_cast<int>(i));
      EXPECT_EQ(StockName(stocks[i]->id), TextIn(row, L"name")) << i;
      EXPECT_EQ(std::to_wstring(i + 1), TextIn(row, L"index"));
      // The simulator deals its first four funds out in turn, so row 0 and row 4 both name
      // funds[0]. Other tests use the same rule to know which fund a row belongs to.
      EXPECT_EQ(Utf8ToWide(funds[i % 4].name), TextIn(row, names.fund_names[1])) << i;
      industries.insert(IndustryOf(*stocks[i]));
    }
    std::vector<std::wstring> combo{L"全部"};
    combo.insert(combo.end(), industries.begin(), industries.end());
    EXPECT_EQ(combo, ComboTexts(page->industry_combo()));
    EXPECT_EQ(0, page->industry_combo()->GetCurSel());

    // The first stock is on the chart and its holders are listed for the period.
    int16_t market = -1;
    std::wstring code;
    page->chart()->GetStock(&market, &code);
    EXPECT_EQ(Utf8ToWide(stocks[0]->CodeText()), code);
    EXPECT_EQ(stocks[0]->id, page->selected_stock());
    // The holders request leaves on a worker: the server may not have it when the rows show.
    EXPECT_TRUE(RunUntil([&] {
      const auto sent = Requests(kHoldersKey);
      // The emptiness test has to come first: polling may start before any holders request was
      // recorded, and back() on an empty list is undefined.
      return !sent.empty() && QueryValue(sent.back().target, "stockid") == std::to_string(stocks[0]->id);
    }));
    const std::string holders = Requests(kHoldersKey).back().target;
    EXPECT_EQ(std::to_string(stocks[0]->id), QueryValue(holders, "stockid"));
    EXPECT_EQ("20260930", QueryValue(holders, "enddate"));
    EXPECT_TRUE(Named(page, names.header)->IsEnabled());
    EXPECT_EQ(0, TabPage(page, L"tab_main"));

    // An older period empties the list and loads that period's stocks.
    page->period_combo()->SelectItem(1);
    ASSERT_TRUE(RunUntil([&] { return QueryValue(Requests(StocksKey(kind)).back().target, "enddate") == "20260630"; }));
    const auto older = qrvl_testing::web::FakePoolStocks(*Model(), FakePoolOf(kind), 20260630);
    // The row count alone could already match the newest period's list, so the first name is
    // compared as well. The count is tested first, which keeps RowOf(0) from being asked of a list
    // that is still empty.
    EXPECT_TRUE(RunUntil([&] {
      return page->stock_list()->GetCount() == static_cast<int>(older.size()) &&
             TextIn(RowOf(page->stock_list(), 0), L"name") == StockName(older[0]->id);
    }));
    EXPECT_EQ(20260630, page->end_date());
  }
}

// A failed and an empty period list, each on a pool of its own.
TEST_F(PoolBehaviourTest, EachPoolReportsHowLongItWasShownUnderItsOwnCodes) {
  // The cases form a chain: each one's |next| is the following one's |shown|, so one opened page
  // and three switches cover all pools. Reordering or removing a case breaks the chain.
  const struct {
    PoolKind shown;
    PoolKind next;
    const char* page_code;
    int seconds;
  } cases[] = {{PoolKind::kBuilding, PoolKind::kLocked, "nsmzcc", 30},
               {PoolKind::kLocked, PoolKind::kBidding, "nsmbtc", 12},
               {PoolKind::kBidding, PoolKind::kBuilding, "nsmqcc", 45}};
  ASSERT_TRUE(Open(cases[0].shown, false));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page_code);
    // Reports of earlier switches are dropped, so the count of one below belongs to this switch
    // alone.
    heard.reports.clear();
    // The clock is moved by hand and in seconds, while the report is in milliseconds: 30 seconds
    // on the building pool must come out as 30000. It stands still during the switch, so the next
    // pool's time starts from exactly this value.
    heard.now += c.seconds;
    Choose(PoolOption(c.next));
    ASSERT_EQ(1u, heard.reports.size());
    EXPECT_EQ("smlj", heard.reports[0].module_code);
    EXPECT_EQ(c.page_code, heard.reports[0].page_code);
    EXPECT_EQ(c.seconds * 1000, heard.reports[0].time_cost_ms);
  }
}

TEST_F(PoolBehaviourTest, WithoutPeriodsThePageShowsNothingAndAsksForNoStocks) {
  const struct {
    PoolKind kind;
    const char* reply;
  } cases[] = {{PoolKind::kBuilding, R"({"status":0,"msg":"busy"})"}, {PoolKind::kLocked, R"({"status":1,"data":[]})"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(PoolNamesOf(c.kind).class_name));
    // Scripted before the page opens, because opening it is what asks for the periods.
    web_service().Script(kPeriodsKey, Json(c.reply));
    MarketPrivateEquityPoolPanel* page = Open(c.kind, false);
    ASSERT_TRUE(page);
    ASSERT_TRUE(RunUntil([&] { return TabPage(page, L"tab_main") == 2; }));
    EXPECT_EQ(0, page->period_combo()->GetCount());
    EXPECT_TRUE(Named(page, PoolNamesOf(c.kind).header)->IsEnabled());
    // A check that something was not sent proves little right after the page changes; settling
    // first gives a late stocks request the chance to be recorded.
    Settle();
    EXPECT_TRUE(Requests(kPeriodStocksKey).empty());
  }
}

TEST_F(PoolBehaviourTest, APeriodWithoutStocksOrAFailedListShowsItInBothListTabs) {
  const struct {
    const char* name;
    const char* reply;
    // The tab page expected in both lists: 2 when the reply holds no records, 3 when it reports
    // failure. As the two differ, the second case cannot pass on the page the first one left
    // behind.
    int page;
  } cases[] = {{"empty", R"({"status":1,"data":[]})", 2}, {"failed", R"({"status":0,"msg":"busy"})", 3}};
  MarketPrivateEquityPoolPanel* page = Open(PoolKind::kBuilding);
  ASSERT_TRUE(page);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    web_service().Script(kPeriodStocksKey, Json(c.reply));
    page->period_combo()->SelectItem(2);
    ASSERT_TRUE(RunUntil([&] { return TabPage(page, L"tab_sm_stock") == c.page; }));
    EXPECT_EQ(c.page, TabPage(page, L"tab_sm_analysis"));
    EXPECT_EQ(0, page->stock_list()->GetCount());
    // The main tab stays on its content page: a period without stocks is shown inside the lists,
    // unlike missing periods or criteria that leave no row, which turn tab_main to page 2.
    EXPECT_EQ(0, TabPage(page, L"tab_main"));
    // Going back to the first period makes the next SelectItem(2) a real change of selection
    // again, and settling lets that load end before the next case scripts its reply. It also
    // leaves the newest period current for the retry below.
    page->period_combo()->SelectItem(0);
    Settle();
  }
  // Retry reloads the current period once the service answers again.
  web_service().ClearScripts();
  // Both list tabs have a control named retry_load, so it is looked up inside the stock tab and
  // not on the whole page.
  Click(In(dynamic_cast<DuiLib::CContainerUI*>(Named(page, L"tab_sm_stock")), L"retry_load"));
  EXPECT_TRUE(RunUntil([&] { return page->stock_list()->GetCount() == static_cast<int>(PoolStocks(PoolKind::kBuilding).size()); }));
}

TEST_F(PoolBehaviourTest, TheCriteriaNarrowTogetherAndNumberTheRowsLeft) {
  // Bank shares of two funds, one STAR share, one ChiNext share, one special-treatment share.
  const auto& all = Model()->securities();
  // These point into the model's own securities and stay null until a match is found; the
  // assertion after the loop guards every later dereference.
  const qrvl_testing::market::Security *star = nullptr, *chinext = nullptr, *st = nullptr;
  std::vector<const qrvl_testing::market::Security*> plain;
  for (const auto& s : all) {
    // Suspended and Beijing shares are left out before sorting, so neither can end up among the
    // plain ones.
    if (s.suspended || s.board == qrvl_testing::market::Board::kBeijing) continue;
    // Special treatment is tested before the board, so |star| and |chinext| are never
    // special-treatment shares. Otherwise the option hiding by name could take them away too and
    // the expected lists would be wrong.
    if (s.st) {
      if (!st) st = &s;
    } else if (s.board == qrvl_testing::market::Board::kStar) {
      if (!star) star = &s;
    } else if (s.board == qrvl_testing::market::Board::kChiNext) {
      if (!chinext) chinext = &s;
    } else if (plain.size() < 3) {
      plain.push_back(&s);
    }
  }
  ASSERT_TRUE(star && chinext && st && plain.size() == 3);
  // Two industries cut across the boards: 银行 holds plain[0], st and plain[1]; 电子 holds star,
  // chinext and plain[2]. Each expected list below is this order with the hidden rows taken out.
  web_service().Script(kPeriodStocksKey,
                       Json(Records({Record(plain[0]->id, 11, "银行"), Record(star->id, 12, "电子"),
                                     Record(chinext->id, 11, "电子"), Record(st->id, 13, "银行"),
                                     Record(plain[1]->id, 12, "银行"), Record(plain[2]->id, 13, "电子")})));
  MarketPrivateEquityPoolPanel* page = Open(PoolKind::kBuilding);
  ASSERT_TRUE(page);
  const auto name = [](const qrvl_testing::market::Security* s) { return StockName(s->id); };
  ASSERT_EQ(6u, ShownNames(page).size());
  EXPECT_EQ((std::vector<std::wstring>{L"全部", L"电子", L"银行"}), ComboTexts(page->industry_combo()));

  // The board options hide by the code table's type (STAR 4, ChiNext 10), the special-treatment
  // one by name.
  SetOption(page, L"op_building_hide_kcb", true);
  EXPECT_EQ((std::vector<std::wstring>{name(plain[0]), name(chinext), name(st), name(plain[1]), name(plain[2])}),
            ShownNames(page));
  SetOption(page, L"op_building_hide_st", true);
  // Switching the second option on must not disturb the first: both criteria hold at once, and
  // four of the six rows are left.
  EXPECT_TRUE(page->criteria().Has(PoolCriteria::kHideStar));
  EXPECT_EQ((std::vector<std::wstring>{name(plain[0]), name(chinext), name(plain[1]), name(plain[2])}), ShownNames(page));
  // Taking one criterion away brings back just its own rows. The STAR share returns to its old
  // second place, while the special-treatment share stays hidden.
  SetOption(page, L"op_building_hide_kcb", false);
  EXPECT_FALSE(page->criteria().Has(PoolCriteria::kHideStar));
  const std::vector<std::wstring> no_st{name(plain[0]), name(star), name(chinext), name(plain[1]), name(plain[2])};
  EXPECT_EQ(no_st, ShownNames(page));
  // Numbers run over the visible rows: the hidden fourth record leaves no gap, so plain[1], fifth
  // in the reply, is numbered 4.
  EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"5"}), Column(page->stock_list(), L"index"));
  // The first row left is the one selected, and its holders are asked for.
  page->stock_list()->SelectItem(2);
  // Position 2 is the ChiNext share, so this option hides the selected row itself. The selection
  // then has to move to the first row left, plain[0], and not stay on a row nobody can see.
  SetOption(page, L"op_building_hide_cyb", true);
  EXPECT_TRUE(page->criteria().Has(PoolCriteria::kHideChiNext));
  EXPECT_EQ(plain[0]->id, page->selected_stock());
  const std::vector<std::wstring> no_st_chinext{name(plain[0]), name(star), name(plain[1]), name(plain[2])};
  EXPECT_EQ(no_st_chinext, ShownNames(page));

  page->industry_combo()->SelectItem(1);  // 电子
  Settle();
  // 电子 has three records, but the ChiNext one is still hidden by its option, so two are left and
  // are numbered from 1 again.
  EXPECT_EQ((std::vector<std::wstring>{name(star), name(plain[2])}), ShownNames(page));
  EXPECT_EQ((std::vector<std::wstring>{L"1", L"2"}), Column(page->stock_list(), L"index"));
  EXPECT_EQ(star->id, page->selected_stock());
  // The search box narrows within the industry: the code of one of them.
  auto* box = Named(page, L"edit_pe_stock_search");
  box->SetText(Utf8ToWide(plain[2]->CodeText()).c_str());
  Click(Named(page, L"btn_pe_stock_search"));
  EXPECT_EQ((std::vector<std::wstring>{name(plain[2])}), ShownNames(page));

  // The filter form: its edits in order; empty fields keep the criterion the form had.
  auto* form = dynamic_cast<DuiLib::CContainerUI*>(Named(page, L"layout_zc_filter"));
  ASSERT_TRUE(form);
  // The field is found by its user data, the same key that appears in the form's pattern
  // "zc_nsm_count=4" further down.
  DuiLib::CControlUI* funds_field = nullptr;
  for (int i = 0; i < form->GetCount(); ++i)
    if (form->GetItemAt(i)->GetUserData() == L"zc_nsm_count") funds_field = form->GetItemAt(i);
  ASSERT_TRUE(funds_field);
  funds_field->SetText(L"4");  // every record has 3 funds
  Click(Named(page, L"btn_search"));
  EXPECT_TRUE(ShownNames(page).empty());
  // Criteria that hide every row turn the whole page to its empty view, even though the stocks
  // themselves loaded.
  EXPECT_EQ(2, TabPage(page, L"tab_main"));
  funds_field->SetText(L"");
  Click(Named(page, L"btn_search"));
  EXPECT_EQ(L"zc_nsm_count=4", page->criteria().PatternOf(PoolCriteria::kForm));
  EXPECT_EQ(2, TabPage(page, L"tab_main"));
  // Clearing the form drops the form's criterion alone. The industry and the searched code still
  // apply, so one row comes back and not the whole list.
  Click(Named(page, L"btn_clear_search"));
  EXPECT_EQ((std::vector<std::wstring>{name(plain[2])}), ShownNames(page));
  EXPECT_EQ(0, TabPage(page, L"tab_main"));

  // "全部" drops the industry; the search box filters only when asked, and emptying it restores.
  box->SetText(L"");
  // The text-changed notice is sent by hand after SetText. The last argument, false, makes it
  // synchronous, so the page has dealt with it when the call returns.
  page->GetManager()->SendNotify(box, DUI_MSGTYPE_TEXTCHANGED, 0, 0, false);
  page->industry_combo()->SelectItem(0);
  Settle();
  EXPECT_EQ(no_st_chinext, ShownNames(page));
  const std::wstring code = Utf8ToWide(plain[1]->CodeText());
  box->SetText(code.c_str());
  page->GetManager()->SendNotify(box, DUI_MSGTYPE_TEXTCHANGED, 0, 0, false);
  // Typed text alone changes nothing: the notice is acted on only when the box is empty, and any
  // other text waits for the search button.
  EXPECT_EQ(no_st_chinext, ShownNames(page));
  Click(Named(page, L"btn_pe_stock_search"));
  EXPECT_EQ((std::vector<std::wstring>{name(plain[1])}), ShownNames(page));
  EXPECT_EQ((std::vector<std::wstring>{L"1"}), Column(page->stock_list(), L"index"));
  box->SetText(L"");
  page->GetManager()->SendNotify(box, DUI_MSGTYPE_TEXTCHANGED, 0, 0, false);
  // The notice of an empty box is enough to lift the search, without a click on the button.
  EXPECT_EQ(no_st_chinext, ShownNames(page));

  // A new period's rows answer to the criteria still on; its industries start from "全部".
  web_service().Script(kPeriodStocksKey, Json(Records({Record(st->id, 12, "电子"), Record(plain[0]->id, 11, "汽车")})));
  // An industry other than "全部" is chosen first, so that the reset by the new period can be seen:
  // neither new record is in 银行, and keeping that choice would leave no row.
  page->industry_combo()->SelectItem(2);  // 银行
  page->period_combo()->SelectItem(1);
  // The list held six rows before, so a count of 2 marks the new reply. It counts the
  // special-treatment row too, which the option still hides from the names compared next.
  ASSERT_TRUE(RunUntil([&] { return page->stock_list()->GetCount() == 2; }));
  EXPECT_EQ((std::vector<std::wstring>{name(plain[0])}), ShownNames(page));
  // The industries come from all records of the period, hidden or not: 电子 is offered although its
  // one stock is not shown.
  EXPECT_EQ((std::vector<std::wstring>{L"全部", L"汽车", L"电子"}), ComboTexts(page->industry_combo()));
}

TEST_F(PoolBehaviourTest, AHolderPickedBeforeAnyStockAsksNothing) {
  web_service().Script(kPeriodStocksKey, Json(R"({"status":1,"data":[]})"));
  MarketPrivateEquityPoolPanel* page = Open(PoolKind::kBuilding, false);
  ASSERT_TRUE(page);
  ASSERT_TRUE(RunUntil([&] { return TabPage(page, L"tab_sm_stock") == 2; }));
  EXPECT_EQ(-1, page->selected_stock());
  data_web_signal::CirHolderHoldStatsItem holder;
  holder.holderId = 80010002;
  holder.holderName = L"淡水泉资产价值精选1号";
  // The holders list is filled by hand, as no stock is selected for which the page could load one.
  // This makes it possible to pick a holder in a state where the marks request would have no stock
  // to name.
  market_common::BuildHolderAnalysisList(page->holders_list(), {holder});
  ASSERT_EQ(1, page->holders_list()->GetCount());
  page->holders_list()->SelectItem(0);
  Settle();
  EXPECT_TRUE(Requests(kMarksKey).empty());
}

TEST_F(PoolBehaviourTest, RetryAfterAFailedHoldersReplyRebuildsWithoutDuplicates) {
  // Set before the page opens, so the very first holders request, made for the stock selected on
  // loading, is the one that fails.
  web_service().Script(kHoldersKey, Json(R"({"status":0,"msg":"busy"})"));
  MarketPrivateEquityPoolPanel* page = Open(PoolKind::kBidding, false);
  ASSERT_TRUE(page);
  ASSERT_TRUE(RunUntil([&] { return TabPage(page, L"tab_sm_analysis") == 3; }));
  const int rows = static_cast<int>(PoolStocks(PoolKind::kBidding).size());
  // The failure stays within the holders tab; the stock list beside it is complete.
  ASSERT_EQ(rows, page->stock_list()->GetCount());
  web_service().ClearScripts();
  Click(In(dynamic_cast<DuiLib::CContainerUI*>(Named(page, L"tab_sm_analysis")), L"retry_load"));
  // The holders tab must be back on its list and hold rows; either condition alone could be met
  // halfway through the reload.
  ASSERT_TRUE(RunUntil([&] { return TabPage(page, L"tab_sm_analysis") == 0 && page->holders_list()->GetCount() > 0; }));
  EXPECT_EQ(rows, page->stock_list()->GetCount());
  // Rows and records are compared with the count from before the retry: a reload that added to the
  // old ones would double both.
  EXPECT_EQ(static_cast<int>(page->records().size()), rows);
  EXPECT_EQ(PoolStocks(PoolKind::kBidding)[0]->id, page->selected_stock());
}

TEST_F(PoolBehaviourTest, AStockRowShowsItsUnfollowButtonOnlyAfterASuccessfulReply) {
  MarketPrivateEquityPoolPanel* page = Open(PoolKind::kBuilding);
  ASSERT_TRUE(page);
  const auto stocks = PoolStocks(PoolKind::kBuilding);
  // Row 1 shows the second fund, by the simulator's rule of dealing four funds in turn, so this is
  // the holder id its follow request must carry.
  const int32_t holder = qrvl_testing::web::FakeFunds(false)[1].holderId;
  CListContainerElementExUI* row = RowOf(page->stock_list(), 1);
  DuiLib::CControlUI* follow = In(row, L"btn_listitem_add_attention");
  DuiLib::CControlUI* unfollow = In(row, L"btn_listitem_del_attention");
  ASSERT_TRUE(follow->IsVisible());

  // A failed reply leaves the follow button; the request named the row's fund and stock.
  web_service().Script(kFollowKey, Json(R"({"status":0,"msg":"busy"})"));
  Click(follow);
  ASSERT_TRUE(RunUntil([&] { return Requests(kFollowKey).size() == 1; }));
  const std::string asked = Requests(kFollowKey).back().target;
  EXPECT_EQ(std::to_string(holder), QueryValue(asked, "holderid"));
  EXPECT_EQ(std::to_string(stocks[1]->id), QueryValue(asked, "stockid"));
  EXPECT_EQ("1", QueryValue(asked, "attentiontype"));
  // The my-concerns stock list is reported stale although the reply to this request is a failure:
  // the notice does not depend on success.
  EXPECT_EQ(std::vector<ConcernList>{ConcernList::kStocks}, heard.stale);
  // The request being recorded does not mean its reply was handled, so the page settles before the
  // buttons are checked as unchanged.
  Settle();
  EXPECT_TRUE(follow->IsVisible());
  EXPECT_FALSE(unfollow->IsVisible());

  // A slow success: nothing changes until it arrives.
  web_service().Script(kFollowKey, Json(R"({"status":1,"data":{"id":4711}})", 300));
  Click(follow);
  // Holds because the reply is delayed: the buttons may change only when it arrives, not on the
  // click.
  EXPECT_TRUE(follow->IsVisible());
  ASSERT_TRUE(RunUntil([&] { return unfollow->IsVisible(); }));
  EXPECT_FALSE(follow->IsVisible());
  // The new attention id is kept as the unfollow button's tag; the unfollow request below takes
  // its attentionid from there.
  EXPECT_EQ(4711u, unfollow->GetTag());
  // The follow button keeps its fund: a later follow of the row sends it again.
  EXPECT_EQ(static_cast<UINT_PTR>(holder), follow->GetTag());

  // Unfollowing sends the attention id and shows the follow button again.
  web_service().Script(kUnfollowKey, Json(R"({"status":1,"data":{}})"));
  Click(unfollow);
  ASSERT_TRUE(RunUntil([&] { return follow->IsVisible(); }));
  EXPECT_EQ("4711", QueryValue(Requests(kUnfollowKey).back().target, "attentionid"));
  EXPECT_FALSE(unfollow->IsVisible());
}

TEST_F(PoolBehaviourTest, AFollowReplyAfterTheListWasRebuiltReachesTheNewRowOfItsStock) {
  MarketPrivateEquityPoolPanel* page = Open(PoolKind::kLocked);
  ASSERT_TRUE(page);
  web_service().Script(kFollowKey, Json(R"({"status":1,"data":{"id":5150}})", 400));
  // The reply to this click is held back long enough for the reload that follows to replace the
  // row, so it can no longer be applied to the button that was clicked.
  Click(In(RowOf(page->stock_list(), 2), L"btn_listitem_add_attention"));
  // The list is built again before the reply comes: the clicked button is gone.
  Click(In(dynamic_cast<DuiLib::CContainerUI*>(Named(page, L"tab_sm_stock")), L"retry_load"));
  ASSERT_TRUE(RunUntil([&] {
    // The list can be short while it is being rebuilt, hence the count test before RowOf(2). The
    // row is looked up anew at each poll, because a pointer taken before the rebuild would dangle.
    return page->stock_list()->GetCount() > 2 && In(RowOf(page->stock_list(), 2), L"btn_listitem_del_attention")->IsVisible();
  }));
  EXPECT_EQ(5150u, In(RowOf(page->stock_list(), 2), L"btn_listitem_del_attention")->GetTag());
  for (int i = 0; i < page->stock_list()->GetCount(); ++i)
    if (i != 2) {
      EXPECT_FALSE(In(RowOf(page->stock_list(), i), L"btn_listitem_del_attention")->IsVisible()) << i;
    }
}

TEST_F(PoolBehaviourTest, AChangeMadeElsewhereReachesTheRowOfItsFundAndStockWhenShown) {
  // Fund 11 holds two stocks of the pool; fund 12 one of them too.
  const auto stocks = PoolStocks(PoolKind::kBuilding);
  ASSERT_GE(stocks.size(), 2u);
  // Row 1 shares its fund with row 0 and its stock with row 2, so a change matched by only one of
  // the two ids would also alter a neighbour.
  web_service().Script(kPeriodStocksKey, Json(Records({Record(stocks[0]->id, 11, "银行"), Record(stocks[1]->id, 11, "银行"),
                                                       Record(stocks[1]->id, 12, "银行")})));
  MarketPrivateEquityPoolPanel* page = Open(PoolKind::kBuilding);
  ASSERT_TRUE(page);
  ASSERT_EQ(3, page->stock_list()->GetCount());
  DuiLib::CListUI* holders = page->holders_list();
  // The first stock's holders come with a reply of their own.
  ASSERT_TRUE(RunUntil([&] { return holders->GetCount() > 0; }));
  const auto holder_row = RowOf(holders, 0);
  const auto fund = static_cast<int32_t>(holder_row->GetTag());
  // Whether the first holder is already followed depends on the simulator's data, so the test
  // records it and later sends the opposite.
  const bool was_followed = In(holder_row, L"btn_del_anlysis_like")->IsVisible();

  // Made while the pool is hidden: applied when it is shown again, once.
  Choose(L"option_pe_locked");
  // The fields are attention id, fund and stock. A stock of 0 means the fund itself, which belongs
  // to the holders list, and an attention id of -1 means it is no longer followed.
  SendUpdateOtherPage(debate_, FollowChange{77, 11, stocks[1]->id});
  SendUpdateOtherPage(debate_, FollowChange{was_followed ? -1 : 88, fund, 0});
  SendUpdateOtherPage(debate_, FollowChange{99, 424242, 0});  // a fund the holders list lacks
  Choose(L"option_pe_building");
  const auto shows_unfollow = [&](int row) {
    return In(RowOf(page->stock_list(), row), L"btn_listitem_del_attention")->IsVisible();
  };
  EXPECT_FALSE(shows_unfollow(0));
  EXPECT_TRUE(shows_unfollow(1));
  EXPECT_EQ(77u, In(RowOf(page->stock_list(), 1), L"btn_listitem_del_attention")->GetTag());
  EXPECT_FALSE(shows_unfollow(2));  // the same stock in another fund
  EXPECT_EQ(!was_followed, In(holder_row, L"btn_del_anlysis_like")->IsVisible());
  // The name's colour has to change along with the buttons: the followed colour if the fund was
  // not followed before, the plain one if it was.
  EXPECT_EQ(was_followed ? market_common::kFundNameColour : market_common::kFollowedNameColour,
            ColourIn(holder_row, L"sm_name"));
  // Nothing is left to apply at the next show.
  ShowPoolFollowButtons(RowOf(page->stock_list(), 1), -1);
  Choose(L"option_pe_locked");
  Choose(L"option_pe_building");
  // Row 1 was put back to its follow button by hand; had change 77 been kept after the first show,
  // this second one would have brought the unfollow button back.
  EXPECT_FALSE(shows_unfollow(1));
}

TEST_F(PoolBehaviourTest, AHolderFollowSwapsItsButtonsAndMakesTheFollowedFundsStale) {
  MarketPrivateEquityPoolPanel* page = Open(PoolKind::kBuilding);
  ASSERT_TRUE(page);
  DuiLib::CListUI* holders = page->holders_list();
  ASSERT_TRUE(RunUntil([&] { return holders->GetCount() > 0; }));
  // The first holder not yet followed is searched for, as some rows may start out followed and
  // then have no visible follow button to click.
  int row_index = -1;
  for (int i = 0; i < holders->GetCount() && row_index < 0; ++i)
    if (In(RowOf(holders, i), L"btn_add_anlysis_like")->IsVisible()) row_index = i;
  ASSERT_GE(row_index, 0) << "every holder is followed";
  CListContainerElementExUI* row = RowOf(holders, row_index);
  web_service().Script(kFollowKey, Json(R"({"status":1,"data":{"id":6060}})"));
  Click(In(row, L"btn_add_anlysis_like"));
  // Checked straight after the click, before waiting for any reply: the followed funds are
  // reported stale as soon as the request is made.
  EXPECT_EQ(std::vector<ConcernList>{ConcernList::kFunds}, heard.stale);
  ASSERT_TRUE(RunUntil([&] { return In(row, L"btn_del_anlysis_like")->IsVisible(); }));
  // A holder is followed as a fund, type 2, where the stock rows send type 1; the fund's id comes
  // from the tag of the row.
  EXPECT_EQ("2", QueryValue(Requests(kFollowKey).back().target, "attentiontype"));
  EXPECT_EQ(std::to_string(row->GetTag()), QueryValue(Requests(kFollowKey).back().target, "holderid"));
  EXPECT_FALSE(In(row, L"btn_add_anlysis_like")->IsVisible());
  EXPECT_EQ(6060u, In(row, L"btn_del_anlysis_like")->GetTag());
  EXPECT_EQ(market_common::kFollowedNameColour, ColourIn(row, L"sm_name"));
}

// A hero list that records the searches it is asked for.
struct HeroList : page_kit::KitPageWith<IPeFundSearch> {
  // The layout needs just the one label, hero_title, which the role below binds to |title|.
  explicit HeroList(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"hero_title\"/></VerticalLayout>") {}
  void SearchFund(const std::wstring& name, int32_t type) override { searched.emplace_back(name, type); }
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("title", L"hero_title", &title)}; }
  bool OnCreated() override { return true; }
  DuiLib::CLabelUI* title = nullptr;
  // Static because the page is built by the registered factory and the test never gets hold of the
  // object. It outlives each page, so the test has to clear it itself.
  static inline std::vector<std::pair<std::wstring, int32_t>> searched;
};

TEST_F(PoolBehaviourTest, AFundNameJumpsToTheHeroListAndTheFundsViewStaysOnStocks) {
  HeroList::searched.clear();
  // Registers the recording page as the hero list for the scope of this test, so the jump creates
  // it in place of the real one.
  ScopedSubPage hero{kHeroListType, [](const PageCreateContext& context, DuiLib::CControlUI*) {
                       return std::make_unique<HeroList>(context);
                     }};
  for (PoolKind kind : {PoolKind::kLocked, PoolKind::kBidding}) {
    SCOPED_TRACE(WideToUtf8(PoolNamesOf(kind).class_name));
    MarketPrivateEquityPoolPanel* page = Open(kind);
    ASSERT_TRUE(page);
    // Choosing the funds view does not hold: the stocks option is still the selected one
    // afterwards.
    SetOption(page, L"op_pe_sm", true);
    EXPECT_TRUE(dynamic_cast<DuiLib::COptionUI*>(Named(page, L"op_stock_sm"))->IsSelected());
    EXPECT_FALSE(dynamic_cast<DuiLib::COptionUI*>(Named(page, L"op_pe_sm"))->IsSelected());

    DuiLib::CControlUI* fund = In(RowOf(page->stock_list(), 0), PoolNamesOf(kind).fund_names[1]);
    Click(fund);
    ASSERT_FALSE(HeroList::searched.empty());
    EXPECT_EQ(Utf8ToWide(qrvl_testing::web::FakeFunds(false)[0].name), HeroList::searched.back().first);
    EXPECT_EQ(1, HeroList::searched.back().second);
    // Emptied for the next pool, whose check for a recorded search would otherwise pass on this
    // one's entry.
    HeroList::searched.clear();
  }
}

}  // namespace
}  // namespace pool_test
