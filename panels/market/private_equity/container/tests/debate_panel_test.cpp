// The private-fund tools page in the main window on the page fixture: which sub-pages it builds
// and when, and how it relays the sub-pages' notices, with stand-in sub-pages that record what
// reaches them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/common/sub_page_notices.h"
#include "panels/market/private_equity/container/debate_panel.h"
#include "panels/market/private_equity/container/sub_page_registry.h"
#include "testing/page_fixture/page_fixture.h"

namespace {

using namespace private_equity;

// What reached the stand-in sub-pages, by type.
struct Heard {
  std::map<int32_t, int> built;
  std::map<int32_t, std::vector<std::wstring>> searches;  // "name/type"
  std::map<int32_t, std::vector<std::wstring>> changes;   // "attention/holder/stock"
  std::map<int32_t, std::vector<int>> stale;
  std::vector<int32_t> options;  // the my-concerns page's options
  DuiLib::CControlUI* container = nullptr;
};
Heard heard;

// Takes every kind of notice whatever its type, so one that reaches the wrong sub-page is recorded
// under that type's key instead of being lost.
class StandInSubPage : public page_kit::KitPageWith<IPeFollowChangesTarget, IPeConcernLists, IPeFundSearch,
                                                    IMarketHushenSmHeroListPanelHandler> {
 public:
  StandInSubPage(const PageCreateContext& context, int32_t type)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"sub_title\"/></VerticalLayout>"), type_(type) {}

  void QueueFollowChange(const FollowChange& c) override {
    heard.changes[type_].push_back(std::to_wstring(c.attention_id) + L"/" + std::to_wstring(c.holder_id) + L"/" +
                                   std::to_wstring(c.stock_id));
  }
  void MarkConcernListStale(ConcernList list) override { heard.stale[type_].push_back(static_cast<int>(list)); }
  void SearchFund(const std::wstring& name, int32_t holder_type) override {
    heard.searches[type_].push_back(name + L"/" + std::to_wstring(holder_type));
  }
  void SelectSmHeroOption(int32_t option) override { heard.options.push_back(option); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("title", L"sub_title", &title_)}; }
  bool OnCreated() override {
    ++heard.built[type_];
    return true;
  }

  int32_t type_;
  DuiLib::CLabelUI* title_ = nullptr;
};

// The lambda keeps the type by value because it runs long after StandIn() has returned. It also
// notes the container it was handed, for comparison with the page.
SubPageMaker StandIn(int32_t type) {
  return [type](const PageCreateContext& context, DuiLib::CControlUI* container) -> std::unique_ptr<IMarketPage> {
    heard.container = container;
    return std::make_unique<StandInSubPage>(context, type);
  };
}

class DebatePanelTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    ASSERT_TRUE(page_.registered());
    heard = Heard{};
    // Types 5 and 7 have no page here: their options must leave the tab as it is.
    for (int32_t type : {0, 1, 2, 3, 4, 6}) subs_.push_back(std::make_unique<ScopedSubPage>(type, StandIn(type)));
    // A refusal would mean that another creator holds the type, and the test would then watch a
    // page that records nothing in heard.
    for (const auto& sub : subs_) ASSERT_TRUE(sub->registered());
  }

  // A failed cast is reported here but still returned as null, so each test asserts the pointer
  // before using it.
  MarketPrivateEquityDebatePanel* Open() {
    auto* page = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
    EXPECT_NE(nullptr, page) << "type 65 is not the private-fund page";
    return page;
  }
  // The tags of the tab's children, in order, and the selected one's.
  std::vector<int> Tags(MarketPrivateEquityDebatePanel* page) {
    std::vector<int> tags;
    for (int i = 0; i < page->tab()->GetCount(); ++i) tags.push_back(static_cast<int>(page->tab()->GetItemAt(i)->GetTag()));
    return tags;
  }
  // -1 means that nothing is selected; 0 would be mistaken for the overview's tag.
  int Selected(MarketPrivateEquityDebatePanel* page) {
    const int sel = page->tab()->GetCurSel();
    return sel < 0 ? -1 : static_cast<int>(page->tab()->GetItemAt(sel)->GetTag());
  }
  DuiLib::COptionUI* Option(MarketPrivateEquityDebatePanel* page, const wchar_t* name) {
    return dynamic_cast<DuiLib::COptionUI*>(page->GetManager()->FindSubControlByName(page, name));
  }
  // The assertion for a missing option ends this helper, not the test that called it.
  void Choose(MarketPrivateEquityDebatePanel* page, const wchar_t* name) {
    DuiLib::COptionUI* option = Option(page, name);
    ASSERT_NE(nullptr, option) << "no option";
    // Cleared without a notice first: selecting an option that is already selected raises no
    // change, and choosing the series twice needs two.
    option->Selected(false, false);
    option->Selected(true);
    Settle();
  }

  page_kit::ScopedPageRegistration page_{MarketPrivateEquityDebatePanel::kType,
                                         page_kit::KitPageCreator<MarketPrivateEquityDebatePanel>()};
  // Destroyed after TearDown() has run, so the creators stay registered while the fixture closes
  // its pages, and before page_, which is declared earlier.
  std::vector<std::unique_ptr<ScopedSubPage>> subs_;
};

