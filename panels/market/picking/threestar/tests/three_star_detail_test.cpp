// The three-star page's detail pane: the request the selected row's stock sends for the shown
// condition, the sections the reply fills with their texts, colours and card layout, the failed
// reply with its retry, and the simulated market's canned detail shown as a user sees it.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data_center/security_id.h"
#include "panels/market/picking/threestar/tests/three_star_page_test.h"
#include "platform/gdi.h"
#include "testing/market/calendar.h"

namespace three_star_test {
namespace {

using qrvl_testing::market::Board;
using qrvl_testing::market::Security;
using three_star::ThreeStarDetailPane;

// Drives the detail pane from a search to the texts, colours and sizes it shows. The fixture
// answers the stock search with a single stock; the search selects that row, and the selection
// sends the detail request. A test therefore scripts the detail reply first, then searches or
// selects a saved condition, waits until the request has been answered, and reads the request body
// or the controls of the sections. Sections are found by container name, item index and label
// name.
constexpr const char kDetailKey[] = "IDR_URL_THREE_STAR_DETAIL";
// Page indexes of the detail tab. Index 1 is the loading page, which the base fixture names
// picker_kLoading.
constexpr int kContent = 0, kNothing = 2, kFailed = 3;

// Narrows the page fixture to one known stock, so that a search leads to a detail request without
// a click on the grid and the expected bodies can be built from that stock's code.
class ThreeStarDetailTest : public ThreeStarPageTest {
 protected:
  void SetUp() override {
    ThreeStarPageTest::SetUp();
    // Takes the first Shanghai main-board stock that is neither suspended nor newly listed. The
    // pointer refers to the model's entry and is not owned here.
    for (const Security& s : Model()->securities()) {
      if (s.board == Board::kShanghaiMain && !s.suspended && !s.new_listing) {
        stock_ = &s;
        break;
      }
    }
    ASSERT_NE(nullptr, stock_);
    // One stock: the grid's first row, whatever the live quotes do to the order.
    ASSERT_TRUE(web_service().Script(kStocksKey, picker_test::Reply(stock_pick::ThreeStarListReply({stock_}, kPinnedDay))));
  }

