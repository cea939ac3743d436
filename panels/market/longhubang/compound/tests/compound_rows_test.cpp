// The compound-filter stock rows over the seeded market's code table and block files, with the
// quotes the test writes into the store (no page subscribes, so the quote server pushes none):
// each record and quote as the cells show it, the seat rows, the header and its sort.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/row_cells.h"
#include "panels/market/longhubang/compound/compound_rows.h"
#include "panels/market/longhubang/compound/seat_name_width.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/lhb_replies.h"
#include "ui/controls/list_controls_ui.h"

namespace longhubang {
namespace {

namespace web = qrvl_testing::web;
using data_web_signal::LhbBranch;
using data_web_signal::LhbOnListStock;

// Text colours the cells are expected to have: red for a rise or a buy, green for a fall or a
// sale, and the two greys where there is no direction or no figure.
constexpr DWORD kRed = 0xFFEA2827, kGreen = 0xFF31ED24, kGrey = 0xFF999999, kLightGrey = 0xFFE6E6E6;
// Backgrounds of the price cell after an up tick and a down tick. A price with no tick is expected
// to have a background of 0.
constexpr DWORD kUpTick = 0xFF390B08, kDownTick = 0xFF132D15;

// The value a row keeps under |key|: "i:<n>", "f:<x>" (two decimals) or "s:<text>"; "" for none.
std::string ValueAt(CListContainerElementExUI* row, int key) {
  // Two decimals hide the error of the stored float, so a turnover rate of 3.456 compares as
  // "f:3.46". The type letter is part of the result, so a number kept as text does not match, and
  // a type outside the three comes back as "?".
  const VARIANT* v = row->GetItemValue(key);
  if (!v) return "";
  char text[64];
  switch (v->vt) {
    case VT_I4: return "i:" + std::to_string(v->lVal);
    case VT_R4: std::snprintf(text, sizeof text, "f:%.2f", static_cast<double>(v->fltVal)); return text;
    // A null BSTR counts as an empty string in COM, so it is read as one here instead of being
    // passed on as a null pointer.
    case VT_BSTR: return "s:" + WideToUtf8(v->bstrVal ? v->bstrVal : L"");
    default: return "?";
  }
}

// Gives every test the seeded market, a fixed way to measure seat names, and helpers that build a
// bare row, write quotes and flows into the store and make a record for a stock. FillRow is handed
// no quote, so a test has to write its quotes before it fills the row.
class CompoundRowsTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    // Ten pixels a character at 16 pixels: the widths do not hang on the fonts installed.
    SetSeatNameMeasure([](const std::wstring& text, int pixels) {
      // Linear in both length and font size: fourteen characters at 16 pixels measure 140, and at
      // 8 pixels 70.
      return static_cast<float>(text.size()) * 10.0f * static_cast<float>(pixels) / 16.0f;
    });
  }
  // The measure is set through a free function and not held by the fixture, so it has to be taken
  // out here or it would stay for tests that run later in the same process.
  void TearDown() override {
    SetSeatNameMeasure(nullptr);
    SeededMarketPageFixture::TearDown();
  }
  // Builds a row from the stock layout with no paint manager and no list, so the caller owns it. A
  // control that turns out not to be an extended list row is deleted here, as nothing else holds
  // it, and the result is then null.
  static std::unique_ptr<CListContainerElementExUI> NewRow() {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* made = builder.Create(kStockRowLayout, nullptr, nullptr, nullptr, nullptr);
    CListContainerElementExUI* row = AsListRowEx(made);
    if (!row) delete made;
    return std::unique_ptr<CListContainerElementExUI>(row);
  }
  // Writes a quote of |last| over |pre_close| with a turnover rate into the store.
  static void WriteQuote(const qrvl_testing::market::Security& s, double last, double pre_close, uint8_t status,
                         double turnover) {
    data_center::structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = static_cast<int16_t>(s.market);
    item.sCode = s.CodeText();
    // One price serves as last, high and low, and the previous close also serves as the open. The
    // change expected in the rate cell follows from the two: 11.5 over 10.0 is 15.00%.
    item.price.dNowPrice = item.price.dHigh = item.price.dLow = last;
    item.price.dPreClose = item.price.dOpen = pre_close;
    item.price.lVolume = 1000;
    item.price.dAmount = 1e6;
    // The cases write 0 for a stock that trades and 9 for one that is suspended.
    item.depth.cTradeStatus = status;
    item.depth.dTurnoverRate = turnover;
    // The call needs somewhere to put its merged quotes; the tests look at the store through the
    // row and not at this list.
    std::vector<data_center::structs::HStockHq> merged;
    data_center::CPTDBEngine::GetInstance()->UpdateStockHq({item}, {"stockHq", 0, 15, 0}, merged);
  }
  // The day's main-force net buy of the stock, as the money-flow push brings it.
  static void WriteMainNet(const qrvl_testing::market::Security& s, double net) {
    data_center::structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = static_cast<int16_t>(s.market);
    item.sCode = s.CodeText();
    // The flow part carries a market and code of its own, so the stock is named twice in the item.
    item.mflow.shtMarket = item.shtMarket;
    item.mflow.sCode = item.sCode;
    // This is the slot the next-day main-force cell is expected to show.
    item.mflow.dFlow[9] = net;
    // A whole-market money-flow batch: it merges the flow alone.
    data_center::CPTDBEngine::GetInstance()->UpdateType2StockSimple({item}, {"type2StockSimple", 0, 32, 0});
  }
  // The pointers lead into the market model and hold only as long as it does. Tests take stocks by
  // position, so each checks the size of the list or that it is not empty where it counts on it.
  std::vector<const qrvl_testing::market::Security*> Listed() const { return web::TopTraderListed(*Model()); }
  // There is no range check: a negative index would turn into a huge one in the cast, so callers
  // rule out -1 levels first.
  std::wstring BlockName(int index) const { return Utf8ToWide(Model()->blocks()[static_cast<size_t>(index)].name); }
  // The smallest record that names a stock; the other fields keep their defaults and the tests set
  // what they need. The model holds names in UTF-8 and the record in the ANSI code page, hence the
  // way through wide text.
  static LhbOnListStock RecordOf(const qrvl_testing::market::Security& s) {
    LhbOnListStock r;
    r.market = s.market;
    r.code = s.CodeText();
    r.name = WideToAnsi(Utf8ToWide(s.name));
    return r;
  }
};

