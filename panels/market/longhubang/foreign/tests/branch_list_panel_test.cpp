// The foreign-capital organisation list inside page 80 on the page fixture, against the local
// web service and file hosts: the followed organisations first, then the period's published
// file; the filters as the user types them; the detail pane of a picked organisation with its
// charts, paged grids and follow buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <functional>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/foreign/branch_list_panel.h"
#include "panels/market/longhubang/foreign/foreign_panel.h"
#include "platform/gdi.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/request_checks.h"
#include "testing/web_server/stat_publish.h"
#include "ui/controls/bar_chart_ui.h"
#include "ui/controls/chart_pie_ui.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_data_model.h"

namespace longhubang_foreign {
namespace {

namespace web = qrvl_testing::web;
using Organisation = web::StatOrganisation;

// The file that loading a period asks for. The tests count its fetches to tell whether a load was
// started, so a page action that must stay quiet is checked by an unchanged count.
constexpr const char* kTimeFile = "/foreign/FOREIGN_CIR_HOLDER_HERO.xml";

// Wraps a body, taken as it is, into a reply for Script(). A status such as 503 makes a refused
// request out of the same helper.
qrvl_testing::HttpReply JsonReply(const std::string& body, int status = 200) {
  qrvl_testing::HttpReply reply;
  reply.status = status;
  reply.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  reply.body = body;
  return reply;
}

// Each test opens the real page 80 and compares what it shows with the data the local service
// generates. Message boxes are recorded instead of shown, since a box waiting for an answer would
// stop the test.
class BranchListTest : public qrvl_testing::PageFixture {
 protected:
  // The base class is set up first and torn down last. The presenter captures this fixture, so
  // TearDown puts the previous one back before the fixture goes away.
  void SetUp() override {
    PageFixture::SetUp();
    previous_box_ = SetMsgBoxPresenter([this](const MsgBoxShown& box) {
      boxes_.push_back(box);
      return 0;
    });
  }
  void TearDown() override {
    SetMsgBoxPresenter(std::move(previous_box_));
    PageFixture::TearDown();
  }

  // Expected values come from the service's own generator rather than from literals, so a change
  // of the generated data changes both sides of a comparison.
  static std::vector<Organisation> Published(int period = 1) { return web::ForeignOrganisations(nullptr, period); }
  // The published organisations a list may show: those with their 30-day change.
  static std::vector<std::string> Listable(const std::function<bool(const Organisation&)>& keep = nullptr) {
    std::vector<std::string> codes;
    for (const Organisation& o : Published()) {
      // 7654321.0 is the mark of a missing 30-day change. A null keep is tested before it is
      // called, because calling an empty std::function throws; with it every organisation that has
      // the change stays, in file order.
      if (o.all_thirty_price_chg != 7654321.0 && (!keep || keep(o))) codes.push_back(o.org_code);
    }
    return codes;
  }