  // The data goes into the service's success envelope, while status is the HTTP status. Call it
  // before the action that asks for the detail, or that request gets the earlier reply.
  void ScriptDetail(const std::string& data, int status = 200) {
    ASSERT_TRUE(web_service().Script(kDetailKey, picker_test::Reply(Ok(data), status)));
  }
  // Waits for a detail request after |before| and for its answer to leave the loading page.
  bool DetailAnswered(size_t before) {
    // Both parts are needed: the tab may still show the previous answer before the request goes
    // out, and the request is counted before its answer has been shown. The empty and the failed
    // page also end the wait, so callers check the tab themselves.
    return RunUntil([&] { return Sent(kDetailKey) > before && Tab("detail tab") != picker_kLoading; });
  }
  // Searches with |options| (deselecting the rest first); the search selects the only row.
  void SearchFor(MarketHushenToolFlowersPanel* page, const std::vector<const wchar_t*>& options) {
    // SearchWith selects options but does not clear others, so what an earlier case left selected
    // would become part of this condition.
    for (const auto& o : three_star::Options())
      if (Option(o.control)->IsSelected()) Option(o.control)->Selected(false);
    // Counted before the search because the detail request may already have gone out by the time
    // SearchWith returns.
    const size_t before = Sent(kDetailKey);
    SearchWith(page, options);
    ASSERT_TRUE(DetailAnswered(before)) << "no detail";
  }
  // The grid selecting its row again, as a click on it does.
  void SelectRowAgain() {
    auto* grid = Role<CGridCtrlUI>("grid");
    const size_t before = Sent(kDetailKey);
    grid->GetManager()->SendNotify(grid, L"notify_grid_select", 0, 0, false);
    ASSERT_TRUE(DetailAnswered(before)) << "no detail";
  }
  std::string DetailBody() { return web_service().RequestsFor(kDetailKey).back().body; }
  DuiLib::CContainerUI* Container(const wchar_t* name) { return dynamic_cast<DuiLib::CContainerUI*>(Control(name)); }
  // Items of one container repeat the same label names, so the lookup is limited to the item at
  // the index. A missing container or an index past the last item gives null.
  DuiLib::CControlUI* InItem(const wchar_t* container, int index, const wchar_t* label) {
    DuiLib::CContainerUI* c = Container(container);
    if (!c || index >= c->GetCount()) return nullptr;
    return Page()->GetManager()->FindSubControlByName(c->GetItemAt(index), label);
  }
  std::wstring ItemText(const wchar_t* container, int index, const wchar_t* label) {
    DuiLib::CControlUI* c = InItem(container, index, label);
    return c ? c->GetText().GetData() : L"<none>";
  }
  DWORD ItemColour(const wchar_t* container, int index, const wchar_t* label) {
    auto* c = dynamic_cast<DuiLib::CLabelUI*>(InItem(container, index, label));
    // A missing label, or a control that is not a label, gives this fixed number, so the
    // comparison reports it instead of the test reading through null.
    return c ? c->GetTextColor() : 0x12345678;
  }
  bool Shown(const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("detail pane");
    // Compares whole texts, so a part of a longer text does not count as shown.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Widens the pane and runs until the window has laid it out.
  void SetPaneWidth(int width) {
    DuiLib::CControlUI* pane = Role("detail pane");
    pane->SetFixedWidth(width);
    // The card layout goes by the width the pane really has, so a search must not start until the
    // new width has taken effect.
    ASSERT_TRUE(RunUntil([&] { return pane->GetWidth() == width; })) << "the pane is " << pane->GetWidth();
  }

  const Security* stock_ = nullptr;
};

TEST_F(ThreeStarDetailTest, TheConditionsFlagsChooseTheRequestsMembers) {
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // An empty answer will do: the cases look at the request body alone.
  ScriptDetail("{}");
  const std::string code = stock_->CodeText();
  // The private-fund request names the stock by this numeric id, built from code and market,
  // whereas the other four name it by its plain code.
  const std::string id = std::to_string(data_center::ToSecurityID(code, static_cast<int16_t>(stock_->market)));
  const std::string by_code = R"("stockCode":")" + code + R"(")";
  // A kind adds a type member and 'any' leaves it out: holderType is 1 for op_SMZC_YGSM, 2 for
  // op_SMZC_GRSM and absent for op_SMZC. The block-trade member works the same way, and its name
  // must match letter for letter. The last case selects the seats before the executives but
  // expects manage before herostock, so the order is fixed by the page and not by the clicks.
  const struct {
    const char* name;
    std::vector<const wchar_t*> options;
    std::string body;
  } cases[] = {
      {"sunshine funds and premium trades",
       {L"op_SMZC_YGSM", L"op_DZJY_YJ"},
       R"([{"executeMethod":"cirholdernew","reqParam":{"endDate":"20261217","holderType":1,"stockId":)" + id +
           R"(}},{"executeMethod":"blocktrade","reqParam":{"dateType":6,"pageNo":1,"pageSize":100,"premiunRatioType":1,)" +
           by_code + "}}]\n"},
      {"any private fund and any block trade",
       {L"op_SMZC", L"op_DZJY"},
       R"([{"executeMethod":"cirholdernew","reqParam":{"endDate":"20261217","stockId":)" + id +
           R"(}},{"executeMethod":"blocktrade","reqParam":{"dateType":6,"pageNo":1,"pageSize":100,)" + by_code +
           "}}]\n"},
      {"personal funds and flat trades",
       {L"op_SMZC_GRSM", L"op_DZJY_PJ"},
       R"([{"executeMethod":"cirholdernew","reqParam":{"endDate":"20261217","holderType":2,"stockId":)" + id +
           R"(}},{"executeMethod":"blocktrade","reqParam":{"dateType":6,"pageNo":1,"pageSize":100,"premiunRatioType":3,)" +
           by_code + "}}]\n"},
      {"public funds only", {L"op_GMCG"}, R"([{"executeMethod":"fundFight","reqParam":{)" + by_code + "}}]\n"},
      {"executives and seats in their order",
       {L"op_XWYD", L"op_GGZC"},
       R"([{"executeMethod":"manage","reqParam":{"dayType":4,"statType":2,)" + by_code +
           R"(}},{"executeMethod":"herostock","reqParam":{"dayType":4,"pageNo":1,"pageSize":10,)" + by_code + "}}]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchFor(page, c.options);
    // Compares the whole text, so member order, an extra member and the closing newline matter as
    // well.
    EXPECT_EQ(c.body, DetailBody());
  }
}

TEST_F(ThreeStarDetailTest, PublicFundsShowWithoutAHoldingAndNoFlagAsksForNothing) {
  // Scripted before Open, because the page asks for the saved conditions while it opens.
  ASSERT_TRUE(web_service().Script(kConditionsKey, picker_test::Reply(stock_pick::ThreeStarConditionReply(
                                                       {{"无此条件", "{}", "d1"}}))));
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ScriptDetail("{}");
  SearchFor(page, {L"op_GMCG"});
  EXPECT_EQ(kContent, Tab("detail tab"));
  EXPECT_TRUE(Control(L"lay_gmcg")->IsVisible());
  // An answer without a fundFight record still fills one item: the date stays empty and the
  // numbers read zero.
  EXPECT_EQ(L"", ItemText(L"lay_gmcg", 0, L"lbl_gmcg_date"));
  EXPECT_EQ(L"0", ItemText(L"lay_gmcg", 0, L"lbl_gmcg_count"));
  EXPECT_EQ(L"0.00%", ItemText(L"lay_gmcg", 0, L"lbl_gmcg_rate"));

  // A saved text whose words name no option: the day alone, an empty ask, nothing to show.
  ASSERT_EQ(1, SavedList()->GetCount());
  const size_t before = Sent(kDetailKey);
  SavedList()->SelectItem(0);
  ASSERT_TRUE(DetailAnswered(before));
  EXPECT_EQ("[]\n", DetailBody());
  EXPECT_EQ(kNothing, Tab("detail tab"));
  (void)page;
}

TEST_F(ThreeStarDetailTest, EachSectionFormatsItsRecords) {
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // The records and their checks stand side by side. A check runs after its own reply is on the
  // pane, and its indexes follow the order of the records in the data.
  const struct {
    const char* name;
    std::vector<const wchar_t*> options;
    std::string data;
    std::function<void()> check;
  } cases[] = {
      {"a flat seat day",
       {L"op_XWYD"},
       R"({"herostock":{"list":[{"tradeDate":20261215,"waveName":"x","priceChg":0,"buyAllMoney":0,"sellAllMoney":0},)"
       R"({"tradeDate":20261216,"waveName":"y","priceChg":-1.5,"buyAllMoney":10000,"sellAllMoney":50000}]}})",
       [&] {
         EXPECT_EQ(L"2026-12-15", ItemText(L"list_xwyd", 0, L"date"));
         EXPECT_EQ(L"0.00%", ItemText(L"list_xwyd", 0, L"sbr_zf"));
         // The net amount is buyAllMoney less sellAllMoney. Zero is written without a unit and
         // takes the flat colour.
         EXPECT_EQ(L"0.00", ItemText(L"list_xwyd", 0, L"jingzhi"));
         EXPECT_EQ(ThreeStarDetailPane::kSeatFlatColor, ItemColour(L"list_xwyd", 0, L"sbr_zf"));
         EXPECT_EQ(ThreeStarDetailPane::kSeatFlatColor, ItemColour(L"list_xwyd", 0, L"jingzhi"));
         EXPECT_EQ(L"2", ItemText(L"list_xwyd", 1, L"index"));
         // priceChg is already a percentage, so -1.5 is only given its two decimals and the sign.
         EXPECT_EQ(L"-1.50%", ItemText(L"list_xwyd", 1, L"sbr_zf"));
         // 10000 - 50000 = -40000, and from ten thousand on amounts are written in 万, also when
         // negative.
         EXPECT_EQ(L"-4.00万", ItemText(L"list_xwyd", 1, L"jingzhi"));
         EXPECT_EQ(ThreeStarDetailPane::kFallColor, ItemColour(L"list_xwyd", 1, L"jingzhi"));
         // Two rows of 30 and a fixed 35 on top make 95, so the list's height follows its number
         // of records.
         EXPECT_EQ(2 * 30 + 35, Control(L"list_xwyd")->GetFixedHeight());
       }},
      {"a discount, a flat and a premium trade",
       {L"op_DZJY"},
       R"({"blocktrade":{"records":[{"tradeDate":"2026-12-16","dealPrice":8.5,"dealVolume":12345.9,"dealAmt":104933,)"
       R"("premiunRatio":-0.012},{"tradeDate":"2026-12-15","premiunRatio":0},{"tradeDate":"x","premiunRatio":0.05}]}})",
       [&] {
         EXPECT_EQ(L"2026-12-16", ItemText(L"lay_dzjy", 0, L"lbl_dzjy_date"));
         // premiunRatio is a fraction, unlike priceChg: -0.012 is multiplied by 100 to read
         // -1.20%.
         EXPECT_EQ(L"-1.20%", ItemText(L"lay_dzjy", 0, L"lbl_dzjy_rate"));
         EXPECT_EQ(ThreeStarDetailPane::kFallColor, ItemColour(L"lay_dzjy", 0, L"lbl_dzjy_rate"));
         // This label carries dealVolume, 12345.9 / 10000 = 1.23, and lbl_dzjy_volume carries
         // dealAmt, 104933 / 10000 = 10.49. Go by the data and not by the label names.
         EXPECT_EQ(L"1.23万", ItemText(L"lay_dzjy", 0, L"lbl_ggzc_amount"));
         EXPECT_EQ(L"10.49万", ItemText(L"lay_dzjy", 0, L"lbl_dzjy_volume"));
         // This record has no price, volume or amount; the missing members must not keep its row
         // from being filled.
         EXPECT_EQ(L"0.00%", ItemText(L"lay_dzjy", 1, L"lbl_dzjy_rate"));
         EXPECT_EQ(ThreeStarDetailPane::kBlockTradeFlatColor, ItemColour(L"lay_dzjy", 1, L"lbl_dzjy_rate"));
         EXPECT_EQ(L"5.00%", ItemText(L"lay_dzjy", 2, L"lbl_dzjy_rate"));
         EXPECT_EQ(ThreeStarDetailPane::kRiseColor, ItemColour(L"lay_dzjy", 2, L"lbl_dzjy_rate"));
       }},
      {"holders with and without the bull mark",
       {L"op_SMZC"},
       R"({"cirholdernew":[{"holderName":"a","changeVolume":20000,"holdVolume":5000000000000},)"
       R"({"bullFlag":1,"holderName":"b","changeVolume":5,"holdVolume":9999}]})",
       [&] {
         EXPECT_FALSE(InItem(L"list_smzc", 0, L"bull")->IsVisible());
         EXPECT_EQ(L"2.00万", ItemText(L"list_smzc", 0, L"add_vol"));
         // Three units are in play over this file: 万 for 10^4, 亿 for 10^8 and 万亿 for 10^12, so
         // 5000000000000 becomes 5.00万亿.
         EXPECT_EQ(L"5.00万亿", ItemText(L"list_smzc", 0, L"hold_vol"));
         EXPECT_TRUE(InItem(L"list_smzc", 1, L"bull")->IsVisible());
         // The name gives the mark its room, and keeps some.
         EXPECT_GT(InItem(L"list_smzc", 1, L"name")->GetFixedWidth(), 0);
         EXPECT_LT(InItem(L"list_smzc", 1, L"name")->GetFixedWidth(), InItem(L"list_smzc", 0, L"name")->GetFixedWidth());
         // One below ten thousand: no unit and no decimals.
         EXPECT_EQ(L"9999", ItemText(L"list_smzc", 1, L"hold_vol"));
       }},
      {"a public-fund holding",
       {L"op_GMCG"},
       R"({"fundFight":{"endDate":"2026-09-30","secAmt":250000000,"mktSec":1520.5,"stkPct":3.256}})",
       [&] {
         // The end date is turned into its quarter, so 30 September reads as the third quarter of
         // 2026.
         EXPECT_EQ(L"2026年第3季度", ItemText(L"lay_gmcg", 0, L"lbl_gmcg_date"));
         EXPECT_EQ(L"2.50亿", ItemText(L"lay_gmcg", 0, L"lbl_gmcg_count"));
         // mktSec is already counted in 万. The unit is added without dividing, while secAmt is a
         // plain number and is scaled to 2.50亿.
         EXPECT_EQ(L"1520.50万", ItemText(L"lay_gmcg", 0, L"lbl_gmcg_value"));
         EXPECT_EQ(L"3.26%", ItemText(L"lay_gmcg", 0, L"lbl_gmcg_rate"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The search below sends the detail request by itself, so the reply has to be in place first.
    ScriptDetail(c.data);
    SearchFor(page, c.options);
    ASSERT_EQ(kContent, Tab("detail tab"));
    c.check();
  }
}

TEST_F(ThreeStarDetailTest, CardsTakeTwoColumnsOnlyWhenThePaneIsWiderThanTwo) {
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Builds n equal records, since the layout depends on their number alone; the comma goes in
  // front of every record but the first.
  auto executives = [](int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"chngDay":20261201,"holder":"h","chngPct":1.25})";
    return R"({"manage":{"list":[)" + list + "]}}";
  };
  const int card = 150;
  // A column is 380 wide. Two columns need more than one card and a pane wider than 760, so 761
  // gives two and exactly 760 gives one. Three cards at 800 fill two rows; at 700 they take three.
  const struct {
    const char* name;
    int pane;
    int records;
    int width;
    int rows;
  } cases[] = {
      {"three cards, 800 wide", 800, 3, 760, 2},
      {"three cards, 700 wide", 700, 3, 380, 3},
      {"one card, 800 wide", 800, 1, 380, 1},
      {"four cards, 761 wide", 761, 4, 760, 2},
      {"two cards, exactly 760 wide", 760, 2, 380, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPaneWidth(c.pane);
    ScriptDetail(executives(c.records));
    SearchFor(page, {L"op_GGZC"});
    DuiLib::CControlUI* cards = Control(L"lay_ggzc");
    // Stops here on a wrong count, because the next line reads the first card.
    ASSERT_EQ(c.records, Container(L"lay_ggzc")->GetCount());
    EXPECT_EQ(card, Container(L"lay_ggzc")->GetItemAt(0)->GetFixedHeight());
    EXPECT_EQ(c.width, cards->GetFixedWidth());
    // Each row takes the card and a gap of 10. Two rows make 2 * 160 + 10 = 330 for the cards and
    // 2 * 160 + 60 = 380 for the frame around them.
    EXPECT_EQ(c.rows * (card + 10) + 10, cards->GetFixedHeight());
    EXPECT_EQ(c.rows * (card + 10) + 60, cards->GetParent()->GetFixedHeight());
    // This share is written with three decimals, where the other sections' percentages have two.
    EXPECT_EQ(L"1.250%", ItemText(L"lay_ggzc", 0, L"lbl_ggzc_zcbl"));
  }

  // A resize across two cards' width lays the cards again and asks nothing.
  ScriptDetail(executives(3));
  SearchFor(page, {L"op_GGZC"});
  const size_t asked = Sent(kDetailKey);
  // The pane is 760 wide from the last case, so this step keeps one column; the step to 800 then
  // crosses the limit and must bring two.
  SetPaneWidth(700);
  EXPECT_EQ(380, Control(L"lay_ggzc")->GetFixedWidth());
  SetPaneWidth(800);
  EXPECT_EQ(760, Control(L"lay_ggzc")->GetFixedWidth());
  // Three cards in two columns take two rows, so the height has to be worked out again together
  // with the width.
  EXPECT_EQ(2 * (card + 10) + 10, Control(L"lay_ggzc")->GetFixedHeight());
  PumpUntilIdle();
  EXPECT_EQ(asked, Sent(kDetailKey));
}

TEST_F(ThreeStarDetailTest, AFailedDetailOffersARetryThatAsksAgainForTheShownCondition) {
  ASSERT_TRUE(web_service().Script(kConditionsKey, picker_test::Reply(stock_pick::ThreeStarConditionReply(
                                                       {{"席位异动", "{}", "d1"}}))));
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Scripted after Open, which is early enough: no detail is asked for until a row is selected.
  ASSERT_TRUE(web_service().Script(kDetailKey, picker_test::Reply("{}", 500)));
  const size_t before = Sent(kDetailKey);
  SavedList()->SelectItem(0);
  ASSERT_TRUE(DetailAnswered(before));
  EXPECT_EQ(kFailed, Tab("detail tab"));

  // Meanwhile the options say something else: the retry goes by the shown text.
  Toggle(L"op_GMCG");
  // The data holds a seat record, so the section checked below can fill only if the retry's answer
  // reaches it.
  ScriptDetail(R"({"herostock":{"list":[{"tradeDate":20261216,"waveName":"w","priceChg":1.5}]}})");
  const size_t failed = Sent(kDetailKey);
  Send(L"retry_load_detail_sub");
  ASSERT_TRUE(DetailAnswered(failed));
  // The saved text names the seats and the option just toggled names the public funds; the body
  // must hold the former and not the latter.
  EXPECT_NE(std::string::npos, DetailBody().find("\"herostock\""));
  EXPECT_EQ(std::string::npos, DetailBody().find("fundFight"));
  EXPECT_EQ(kContent, Tab("detail tab"));
  EXPECT_EQ(L"1.50%", ItemText(L"list_xwyd", 0, L"sbr_zf"));
  EXPECT_EQ(ThreeStarDetailPane::kRiseColor, ItemColour(L"list_xwyd", 0, L"sbr_zf"));
  (void)page;
}

// The simulated market's canned detail: every section of it filled as the user reads it.
TEST_F(ThreeStarDetailTest, TheCannedDetailFillsEverySection) {
  if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  ASSERT_TRUE(web_service().Script(kDetailKey, picker_test::Reply(stock_pick::ThreeStarDetailReply(
                                                   qrvl_testing::market::TradingDaysEndingAt(kPinnedDay, 3)))));
  MarketHushenToolFlowersPanel* page = Open();
  ASSERT_NE(nullptr, page);
  SetPaneWidth(800);
  // One option from each of the five sections, so the request asks for every part of the canned
  // reply.
  SearchFor(page, {L"op_SMZC", L"op_GGZC", L"op_GMCG", L"op_XWYD", L"op_DZJY"});
  ASSERT_EQ(kContent, Tab("detail tab"));
  // The texts come from what the pane has drawn, which may lag behind the tab switch, so the test
  // waits for one of them before checking the rest.
  ASSERT_TRUE(RunUntil([&] { return Shown(L"星河私募"); })) << "the pane is not drawn";
  for (const wchar_t* text : {L"星河私募", L"远山投资", L"3800.00万", L"张三", L"李四", L"总经理", L"2026-12-15",
                              L"吸筹", L"3000.00万", L"3.50%", L"0.350%", L"机构专用", L"2026年第3季度", L"1.23亿"})
    EXPECT_TRUE(Shown(text)) << WideToUtf8(text);
  // Below the fold of the scrolled pane.
  EXPECT_EQ(L"1520.50万", ItemText(L"lay_gmcg", 0, L"lbl_gmcg_value"));
  EXPECT_EQ(L"3.25%", ItemText(L"lay_gmcg", 0, L"lbl_gmcg_rate"));
  EXPECT_TRUE(InItem(L"list_smzc", 0, L"bull")->IsVisible());
  EXPECT_FALSE(InItem(L"list_smzc", 1, L"bull")->IsVisible());
  EXPECT_EQ(760, Control(L"lay_ggzc")->GetFixedWidth());
  // One block trade keeps one column however wide the pane; only its frame takes the height.
  DuiLib::CControlUI* trades = Control(L"lay_dzjy");
  // Read from the card itself, because the 150 of the executive cards need not hold for this
  // section.
  const int trade_card = Container(L"lay_dzjy")->GetItemAt(0)->GetFixedHeight();
  EXPECT_EQ(380, trades->GetFixedWidth());
  // One row: the card, its gap of 10 and the frame's 60, the same sum as for the executive cards.
  EXPECT_EQ(trade_card + 10 + 60, trades->GetParent()->GetFixedHeight());
  // The condition is false throughout, so this runs to its limit and gives the window time to draw
  // before the picture is taken.
  if (std::getenv("QRVL_TEST_PNG_DIR")) TickUntil([] { return false; }, 3);
  SavePagePng("three_star_detail");
}

}  // namespace
}  // namespace three_star_test