// What one cell should show. As a colour of 0 turns the colour check off, a cell that should
// really have colour 0 cannot be checked this way.
struct CellSeen {
  const wchar_t* cell;
  std::wstring text;
  DWORD colour;  // 0: not looked at
};
// The typed value a row keeps beside its text under a column key, written in the form ValueAt
// gives. It can differ from the text: a cell showing "---" may keep 0.00, or nothing.
struct ValueKept {
  int key;
  std::string value;  // "": none kept
};

// Checks texts and colours first, then the kept values. A missing cell ends only this helper, as a
// gtest ASSERT returns from the function it stands in: the calling test goes on, but the cells and
// values still to come are not looked at.
void ExpectCells(CListContainerElementExUI* row, const std::vector<CellSeen>& cells,
                 const std::vector<ValueKept>& values) {
  const market_common::RowCells found(row);
  for (const CellSeen& c : cells) {
    DuiLib::CLabelUI* label = found.Label(c.cell);
    ASSERT_NE(nullptr, label) << WideToUtf8(c.cell);
    EXPECT_EQ(c.text, label->GetText().str()) << WideToUtf8(c.cell);
    if (c.colour) {
      EXPECT_EQ(c.colour, label->GetTextColor()) << WideToUtf8(c.cell);
    }
  }
  for (const ValueKept& v : values) EXPECT_EQ(v.value, ValueAt(row, v.key)) << v.key;
}