  // Null when no page is open or another type of page is, so callers test it before use.
  MarketHushenToolForeignPanel* Container() { return dynamic_cast<MarketHushenToolForeignPanel*>(Page()); }
  // Page 80 on its organisation list; its data may still be on the way.
  MarketForeignBranchListPanel* Create() {
    // Stops short of waiting for data, which the tests of a failed like list need: there the rows
    // do not come and Open() would return null.
    if (!OpenPage(MarketHushenToolForeignPanel::kType) || !Container()) return nullptr;
    return dynamic_cast<MarketForeignBranchListPanel*>(
        Container()->GetPanelByType(MarketHushenToolForeignPanel::kBranchListType));
  }
  // The same once the period's rows are listed.
  MarketForeignBranchListPanel* Open() {
    MarketForeignBranchListPanel* page = Create();
    // Gives null if the rows do not arrive, so the caller's ASSERT_NE ends the test itself and not
    // only this helper.
    if (!page || !RunUntil([&] { return Rows(page) > 0; })) return nullptr;
    return page;
  }
  template <class T = DuiLib::CControlUI>
  static T* Of(MarketForeignBranchListPanel* page, const char* role) {
    // Null both for a role the page does not know and for a control of another type.
    return dynamic_cast<T*>(page->ControlOfRole(role));
  }
  // Reads the data model the grid holds at this moment. A rebuilt list may have another model, so
  // the pointer must not be kept except to compare it.
  static GridListDataModel* Model(MarketForeignBranchListPanel* page, const char* role = "grid") {
    auto* grid = Of<CGridCtrlUI>(page, role);
    return grid ? grid->GetDataModel() : nullptr;
  }
  // A grid without a model counts as 0 rows, which lets "Rows > 0" serve as the wait for a loaded
  // list.
  static int Rows(MarketForeignBranchListPanel* page) { return Model(page) ? Model(page)->GetRowCount() : 0; }
  // The tests rely on these tab indexes: 0 shows the grid, 1 is up while a reply is awaited, 2
  // stands for an empty list and 3 for a failed load. A missing tab gives -1, which equals none of
  // them.
  static int TabOf(MarketForeignBranchListPanel* page, const char* role = "tab") {
    auto* tab = Of<DuiLib::CTabLayoutUI>(page, role);
    return tab ? tab->GetCurSel() : -1;
  }
  // Takes the codes from the page's filtered list and not from the grid. Tests that care about the
  // grid compare its row count as well.
  static std::vector<std::string> ShownCodes(MarketForeignBranchListPanel* page) {
    std::vector<std::string> codes;
    for (const CirHolderHeroInfo& h : page->shown()) codes.push_back(h.orgCode);
    return codes;
  }
  static bool Visible(MarketForeignBranchListPanel* page, const char* role) {
    DuiLib::CControlUI* c = page->ControlOfRole(role);
    return c && c->IsVisible();
  }
  static std::wstring Text(MarketForeignBranchListPanel* page, const char* role) {
    DuiLib::CControlUI* c = page->ControlOfRole(role);
    // An absent control gives a text of its own, so a comparison with an empty string still fails
    // for it.
    return c ? c->GetText().GetData() : L"<none>";
  }
  // The search starts at the page because names repeat: the stock pool has a retry_load too. The
  // notification is sent synchronously, so the handler has run when this returns and its immediate
  // effects can be checked without a wait. It bypasses the mouse, so a hidden button would be
  // notified as well. A failed ASSERT here leaves only this helper.
  void Click(MarketForeignBranchListPanel* page, const wchar_t* name) {
    DuiLib::CControlUI* c = page->GetManager()->FindSubControlByName(page, name);
    ASSERT_NE(nullptr, c) << "no control " << WideToUtf8(name) << " in the layout";
    c->GetManager()->SendNotify(c, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  // Only fills the edit; the filter takes effect with a later click on btn_search.
  void Type(MarketForeignBranchListPanel* page, const char* role, const std::wstring& text) {
    DuiLib::CControlUI* c = page->ControlOfRole(role);
    ASSERT_NE(nullptr, c) << role;
    c->SetText(text.c_str());
  }
  // Counts from the start of the test, so a check for new traffic needs the count taken
  // beforehand.
  size_t Fetches(const std::string& path) { return web_service().files().Count(web::FileHost::kSource, path); }
  size_t Asked(const char* key) { return web_service().RequestsFor(key).size(); }
  // Picks the list's row of |code| as the user does and waits for the pane's three replies.
  bool Pick(MarketForeignBranchListPanel* page, const std::string& code) {
    for (int r = 0; r < Rows(page); ++r) {
      // The grid keeps its user data untyped; the cast holds because the rows of this list carry
      // CirHolderHeroInfo. Use it on no other grid.
      auto holder = std::static_pointer_cast<CirHolderHeroInfo>(Of<CGridCtrlUI>(page, "grid")->GetRowUserData(r));
      if (!holder || holder->orgCode != code) continue;
      Of<CGridCtrlUI>(page, "grid")->SeleteRowFocus(r);
      // The pane is complete when the base information belongs to this code and both paged grids
      // have left tab 1. Checking the code guards against the previous pick's reply still being in
      // place. The code must be numeric, as std::stoi throws otherwise. An organisation that is
      // not listed gives false without a wait.
      return RunUntil([&] {
        return page->cur_org_code() == code && page->base_info().orgCode == std::stoi(code) &&
               TabOf(page, "position_tab") != 1 && TabOf(page, "trade_tab") != 1;
      });
    }
    return false;
  }
  // Looks for a whole text, so "5.00%" is not found in "15.00%".
  bool Shown(const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  // Boxes in the order they were raised; back() is the latest.
  std::vector<MsgBoxShown> boxes_;
  MsgBoxPresenter previous_box_;
  // Registers page 80 for the life of the fixture, so that OpenPage() can create it by its type.
  page_kit::ScopedPageRegistration page_{MarketHushenToolForeignPanel::kType,
                                         page_kit::KitPageCreator<MarketHushenToolForeignPanel>()};
};

TEST_F(BranchListTest, TheFollowedOrganisationsAndThePeriodAsTheUserSeesThem) {
  MarketForeignBranchListPanel* page = Open();
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(0, TabOf(page));
  // The like list is asked while the page opens, so its first request is already recorded here.
  const std::vector<qrvl_testing::RecordedRequest> likes = web_service().RequestsFor("IDR_URL_GET_LIKE_LIST");
  ASSERT_FALSE(likes.empty());
  EXPECT_NE(std::string::npos, likes[0].target.find("modulecode=200"));
  // The service's two followed organisations of the file.
  EXPECT_EQ((std::set<std::string>{Published()[0].org_code, Published()[2].org_code}), page->likes());
  // In file order, without the one that has no 30-day change.
  EXPECT_EQ(Listable(), ShownCodes(page));
  // Lets pending work finish before the page's texts are read below.
  PumpUntilIdle();
  for (const Organisation& o : Published()) {
    SCOPED_TRACE(o.name);
    char ratio[32];
    // The same two decimals the list uses: 12.345678 is looked for as "12.35%".
    std::snprintf(ratio, sizeof ratio, "%.2f%%", o.avg_profit_ratio);
    const bool listed = o.all_thirty_price_chg != 7654321.0;
    EXPECT_EQ(listed, Shown(Utf8ToWide(o.name)));
    // The ratio is checked for listed organisations only. Another row may show the same figure, so
    // its presence would say nothing about an unlisted one.
    if (listed) {
      EXPECT_TRUE(Shown(Utf8ToWide(ratio))) << ratio;
    }
  }
  // Position 0 means that the text begins with the label; npos or any later position fails.
  EXPECT_EQ(0u, Text(page, "date").find(L"行情日："));

  // The period shown again asks nothing; another one asks its time file.
  const size_t times = Fetches(kTimeFile);
  page->SelectPeriod(0);
  page->SelectPeriod(1);
  // Two calls must add up to exactly one fetch. Tab 0 is part of the wait because the count rises
  // when the file is asked for, before its rows are on show.
  ASSERT_TRUE(RunUntil([&] { return Fetches(kTimeFile) == times + 1 && TabOf(page) == 0; }));
  EXPECT_EQ(1, page->period());
  EXPECT_EQ(static_cast<int>(Listable().size()) > 0, Rows(page) > 0);
}

TEST_F(BranchListTest, AFailedLikeListLoadsNoPeriodAndTheRetryAsksItAgain) {
  // Scripted before Create(), as opening the page already asks for the like list.
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_LIKE_LIST", JsonReply("{}", 503)));
  MarketForeignBranchListPanel* page = Create();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return TabOf(page) == 3; }));
  // The likes come first and the period after them, so a refused like list must leave the time
  // file unasked.
  EXPECT_EQ(0u, Fetches(kTimeFile));
  EXPECT_FALSE(page->likes_ready());
  // A period picked meanwhile waits for the list.
  page->SelectPeriod(2);
  // Removed before the click, so that the retry gets the service's regular reply instead of the
  // scripted 503.
  web_service().ClearScripts();
  Click(page, L"retry_load");
  ASSERT_TRUE(RunUntil([&] { return Rows(page) > 0 && TabOf(page) == 0; }));
  // One refused request and one retry. A third would mean that picking period 2 had asked on its
  // own, yet the period must be remembered, as the next check shows.
  EXPECT_EQ(2u, Asked("IDR_URL_GET_LIKE_LIST"));
  EXPECT_EQ(2, page->period());
  EXPECT_EQ(2u, page->likes().size());
}

// Each row: the edits typed before each search (role, text), and what the list then keeps.
struct FilterCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // The outer vector holds the searches in order, the inner one the edits typed before a single
  // click.
  std::vector<std::vector<std::pair<const char*, std::wstring>>> searches;
  // Null keeps every listable organisation.
  std::function<bool(const Organisation&)> keep;
};

// Called while the parameterised tests are registered, before a fixture is set up, so it asks the
// generator directly and must not use the page or the running service.
std::vector<FilterCase> FilterCases() {
  const std::vector<Organisation> p = web::ForeignOrganisations(nullptr, 1);
  char amount[32];
  // The edit takes the amount in units of 10000, so 250000000 is typed as 25000. The text is
  // rounded to a whole unit: an amount of 12345678 would become 1235, a minimum of 12350000 that
  // its own organisation misses. The case therefore needs a published amount that is a multiple of
  // 10000.
  std::snprintf(amount, sizeof amount, "%.0f", p[2].max_investment / 10000);
  // Two bytes of the first name in GBK that end one character and begin the next: as text they
  // read as another character, which the name does not hold.
  const std::string gbk = WideToAnsi(Utf8ToWide(p[0].name));
  // With the name's bytes as b0 b1 b2 b3, this takes b1 b2. A search over bytes would find the
  // pair at offset 1, a search over characters must not. The name has to start with two
  // double-byte characters for this.
  const std::wstring straddling = AnsiToWide(gbk.substr(1, 2));
  // The minimums are taken from listed organisations, so each case also proves that an equal value
  // is kept. std::to_wstring writes a double with six decimals, and the 1e-9 in the expectation
  // absorbs the difference left by that trip through text. The last case filters first and then
  // searches with empty edits, which must bring back the whole list and not filter the narrowed
  // one again.
  return {
      {"EqualStockCountKept",
       {{{"stock_num_edit", std::to_wstring(p[1].stock_num)}}},
       [s = p[1].stock_num](const Organisation& o) { return o.stock_num >= s; }},
      {"AmountInTenThousands",
       {{{"max_amount_edit", Utf8ToWide(amount)}}},
       [m = p[2].max_investment](const Organisation& o) { return o.max_investment >= m; }},
      {"EqualAverageReturnKept",
       {{{"avg_profit_edit", std::to_wstring(p[3].avg_profit_ratio)}}},
       [a = p[3].avg_profit_ratio](const Organisation& o) { return o.avg_profit_ratio >= a - 1e-9; }},
      {"NameAsText", {{{"name_edit", Utf8ToWide(p[1].name)}}}, [n = p[1].name](const Organisation& o) { return o.name == n; }},
      {"StraddlingBytesKeepNothing", {{{"name_edit", straddling}}}, [](const Organisation&) { return false; }},
      {"AllEmptyAfterAFilterShowsEverything",
       {{{"stock_num_edit", std::to_wstring(p[1].stock_num)}, {"name_edit", Utf8ToWide(p[1].name)}},
        {{"stock_num_edit", L""}, {"name_edit", L""}}},
       nullptr},
  };
}

class BranchFilterTest : public BranchListTest, public ::testing::WithParamInterface<FilterCase> {};

// Compares the list after the last search with the same rule applied to the published data,
// including the order of the rows.
TEST_P(BranchFilterTest, TheListKeepsWhatReachesEveryMinimum) {
  const FilterCase& c = GetParam();
  MarketForeignBranchListPanel* page = Open();
  ASSERT_NE(nullptr, page);
  for (const auto& search : c.searches) {
    // The edits of one search are all in place before the click, so they act together. What an
    // earlier search typed stays until a later one overwrites it, which is why the last case
    // empties its edits explicitly.
    for (const auto& [role, text] : search) Type(page, role, text);
    Click(page, L"btn_search");
  }
  const std::vector<std::string> expected = Listable(c.keep);
  EXPECT_EQ(expected, ShownCodes(page));
  // A filter that keeps nothing shows tab 2, the same tab as a followed view without likes; the
  // grid's rows are compared only while the grid is on show.
  EXPECT_EQ(expected.empty() ? 2 : 0, TabOf(page));
  if (!expected.empty()) {
    EXPECT_EQ(static_cast<int>(expected.size()), Rows(page));
  }
}

// The generator puts the case name in place of an index, as in
// Filters/BranchFilterTest.TheListKeepsWhatReachesEveryMinimum/NameAsText.
INSTANTIATE_TEST_SUITE_P(Filters, BranchFilterTest, ::testing::ValuesIn(FilterCases()),
                         [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(BranchListTest, ClearRefillsOnlyWhatAFilterNarrowed) {
  MarketForeignBranchListPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Kept only for its address: an unchanged pointer after the clear shows that the list was not
  // built again.
  GridListDataModel* first = Model(page);
  Click(page, L"btn_clear_search");
  EXPECT_EQ(first, Model(page)) << "a clear with nothing set rebuilt the list";
  Type(page, "name_edit", Utf8ToWide(Published()[1].name));
  Click(page, L"btn_search");
  // The full name matches a single organisation, so the list is really narrowed before the second
  // clear.
  ASSERT_EQ(1u, page->shown().size());
  Click(page, L"btn_clear_search");
  EXPECT_EQ(Listable(), ShownCodes(page));
  EXPECT_EQ(L"", Text(page, "name_edit"));
}

TEST_F(BranchListTest, TheFollowedViewWithoutLikesIsEmpty) {
  // An empty array is a valid answer, unlike the 503 elsewhere: the likes count as loaded and the
  // period follows, so Open() still gets its rows.
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_LIKE_LIST", JsonReply(R"({"status":"1","data":[]})")));
  MarketForeignBranchListPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Option 2 is the followed view and option 0 the whole list. Both filter rows that are already
  // loaded, so the result is checked at once without a wait.
  Container()->SelectForeignOption(2);
  EXPECT_TRUE(page->only_liked());
  EXPECT_EQ(2, TabOf(page));
  Container()->SelectForeignOption(0);
  EXPECT_EQ(Listable(), ShownCodes(page));
}

TEST_F(BranchListTest, APickFillsTheDetailPaneFromTheService) {
  MarketForeignBranchListPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // The service follows organisations 0 and 2 of the file, so number 1 is one that is not followed
  // yet.
  const Organisation o = Published()[1];
  ASSERT_TRUE(Pick(page, o.org_code));
  EXPECT_EQ(Utf8ToWide(o.name), Text(page, "holder_name"));
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.2f%%", o.avg_profit_ratio);
  EXPECT_EQ(Utf8ToWide(ratio), Text(page, "avg_profit"));
  // Not followed: the follow button.
  EXPECT_TRUE(Visible(page, "add_like"));
  EXPECT_FALSE(Visible(page, "del_like"));
  const std::vector<web::StatOrganisationPosition> held = web::ForeignOrganisationPositions(nullptr, o.org_code);
  ASSERT_FALSE(held.empty());
  EXPECT_EQ(std::to_wstring(held.size()), Text(page, "position_count"));
  ASSERT_NE(nullptr, Model(page, "position_grid"));
  // The grid can hold the full count only because the positions fit one page of 20; more of them
  // would also bring up the pager.
  EXPECT_EQ(static_cast<int>(held.size()), Model(page, "position_grid")->GetRowCount());
  EXPECT_EQ(0, TabOf(page, "position_tab"));
  EXPECT_EQ(0, TabOf(page, "trade_tab"));
  // One page of each: no pager.
  EXPECT_FALSE(Visible(page, "position_pager"));
  EXPECT_FALSE(Visible(page, "trade_pager"));
  const std::vector<qrvl_testing::RecordedRequest> asked = web_service().RequestsFor("IDR_URL_GET_CIRHOLDER_LAST_POSITION");
  ASSERT_FALSE(asked.empty());
  EXPECT_NE(std::string::npos, asked.back().target.find("pageno=1&pagesize=20"));
  // The pane's industries, in name order, are the service's first two.
  auto* pie = Of<CChartPieUI>(page, "pie");
  ASSERT_NE(nullptr, pie);
  ASSERT_EQ(2u, pie->Items().size());
  ASSERT_GE(page->base_info().industryStat.size(), 2u);
  // The map's keys are in the ANSI code page, hence the conversion. Its first entry must supply
  // both the first label and the first slice of the pie, so that label and slice describe the same
  // industry.
  EXPECT_EQ(AnsiToWide(page->base_info().industryStat.begin()->first), Text(page, "industry_1"));
  EXPECT_DOUBLE_EQ(page->base_info().industryStat.begin()->second, pie->Items()[0].value);
}

// Each row: a canned base-information reply, the two industry labels and the bar scale.
struct BaseInfoCase {
  // The industries and counts are pieces of JSON that the test pastes into the reply unchanged, so
  // each must be a complete array or object.
  const char* name;
  const char* industries;
  const char* counts;
  std::wstring industry_1, industry_2;
  // The expected top of the bar chart: counts of 2, 8, 4 and 1 give 12, and counts that are all
  // zero give 10, so the scale does not collapse to nothing.
  double max;
};

// The first reply lists its industries out of name order, so labels taken in reply order would
// fail. The second has a single industry, which leaves "--" in the second label.
const BaseInfoCase kBaseInfoCases[] = {
    // GBK order: 电 (B5E7) before 医 (D2BD) before 银 (D2F8).
    {"ThreeIndustriesShowTheFirstTwoByName",
     R"([{"industry":"银行","weight":50},{"industry":"电子","weight":30},{"industry":"医药生物","weight":20}])",
     R"({"negativeProfitRatio":2,"lteThirtyProfitRatio":8,"lteHundredProfitRatio":4,"gtHundredProfitRatio":1})",
     L"电子", L"医药生物", 12.0},
    {"NoCountsScaleTen", R"([{"industry":"银行","weight":50}])",
     R"({"negativeProfitRatio":0,"lteThirtyProfitRatio":0,"lteHundredProfitRatio":0,"gtHundredProfitRatio":0})",
     L"银行", L"--", 10.0},
};

class BaseInfoTest : public BranchListTest, public ::testing::WithParamInterface<BaseInfoCase> {};

TEST_P(BaseInfoTest, PieAndBarsShowTheReply) {
  const BaseInfoCase& c = GetParam();
  MarketForeignBranchListPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const std::string code = Published()[0].org_code;
  // Must be scripted before Pick(), which sends the request. The code goes in as a bare number and
  // has to be the picked one, because Pick() waits until the base information carries it. The
  // closing "}}}" ends stat, data and the whole reply.
  ASSERT_TRUE(web_service().Script(
      "IDR_URL_GET_CIRHOLDER_BASE_INFO",
      JsonReply(std::string(R"({"status":"1","data":{"holder":{"orgCode":)") + code +
                R"(},"stat":{"avgProfitRatio":-1.5,"maxProfitRatio":20.25,"profitStat":)" + c.counts +
                R"(,"industryStat":)" + c.industries + "}}}")));
  ASSERT_TRUE(Pick(page, code));
  EXPECT_EQ(c.industry_1, Text(page, "industry_1"));
  EXPECT_EQ(c.industry_2, Text(page, "industry_2"));
  auto* bars = Of<CBarChartUI>(page, "bars");
  ASSERT_NE(nullptr, bars);
  EXPECT_DOUBLE_EQ(c.max, bars->data().maxValue);
  EXPECT_EQ(L"-1.50%", Text(page, "avg_profit"));
  // Colours are ARGB and follow the Chinese market's habit: the negative average of -1.5 is green,
  // the positive high of 20.25 is red.
  EXPECT_EQ(0xFF31ED24, Of<DuiLib::CLabelUI>(page, "avg_profit")->GetTextColor());
  EXPECT_EQ(0xFFEA2827, Of<DuiLib::CLabelUI>(page, "high_profit")->GetTextColor());
}

INSTANTIATE_TEST_SUITE_P(Replies, BaseInfoTest, ::testing::ValuesIn(kBaseInfoCases),
                         [](const ::testing::TestParamInfo<BaseInfoCase>& info) { return std::string(info.param.name); });

TEST_F(BranchListTest, ThePagersFollowTheReplyAndAskItsNextPage) {
  MarketForeignBranchListPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const std::string code = Published()[1].org_code;
  // 40 records at 15 a page make 3 pages of 15, 15 and 10. The list itself carries one record, so
  // a count of 40 on the page can only come from the total.
  ASSERT_TRUE(web_service().Script(
      "IDR_URL_GET_CIRHOLDER_TRADE_RECORD",
      JsonReply(R"({"status":"1","data":{"total":40,"pages":3,"pageNum":1,"pageSize":15,"size":15,"prePage":0,)"
                R"("nextPage":2,"isFirstPage":true,"isLastPage":false,"hasPreviousPage":false,"hasNextPage":true,)"
                R"("list":[{"stockId":100600519,"orgCode":)" + code + R"(,"holdNum":100,"profitRatio":1.5}]}})")));
  ASSERT_TRUE(Pick(page, code));
  EXPECT_TRUE(Visible(page, "trade_pager"));
  EXPECT_EQ(L"第1/3页", Text(page, "trade_page"));
  // The first page has nothing before it: up is disabled and down enabled, as the reply's flags
  // say.
  EXPECT_FALSE(page->ControlOfRole("trade_up")->IsEnabled());
  EXPECT_TRUE(page->ControlOfRole("trade_down")->IsEnabled());
  EXPECT_EQ(L"40", Text(page, "trade_count"));
  // The pick has already asked for page 1, so the click is proved by a rise above this count.
  const size_t before = Asked("IDR_URL_GET_CIRHOLDER_TRADE_RECORD");
  Click(page, L"page_down_btn2");
  ASSERT_TRUE(RunUntil([&] { return Asked("IDR_URL_GET_CIRHOLDER_TRADE_RECORD") > before; }));
  const std::string target = web_service().RequestsFor("IDR_URL_GET_CIRHOLDER_TRADE_RECORD").back().target;
  // The page number moves from 1 to 2 while the code and the page size stay; a changed size would
  // cut the pages at other records.
  EXPECT_NE(std::string::npos, target.find("code=" + code + "&pageno=2&pagesize=15")) << target;
}

TEST_F(BranchListTest, AFollowAddsTheLikeAndAnUnfollowInTheFollowedListRemovesTheRow) {
  // Before any pick (the list held back by a refused like list) the button sends nothing; the
  // follow after the pick is the only one.
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_LIKE_LIST", JsonReply("{}", 503)));
  MarketForeignBranchListPanel* page = Create();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return TabOf(page) == 3; }));
  // Ensures that the click below really happens without an organisation. Its silence is proved
  // later, when the service has recorded exactly one follow.
  ASSERT_TRUE(page->cur_org_code().empty());
  Click(page, L"btn_add_like");
  web_service().ClearScripts();
  Click(page, L"retry_load");
  ASSERT_TRUE(RunUntil([&] { return Rows(page) > 0; }));
  const std::string code = Published()[1].org_code;
  ASSERT_TRUE(Pick(page, code));
  Click(page, L"btn_add_like");
  // The like is added when the service has answered, so the buttons and the box are looked at only
  // after this wait.
  ASSERT_TRUE(RunUntil([&] { return page->likes().count(code) == 1; }));
  const std::vector<qrvl_testing::RecordedRequest> follows = web_service().RequestsFor("IDR_URL_ADD_LIKE");
  ASSERT_EQ(1u, follows.size());
  EXPECT_EQ(code, web::FormValue(follows[0].body, "content"));
  EXPECT_EQ("200", web::FormValue(follows[0].body, "moduleCode"));
  EXPECT_FALSE(Visible(page, "add_like"));
  EXPECT_TRUE(Visible(page, "del_like"));
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(L"关注成功", boxes_.back().body);
  // Icon 1 goes with a success; the refused unfollow in another test expects 4.
  EXPECT_EQ(1, boxes_.back().icon_kind);

