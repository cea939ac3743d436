// The fund series against the local web service: the series form of the page requests and its
// server filter, the related funds of a series with their local filter and header sort, and the
// follow buttons at series and fund level.
#include <gtest/gtest.h>

#include <algorithm>

#include "panels/market/private_equity/series/tests/series_page_fixture.h"

namespace series_test {
namespace {

TEST_F(SeriesPageTest, SeriesRequestsAndTheNewOperationsOptionCarryTheSeriesFilter) {
  MarketPrivateEquitySeriesPanel* page = Open();
  ASSERT_TRUE(page);
  const auto first = Requests(kPagesKey).front();
  EXPECT_EQ("1", Query(first, "holderlinkstype"));
  EXPECT_EQ("", Query(first, "holdertype"));
  EXPECT_EQ("0", Query(first, "limitstart"));

  // A Chinese term of the series filter arrives as typed, decoded once.
  Click(Named(page, L"btn_series_setting_open_filter"));
  EXPECT_TRUE(Named(page, L"hlayout_series_filter")->IsVisible());
  EXPECT_FALSE(Named(page, L"layout_list_filter")->IsVisible());
  Named(page, L"edit_series_name")->SetText(L"高毅 资产");
  // What the related-fund filter holds never reaches the server.
  Named(page, L"edit_list_name")->SetText(L"景林");
  size_t asked = Requests(kPagesKey).size();
  Click(Named(page, L"btn_grid_search"));
  EXPECT_EQ("holderName=高毅 资产", Query(AwaitRequest(kPagesKey, ++asked), "filterstr"));

  // The new-operations option sends the series filter's terms with its own.
  auto* new_funds = dynamic_cast<DuiLib::COptionUI*>(Named(page, L"op_new_sm"));
  ASSERT_TRUE(new_funds);
  new_funds->Selected(true);
  const auto with_new = AwaitRequest(kPagesKey, ++asked);
  EXPECT_EQ("holderName=高毅 资产&filterHasNew=1", Query(with_new, "filterstr"));
  EXPECT_EQ("1", Query(with_new, "holderlinkstype"));

  Click(Named(page, L"btn_grid_clear_search"));
  EXPECT_EQ("", Query(AwaitRequest(kPagesKey, ++asked), "filterstr"));
  EXPECT_EQ(L"", Text(page, L"edit_series_name"));
  EXPECT_EQ(L"景林", Text(page, L"edit_list_name"));
}

TEST_F(SeriesPageTest, ARelatedFundHidesTheFollowButtonsAndASeriesShowsExactlyOne) {
  MarketPrivateEquitySeriesPanel* page = Open();
  ASSERT_TRUE(page);
  const auto series = SeriesByRate();
  DuiLib::CControlUI* add_like = Named(page, L"btn_add_like");
  DuiLib::CControlUI* del_like = Named(page, L"btn_del_like");
  EXPECT_NE(add_like->IsVisible(), del_like->IsVisible());
  EXPECT_EQ(Utf8ToWide(series[0].name), Text(page, L"label_sm_series"));
  EXPECT_EQ(std::to_string(series[0].holderId), Query(Requests(kRelatedKey).back(), "seriesid"));
  const auto related = qrvl_testing::web::FakeSeriesFunds(series[0].holderId);
  ASSERT_GE(related.size(), 2u);
  ASSERT_EQ(related.size(), ShownRelated(page).size());
  EXPECT_EQ(L"1", TextIn(RowOf(page->related_list(), 0), L"index"));

  // A related fund: no follow button, its own records by its product.
  const size_t holds = Requests(kHoldKey).size();
  page->related_list()->SelectItem(1);
  EXPECT_FALSE(add_like->IsVisible());
  EXPECT_FALSE(del_like->IsVisible());
  EXPECT_FALSE(page->series_level());
  const auto hold = AwaitRequest(kHoldKey, holds + 1);
  EXPECT_EQ(std::to_string(related[1].holderId), Query(hold, "holderid"));
  EXPECT_EQ(std::to_string(related[1].holderId + 7), Query(hold, "productsid"));
  EXPECT_EQ(Utf8ToWide(related[1].name), Text(page, L"label_sm_or_series_name"));
  ASSERT_TRUE(WaitForRecords(page));

  // Sorting the related funds picks none of them.
  DuiLib::CControlUI* header = Named(page, L"h_success");
  ASSERT_TRUE(header);
  header->GetManager()->SendNotify(header, DUI_MSGTYPE_HEADERCLICK, 0, 0, false);
  Settle();
  EXPECT_EQ(related[1].holderId, page->holder_id());
  EXPECT_EQ(holds + 1, Requests(kHoldKey).size());
  EXPECT_EQ(L"1", TextIn(RowOf(page->related_list(), 0), L"index"));
  EXPECT_EQ(Utf8ToWide(related.back().name), TextIn(RowOf(page->related_list(), 0), L"sm_name"))
      << "the highest success rate first";

  // Another series: exactly one button again, and the series' own records (no product).
  page->grid()->SeleteRowFocus(1);
  ASSERT_TRUE(RunUntil([&] { return page->holder_id() == series[1].holderId; }));
  EXPECT_NE(add_like->IsVisible(), del_like->IsVisible());
  EXPECT_TRUE(page->series_level());
  EXPECT_EQ("", Query(AwaitRequest(kHoldKey, holds + 2), "productsid"));
}

TEST_F(SeriesPageTest, RelatedFundFilterComparesAsTypedAndAnEmptyResultClearsTheFundLevel) {
  MarketPrivateEquitySeriesPanel* page = Open();
  ASSERT_TRUE(page);
  // A series with a few related funds, among the first rows.
  const auto series = SeriesByRate();
  size_t chosen = 0;
  while (chosen < 8 && series[chosen].relatedFunds < 4) ++chosen;
  ASSERT_LT(chosen, 8u);
  page->grid()->SeleteRowFocus(static_cast<int>(chosen));
  const auto related = qrvl_testing::web::FakeSeriesFunds(series[chosen].holderId);
  ASSERT_TRUE(RunUntil([&] { return page->holder_id() == series[chosen].holderId && page->related_funds().size() == related.size(); }));
  ASSERT_TRUE(WaitForRecords(page));
  const auto names_where = [&](auto keep) {
    std::vector<std::wstring> names;
    for (const auto& f : related)
      if (keep(f)) names.push_back(Utf8ToWide(f.name));
    return names;
  };
  DuiLib::CControlUI* name_edit = Named(page, L"edit_list_name");
  DuiLib::CControlUI* cost_edit = Named(page, L"edit_list_cost");
  DuiLib::CControlUI* return_edit = Named(page, L"edit_list_return");

  // The largest holding cost in units of 10,000: 50 keeps 500,000 and more.
  cost_edit->SetText(L"50");
  Click(Named(page, L"btn_list_search"));
  EXPECT_EQ(names_where([](const auto& f) { return f.holdCostMax >= 500000; }), ShownRelated(page));
  EXPECT_TRUE(page->series_level()) << "at series level the series stays chosen";

  // A Chinese name compares as typed.
  cost_edit->SetText(L"");
  const std::wstring first = Utf8ToWide(related[0].name);
  name_edit->SetText(first.substr(0, 4).c_str());
  Click(Named(page, L"btn_list_search"));
  EXPECT_EQ(related.size(), ShownRelated(page).size());
  name_edit->SetText(L"");

  // At series level an empty result leaves the series' area as it was.
  const std::wstring counts = Text(page, L"op_sm_union_fight");
  return_edit->SetText(L"x");
  Click(Named(page, L"btn_list_search"));
  EXPECT_TRUE(ShownRelated(page).empty());
  EXPECT_EQ(2, TabPage(page, L"tab_sm_series"));
  EXPECT_EQ(counts, Text(page, L"op_sm_union_fight"));
  EXPECT_TRUE(Named(page, L"btn_reward")->IsEnabled());

  // At fund level it clears what the last fund showed.
  Click(Named(page, L"btn_list_clear_search"));
  ASSERT_EQ(related.size(), ShownRelated(page).size());
  page->related_list()->SelectItem(0);
  ASSERT_TRUE(WaitForRecords(page));
  return_edit->SetText(L"x");
  Click(Named(page, L"btn_list_search"));
  EXPECT_EQ(2, TabPage(page, L"tab_sm_series"));
  EXPECT_EQ(L"全部作战记录：---", Text(page, L"op_sm_all_trades"));
  EXPECT_EQ(L"减仓退出：---", Text(page, L"op_sm_dec_trades"));
  EXPECT_EQ(L"联合作战记录：0", Text(page, L"op_sm_union_fight"));
  EXPECT_EQ(L"---", Text(page, L"label_sm_or_series_name"));
  EXPECT_FALSE(Named(page, L"btn_add_like")->IsVisible());
  EXPECT_FALSE(Named(page, L"btn_del_like")->IsVisible());
  EXPECT_FALSE(Named(page, L"btn_reward")->IsEnabled());
  EXPECT_EQ(2, page->area().joint_tab()->GetCurSel());
}

}  // namespace
}  // namespace series_test
