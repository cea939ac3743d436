// The outstanding funds against the local web service: the filter bar and the new-operations
// option on the whole list, the holder types, the header sort with several funds picked, the
// fund follow buttons after failed and good replies, rows that do not build, and the failed and
// empty lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "panels/market/private_equity/common/fund_list_rows.h"
#include "panels/market/private_equity/nsm/tests/nsm_page_fixture.h"

namespace nsm_test {
namespace {

std::wstring Row(int number, const qrvl_testing::web::FakeFund& fund) {
  return std::to_wstring(number) + L" " + Utf8ToWide(fund.name);
}

TEST_F(NsmPageTest, FilterBarAndNewOperationsOptionHideAndShowTheWholeList) {
  MarketPrivateEquityNsmPanel* page = Open();
  ASSERT_TRUE(page);
  const auto funds = qrvl_testing::web::FakeBullFunds(1);
  ASSERT_EQ(funds.size(), Shown(page).size());
  EXPECT_EQ(Row(1, funds[0]), Shown(page)[0]);

  // Only the funds with new operations stay, numbered anew, and the first of them is loaded.
  DuiLib::COptionUI* new_funds = Option(page, L"op_new_sm");
  ASSERT_TRUE(new_funds);
  new_funds->Selected(true);
  EXPECT_EQ((std::vector<std::wstring>{Row(1, funds[1]), Row(2, funds[4])}), Shown(page));
  EXPECT_TRUE(WaitForFund(page, funds[1].holderId));

  // A search applies the bar alone: every fund whose name holds the text shows again although
  // the option stays selected.
  Named(page, L"edit_nsm_name")->SetText(L"资产");
  Click(Named(page, L"btn_nsm_search"));
  EXPECT_EQ(funds.size(), Shown(page).size());
  EXPECT_TRUE(new_funds->IsSelected());

  // A figure that is no number keeps no fund: the empty page; clearing brings every fund back.
  Named(page, L"edit_nsm_success")->SetText(L"abc");
  Click(Named(page, L"btn_nsm_search"));
  EXPECT_TRUE(Shown(page).empty());
  EXPECT_EQ(2, MainPage(page));
  Click(Named(page, L"btn_nsm_clear_search"));
  EXPECT_EQ(funds.size(), Shown(page).size());
  EXPECT_EQ(0, MainPage(page));
  EXPECT_EQ(L"", Named(page, L"edit_nsm_name")->GetText().str());

  // The same text as a count filters nothing; a count keeps the funds with at least that many.
  Named(page, L"edit_nsm_operate")->SetText(L"abc");
  Click(Named(page, L"btn_nsm_search"));
  EXPECT_EQ(funds.size(), Shown(page).size());
  Named(page, L"edit_nsm_operate")->SetText(L"40");
  Click(Named(page, L"btn_nsm_search"));
  const auto many = std::count_if(funds.begin(), funds.end(), [](const auto& f) { return f.operated >= 40; });
  ASSERT_GT(many, 0);
  ASSERT_LT(many, static_cast<long>(funds.size()));
  EXPECT_EQ(static_cast<size_t>(many), Shown(page).size());

  // Another holder type drops the option and shows its whole list though the edits hold text.
  new_funds->Selected(true);
  const size_t asked = Requests(kFundsKey).size();
  Option(page, L"op_personal_sm")->Selected(true);
  EXPECT_FALSE(new_funds->IsSelected());
  ASSERT_TRUE(RunUntil([&] { return Requests(kFundsKey).size() > asked; }));
  EXPECT_EQ("2", qrvl_testing::web::QueryValue(Requests(kFundsKey).back().target, "holdertype"));
  const auto personal = qrvl_testing::web::FakeBullFunds(2);
  ASSERT_TRUE(RunUntil([&] { return page->funds().size() == personal.size() && page->funds()[0].holderId == personal[0].holderId; }));
  EXPECT_EQ(personal.size(), Shown(page).size());
  EXPECT_EQ(Row(1, personal[0]), Shown(page)[0]);
  EXPECT_EQ(L"40", Named(page, L"edit_nsm_operate")->GetText().str());
  EXPECT_TRUE(WaitForFund(page, personal[0].holderId));
}

TEST_F(NsmPageTest, HeaderSortMovesSeveralPickedFundsToTheTopAndOnePickedSortsTheList) {
  MarketPrivateEquityNsmPanel* page = Open();
  ASSERT_TRUE(page);
  DuiLib::CListUI* list = page->fund_list();
  DuiLib::CControlUI* success_header = Named(page, L"h_success");
  ASSERT_TRUE(success_header);
  const auto rate_of = [&](int i) { return page->funds()[RowOf(list, i)->GetTag()].successRate; };
  const auto holder_of = [&](int i) { return page->funds()[RowOf(list, i)->GetTag()].holderId; };

  const std::vector<int> picked = {5, 9, 2};
  std::vector<int32_t> picked_holders;
  for (int i : picked) picked_holders.push_back(holder_of(i));
  std::vector<int32_t> others;
  for (int i = 0; i < list->GetCount(); ++i)
    if (std::find(picked.begin(), picked.end(), i) == picked.end()) others.push_back(holder_of(i));
  list->SelectItem(picked[0]);
  for (size_t k = 1; k < picked.size(); ++k) list->SelectMultiItem(picked[k]);
  const int32_t loaded = page->holder_id();
  success_header->GetManager()->SendNotify(success_header, DUI_MSGTYPE_HEADERCLICK, 0, 0, false);

  // The three on top, by rate falling (a first click sorts descending), still selected, 1 to 3.
  std::vector<int32_t> top;
  for (int i = 0; i < 3; ++i) top.push_back(holder_of(i));
  EXPECT_TRUE(std::is_permutation(top.begin(), top.end(), picked_holders.begin()));
  EXPECT_GE(rate_of(0), rate_of(1));
  EXPECT_GE(rate_of(1), rate_of(2));
  EXPECT_EQ((std::vector<int>{0, 1, 2}), list->GetSelectedItems());
  EXPECT_EQ(L"1", TextIn(RowOf(list, 0), L"index"));
  EXPECT_EQ(L"3", TextIn(RowOf(list, 2), L"index"));
  EXPECT_EQ(L"4", TextIn(RowOf(list, 3), L"index"));
  std::vector<int32_t> rest;
  for (int i = 3; i < list->GetCount(); ++i) rest.push_back(holder_of(i));
  EXPECT_EQ(others, rest) << "the other rows keep their order";
  EXPECT_EQ(loaded, page->holder_id()) << "no fund is newly chosen";

  // One picked fund: the whole list sorts (the second click rises) and row 0 is chosen.
  list->SelectItem(7);
  success_header->GetManager()->SendNotify(success_header, DUI_MSGTYPE_HEADERCLICK, 0, 0, false);
  for (int i = 1; i < list->GetCount(); ++i) ASSERT_LE(rate_of(i - 1), rate_of(i)) << i;
  EXPECT_EQ((std::vector<int>{0}), list->GetSelectedItems());
  EXPECT_TRUE(WaitForFund(page, holder_of(0)));
  EXPECT_EQ(L"1", TextIn(RowOf(list, 0), L"index"));
}

TEST_F(NsmPageTest, FailedUnfollowLeavesTheFundFollowedAndTheButtonWorking) {
  MarketPrivateEquityNsmPanel* page = Open();
  ASSERT_TRUE(page);
  const auto funds = qrvl_testing::web::FakeBullFunds(1);
  ASSERT_NE(-1, funds[2].attentionId);
  DuiLib::CListUI* list = page->fund_list();
  list->SelectItem(2);
  ASSERT_TRUE(WaitForFund(page, funds[2].holderId));
  DuiLib::CControlUI* del_like = Named(page, L"btn_del_like");
  ASSERT_TRUE(del_like->IsVisible());
  EXPECT_EQ(kFollowedNameColour, ColourIn(RowOf(list, 2), L"sm_name"));

  web_service().Script(kUnfollowKey, Json(R"({"status":0,"msg":"busy"})"));
  Click(del_like);
  ASSERT_TRUE(RunUntil([&] { return Requests(kUnfollowKey).size() == 1; }));
  Settle();
  EXPECT_TRUE(del_like->IsVisible());
  EXPECT_EQ(funds[2].attentionId, page->attention_id());
  EXPECT_EQ(kFollowedNameColour, ColourIn(RowOf(list, 2), L"sm_name"));

  // It still sends the fund's follow id, and a good reply unfollows the fund's row.
  web_service().ClearScripts();
  Click(del_like);
  ASSERT_TRUE(RunUntil([&] { return Requests(kUnfollowKey).size() == 2; }));
  EXPECT_NE(std::string::npos, Requests(kUnfollowKey).back().target.find(std::to_string(funds[2].attentionId)));
  ASSERT_TRUE(RunUntil([&] { return page->attention_id() == -1; }));
  EXPECT_FALSE(del_like->IsVisible());
  EXPECT_TRUE(Named(page, L"btn_add_like")->IsVisible());
  EXPECT_EQ(kUnfollowedNameColour, ColourIn(RowOf(list, 2), L"sm_name"));
  EXPECT_EQ(-1, page->funds()[2].attentionId);
}

TEST_F(NsmPageTest, FollowReplyChangesTheFundItWasSentForEvenAfterAnotherIsPicked) {
  MarketPrivateEquityNsmPanel* page = Open();
  ASSERT_TRUE(page);
  DuiLib::CListUI* list = page->fund_list();
  const int32_t first = page->funds()[0].holderId;
  web_service().Script(kFollowKey, Json(R"({"status":1,"data":{"id":4711}})", 400));
  Click(Named(page, L"btn_add_like"));
  ASSERT_TRUE(RunUntil([&] { return Requests(kFollowKey).size() == 1; }));
  list->SelectItem(3);
  ASSERT_TRUE(WaitForFund(page, page->funds()[3].holderId));
  ASSERT_TRUE(RunUntil([&] { return page->funds()[0].attentionId == 4711; }));
  EXPECT_EQ(kFollowedNameColour, ColourIn(RowOf(list, 0), L"sm_name"));
  EXPECT_EQ(kUnfollowedNameColour, ColourIn(RowOf(list, 3), L"sm_name"));
  EXPECT_EQ(-1, page->attention_id()) << "the fund shown now is not followed";
  EXPECT_TRUE(Named(page, L"btn_add_like")->IsVisible());
  EXPECT_NE(first, page->holder_id());
}

TEST_F(NsmPageTest, ARowThatDoesNotBuildLeavesEveryLaterRowOnItsOwnFund) {
  MarketPrivateEquityNsmPanel* page = Open();
  ASSERT_TRUE(page);
  int made = 0;
  DuiLib::CDialogBuilder builder;
  DuiLib::CPaintManagerUI* manager = page->GetManager();
  page->SetRowMaker([&](const wchar_t* layout) -> CListContainerElementExUI* {
    if (made++ == 3) return nullptr;
    return dynamic_cast<CListContainerElementExUI*>(builder.Create(layout, nullptr, nullptr, manager, nullptr));
  });
  Option(page, L"op_personal_sm")->Selected(true);
  const auto personal = qrvl_testing::web::FakeBullFunds(2);
  ASSERT_TRUE(RunUntil([&] { return page->funds().size() == personal.size() && page->fund_list()->GetCount() == 29; }));
  // Row 5 is the seventh record's: the fourth did not build.
  page->fund_list()->SelectItem(5);
  EXPECT_TRUE(WaitForFund(page, personal[6].holderId));
  EXPECT_EQ(Utf8ToWide(personal[6].name), Named(page, L"label_nsm_name")->GetText().str());
  // The first row's request, sent just before, may reach the server after this one: the page
  // asked for the seventh record's fund if any request names it.
  const std::string holder = "holderid=" + std::to_string(personal[6].holderId) + "&";
  const auto asked = Requests(kHoldKey);
  EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const qrvl_testing::RecordedRequest& r) {
    return r.target.find(holder) != std::string::npos;
  })) << (asked.empty() ? std::string("no request") : asked.back().target);
}