  // The followed list holds it; an unfollow there takes the row away at once.
  Container()->SelectForeignOption(2);
  // The filter reads the page's likes as they are now, so the expectation includes the
  // organisation just followed.
  std::vector<std::string> followed = Listable([&](const Organisation& o) { return page->likes().count(o.org_code) > 0; });
  EXPECT_EQ(followed, ShownCodes(page));
  // The service's two and the new one. This needs organisations 0 to 2 to have a 30-day change,
  // since the list leaves out those without it.
  ASSERT_EQ(3u, followed.size());
  // The new list may have picked its first row: the user picks the organisation again.
  ASSERT_TRUE(Pick(page, code));
  ASSERT_TRUE(Visible(page, "del_like"));
  Click(page, L"btn_del_like");
  ASSERT_TRUE(RunUntil([&] { return page->likes().count(code) == 0; }));
  // The find cannot miss: Pick() above has found this code in the followed list.
  followed.erase(std::find(followed.begin(), followed.end(), code));
  // No further wait: the row has to be gone as soon as the like is.
  EXPECT_EQ(followed, ShownCodes(page));
  // The list rebuilt may have picked another row: the buttons fit whatever the pane shows.
  EXPECT_EQ(page->likes().count(page->cur_org_code()) == 0, Visible(page, "add_like"));
  // Exactly one of the two buttons is visible, whichever organisation the pane holds.
  EXPECT_NE(Visible(page, "add_like"), Visible(page, "del_like"));
  EXPECT_EQ(L"取消关注成功", boxes_.back().body);
}

