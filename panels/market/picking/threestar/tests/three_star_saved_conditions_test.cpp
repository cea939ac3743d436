// The three-star page's saved conditions: the save state of the shown condition, applying a
// saved one, the limit of ten, the failures, and a delete that removes the item it was sent for.
#include <algorithm>
#include <chrono>

#include "panels/market/picking/threestar/tests/three_star_page_test.h"
#include "webapi/json_body.h"

namespace three_star_test {
namespace {

using Conditions = std::vector<stock_pick::Condition>;

// The item at index i gets the id "d" plus i + 1, so index 9 is "公募增持+席位异动" with id d10. There are
// eleven words and the index is not checked, so count must stay at 11 or below. The last word is
// left out of Numbered(10), which lets a test search for a text that none of the ten saved items
// has.
Conditions Numbered(int count) {
  const char* const words[] = {"私募增持",         "高管增持",         "公募增持", "席位异动",
                               "大宗交易",         "大宗溢价",         "大宗折价", "大宗平价",
                               "私募增持+高管增持", "公募增持+席位异动", "牛私募增持"};
  Conditions c;
  for (int i = 0; i < count; ++i) c.push_back({words[i], "{}", "d" + std::to_string(i + 1)});
  return c;
}

class ThreeStarSavedTest : public ThreeStarPageTest {
 protected:
  // Both replies are scripted before the page opens, since the saved list is checked as soon as
  // Open returns. The stock reply holds no stocks and is dated 20261217, the date a later save is
  // expected to carry. A null page only records a failure here, so callers assert on the result
  // before using it.
  MarketHushenToolFlowersPanel* OpenWith(const Conditions& saved) {
    EXPECT_TRUE(web_service().Script(kConditionsKey, picker_test::Reply(stock_pick::ThreeStarConditionReply(saved))));
    EXPECT_TRUE(web_service().Script(kStocksKey, picker_test::Reply(stock_pick::ThreeStarListReply({}, 20261217))));
    MarketHushenToolFlowersPanel* page = Open();
    EXPECT_TRUE(page && SavedList()->GetCount() == static_cast<int>(saved.size()));
    return page;
  }
};

// The last case picks the two options in the opposite order and still expects a match: ComposeText
// joins words in option order, so both ways give "私募增持+大宗折价". Either half alone is a different
// text and must offer the save button.
TEST_F(ThreeStarSavedTest, TheSavedMarkShowsExactlyWhenTheShownTextIsASavedOne) {
  MarketHushenToolFlowersPanel* page = OpenWith({{"私募增持+大宗折价", "{}", "d1"}});
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(L"1条", Text(L"lbl_record_count"));
  struct Case {
    std::vector<const wchar_t*> options;
    bool saved;
  } cases[] = {{{L"op_SMZC", L"op_DZJY_ZJ"}, true}, {{L"op_SMZC"}, false}, {{L"op_DZJY_ZJ"}, false},
               {{L"op_DZJY_ZJ", L"op_SMZC"}, true}};
  for (const Case& c : cases) {
    // Each case starts with both options off; a choice left from the case before would change the
    // text being searched.
    for (const wchar_t* o : {L"op_SMZC", L"op_DZJY_ZJ"}) Option(o)->Selected(false);
    SearchWith(page, c.options);
    SCOPED_TRACE(WideToUtf8(Text(L"lbl_selected_text")));
    EXPECT_EQ(c.saved, Control(L"btn_saved")->IsVisible());
    EXPECT_EQ(!c.saved, Control(L"btn_save")->IsVisible());
  }
}

TEST_F(ThreeStarSavedTest, ASavedConditionSearchesByItsWordsAlone) {
  // The first item's stored parameter says managerAdd while its words say 大宗溢价, so the expected
  // blockTradeUp proves the parameter is not used. The second has no known word and must search
  // with an empty array, and the third keeps just the word that is known.
  MarketHushenToolFlowersPanel* page = OpenWith({{"大宗溢价", R"({"itemJsonArr":[{"key":"managerAdd"}]})", "d1"},
                                                 {"低估值", "{}", "d2"},
                                                 {"高管增持+没有的词", "{}", "d3"}});
  ASSERT_NE(nullptr, page);
  struct Case {
    int item;
    const char* items;
    const wchar_t* block_trade_title;
  } cases[] = {
      {0, R"([{"key":"blockTradeUp","value":"1"}])", L"大宗溢价"},
      {1, "[]", nullptr},
      {2, R"([{"key":"managerAdd","value":"1"}])", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Taken before the selection, so that the wait below ends on this item's request and not on
    // one from an earlier pass.
    const size_t before = Sent(kStocksKey);
    SavedList()->SelectItem(c.item);
    ASSERT_TRUE(RunUntil([&] { return Sent(kStocksKey) > before; })) << "no search";
    EXPECT_EQ(std::string(c.items) + "\n", WideToUtf8(CompactJsonBody(LastBody(kStocksKey)["itemJsonArr"])));
    EXPECT_EQ(SavedTexts()[static_cast<size_t>(c.item)], Text(L"lbl_selected_text"));
    EXPECT_TRUE(Control(L"btn_saved")->IsVisible());
    // A null title means the case makes no claim about the block trade label.
    if (c.block_trade_title) {
      EXPECT_EQ(c.block_trade_title, Text(L"lbl_dzjy"));
    }
  }
  // No option control changed: the saved words named the condition.
  EXPECT_FALSE(Option(L"op_DZJY_YJ")->IsSelected());
}

TEST_F(ThreeStarSavedTest, WithTenItemsTheSaveOnlyWarnsAfterADeleteItIsSentAndItsReplyReloadsTheList) {
  MarketHushenToolFlowersPanel* page = OpenWith(Numbered(10));
  ASSERT_NE(nullptr, page);
  // This option's word is the one Numbered(10) leaves out, so the shown text is unsaved and the
  // save is refused for the limit alone.
  SearchWith(page, {L"op_SMZC_NSM"});
  Send(L"btn_save");
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(L"提示", boxes_[0].title);
  EXPECT_EQ(L"常用选股条件不能超过10条，请删除后再保存！", boxes_[0].body);
  EXPECT_EQ(0, boxes_[0].show_cancel);
  // Gives a wrongly sent save time to turn up before the count of zero is checked.
  PumpUntilIdle();
  EXPECT_EQ(0u, Sent(kSaveKey));

  ASSERT_TRUE(web_service().Script(kDeleteKey, picker_test::Reply(Ok("true"))));
  SendToSavedItem(9, L"delete_btn");
  ASSERT_EQ(2u, boxes_.size());
  EXPECT_EQ(L"删除确认", boxes_[1].title);
  EXPECT_EQ(L"确认删除\"公募增持+席位异动\"?", boxes_[1].body);
  ASSERT_TRUE(RunUntil([&] { return SavedList()->GetCount() == 9; })) << "not removed";
  EXPECT_EQ("d10", LastBody(kDeleteKey)["delItem"].asString());
  EXPECT_EQ(L"9条", Text(L"lbl_record_count"));

  // The reload is recognised by a further list request together with ten items; the list holds
  // nine at this point.
  const size_t lists = Sent(kConditionsKey);
  ASSERT_TRUE(web_service().Script(kSaveKey, picker_test::Reply(Ok("true"))));
  // The server's new list is d1 to d9 plus the saved text under a new id, d11, so the count
  // returns to ten without d10.
  Conditions after = Numbered(9);
  after.push_back({"牛私募增持", "{}", "d11"});
  ASSERT_TRUE(web_service().Script(kConditionsKey, picker_test::Reply(stock_pick::ThreeStarConditionReply(after))));
  Send(L"btn_save");
  ASSERT_TRUE(RunUntil([&] { return Sent(kConditionsKey) > lists && SavedList()->GetCount() == 10; })) << "no reload";
  const Json::Value saved = LastBody(kSaveKey);
  EXPECT_EQ("牛私募增持", saved["conditionName"].asString());
  EXPECT_EQ("20261217", saved["conditionParam"]["tradeDate"].asString());
  EXPECT_EQ("newBullCirHolder", saved["conditionParam"]["itemJsonArr"][0]["key"].asString());
  // Still the limit warning and the delete question: a save below the limit shows no box.
  EXPECT_EQ(2u, boxes_.size());
  EXPECT_TRUE(Control(L"btn_saved")->IsVisible());
}

// A failed list load has its own page, 3, while a failed save and a failed delete share page 4. In
// all three cases the items already shown must stay.
TEST_F(ThreeStarSavedTest, FailuresShowTheirPages) {
  MarketHushenToolFlowersPanel* page = OpenWith(Numbered(2));
  ASSERT_NE(nullptr, page);
  SearchWith(page, {L"op_XWYD"});
  struct Case {
    const char* name;
    const char* key;  // the failing service
    const wchar_t* control;
    bool on_item;
    int page;
  } cases[] = {{"the list", kConditionsKey, L"retry_load_condition", false, 3},
               {"a save", kSaveKey, L"btn_save", false, 4},
               {"a delete", kDeleteKey, L"delete_btn", true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list as it was before each failure.
    Send(L"retry_load_condition");
    // Being back on tab 0 first matters: the save and the delete expect the same page, so a page
    // left over from the save would satisfy the wait for the delete.
    ASSERT_TRUE(RunUntil([&] { return Tab("condition tab") == 0 && SavedList()->GetCount() == 2; }));
    ASSERT_TRUE(web_service().Script(c.key, picker_test::Reply("{}", 500)));
    const size_t before = Sent(c.key);
    if (c.on_item) {
      SendToSavedItem(0, c.control);
    } else {
      Send(c.control);
    }
    ASSERT_TRUE(RunUntil([&] { return Sent(c.key) > before && Tab("condition tab") == c.page; })) << "no failure page";
    PumpUntilIdle();
    EXPECT_EQ(2, SavedList()->GetCount());
    // The next pass begins with a retry, which needs a good list reply to get back to tab 0 and
    // two items.
    ASSERT_TRUE(web_service().Script(kConditionsKey, picker_test::Reply(stock_pick::ThreeStarConditionReply(Numbered(2)))));
  }
}

// A list that comes back empty (deleted elsewhere) empties the items too: stale ones would
// still count against the limit of ten.
TEST_F(ThreeStarSavedTest, AnEmptyListReplyLeavesNoItems) {
  MarketHushenToolFlowersPanel* page = OpenWith(Numbered(2));
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(web_service().Script(kConditionsKey, picker_test::Reply(stock_pick::ThreeStarConditionReply({}))));
  Send(L"retry_load_condition");
  // Tab 2 is the page for a list without items, distinct from the failure pages 3 and 4.
  ASSERT_TRUE(RunUntil([&] { return Tab("condition tab") == 2; })) << "no empty page";
  EXPECT_EQ(0, SavedList()->GetCount());
  EXPECT_EQ(L"0条", Text(L"lbl_record_count"));
}

// The reply names no item: it must remove the one it was sent for, though a delete asked and
// cancelled meanwhile moved the pending one.
TEST_F(ThreeStarSavedTest, ADeleteRemovesTheItemItWasSentForThoughALaterOneWasCancelled) {
  MarketHushenToolFlowersPanel* page = OpenWith(Numbered(4));
  ASSERT_NE(nullptr, page);
  qrvl_testing::HttpReply held = picker_test::Reply(Ok("true"));
  // The delay keeps the first delete unanswered long enough for a second one to be asked and
  // cancelled.
  held.stall = std::chrono::milliseconds(1500);
  ASSERT_TRUE(web_service().Script(kDeleteKey, held));
  // An answer of 0 confirms the question and 1 cancels it, so the first delete is sent and the
  // second is not.
  answer_ = 0;
  SendToSavedItem(2, L"delete_btn");
  ASSERT_TRUE(RunUntil([&] { return Sent(kDeleteKey) == 1; }));
  EXPECT_EQ("d3", LastBody(kDeleteKey)["delItem"].asString());
  answer_ = 1;
  // Item 0 becomes the latest one asked about. If the reply removed that one, 私募增持 would go; the
  // item sent for is index 2, id d3, 公募增持.
  SendToSavedItem(0, L"delete_btn");
  // Two boxes show that the second question really was asked, without which the test would prove
  // nothing.
  EXPECT_EQ(2u, boxes_.size());
  ASSERT_TRUE(RunUntil([&] { return SavedList()->GetCount() == 3; })) << "nothing removed";
  EXPECT_EQ((std::vector<std::wstring>{L"私募增持", L"高管增持", L"席位异动"}), SavedTexts());
  EXPECT_EQ(1u, Sent(kDeleteKey));
}

}  // namespace
}  // namespace three_star_test