TEST_F(DebatePanelTest, BuildsTheHeroListFirstAndEachOtherSubPageOnceOnItsFirstChoice) {
  MarketPrivateEquityDebatePanel* page = Open();
  ASSERT_TRUE(page && page->tab());
  // Before any choice the hero list is the one child, so the container noted below came from its
  // creator.
  EXPECT_EQ(std::vector<int>{1}, Tags(page));
  EXPECT_EQ(1, Selected(page));
  EXPECT_EQ(page, heard.container);
  // The tags grow in the order of first choice, not by type: 1, then 3, then 0. Going back to the
  // hero list changes the selection and leaves the children alone.
  const struct {
    const wchar_t* option;
    std::vector<int> tags;
    int selected;
  } steps[] = {
      {L"option_pe_series", {1, 3}, 3},
      {L"option_pe_series", {1, 3}, 3},       // chosen twice: one child
      {L"option_pe_building", {1, 3}, 3},     // no page of type 5: the tab stays
      {L"option_pe_overlook", {1, 3, 0}, 0},
      {L"option_pe_herolist", {1, 3, 0}, 1},
  };
  for (const auto& s : steps) {
    // The option names are plain ASCII, so narrowing them character by character loses nothing.
    SCOPED_TRACE(std::string(s.option, s.option + wcslen(s.option)));
    Choose(page, s.option);
    EXPECT_EQ(s.tags, Tags(page));
    EXPECT_EQ(s.selected, Selected(page));
  }
  // Five choices add two builds to the hero list's one. Type 5 has no entry because no creator ran
  // for it.
  EXPECT_EQ((std::map<int32_t, int>{{0, 1}, {1, 1}, {3, 1}}), heard.built);
  SavePagePng("pe_container");
  // Type 5 is in range but has no creator; 8 and -1 lie just outside the two ends of the range.
  EXPECT_EQ(nullptr, page->GetPanelByType(5));
  EXPECT_EQ(nullptr, page->CreatePanelByType(8));
  EXPECT_EQ(nullptr, page->CreatePanelByType(-1));
}

TEST_F(DebatePanelTest, SearchingAFundNameBringsTheHeroListForwardWithItsOption) {
  MarketPrivateEquityDebatePanel* page = Open();
  ASSERT_TRUE(page && page->tab());
  Choose(page, L"option_pe_myconcerns");
  ASSERT_EQ(4, Selected(page));
  // An empty name is no search: the tab stays on type 4 and no sub-page hears of it.
  SendSearchSmName(page, L"", 1);
  Settle();
  EXPECT_EQ(4, Selected(page));
  EXPECT_TRUE(heard.searches.empty());
  SendSearchSmName(page, L"淡水泉 成长", 2);
  Settle();
  EXPECT_EQ(1, Selected(page));
  // The option row is checked apart from the tab, since the code switches the page here and no
  // click has moved the options.
  EXPECT_TRUE(Option(page, L"option_pe_herolist")->IsSelected());
  EXPECT_FALSE(Option(page, L"option_pe_myconcerns")->IsSelected());
  EXPECT_EQ((std::map<int32_t, std::vector<std::wstring>>{{1, {L"淡水泉 成长/2"}}}), heard.searches);
}