TEST_F(BranchListTest, ARefusedFollowKeepsTheButtonsAndSaysSo) {
  MarketForeignBranchListPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const std::string code = Published()[0].org_code;  // followed
  ASSERT_TRUE(Pick(page, code));
  ASSERT_TRUE(Visible(page, "del_like"));
  // The HTTP status is 200 and only the body refuses, so the page has to read the status field to
  // notice it.
  ASSERT_TRUE(web_service().Script("IDR_URL_DEL_LIKE", JsonReply(R"({"status":0,"message":"busy"})")));
  Click(page, L"btn_del_like");
  // A refusal changes neither the likes nor the buttons, so the box is the one sign that the reply
  // has been handled. No box was raised before it in this test.
  ASSERT_TRUE(RunUntil([&] { return !boxes_.empty(); }));
  EXPECT_EQ(L"取消关注失败，请重试", boxes_.back().body);
  EXPECT_EQ(4, boxes_.back().icon_kind);
  EXPECT_EQ(1u, page->likes().count(code));
  EXPECT_TRUE(Visible(page, "del_like"));
  EXPECT_FALSE(Visible(page, "add_like"));
}

TEST_F(BranchListTest, ACodeWithFormCharactersReachesTheServiceAsOneField) {
  MarketForeignBranchListPanel* page = Open();
  ASSERT_NE(nullptr, page);
  CirHolderHeroInfo odd;
  odd.orgCode = "a&b=c";
  odd.holderName = "Odd";
  // Handed to the page directly, since no listed row has such a code and Pick() could not turn it
  // into a number.
  page->OnHolderSelected(odd);
  Click(page, L"btn_add_like");
  ASSERT_TRUE(RunUntil([&] { return Asked("IDR_URL_ADD_LIKE") == 1; }));
  const std::string body = web_service().RequestsFor("IDR_URL_ADD_LIKE")[0].body;
  const auto fields = web::ParseForm(body);
  // Sent unescaped, content=a&b=c would break at the ampersand and give a fourth field.
  ASSERT_EQ(3u, fields.size()) << body;
  EXPECT_EQ("a&b=c", web::FormDecode(web::FormValue(body, "content")));
  ASSERT_TRUE(RunUntil([&] { return Asked("IDR_URL_GET_CIRHOLDER_BASE_INFO") > 0; }));
  const std::string target = web_service().RequestsFor("IDR_URL_GET_CIRHOLDER_BASE_INFO").back().target;
  // The code also travels in the address of the base information request; a bare "b=c" there would
  // be read as a parameter of its own.
  EXPECT_EQ(std::string::npos, target.find("b=c")) << target;
}

