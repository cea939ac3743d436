// The block and index quote headers as the page controller hosts the panels, with the quote
// server silent so that only the quotes of the test reach the labels: one table of quotes to
// labels per header, the kinds of the block, the trading-status blanking, the market clock,
// and a newly bound security never showing the previous one's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/text/number_unit.h"
#include "data_center/store/stock_category.h"
#include "panels/stock/tests/aggregate_panel_fixture.h"
#include "ui/controls/tests/log_capture.h"

namespace aggregate_panel_test {
namespace {

using Labels = std::map<std::string, std::string>;

// Drives the block and index headers with hand-built quotes, trading statuses and market clocks,
// then reads the label texts and colours back from the panels. A test opens a panel through the
// page controller, alters a copy of the standard quote, pushes it straight into the panel and
// compares what shows. Tables of cases reuse one panel, so each push has to overwrite what the
// case before left. State that outlives a push, such as the reference price, the clock and the
// last quote's minute, is tested by the order of the steps.
class AggregateHeaderTest : public AggregatePanelTest {
 protected:
  void SetUp() override {
    // The fault goes in after the base set-up and before a test body opens a panel, so the
    // requests made by opening and rebinding stay unanswered and cannot overwrite a pushed quote.
    AggregatePanelTest::SetUp();
    // Only the test's quotes: the server records the requests and answers none.
    quote_server().InjectFault(qrvl_testing::quote::QuoteServer::Fault::kSilence);
  }
  // The labels named in |expected| as the panel shows them.
  static Labels Shown(AggregateDetailPanel* panel, const Labels& expected) {
    // Only the labels named by the case are read, so the result has the same keys as the
    // expectation and comparing the two maps compares texts alone. A label that a case leaves out
    // is not checked by it.
    Labels shown;
    for (const auto& e : expected) shown[e.first] = Text(panel, Utf8ToWide(e.first).c_str());
    return shown;
  }
};

// These strings are the lookup names of the controls, so they must match the layout letter for
// letter, lowestPricee included. The last two, the market values, are checked for the block only;
// the loops that also visit the index skip them.
const std::vector<std::string> kBlockQuoteLabels = {
    "stockPrice", "updownrange", "updown",  "startPrice", "yesPrice",      "highestPrice",      "lowestPricee",
    "lVolume",    "fAmount",     "advance", "decline",    "flatIndex",     "fTurnoverRate",     "dTotalMarketValue",
    "dCirculateValue"};

TEST_F(AggregateHeaderTest, BlockHeaderFromQuotes) {
  BlockStockPanel* panel = OpenBlock(L"880301");
  ASSERT_NE(nullptr, panel);
  // The cast picks the integer form of the formatter, since volumes are whole numbers while market
  // values go in as doubles. The block adds the unit for lots after the number; the index test
  // expects the same number without it. The expectation uses the program's own formatter, so it
  // checks the value and the suffix, not how units are chosen.
  const std::string lots = Narrow(FormatNumberWithUnit(static_cast<int64_t>(12345))) + "手";
  const struct Case {
    const char* what;
    std::function<void(structs::HStockHq&)> change;
    Labels expected;
  } cases[] = {
      {"every field", [](structs::HStockHq&) {},
       {{"stockPrice", "1010.50"}, {"updownrange", "1.05%"}, {"updown", "10.50"}, {"startPrice", "1001.25"},
        {"yesPrice", "1000.00"}, {"lVolume", lots}, {"advance", "21"}, {"decline", "9"}, {"flatIndex", "3"},
        {"fTurnoverRate", "1.23%"}, {"dTotalMarketValue", Narrow(FormatNumberWithUnit(3.2e11))}}},
      {"an open of 0 blanks the counts, the turnover and the market values",
       [](structs::HStockHq& q) { q.dOpen = 0; },
       {{"stockPrice", "1010.50"}, {"updown", "10.50"}, {"updownrange", "1.05%"}, {"startPrice", "---"},
        {"advance", "---"}, {"decline", "---"}, {"flatIndex", "---"}, {"fTurnoverRate", "---"},
        {"dTotalMarketValue", "---"}, {"dCirculateValue", "---"}}},
      {"volume 0", [](structs::HStockHq& q) { q.lVolume = 0; }, {{"lVolume", "---"}, {"stockPrice", "1010.50"}}},
      {"no-data volume", [](structs::HStockHq& q) { q.lVolume = 87654321; }, {{"lVolume", "---"}}},
      {"a price of 0 blanks price and change, the rate reads 0.00%", [](structs::HStockHq& q) { q.dNowPrice = 0; },
       {{"stockPrice", "---"}, {"updown", "---"}, {"updownrange", "0.00%"}, {"advance", "21"}}},
      {"no-data counts", [](structs::HStockHq& q) { q.hqExt.iCount[3] = 87654321; },
       {{"advance", "---"}, {"decline", "9"}}},
  };
  // Every case starts from a fresh quote, so changes do not add up, but the panel stays the same.
  // A label blanked by one case must therefore fill again: the counts are blank at an open of 0
  // and the advance count reads 21 again when only the price is 0.
  for (const Case& c : cases) {
    structs::HStockHq q = Quote(8, "880301");
    c.change(q);
    panel->PushHQInfo(q);
    EXPECT_EQ(c.expected, Shown(panel, c.expected)) << c.what;
  }
  // Colours: the price against the previous close, the blanks grey.
  panel->PushHQInfo(Quote(8, "880301", 990, 1000));
  // A price of 990 against a previous close of 1000 is a fall, which is green here; a rise is red.
  // The change label follows the same comparison.
  EXPECT_EQ(kGreen, Colour(panel, L"stockPrice"));
  EXPECT_EQ(kGreen, Colour(panel, L"updown"));
  structs::HStockHq open0 = Quote(8, "880301");
  open0.dOpen = 0;
  panel->PushHQInfo(open0);
  // An open of 0 takes away the counts but not the price, so 1010.5 against 1000 stays red while
  // the blanked advance label turns grey.
  EXPECT_EQ(kRed, Colour(panel, L"stockPrice"));
  EXPECT_EQ(kGreyText, Colour(panel, L"advance"));
}

TEST_F(AggregateHeaderTest, AQuoteWithoutPreviousCloseKeepsTheColoursReference) {
  BlockStockPanel* panel = OpenBlock(L"880301");
  ASSERT_NE(nullptr, panel);
  panel->PushHQInfo(Quote(8, "880301", 1010.5, 1000));
  ASSERT_EQ(kRed, Colour(panel, L"stockPrice"));
  // The next quote lacks its previous close: 1010.5 is still above 1000, not below the mark.
  structs::HStockHq q = Quote(8, "880301", 1010.5, 1000);
  // This value marks a missing double. Were it taken as a real previous close, 1010.5 would lie
  // far below it and the price would turn green, so the red expected below proves that the mark
  // never became the reference.
  q.dPreClose = 7654321.0;
  // A high of 995 lies below the kept reference of 1000 and must be green. With the red price this
  // pins the reference between the two values, and it rules out that the colours were simply left
  // from the quote before.
  q.dHigh = 995;
  panel->PushHQInfo(q);
  EXPECT_EQ(kRed, Colour(panel, L"stockPrice"));
  EXPECT_EQ(kGreen, Colour(panel, L"highestPrice"));
  // The label and the reference part ways here: the previous close shows as blank because this
  // quote has none, while the panel goes on comparing with the 1000 of the earlier quote.
  EXPECT_EQ("---", Text(panel, L"yesPrice"));
  EXPECT_DOUBLE_EQ(1000, panel->GetReferencePrice());
  // Before any previous close the prices are grey.
  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  structs::HStockHq first = Quote(1, "000300");
  // The index panel has had no quote yet, so there is no earlier close to fall back on. The value
  // itself is valid and still shows, with three decimals, but without a colour of rise or fall.
  first.dPreClose = 7654321.0;
  index->PushHQInfo(first);
  EXPECT_EQ("1010.500", Text(index, L"stockPrice"));
  EXPECT_EQ(kGreyText, Colour(index, L"stockPrice"));
}

TEST_F(AggregateHeaderTest, BlockKindsNameAndCode) {
  const struct {
    const wchar_t* code;
    const char* kind;
  } cases[] = {{L"880303", "地域板块"},         {L"880301", "行业板块"},         {L"880302", "概念板块"},
               {L"880400", "风格板块"},         {L"801010", "申万一级行业板块"}, {L"801011", "申万二级行业板块"},
               {L"880309", "未知"}};
  // No quote is pushed in this loop: kind and code have to show from the binding alone. The order
  // matters after it, because the name checked next belongs to 880309, the last block opened.
  for (const auto& c : cases) {
    BlockStockPanel* panel = OpenBlock(c.code);
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(c.kind, Text(panel, L"stockType")) << Narrow(c.code);
    EXPECT_EQ(Narrow(c.code), Text(panel, L"stockID"));
  }
  EXPECT_EQ("其他", Text(Block(), L"stockName"));
  // A rename from the code table shows and is kept for the next light refresh.
  Block()->UpdateStockName(L"新名");
  // Without the rename being stored, this refresh would put the old name back over the new one,
  // and the check below would fail.
  Block()->RefreshName();
  EXPECT_EQ("新名", Text(Block(), L"stockName"));
}

TEST_F(AggregateHeaderTest, TradingStatusBlanksItsLabelSets) {
  const std::vector<std::string> none;
  // The two headers blank different sets for the same status. Status 2 takes the price from the
  // index but leaves it on the block, and status 4 blanks three prices on the block and nothing on
  // the index. A change to one header's set must not be copied to the other unasked.
  const struct {
    int32_t status;
    std::vector<std::string> blockBlanked;
    std::vector<std::string> indexBlanked;
  } cases[] = {
      {2,
       {"updownrange", "updown", "startPrice", "highestPrice", "lowestPricee", "lVolume", "fAmount", "advance",
        "decline", "flatIndex", "fTurnoverRate"},
       {"stockPrice", "updownrange", "updown", "startPrice", "highestPrice", "lowestPricee", "lVolume", "fAmount",
        "advance", "decline", "flatIndex", "fTurnoverRate"}},
      {3,
       {"startPrice", "highestPrice", "lowestPricee", "lVolume", "fAmount", "fTurnoverRate"},
       {"startPrice", "highestPrice", "lowestPricee", "lVolume", "fAmount", "fTurnoverRate"}},
      {4, {"startPrice", "highestPrice", "lowestPricee"}, none},
      {1, none, none},
  };
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  for (const auto& c : cases) {
    for (AggregateDetailPanel* panel : {static_cast<AggregateDetailPanel*>(block), static_cast<AggregateDetailPanel*>(index)}) {
      const bool isBlock = panel == block;
      // A full quote goes in before each status so that blanks from the last status cannot pass
      // for this one's. After status 2 the advance count is blank, and status 3 expects it to
      // show. The status has to follow the quote, since its blanking acts on labels already
      // filled.
      if (isBlock) block->PushHQInfo(Quote(8, "880301"));
      else index->PushHQInfo(Quote(1, "000300"));
      if (isBlock) block->UpdateTradeStatus(c.status);
      else index->UpdateTradeStatus(c.status);
      const std::vector<std::string>& blanked = isBlock ? c.blockBlanked : c.indexBlanked;
      for (const std::string& label : kBlockQuoteLabels) {
        if (!isBlock && (label == "dTotalMarketValue" || label == "dCirculateValue")) continue;
        const bool expectBlank = std::find(blanked.begin(), blanked.end(), label) != blanked.end();
        // Comparing two truth values checks both directions: a listed label must be blank and an
        // unlisted one must not be. The previous close is in no set, so it has to stay visible
        // under all four statuses.
        EXPECT_EQ(expectBlank, Text(panel, Utf8ToWide(label).c_str()) == "---")
            << (isBlock ? "block" : "index") << " status " << c.status << " " << label;
      }
      EXPECT_EQ(Narrow(data_center::GetTradeStatusText(c.status)), Text(panel, L"tradeStae"));
    }
  }
}

TEST_F(AggregateHeaderTest, IndexHeaderFromQuotes) {
  // The capture starts before the panel is opened, so it holds the log lines of all the pushes
  // below for the counts taken after the loop.
  ui_controls_test::ClientLogCapture log;
  IndexStockPanel* panel = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, panel);
  // The index is stricter than the block. A latest value of 0 blanks the counts and the rate here,
  // where the block keeps its counts and reads 0.00%. The previous close is outside that blanking
  // and is still written. Invalid single fields blank only themselves.
  const struct Case {
    const char* what;
    std::function<void(structs::HStockHq&)> change;
    Labels expected;
  } cases[] = {
      {"three decimals for the value, two for the rate", [](structs::HStockHq&) {},
       {{"stockPrice", "1010.500"}, {"updown", "10.500"}, {"updownrange", "1.05%"}, {"yesPrice", "1000.000"},
        {"startPrice", "1001.250"}, {"advance", "21"}, {"decline", "9"}, {"flatIndex", "3"},
        {"fTurnoverRate", "1.23%"}, {"lVolume", Narrow(FormatNumberWithUnit(static_cast<int64_t>(12345)))}}},
      {"a latest value of 0 blanks all twelve and still writes the previous close",
       [](structs::HStockHq& q) { q.dNowPrice = 0; },
       {{"stockPrice", "---"}, {"updownrange", "---"}, {"updown", "---"}, {"startPrice", "---"},
        {"highestPrice", "---"}, {"lowestPricee", "---"}, {"lVolume", "---"}, {"fAmount", "---"}, {"advance", "---"},
        {"decline", "---"}, {"flatIndex", "---"}, {"fTurnoverRate", "---"}, {"yesPrice", "1000.000"}}},
      {"an open of 0 blanks them too", [](structs::HStockHq& q) { q.dOpen = 0; },
       {{"stockPrice", "---"}, {"advance", "---"}, {"yesPrice", "1000.000"}}},
      {"an invalid rate reads 0.00%", [](structs::HStockHq& q) { q.dChangePercent = 7654321.0; },
       {{"updownrange", "0.00%"}, {"stockPrice", "1010.500"}}},
      {"counts of 0 show", [](structs::HStockHq& q) { q.hqExt.iCount[3] = q.hqExt.iCount[4] = 0; },
       {{"advance", "0"}, {"decline", "0"}, {"flatIndex", "3"}}},
      {"invalid fields blank one by one",
       [](structs::HStockHq& q) {
         // Doubles and whole numbers have separate no-data marks, so each field gets the one of
         // its type. Entry 1 of the counts feeds the flat label, as entries 3 and 4 feed advance
         // and decline. The untouched low of 990 must still show.
         q.dHigh = 7654321.0;
         q.lVolume = 87654321;
         q.hqExt.iCount[1] = 87654321;
       },
       {{"highestPrice", "---"}, {"lVolume", "---"}, {"flatIndex", "---"}, {"lowestPricee", "990.000"}}},
  };
  for (const Case& c : cases) {
    structs::HStockHq q = Quote(1, "000300");
    c.change(q);
    panel->PushHQInfo(q);
    EXPECT_EQ(c.expected, Shown(panel, c.expected)) << c.what;
  }
  // One case in the table sets both counts to 0, so each message must appear exactly once. The
  // cases with a value or an open of 0 keep counts of 21 and 9 and must not add to it.
  EXPECT_EQ(1u, log.Holding("[IndexStockPanel][PushHQInfo] 上涨家数为0")) << log.Joined();
  EXPECT_EQ(1u, log.Holding("[IndexStockPanel][PushHQInfo] 下跌家数为0"));
  structs::HStockHq q = Quote(1, "000300");
  q.dChangePercent = 7654321.0;
  panel->PushHQInfo(q);
  // The rate text falls back to 0.00% when the rate is invalid, and its colour must be grey rather
  // than that of a rise. The price is judged by itself, 1010.5 against 1000, and stays red.
  EXPECT_EQ(kGreyText, Colour(panel, L"updownrange"));
  EXPECT_EQ(kRed, Colour(panel, L"stockPrice"));
}

TEST_F(AggregateHeaderTest, MarketClock) {
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  // The clock's time counts minutes of the day: 570 is 9 hours and 30 minutes, so 09:30, and 900
  // is 15:00. The cases build on each other, since the date expected in the second and third is
  // the one left by the first.
  const struct {
    uint32_t date;
    uint32_t minutes;
    const char* date_text;
    const char* time_text;
  } cases[] = {
      {20240105, 570, "01-05", "09:30"},
      {0, 601, "01-05", "10:01"},           // a date of 0 updates the time only
      {240315, 780, "01-05", "13:00"},      // nor does a date that is not eight digits
      {20241231, 900, "12-31", "15:00"},
  };
  for (const auto& c : cases) {
    structs::RegCPTMin_ans clock;
    clock.dwTradeDate = c.date;
    clock.dwTradeTime = c.minutes;
    block->PushCPTMin(clock);
    index->PushCPTMin(clock);
    for (AggregateDetailPanel* panel : {static_cast<AggregateDetailPanel*>(block), static_cast<AggregateDetailPanel*>(index)}) {
      EXPECT_EQ(c.date_text, Text(panel, L"date")) << c.date;
      EXPECT_EQ(c.time_text, Text(panel, L"time")) << c.minutes;
    }
  }
}

// The clock that comes with the trade-date file has no time of the day: the labels show the
// quote's own minute when it is later, and a newly bound security forgets the last one's.
TEST_F(AggregateHeaderTest, TheTimeIsTheLaterOfTheClockAndTheShownQuote) {
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  // The steps share state, so each expected text follows from all the steps so far. Minute 631
  // gives 10:31. A minute of 1440 lies past the last one of a day, 1439, and changes nothing. A
  // repeated clock at 0 does not pull the time back, while one at 900 moves it to 15:00. The quote
  // of the next day wins with 570 although 570 is below 900, because the date is compared before
  // the minute.
  const struct {
    const char* step;
    uint32_t clock_date;  // 0 with clock_minutes < 0: no clock this step
    int clock_minutes;
    int32_t quote_date;  // 0: no quote this step
    int32_t quote_minute;
    const char* date_text;
    const char* time_text;
  } steps[] = {
      {"the date file's clock", 20241231, 0, 0, 0, "12-31", "00:00"},
      {"a quote at 10:31", 0, -1, 20241231, 631, "12-31", "10:31"},
      {"a quote without a minute of the day", 0, -1, 20241231, 24 * 60, "12-31", "10:31"},
      {"the same clock again", 20241231, 0, 0, 0, "12-31", "10:31"},
      {"a clock later than the quote", 20241231, 900, 0, 0, "12-31", "15:00"},
      {"a quote of the next day", 0, -1, 20250102, 570, "01-02", "09:30"},
  };
  // The panel parameter is generic so that one body serves both panel types. The quote comes by
  // value, so setting its date and minute leaves the caller's quote alone.
  const auto apply = [](auto* panel, const auto& st, structs::HStockHq q) {
    // The sign has to be tested before the cast below, because -1 would become a huge unsigned
    // minute. A clock of 0 is a real step, so 0 cannot stand for no clock.
    if (st.clock_minutes >= 0) {
      structs::RegCPTMin_ans clock;
      clock.dwTradeDate = st.clock_date;
      clock.dwTradeTime = static_cast<uint32_t>(st.clock_minutes);
      panel->PushCPTMin(clock);
    }
    if (st.quote_date != 0) {
      q.depth.iDate = st.quote_date;
      q.depth.iMinute = st.quote_minute;
      panel->PushHQInfo(q);
    }
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.step);
    apply(block, st, Quote(8, "880301"));
    apply(index, st, Quote(1, "000300"));
    for (AggregateDetailPanel* panel : {static_cast<AggregateDetailPanel*>(block), static_cast<AggregateDetailPanel*>(index)}) {
      EXPECT_EQ(st.date_text, Text(panel, L"date"));
      EXPECT_EQ(st.time_text, Text(panel, L"time"));
    }
  }
  // Another security: the quote time went with the last one, the clock stays.
  ASSERT_EQ(block, OpenBlock(L"880302"));
  structs::RegCPTMin_ans clock;
  clock.dwTradeDate = 20250102;
  clock.dwTradeTime = 0;
  // This clock has the same date as the last quote and no time of day. Had the old block's 09:30
  // been kept, it would be the later of the two and would show; 00:00 proves that it was dropped.
  block->PushCPTMin(clock);
  EXPECT_EQ("00:00", Text(block, L"time"));
}