TEST_F(DebatePanelTest, FollowChangesReachOnlyTheListPagesAlreadyBuilt) {
  MarketPrivateEquityDebatePanel* page = Open();
  ASSERT_TRUE(page && page->tab());
  Choose(page, L"option_pe_outstanding");
  // Before the my-concerns page exists its notices are dropped.
  SendUpdateMyConcernPage(page, ConcernList::kFunds);
  // Types 1 and 2 are built at this point, so both hear both changes in the order sent. The second
  // one checks that an attention of -1 and a stock of 0 pass through as they are.
  SendUpdateOtherPage(page, FollowChange{12, 7, 600000});
  SendUpdateOtherPage(page, FollowChange{-1, 7, 0});
  Settle();
  EXPECT_EQ((std::map<int32_t, std::vector<std::wstring>>{{1, {L"12/7/600000", L"-1/7/0"}},
                                                          {2, {L"12/7/600000", L"-1/7/0"}}}),
            heard.changes);
  Choose(page, L"option_pe_series");  // built later: nothing queued
  Choose(page, L"option_pe_myconcerns");
  EXPECT_EQ(0u, heard.changes.count(3));
  EXPECT_EQ(0u, heard.changes.count(4));  // the my-concerns page is told none of its own changes
  // Also shows that the kFunds notice sent before the page was built has not been kept and
  // delivered late.
  EXPECT_TRUE(heard.stale.empty());
  SendUpdateMyConcernPage(page, ConcernList::kStocks);
  SendUpdateMyConcernPage(page, ConcernList::kFunds);
  // 3 is neither of the two list values, so this notice must add nothing.
  page->GetManager()->SendNotify(page, kUpdateMyConcernPage, 3, 0, false);
  // Without a sender, nothing.
  DuiLib::TNotifyUI anonymous;
  // The value 1 is one that a proper notice carries, which leaves the missing sender as the reason
  // for dropping it.
  anonymous.sType = kUpdateMyConcernPage;
  anonymous.wParam = 1;
  page->GetManager()->SendNotify(anonymous, false);
  Settle();
  // The 1 comes from kStocks and the 2 from kFunds, in sending order; the raw 3 and the senderless
  // 1 are absent.
  EXPECT_EQ((std::map<int32_t, std::vector<int>>{{4, {1, 2}}}), heard.stale);
}

TEST_F(DebatePanelTest, ShowsTheShanghaiQuoteDate) {
  const struct {
    uint32_t date;
    const wchar_t* text;
  } cases[] = {{0, L"0000-00-00"}, {20240305, L"2024-03-05"}, {20261220, L"2026-12-20"}};
  // Months and days are padded to two digits, and 0 still gives a full-width text.
  for (const auto& c : cases) EXPECT_EQ(c.text, QuoteDateText(c.date));
  MarketPrivateEquityDebatePanel* page = Open();
  ASSERT_TRUE(page && page->date_label());
  data_center::CPTMinInfo previous, current;
  data_center::CPTDBEngine::GetInstance()->GetCPTMin(1, previous, current);
  // Compares with the current record, not the previous one, and formats the store's own date, so
  // the check holds whatever day the store has.
  EXPECT_EQ(QuoteDateText(current.dwTradeDate), page->date_label()->GetText().GetData());
}

TEST_F(DebatePanelTest, TheControllerMakesTheMyConcernPageUnselectedAndSelectsItsOption) {
  OpenPage(14);  // any other page first: the controller switches to 65 itself
  // Nothing has opened page 65 yet, so this one call has to switch to it, build sub-page 4 and
  // pass on option 2.
  panel()->controller()->ShowSmHeroList(2, nullptr);
  Settle();
  auto* page = dynamic_cast<MarketPrivateEquityDebatePanel*>(panel()->controller()->GetPagePanelMap().Get(65));
  ASSERT_TRUE(page && page->tab());
  EXPECT_EQ(MarketPrivateEquityDebatePanel::kType, CurrentPage());
  // Sub-page 4 is a tagged child although the hero list remains selected: building and selecting
  // are separate steps.
  EXPECT_EQ((std::vector<int>{1, 4}), Tags(page));
  EXPECT_EQ(1, Selected(page));  // the stand-in's option call does not select here
  EXPECT_EQ(std::vector<int32_t>{2}, heard.options);
  EXPECT_EQ(1, heard.built[4]);
  panel()->controller()->ShowSmHeroList(1, nullptr);
  Settle();
  // The second call finds the sub-page by its tag; another build would have added a second 4.
  EXPECT_EQ((std::vector<int>{1, 4}), Tags(page));
  EXPECT_EQ((std::vector<int32_t>{2, 1}), heard.options);
}

}  // namespace