TEST_F(BranchListTest, TheListAndItsPaneAsTheUserSeesThem) {
  // Real fonts only for a picture: their caches outlive the test.
  const bool picture = std::getenv("QRVL_TEST_PNG_DIR") != nullptr;
  if (picture) platform::gdi::SetBoxFontMode(false);
  // Opened as the navigation menu opens it.
  ASSERT_NE(nullptr, OpenPage(47));
  panel()->OnMenuItem(L"menu_gspt_wzjy", L"");
  Settle();
  ASSERT_NE(nullptr, Container());
  auto* page = dynamic_cast<MarketForeignBranchListPanel*>(
      Container()->GetPanelByType(MarketHushenToolForeignPanel::kBranchListType));
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return Rows(page) > 0; }));
  ASSERT_TRUE(Pick(page, Published()[0].org_code));
  auto* periods = Of<DuiLib::CComboUI>(page, "period");
  ASSERT_NE(nullptr, periods);
  EXPECT_EQ(4, periods->GetCount());
  EXPECT_EQ(0, periods->GetCurSel());
  // Waits until the first industry and the organisation's name are both among the page's texts, so
  // the picture shows the list together with a filled pane.
  ASSERT_TRUE(RunUntil([&] { return Shown(Text(page, "industry_1")) && Shown(Utf8ToWide(Published()[0].name)); }));
  SavePagePng("foreign_organisations_with_detail");
  if (picture) platform::gdi::SetBoxFontMode(true);
}

}  // namespace
}  // namespace longhubang_foreign