TEST_F(NsmPageTest, FailedAndEmptyListsShowTheirPagesAndRetryAsksForTheSelectedType) {
  MarketPrivateEquityNsmPanel* page = Open();
  ASSERT_TRUE(page);
  struct Case {
    const char* name;
    const char* reply;
    int main_page;
  };
  const Case cases[] = {{"failed", R"({"status":0,"msg":"busy"})", 3},
                        {"empty", R"({"status":1,"data":{"records":[]}})", 2}};
  DuiLib::COptionUI* sunshine = Option(page, L"op_sunshine_sm");
  DuiLib::COptionUI* personal = Option(page, L"op_personal_sm");
  bool to_personal = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    web_service().Script(kFundsKey, Json(c.reply));
    const size_t asked = Requests(kFundsKey).size();
    (to_personal ? personal : sunshine)->Selected(true);
    to_personal = !to_personal;
    ASSERT_TRUE(RunUntil([&] { return MainPage(page) == c.main_page; }));
    EXPECT_EQ(asked + 1, Requests(kFundsKey).size());
  }
  // Retry asks for the type chosen (sunshine now) and the list comes back.
  web_service().ClearScripts();
  const size_t asked = Requests(kFundsKey).size();
  Click(Named(page, L"retry_load"));
  ASSERT_TRUE(RunUntil([&] { return Requests(kFundsKey).size() == asked + 1; }));
  EXPECT_EQ("1", qrvl_testing::web::QueryValue(Requests(kFundsKey).back().target, "holdertype"));
  ASSERT_TRUE(RunUntil([&] { return MainPage(page) == 0 && !Shown(page).empty(); }));
}

}  // namespace
}  // namespace nsm_test
