// The three-star page's days and its condition: the page's own day list beside the executive
// pages', the day buttons and the picker, the options' group rules, the condition text and
// what a search sends.
#include <algorithm>

#include "panels/market/picking/threestar/tests/three_star_page_test.h"
#include "webapi/json_body.h"

namespace three_star_test {
namespace {

// Steps and picks the page's day, clicks its options and reads back what a search sends to the
// local web service. Replies are scripted before the page opens, by the fixture or by the test
// itself; the test then acts through the fixture's helpers and compares the page's day, the
// picker, the option states or the last request's body. The calendar object is shared by the whole
// process, so day lists written into it before Open stand for what another page left there. Where
// a search must not happen, the event loop runs dry before the requests are counted.
TEST_F(ThreeStarPageTest, AnExecutiveListSetBeforeTheVisitStepsAsBeforeAfterwards) {
  TradeDayMgr* calendar = TradeDayMgr::GetInstance();
  calendar->m_dayList = {20261208, 20261209, 20261210};
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(20261217, page->trade_date());
  // The page has loaded its own days by now, yet this list must keep its three entries: mixing in
  // 20261217 would give the other pages a day they did not ask for.
  EXPECT_EQ((std::vector<int>{20261208, 20261209, 20261210}), calendar->m_dayList);
  EXPECT_EQ(20261210, calendar->OffsetTradeDay(20261209, 1));
  // Five steps back from the middle of three days runs past the front, so the result stays on the
  // first day.
  EXPECT_EQ(20261208, calendar->OffsetTradeDay(20261209, -5));
}

TEST_F(ThreeStarPageTest, ThePickerListsTheMergedDaysAndTheButtonsStepOverThemUpToEitherEnd) {
  // Another picker ran first: its days are known, so this page asks for the last five only.
  TradeDayMgr::GetInstance()->m_searchServerDays = {20261130, 20261201};
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  EXPECT_NE(std::string::npos, web_service().RequestsFor(kDayListKey)[0].target.find("size=5"));
  auto* picker = Role<DuiLib::CDateTimeExUI>("date");
  // Two days known beforehand plus the five in the reply, with no overlap, make seven.
  EXPECT_EQ(7u, picker->enabledDays.size());
  EXPECT_TRUE(picker->IsEnabled());
  EXPECT_EQ(L"2026-12-17", Text(L"dt_three_flower"));
  // The steps share one page, so a row starts from the day the row above left. Going back from
  // 20261211 lands on 20261201 because the merged list holds nothing in between: stepping follows
  // the list, not the calendar.
  struct Step {
    const wchar_t* button;
    int day;  // the page's day afterwards
  } steps[] = {
      {L"btn_next_day", 20261217},  // the last day: nothing
      {L"btn_pre_day", 20261216},  {L"btn_pre_day", 20261215}, {L"btn_pre_day", 20261214},
      {L"btn_pre_day", 20261211},  {L"btn_pre_day", 20261201}, {L"btn_pre_day", 20261130},
      {L"btn_pre_day", 20261130},  // the first day: nothing
      {L"btn_next_day", 20261201},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(WideToUtf8(s.button) + " to " + std::to_string(s.day));
    Send(s.button);
    EXPECT_EQ(s.day, page->trade_date());
    EXPECT_EQ(s.day, picker->GetSelectDate());
  }
  // No condition is shown: stepping searches nothing.
  PumpUntilIdle();
  EXPECT_EQ(0u, Sent(kStocksKey));
}

TEST_F(ThreeStarPageTest, BeforeTheDaysArriveTheDayButtonsDoNothing) {
  // Takes the place of the day list the fixture scripted. Open still returns, since a failed reply
  // counts as an answer there too.
  ASSERT_TRUE(web_service().Script(kDayListKey, picker_test::Reply("{}", 500)));
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  for (const wchar_t* button : {L"btn_pre_day", L"btn_next_day"}) {
    Send(button);
    // Zero is the page's day while it has none, and neither button may turn it into a date.
    EXPECT_EQ(0, page->trade_date());
  }
  EXPECT_FALSE(Role<DuiLib::CDateTimeExUI>("date")->IsEnabled());
  EXPECT_EQ(MarketHushenToolFlowersPanel::kBeforeSearchPage, Tab("stock tab"));
}

TEST_F(ThreeStarPageTest, PickingADateWithNoConditionShownChangesOnlyTheDate) {
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  Role<DuiLib::CDateTimeExUI>("date")->PickDate(2026, 12, 15);
  EXPECT_EQ(20261215, page->trade_date());
  // Without this run a search that was just queued would not be counted yet.
  PumpUntilIdle();
  EXPECT_EQ(0u, Sent(kStocksKey));
  EXPECT_EQ(MarketHushenToolFlowersPanel::kBeforeSearchPage, Tab("stock tab"));
}

TEST_F(ThreeStarPageTest, WithAConditionShownEachDayStepSearchesThatDayOnce) {
  // An empty stock list is enough, as the test looks at the requests and not at the rows.
  ASSERT_TRUE(web_service().Script(kStocksKey, picker_test::Reply(stock_pick::ThreeStarListReply({}, 20261217))));
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  SearchWith(page, {L"op_GGZC"});
  EXPECT_EQ("20261217", LastBody(kStocksKey)["tradeDate"].asString());
  Send(L"btn_pre_day");
  ASSERT_TRUE(RunUntil([&] { return Sent(kStocksKey) == 2 && Tab("stock tab") != picker_kLoading; }));
  PumpUntilIdle();
  // One request for the search and one for the step. If the step searched twice, the loop run
  // above would bring the count to three.
  EXPECT_EQ(2u, Sent(kStocksKey));
  EXPECT_EQ("20261216", LastBody(kStocksKey)["tradeDate"].asString());
}

TEST_F(ThreeStarPageTest, TheOptionsGroupRulesTheConditionTextAndWhatTheSearchSends) {
  ASSERT_TRUE(web_service().Script(kStocksKey, picker_test::Reply(stock_pick::ThreeStarListReply({}, 20261217))));
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Selected options are gathered in this order, so the expected lists below follow it and not the
  // order of the clicks.
  const std::vector<const wchar_t*> all = {L"op_SMZC",    L"op_SMZC_NSM", L"op_SMZC_YGSM", L"op_SMZC_GRSM",
                                           L"op_GGZC",    L"op_GMCG",     L"op_XWYD",      L"op_DZJY",
                                           L"op_DZJY_YJ", L"op_DZJY_ZJ",  L"op_DZJY_PJ"};
  // Clicks start from nothing selected. Clicking op_SMZC_NSM and then op_SMZC_GRSM leaves the
  // latter alone, while clicking op_SMZC_NSM twice empties the group and does not fall back to
  // op_SMZC.
  struct Case {
    const char* name;
    std::vector<const wchar_t*> clicks;
    std::vector<const wchar_t*> selected;
  } cases[] = {
      {"the private-fund 'any' clears its kinds", {L"op_SMZC_NSM", L"op_SMZC"}, {L"op_SMZC"}},
      {"a private-fund kind clears 'any'", {L"op_SMZC", L"op_SMZC_YGSM"}, {L"op_SMZC_YGSM"}},
      {"a private-fund kind clears the other kinds", {L"op_SMZC_NSM", L"op_SMZC_GRSM"}, {L"op_SMZC_GRSM"}},
      {"deselecting a kind leaves nothing of the group", {L"op_SMZC_NSM", L"op_SMZC_NSM"}, {}},
      {"the block-trade 'any' clears its kinds", {L"op_DZJY_YJ", L"op_DZJY"}, {L"op_DZJY"}},
      {"a block-trade kind clears 'any'", {L"op_DZJY", L"op_DZJY_ZJ"}, {L"op_DZJY_ZJ"}},
      {"a block-trade kind clears the other kinds", {L"op_DZJY_YJ", L"op_DZJY_PJ"}, {L"op_DZJY_PJ"}},
      {"the other three combine freely, also with both groups",
       {L"op_GGZC", L"op_GMCG", L"op_XWYD", L"op_SMZC_NSM", L"op_DZJY_PJ"},
       {L"op_SMZC_NSM", L"op_GGZC", L"op_GMCG", L"op_XWYD", L"op_DZJY_PJ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const wchar_t* o : all) Option(o)->Selected(false);
    for (const wchar_t* o : c.clicks) Toggle(o);
    std::vector<const wchar_t*> selected;
    for (const wchar_t* o : all)
      if (Option(o)->IsSelected()) selected.push_back(o);
    EXPECT_EQ(c.selected, selected);
  }
  EXPECT_EQ(0u, Sent(kStocksKey)) << "an option change searched";

  // The label's width depends on the text's length. The 14 characters of the third text give 3 *
  // 68 + 20 = 224 and the 16 of the fourth 3 * 78 + 20 = 254. The same sum would give 74 and 149
  // for the two shorter texts, which have 80 and 152 instead.
  struct Search {
    std::vector<const wchar_t*> options;
    const wchar_t* text;
    int width;
    const char* items;
    const wchar_t* private_fund_title;
    const wchar_t* block_trade_title;
  } searches[] = {
      {{L"op_SMZC"}, L"私募增持", 80, R"([{"key":"newPriFundAdd","value":"1"}])", L"私募增持", nullptr},
      {{L"op_SMZC", L"op_DZJY_ZJ"}, L"私募增持+大宗折价", 152,
       R"([{"key":"newPriFundAdd","value":"1"},{"key":"blockTradeDown","value":"1"}])", L"私募增持", L"大宗折价"},
      {{L"op_SMZC", L"op_GGZC", L"op_DZJY_ZJ"}, L"私募增持+高管增持+大宗折价", 3 * (5 * 14 - 2) + 20,
       R"([{"key":"newPriFundAdd","value":"1"},{"key":"managerAdd","value":"1"},{"key":"blockTradeDown","value":"1"}])",
       L"私募增持", L"大宗折价"},
      {{L"op_SMZC_YGSM", L"op_XWYD", L"op_DZJY_YJ"}, L"阳光私募增持+席位异动+大宗溢价", 3 * (5 * 16 - 2) + 20,
       R"([{"key":"newInstitutionCirHolder","value":"1"},{"key":"seatPreDay10Add","value":"1"},{"key":"blockTradeUp","value":"1"}])",
       L"阳光私募增持", L"大宗溢价"},
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(WideToUtf8(s.text));
    for (const wchar_t* o : all) Option(o)->Selected(false);
    SearchWith(page, s.options);
    EXPECT_EQ(s.text, Text(L"lbl_selected_text"));
    EXPECT_EQ(s.width, Control(L"lbl_selected_text")->GetFixedWidth());
    const Json::Value body = LastBody(kStocksKey);
    // CompactJsonBody ends its text with a newline, hence the one added to the expected items.
    EXPECT_EQ(std::string(s.items) + "\n", WideToUtf8(CompactJsonBody(body["itemJsonArr"])));
    EXPECT_EQ(1, body["pageNum"].asInt());
    EXPECT_EQ(5000, body["pageSize"].asInt());
    // Null means that the condition has no such part, so the title is left unchecked.
    if (s.private_fund_title) {
      EXPECT_EQ(s.private_fund_title, Text(L"lbl_smzc"));
    }
    if (s.block_trade_title) {
      EXPECT_EQ(s.block_trade_title, Text(L"lbl_dzjy"));
    }
  }
  // Nothing selected: the search button does nothing.
  for (const wchar_t* o : all) Option(o)->Selected(false);
  // The searches above are already in the count, so the comparison is with this number and not
  // with zero.
  const size_t before = Sent(kStocksKey);
  Send(L"btn_filter_search");
  PumpUntilIdle();
  EXPECT_EQ(before, Sent(kStocksKey));
}

}  // namespace
}  // namespace three_star_test