// Each case has a stock to itself, because the store outlives the case: quotes left by one case
// would otherwise give the next a tick or a figure it did not write.
TEST_F(CompoundRowsTest, QuoteCellsFollowTheStoredQuote) {
  const auto listed = Listed();
  // The cases below take listed[0] to listed[5].
  ASSERT_GE(listed.size(), 6u);
  struct Write {
    double last, pre_close;
    uint8_t status;
    double turnover;
  };
  const struct {
    const char* what;
    const qrvl_testing::market::Security* stock;
    std::vector<Write> writes;  // in order; the last two make the tick
    std::vector<double> main_net;
    // Decides whether the next-day cell has a figure at all. With kSecondLatest it shows the flow
    // or a placeholder and keeps a number; with kEarlier it shows "---" and keeps no value, even
    // though a flow of -5000 is in the store.
    DateRelation relation;
    std::vector<CellSeen> cells;
    // The background the price cell must end with, checked in every case; 0 stands for no tick, as
    // with two equal prices or a single quote.
    DWORD price_background;
    std::vector<ValueKept> values;
  } cases[] = {
      {"rising on an up tick, the next day live", listed[0], {{11.2, 10.0, 0, 3.456}, {11.5, 10.0, 0, 3.456}}, {123456},
       DateRelation::kSecondLatest,
       {{L"rate", L"15.00%", kRed}, {L"price", L"11.50", kRed}, {L"turn_over_rate", L"3.46%", kLightGrey},
        {L"next_day_main_net_in", FormatNumberWithUnit(123456.0), kRed}},
       kUpTick,
       {{column::kChange, "f:15.00"}, {column::kPrice, "f:11.50"}, {column::kTurnoverRate, "f:3.46"},
        {column::kNextDayMainNet, "f:123456.00"}}},
      {"falling on a down tick, a past list's day", listed[1], {{9.9, 10.0, 0, 1.0}, {9.5, 10.0, 0, 1.0}}, {-5000},
       DateRelation::kEarlier,
       {{L"rate", L"-5.00%", kGreen}, {L"price", L"9.50", kGreen}, {L"next_day_main_net_in", L"---", 0}},
       kDownTick,
       {{column::kChange, "f:-5.00"}, {column::kNextDayMainNet, ""}}},
      {"flat, no main-force figure yet", listed[2], {{10.0, 10.0, 0, 0.5}, {10.0, 10.0, 0, 0.5}}, {},
       DateRelation::kSecondLatest,
       {{L"rate", L"0.00%", kGrey}, {L"price", L"10.00", kLightGrey},
        {L"next_day_main_net_in", L"---", 0xFFC4BFBC}},
       0,
       {{column::kNextDayMainNet, "f:0.00"}}},
      {"a main-force net buy of 0", listed[3], {{10.0, 9.0, 0, 0.5}}, {0}, DateRelation::kSecondLatest,
       {{L"next_day_main_net_in", FormatNumberWithUnit(0.0), 0xFFBCBFC4}}, 0,
       {{column::kNextDayMainNet, "f:0.00"}}},
      {"suspended: the previous close in grey", listed[4], {{10.5, 10.4, 9, 2.0}}, {}, DateRelation::kLater,
       {{L"rate", L"---", kGrey}, {L"price", L"10.40", kGrey}, {L"turn_over_rate", L"---", kGrey}}, 0,
       {{column::kChange, "f:0.00"}, {column::kPrice, "f:10.40"}, {column::kTurnoverRate, "f:0.00"}}},
      {"never quoted", listed[5], {}, {}, DateRelation::kSecondLatest,
       {{L"rate", L"---", kGrey}, {L"price", L"---", kGrey}, {L"turn_over_rate", L"---", kGrey},
        {L"next_day_main_net_in", L"---", 0xFFC4BFBC}},
       0,
       {{column::kChange, "f:0.00"}, {column::kPrice, "f:0.00"}, {column::kTurnoverRate, "f:0.00"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The order matters, since the tick compares the last two prices: 11.2 then 11.5 is an up
    // tick, 9.9 then 9.5 a down tick.
    for (const Write& w : c.writes) WriteQuote(*c.stock, w.last, w.pre_close, w.status, w.turnover);
    // An empty list writes no flow, which is not the same as a flow of 0: the first shows "---",
    // the second a formatted zero in another colour, while both keep 0.00.
    for (double net : c.main_net) WriteMainNet(*c.stock, net);
    std::unique_ptr<CListContainerElementExUI> row = NewRow();
    ASSERT_TRUE(row);
    const LhbOnListStock record = RecordOf(*c.stock);
    // The whole fill, with quotes_only false: record cells and quote cells together, the quote
    // being looked up by the market and code passed beside the record.
    FillRow(row.get(), static_cast<int16_t>(record.market), record, 0, false, record.code, c.relation);
    ExpectCells(row.get(), c.cells, c.values);
    EXPECT_EQ(c.price_background, market_common::RowCells(row.get()).Label(L"price")->GetBkColor());
  }
}

// Walks through the cells that come from the record alone. Each case edits a plain record and
// names just the cells and values its edit concerns; the cells that no edit touches are checked
// after every case.
TEST_F(CompoundRowsTest, RecordCellsShowTheListedStock) {
  const auto listed = Listed();
  ASSERT_FALSE(listed.empty());
  using Edit = void (*)(LhbOnListStock&);
  const struct {
    const char* what;
    // A plain function pointer is enough, because the lambdas capture nothing.
    Edit edit;
    std::vector<CellSeen> cells;
    std::vector<ValueKept> values;
  } cases[] = {
      {"no seat types: an empty seat cell weighing 0", [](LhbOnListStock&) {}, {{L"buy_seat", L"", kGrey}},
       {{column::kBuySeat, "i:0"}}},
      {"an institution and a dare-to-die seat weigh 5 + 2",
       [](LhbOnListStock& r) { r.seatTypeList = {WideToAnsi(L"机构"), WideToAnsi(L"敢死队")}; },
       {{L"buy_seat", L"{i panel_layout/res/lhpxw.png 6 1}{x 2}{i panel_layout/res/lhpxw.png 6 4}{x 2}", 0}},
       {{column::kBuySeat, "i:7"}}},
      {"a type not in the tables shows icon 0 and weighs 0",
       [](LhbOnListStock& r) { r.seatTypeList = {"other"}; },
       {{L"buy_seat", L"{i panel_layout/res/lhpxw.png 6 0}{x 2}", 0}}, {{column::kBuySeat, "i:0"}}},
      {"stars, none bought and no turnover",
       [](LhbOnListStock& r) {
         // With all three at zero the texts part ways: the star, the turnover and the bought
         // amount show "---", but the share still reads 0.00%.
         r.starType = 0;
         r.buyAllMoney = 0;
         r.tradeMoney = 0;
       },
       {{L"star", L"---", 0}, {L"buy_rate", L"0.00%", 0}, {L"amount", L"---", kGrey}, {L"buy", L"---", kGrey}},
       {{column::kBuyRate, "f:0.00"}, {column::kAmount, "f:0.00"}, {column::kBuy, "f:0.00"}}},
      {"bought without a turnover is a share of 0, not infinite",
       [](LhbOnListStock& r) {
         // 5e6 over a turnover of 0 would be infinite, so the share has to come out as 0. The
         // amount itself is still shown, and kept in ten thousands as 500.00.
         r.buyAllMoney = 5e6;
         r.tradeMoney = 0;
       },
       {{L"buy_rate", L"0.00%", 0}, {L"buy", FormatNumberWithUnit(5e6), kRed}},
       {{column::kBuyRate, "f:0.00"}, {column::kBuy, "f:500.00"}}},
      {"a share of the turnover, amounts in ten thousands",
       [](LhbOnListStock& r) {
         // A grade of 5 is expected to read as three stars, so the text does not simply repeat the
         // number.
         r.starType = 5;
         r.buyAllMoney = 2.5e7;
         r.sellAllMoney = 1e7;
         r.tradeMoney = 1e8;
         // The seats' net has its own field and is not bought less sold: those two would give
         // 1.5e7, while the cell must show -3e6 and keep -300.00.
         r.allNetDealAmt = -3e6;
       },
       {{L"star", L"三星", 0},
        {L"buy_rate", L"25.00%", 0},
        {L"amount", FormatNumberWithUnit(1e8), 0xFF36F6F4},
        {L"sell", FormatNumberWithUnit(1e7), kGreen},
        {L"seat_net_buy", FormatNumberWithUnit(-3e6), kGreen}},
       {{column::kBuyRate, "f:25.00"},
        {column::kAmount, "f:10000.00"},
        {column::kSell, "f:1000.00"},
        {column::kSeatNetBuy, "f:-300.00"}}},
      {"first board, low position",
       [](LhbOnListStock& r) {
         r.starType = 1;
         // A single day has its own wording, "首板"; the counted form "N连板" is used for other
         // counts, as 4 and -2 below show.
         r.continueLimitDays = 1;
         r.highAndLow = 1;
       },
       {{L"star", L"一星", 0}, {L"limit_up_tag", L"首板", 0xFFFFEA96}, {L"hign_low_tag", L"低位", 0xFF02E2F4}},
       {{column::kLimitUp, "i:1"}, {column::kHighLow, "i:1"}}},
      {"four boards, high position",
       [](LhbOnListStock& r) {
         r.starType = 2;
         r.continueLimitDays = 4;
         r.highAndLow = 2;
       },
       {{L"star", L"二星", 0}, {L"limit_up_tag", L"4连板", 0xFFFFEA96}, {L"hign_low_tag", L"高位", 0xFFFFEA96}},
       {{column::kLimitUp, "i:4"}, {column::kHighLow, "i:2"}}},
      {"a negative day count, an unknown position",
       [](LhbOnListStock& r) {
         // A negative count is not treated as no board: it is shown as it stands. An unknown
         // position shows "---", yet the row still keeps the raw 7.
         r.continueLimitDays = -2;
         r.highAndLow = 7;
       },
       {{L"limit_up_tag", L"-2连板", 0xFFFFEA96}, {L"hign_low_tag", L"---", kLightGrey}},
       {{column::kLimitUp, "i:-2"}, {column::kHighLow, "i:7"}}},
      {"no board, other position, the listing kind",
       [](LhbOnListStock& r) { r.waveName = WideToAnsi(L"日涨幅偏离值达7%"); },
       {{L"limit_up_tag", L"--", kLightGrey}, {L"hign_low_tag", L"其他", kLightGrey},
        {L"sb_type", L"日涨幅偏离值达7%", 0xFF02E2F4}},
       {{column::kListingKind, "s:日涨幅偏离值达7%"}}},
  };
  const qrvl_testing::market::Security& stock = *listed[0];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record for each case, so that one case's edit cannot reach the next.
    LhbOnListStock record = RecordOf(stock);
    c.edit(record);
    std::unique_ptr<CListContainerElementExUI> row = NewRow();
    ASSERT_TRUE(row);
    // The index counts from 0 and the cell from 1, so 6 is shown as 7 below.
    FillRow(row.get(), static_cast<int16_t>(record.market), record, 6, false, record.code, DateRelation::kLater);
    ExpectCells(row.get(), c.cells, c.values);
    // These hold whatever the edit was. A stock that is not watched shows "---" and keeps 0.
    ExpectCells(row.get(), {{L"index", L"7", 0}, {L"code", Utf8ToWide(stock.CodeText()), 0xFFF4F636},
                            {L"name", Utf8ToWide(stock.name), 0xFFF4F636}, {L"zx", L"---", 0}},
                {{column::kCode, "s:" + stock.CodeText()}, {column::kName, "s:" + stock.name}, {column::kWatched, "i:0"}});
  }
}

// Takes its expected texts from the model's own blocks, so it holds for whatever names the seeded
// market gives them, and then checks the placeholders with a security that has no blocks.
TEST_F(CompoundRowsTest, IndustryAndConceptsComeFromTheBlockFiles) {
  const qrvl_testing::market::Security* with_concepts = nullptr;
  std::vector<std::wstring> concepts;
  for (const auto& s : Model()->securities()) {
    // Emptied for each stock, so that after the break the list holds the concepts of the chosen
    // stock alone.
    concepts.clear();
    for (int b : s.blocks)
      if (Model()->blocks()[static_cast<size_t>(b)].kind == qrvl_testing::market::BlockKind::kConcept)
        concepts.push_back(BlockName(b));
    // Two concepts are the fewest that show the separator, and both industry levels must be there
    // because BlockName cannot take a negative index.
    if (concepts.size() >= 2 && s.sw_level1 >= 0 && s.sw_level2 >= 0) {
      with_concepts = &s;
      break;
    }
  }
  // If the seeded market had no such stock, the test must stop here, as the pointer is read next.
  ASSERT_NE(nullptr, with_concepts);
  std::unique_ptr<CListContainerElementExUI> row = NewRow();
  LhbOnListStock record = RecordOf(*with_concepts);
  FillRow(row.get(), static_cast<int16_t>(record.market), record, 0, false, record.code, DateRelation::kLater);
  const std::wstring industry = BlockName(with_concepts->sw_level1) + L"-" + BlockName(with_concepts->sw_level2);
  std::wstring joined;
  // The bar goes between names only: A and B give "A|B", and a single name would stand alone.
  for (const std::wstring& name : concepts) joined += (joined.empty() ? L"" : L"|") + name;
  ExpectCells(row.get(), {{L"hy_catefory", industry, 0}, {L"gn_catefory", joined, 0}},
              {{column::kIndustry, "s:" + WideToUtf8(industry)}, {column::kConcept, "s:" + WideToUtf8(joined)}});

  // The Shanghai index is in no block.
  LhbOnListStock index;
  index.market = 1;
  index.code = "000001";
  // A new row, so that the placeholders below must come from this fill and cannot be mixed up with
  // texts of the stock before.
  row = NewRow();
  FillRow(row.get(), 1, index, 0, false, index.code, DateRelation::kLater);
  ExpectCells(row.get(), {{L"hy_catefory", L"---", 0}, {L"gn_catefory", L"---", 0}}, {{column::kConcept, "s:---"}});
}

// Up to one seat is shown in the label. From two on, the button takes its place with the first
// name, and the rest are stored in its user data, joined by commas.
TEST_F(CompoundRowsTest, FollowedSeatsShowAsALabelOrAButtonOverTheRest) {
  const auto listed = Listed();
  const struct {
    const char* what;
    std::vector<std::wstring> names;
    bool button;
    std::wstring shown;
    // One seat in the label has its name as tooltip. The button has one only when its name is too
    // long to fit: "A" has none, the fourteen characters do.
    std::wstring tip;
    int width, pad;  // the button's
    std::wstring others;
  } cases[] = {
      {"none", {}, false, L"---", L"", 0, 0, L""},
      {"one", {L"东财拉萨"}, false, L"东财拉萨", L"东财拉萨", 0, 0, L""},
      // "A" measures 10: 25 wide in the middle of the layout's 150.
      {"three", {L"A", L"B", L"C"}, true, L"A", L"", 25, 62, L"B,C"},
      // Fourteen characters: 155 wide leaves no room, so the button fills the layout but 2 x 10.
      {"a long first name", {L"AAAAAAAAAAAAAA", L"B"}, true, L"AAAAAAAAAAAAAA", L"AAAAAAAAAAAAAA", 130, 10, L"B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LhbOnListStock record = RecordOf(*listed[0]);
    // These names are already wide text, unlike the stock's name in the same record, so they need
    // no conversion.
    record.seatNameList = c.names;
    std::unique_ptr<CListContainerElementExUI> row = NewRow();
    FillRow(row.get(), static_cast<int16_t>(record.market), record, 0, false, record.code, DateRelation::kLater);
    const market_common::RowCells cells(row.get());
    DuiLib::CLabelUI* label = cells.Label(L"buy_attention_seat");
    DuiLib::CControlUI* button = cells.Find(L"buy_attention_seat_op");
    // Both controls exist in each row whichever is shown, so the hidden one can be checked too.
    ASSERT_TRUE(label && button);
    EXPECT_EQ(!c.button, label->IsVisible());
    EXPECT_EQ(c.button, button->IsVisible());
    // With the button shown, the kept value is "---" and not the first name.
    EXPECT_EQ("s:" + WideToUtf8(c.button ? L"---" : c.shown), ValueAt(row.get(), column::kFollowedSeat));
    DuiLib::CControlUI* shown = c.button ? button : label;
    EXPECT_EQ(c.shown, shown->GetText().str());
    EXPECT_EQ(c.tip, shown->GetToolTip().str());
    // The width, padding and remaining names belong to the button; the zeros in the label cases
    // are only fillers.
    if (!c.button) continue;
    EXPECT_EQ(c.width, button->GetFixedWidth());
    EXPECT_EQ(c.pad, button->GetPadding().left);
    EXPECT_EQ(c.others, button->GetUserData().str());
  }
}

// Fills a row whole, changes the quote, then refills it with quotes_only set and a misleading
// record and index. Quote cells must move on while the record cells stay as the first fill left
// them.
TEST_F(CompoundRowsTest, AQuotesOnlyRefillLeavesTheRecordCells) {
  const auto listed = Listed();
  const qrvl_testing::market::Security& stock = *listed[0];
  WriteQuote(stock, 10.0, 10.0, 0, 1.0);
  std::unique_ptr<CListContainerElementExUI> row = NewRow();
  LhbOnListStock record = RecordOf(stock);
  record.buyAllMoney = 3e6;
  record.tradeMoney = 1e7;
  record.continueLimitDays = 2;
  // Index 3 makes the index cell read 4, which it must still do after the refill with 9. The share
  // kept is 3e6 of 1e7, or 30.00%.
  FillRow(row.get(), static_cast<int16_t>(record.market), record, 3, false, record.code, DateRelation::kSecondLatest);
  WriteQuote(stock, 11.0, 10.0, 0, 2.0);
  WriteMainNet(stock, 2e4);
  // Another record that a whole fill would show.
  LhbOnListStock other = RecordOf(*listed[1]);
  // The quote is found by the code passed on its own, which is still the first stock's, so 11.00
  // appears although the record handed in is another stock's.
  FillRow(row.get(), static_cast<int16_t>(record.market), other, 9, true, record.code, DateRelation::kSecondLatest);
  ExpectCells(row.get(),
              {{L"rate", L"10.00%", kRed}, {L"price", L"11.00", kRed}, {L"turn_over_rate", L"2.00%", 0},
               {L"next_day_main_net_in", FormatNumberWithUnit(2e4), kRed}, {L"index", L"4", 0},
               {L"name", Utf8ToWide(stock.name), 0}, {L"buy_rate", L"30.00%", 0}, {L"limit_up_tag", L"2连板", 0}},
              {{column::kPrice, "f:11.00"}, {column::kLimitUp, "i:2"}, {column::kBuy, "f:300.00"}});
}

// Fills keep finding each cell by where it was in the last row and what it was found as: rows
// whose code and name cells and price and change cells trade places, filled in turn, each show
// every text and figure in its own cell.
TEST_F(CompoundRowsTest, FillsFindTheCellsOfRowsInEitherOrder) {
  const auto listed = Listed();
  ASSERT_FALSE(listed.empty());
  const qrvl_testing::market::Security& stock = *listed[0];
  WriteQuote(stock, 10.0, 10.0, 0, 1.0);
  // The rise from 10 to 11 gives the price cell a tick background. The change cell must stay
  // without one, so a fill that took one cell for the other would show in the background as well
  // as in the text.
  WriteQuote(stock, 11.0, 10.0, 0, 2.0);
  WriteMainNet(stock, 2e4);
  std::unique_ptr<CListContainerElementExUI> standard = NewRow();
  DuiLib::CDialogBuilder builder;
  // The standard row's order with the code and name, and the change and price cells the other
  // way round.
  std::unique_ptr<CListContainerElementExUI> swapped(AsListRowEx(builder.Create(
      L"<Window><ListContainerElementEx><Label name=\"index\"/><Label name=\"name\"/><Label name=\"code\"/>"
      L"<Label name=\"price\"/><Label name=\"rate\"/><Label name=\"turn_over_rate\"/>"
      L"<Label name=\"next_day_main_net_in\"/></ListContainerElementEx></Window>",
      nullptr, nullptr, nullptr, nullptr)));
  ASSERT_TRUE(standard && swapped);
  const LhbOnListStock record = RecordOf(stock);
  // The whole fill must come first, as it alone writes the code and name; the two quotes-only
  // passes then have to find their cells and leave those texts in place.
  for (const bool quotes_only : {false, true, true}) {
    // Switching from one row to the other makes the remembered places wrong for four of the cells,
    // while going from the last row of one pass to the first of the next keeps them right, so both
    // situations occur.
    for (CListContainerElementExUI* row : {standard.get(), swapped.get(), standard.get()}) {
      SCOPED_TRACE(testing::Message() << (row == standard.get() ? "standard" : "swapped") << " " << quotes_only);
      FillRow(row, static_cast<int16_t>(record.market), record, 0, quotes_only, record.code, DateRelation::kSecondLatest);
      ExpectCells(row,
                  {{L"rate", L"10.00%", kRed}, {L"price", L"11.00", kRed}, {L"turn_over_rate", L"2.00%", kLightGrey},
                   {L"next_day_main_net_in", FormatNumberWithUnit(2e4), kRed}, {L"code", Utf8ToWide(stock.CodeText()), 0},
                   {L"name", Utf8ToWide(stock.name), 0}},
                  {{column::kChange, "f:10.00"}, {column::kPrice, "f:11.00"}, {column::kTurnoverRate, "f:2.00"}});
      EXPECT_EQ(kUpTick, market_common::RowCells(row).Label(L"price")->GetBkColor());
      // The fresh quote's tick colour must not land on the change cell, which lies where the other
      // row has its price.
      EXPECT_EQ(0u, market_common::RowCells(row).Label(L"rate")->GetBkColor());
    }
  }
}

// Fills seat rows from a list of two and looks each cell up by name, in the full layout and in a
// cut-down one that lacks most of the cells.
TEST_F(CompoundRowsTest, SeatRowsShowTheirSeat) {
  LhbBranch odd;
  odd.seatType = WideToAnsi(L"机构");
  odd.branchName = WideToAnsi(L"机构专用");
  // Each negative amount shows "---", but the net is still worked out from the raw figures: -1
  // less -2 is 1.
  odd.buyMoney = -1;
  odd.sellMoney = -2;
  odd.successRateNext = 0.625;
  // The leading, doubled and trailing commas make empty pieces, which must not use up a tag cell:
  // the two words land in tag1 and tag2, and tag3 stays empty and hidden.
  odd.tagType = WideToAnsi(L",量化,,打板,");
  LhbBranch plain;
  plain.seatType = "x";
  plain.buyMoney = 3e4;
  plain.sellMoney = 1e4;
  // The odd seat is second, so index 1 must show 2.
  const std::vector<LhbBranch> seats = {plain, odd};
  const struct {
    const char* what;
    const wchar_t* layout;
    size_t index;
    std::vector<std::pair<const wchar_t*, std::wstring>> texts;
    // The tag cells that must be visible; any other tag cell named in texts must be hidden.
    std::vector<const wchar_t*> shown_tags;
  } cases[] = {
      {"negative amounts and tags with empty pieces", kSeatRowLayout, 1,
       {{L"index", L"2"}, {L"xwType", L"机构"}, {L"office", L"机构专用"}, {L"rate", L"62.50%"},
        {L"buyamount", L"---"}, {L"sellamount", L"---"}, {L"netvalue", FormatNumberWithUnit(1.0)},
        {L"tag1", L"量化"}, {L"tag2", L"打板"}, {L"tag3", L""}},
       {L"tag1", L"tag2"}},
      {"a layout without the tag children", L"<ListContainerElement><Label name=\"index\"/><Label name=\"netvalue\"/>"
                                            L"<Label name=\"tag2\" visible=\"false\"/></ListContainerElement>",
       1, {{L"index", L"2"}, {L"tag2", L"打板"}}, {L"tag2"}},
      {"an index past the list fills nothing", kSeatRowLayout, 2, {{L"index", L""}, {L"office", L""}}, {}},
      {"amounts with their unit", kSeatRowLayout, 0,
       {{L"buyamount", FormatNumberWithUnit(3e4)}, {L"netvalue", FormatNumberWithUnit(2e4)}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DuiLib::CDialogBuilder builder;
    std::unique_ptr<DuiLib::CControlUI> row(builder.Create(c.layout, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(row);
    // Index 2 is one past the end of the list. The fill must then leave the row as the layout made
    // it, with empty texts.
    FillBranchItem(row.get(), seats, c.index);
    auto* ex = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
    ASSERT_NE(nullptr, ex);
    for (const auto& [name, text] : c.texts) {
      DuiLib::CControlUI* cell = nullptr;
      // Looks among the row's children and one level below them, because a layout may group cells
      // in a container. The search stops at the first cell of that name.
      for (int i = 0; i < ex->GetCount() && !cell; ++i) {
        DuiLib::CControlUI* child = ex->GetItemAt(i);
        if (child->GetName() == name) cell = child;
        if (auto* inner = static_cast<DuiLib::CContainerUI*>(child->GetInterface(L"Container"))) {
          for (int j = 0; j < inner->GetCount() && !cell; ++j)
            if (inner->GetItemAt(j)->GetName() == name) cell = inner->GetItemAt(j);
        }
      }
      ASSERT_NE(nullptr, cell) << WideToUtf8(name);
      EXPECT_EQ(text, cell->GetText().str()) << WideToUtf8(name);
      bool expect_shown = false;
      // Compared as strings, since comparing the two pointers would only tell whether they are the
      // same address.
      for (const wchar_t* tag : c.shown_tags) expect_shown |= std::wstring(tag) == name;
      // Only names that begin with "tag" are checked for visibility; rfind from position 0 can
      // match nowhere but at the start.
      if (std::wstring(name).rfind(L"tag", 0) == 0) {
        EXPECT_EQ(expect_shown, cell->IsVisible()) << WideToUtf8(name);
      }
    }
  }
}

}  // namespace
}  // namespace longhubang