TEST_F(AggregateHeaderTest, ANewlyBoundSecurityNeverShowsThePreviousOnesValues) {
  BlockStockPanel* block = OpenBlock(L"880301");
  ASSERT_NE(nullptr, block);
  // Both panels are filled and checked first, so that the blanks found after the rebind are known
  // to be cleared values and not labels that never had any.
  block->PushHQInfo(Quote(8, "880301"));
  ASSERT_EQ("1010.50", Text(block, L"stockPrice"));
  IndexStockPanel* index = OpenIndex(1, L"000300");
  ASSERT_NE(nullptr, index);
  index->PushHQInfo(Quote(1, "000300"));
  ASSERT_EQ("21", Text(index, L"advance"));

  // B bound while the server stays silent: every quote label is blank and grey.
  ASSERT_EQ(block, OpenBlock(L"880302"));
  ASSERT_EQ(index, OpenIndex(1, L"000016"));
  for (const std::string& label : kBlockQuoteLabels) {
    EXPECT_EQ("---", Text(block, Utf8ToWide(label).c_str())) << "block " << label;
    EXPECT_EQ(kGreyText, Colour(block, Utf8ToWide(label).c_str())) << "block " << label;
    if (label == "dTotalMarketValue" || label == "dCirculateValue") continue;
    EXPECT_EQ("---", Text(index, Utf8ToWide(label).c_str())) << "index " << label;
  }
  // A reference left from the old security would colour the new one's prices against a foreign
  // previous close until its own arrived.
  EXPECT_FALSE(block->HasReferencePrice());
  EXPECT_FALSE(index->HasReferencePrice());
  // The names do change while the quote server is silent, which shows that the panels are bound to
  // the new securities and need no quote for the name.
  EXPECT_EQ("芯片", Text(block, L"stockName"));
  EXPECT_EQ("上证50", Text(index, L"stockName"));
}

}  // namespace
}  // namespace aggregate_panel_test
