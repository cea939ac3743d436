/*
 * Exercises ZBMgr::DataIOCallback, the function a formula's requests for extra data end up in. The
 * tests put records in the manager's date maps or quotes in the store, then send a hand-built
 * fc::DataRequest and check both the returned count and the buffer. Ask prefills that buffer with
 * a marker, so a slot left alone can be told from one set to zero. Manager and store are shared by
 * the whole process, and the base fixture resets both after each test. The last test takes the
 * longer way, through a real kernel running a shipped formula.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/text/encoding.h"
#include "charts/indicators/tests/indicator_fixture.h"
#include "charts/indicators/zb_mgr.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/tests/cache_files_fixture.h"
#include "data_center/trade_date.h"

namespace {

using data_center::CPTDBEngine;
using data_center::structs::HStockHq;

// No test stores or expects 42 as data, so a slot that still reads 42 was not written.
constexpr float kKept = 42.0f;  // what the kernel put in the buffer before asking

// Bars on consecutive dates from 20240102 on (day numbers only grow: 2..28).
std::vector<fc::BarRecord> DatedBars(const std::vector<int32_t>& dates) {
  std::vector<fc::BarRecord> bars;
  for (int32_t d : dates) {
    fc::BarRecord b{};
    // Splits a yyyymmdd number: 20240108 gives year 2024, month 1 (202401 % 100) and day 8.
    b.year = static_cast<uint16_t>(d / 10000);
    b.month = static_cast<uint8_t>(d / 100 % 100);
    b.day = static_cast<uint8_t>(d % 100);
    b.open = b.high = b.low = b.close = 10;
    b.volume = 1000;
    bars.push_back(b);
  }
  return bars;
}

// A pushed quote of the store: price, previous close, and depth.
void PushQuote(int16_t market, const std::string& code, double price, double pre_close) {
  CPTDBEngine* store = CPTDBEngine::GetInstance();
  data_center::MarketCodeInfo info;
  info.sCode = code;
  info.sName = "N" + code;
  info.cDecimals = 2;
  info.shtType = 2;
  store->UpdateMarketCodes(market, 0, "", {info});
  data_center::structs::StockHqItem item;
  item.shtKind = 3;
  item.shtMarket = market;
  item.sCode = code;
  item.price.dNowPrice = price;
  item.price.dPreClose = pre_close;
  // With price 10.5 and previous close 10.0 this makes open 10.5, high 11.5 and low 9.5, the
  // numbers the snapshot test expects.
  item.price.dOpen = pre_close + 0.5;
  item.price.dHigh = price + 1;
  item.price.dLow = price - 1;
  item.price.lVolume = 123456;
  item.price.dAmount = 7.5e6;
  item.depth.lInside = 600;
  item.depth.lOutside = 700;
  // Ten levels a side, each 0.01 further from the price. At 10.5 the first bid is 10.49 and the
  // tenth 10.4 with volume 1000; the tenth ask is 10.6 with volume 2000.
  for (int i = 0; i < 10; ++i) {
    item.depth.vBuyp.push_back(price - 0.01 * (i + 1));
    item.depth.vBuyv.push_back(100 * (i + 1));
    item.depth.vSellp.push_back(price + 0.01 * (i + 1));
    item.depth.vSellv.push_back(200 * (i + 1));
  }
  // The call needs somewhere to put the merged quotes; the tests read them back from the store
  // instead.
  std::vector<HStockHq> merged;
  store->UpdateStockHq({item}, {"stockHq", 0, 15, 0}, merged);
}

// Holds the bars and the kernel context that requests point to. ctx_.bars is a raw pointer into
// bars_, so change the bars through UseBars, which sets both.
class DataCallbackTest : public indicators_testing::IndicatorTest {
 protected:
  void SetUp() override {
    IndicatorTest::SetUp();
    // Makes the last of the five default bars today's bar, the one the live quote tests look at in
    // slot 4.
    data_center::SetCurrentTradeDate(20240108);
    UseBars({20240102, 20240103, 20240104, 20240105, 20240108}, fc::kPDay);
  }
  // Rebuilds the context from scratch, so nothing of an earlier period or bar count survives. The
  // pointer and the count are taken after bars_ is assigned, because the assignment can move its
  // storage.
  void UseBars(const std::vector<int32_t>& dates, int16_t period) {
    bars_ = DatedBars(dates);
    ctx_ = fc::CalcKernelContext{};
    ctx_.abi_version = fc::kAbiVersion;
    ctx_.period = period;
    ctx_.bar_count = static_cast<int32_t>(bars_.size());
    ctx_.bars = bars_.data();
    ctx_.request_flag = 1;
  }
  // Asks for a float per bar into a buffer prefilled with kKept.
  int32_t Ask(uint16_t request, std::vector<float>* out, uint16_t market = 1,
              const char* code = "600000", size_t floats_per_bar = 1, const void* extra = nullptr) {
    // The buffer grows with floats_per_bar but r.count stays the number of bars: five bars at nine
    // floats make 45 slots and a count of 5. Pass the right width for codes that write several
    // floats a bar.
    out->assign(bars_.size() * floats_per_bar, kKept);
    fc::DataRequest r{};
    r.ctx = &ctx_;
    r.code = code;
    r.market = market;
    r.request = request;
    r.out = out->data();
    r.count = static_cast<uint32_t>(bars_.size());
    r.flag = 1;
    r.extra = extra;
    return ZBMgr::DataIOCallback(&r);
  }
  // Every map filled for 600000 on market 1 with a record on each bar's date.
  void FillEveryMap() {
    ZBMgr& m = ZBMgr::GetInstance();
    ZBDateMap<MFlowDayRecord> flow;
    ZBDateMap<HSGTZBRecord> hsgt;
    ZBDateMap<ForeignHoldRecord> hold;
    ZBDateMap<Int64PairRecord> pairs;
    ZBDateMap<int32_t> vvtr;
    ZBDateMap<WxppeRecord> wxppe;
    ZBDateMap<CIRecord> ci;
    ZBDateMap<HSGTMoneyRecord> money;
    ZBDateMap<int64_t> holders;
    for (const fc::BarRecord& b : bars_) {
      // Rebuilds the map key from the bar, 2024 * 10000 + 1 * 100 + 2 = 20240102, so each record
      // matches its bar exactly. UseBars therefore has to run first.
      const int32_t d = b.year * 10000 + b.month * 100 + b.day;
      MFlowDayRecord r;
      r.dIn1 = 1;
      flow[d] = r;
      hsgt[d] = {1, 2};
      hold[d] = {10000, 2};
      pairs[d] = {100, 200};
      vvtr[d] = 3;
      wxppe[d] = {{1, 2, 3, 4, 5, 6}};
      ci[d] = {0, 0, 7, 8};
      money[d] = {5, 6};
      holders[d] = 9;
    }
    m.SetMFlowDayData(1, L"600000", flow);
    m.SetMFlowDayExData(1, L"600000", flow);
    m.SetHSGTZBData(1, L"600000", hsgt);
    m.SetForeignHoldData(1, L"600000", hold);
    m.SetMarginDeltaData(1, L"600000", pairs);
    m.SetShxData(1, L"600000", pairs);
    m.SetVvtrData(1, L"600000", vvtr);
    m.SetWxppeData(1, L"600000", wxppe);
    m.SetCIData(1, L"600000", ci);
    // These two are not kept per stock: the money map is per market, and the holder map takes
    // neither market nor code.
    m.SetHSGTMoneyData(1, money);
    m.SetCirHolderChangeZbData(holders);
  }

  std::vector<fc::BarRecord> bars_;
  fc::CalcKernelContext ctx_{};
};

// Request codes that must answer -1 and leave the buffer alone unless the period is the day.
const uint16_t kDayOnlyCodes[] = {164, 165, 200, 201, 202, 210, 211, 212, 500, 510, 511, 512,
                                  520, 521, 522, 530, 541, 546, 551, 552, 601, 602, 699};

// The maps are filled for each period, so a -1 comes from the period and not from missing data.
// Only the quote is asked for here; the capital test covers the other exception by running on week
// bars.
TEST_F(DataCallbackTest, AwayFromTheDayPeriodOnlyCapitalAndQuoteAreAnswered) {
  PushQuote(1, "600000", 10.5, 10.0);
  for (int16_t period : {int16_t{fc::kPWeek}, int16_t{fc::kP1Min}}) {
    UseBars({20240102, 20240103, 20240104, 20240105, 20240108}, period);
    FillEveryMap();
    for (uint16_t code : kDayOnlyCodes) {
      SCOPED_TRACE(testing::Message() << "period " << period << " code " << code);
      std::vector<float> out;
      // Nine floats a bar is the width 164 and 165 need; the other codes just get more room than
      // they use.
      EXPECT_EQ(-1, Ask(code, &out, 1, "600000", 9));
      EXPECT_EQ(std::vector<float>(out.size(), kKept), out);
    }
    fc::QuoteSnapshot q{};
    // The initializers go by position: context, code, market, request, output, count, two left at
    // their defaults, flag and extra. The count is 1 because a quote fills one snapshot, not one
    // slot per bar.
    fc::DataRequest r{&ctx_, "600000", 1, fc::kReqQuote, &q, 1, {}, {}, 1, nullptr};
    EXPECT_EQ(1, ZBMgr::DataIOCallback(&r));
    EXPECT_FLOAT_EQ(10.5f, q.price);
  }
}

// A stock without any entry, and codes the table does not list: what each leaves in the buffer
// and what it answers (the count written).
TEST_F(DataCallbackTest, AStockWithoutEntriesGetsZerosOrItsBufferBack) {
  struct Case {
    uint16_t code;
    int32_t answer;
    std::vector<float> buffer;  // first two bars
  };
  // Three behaviours for a listed code: five zeros and the answer 5; a single zero in the first
  // slot and the answer 1 (202 and 512); or nothing written and the answer 0. A code outside the
  // table answers -1, which keeps it apart from a known code without data.
  const std::vector<Case> cases = {
      {200, 5, {0, 0}},         {201, 5, {0, 0}},         {210, 5, {0, 0}},
      {211, 5, {0, 0}},         {500, 5, {0, 0}},         {510, 5, {0, 0}},
      {511, 5, {0, 0}},         {520, 5, {0, 0}},         {521, 5, {0, 0}},
      {522, 5, {0, 0}},         {601, 5, {0, 0}},         {699, 5, {0, 0}},
      {202, 1, {0, kKept}},     {512, 1, {0, kKept}},     {212, 0, {kKept, kKept}},
      {541, 0, {kKept, kKept}}, {546, 0, {kKept, kKept}}, {551, 0, {kKept, kKept}},
      {552, 0, {kKept, kKept}}, {530, 5, {0, 0}},
      // not in the table
      {166, -1, {kKept, kKept}}, {300, -1, {kKept, kKept}}, {540, -1, {kKept, kKept}},
      {700, -1, {kKept, kKept}}, {801, -1, {kKept, kKept}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::vector<float> out;
    EXPECT_EQ(c.answer, Ask(c.code, &out, 0, "000002"));
    // Two slots are enough to tell a full fill {0, 0} from a single write {0, 42}.
    EXPECT_EQ(c.buffer, std::vector<float>(out.begin(), out.begin() + 2));
  }
  // Asked separately because these two need a buffer of nine floats a bar.
  for (uint16_t code : {uint16_t{164}, uint16_t{165}}) {
    std::vector<float> out;
    EXPECT_EQ(0, Ask(code, &out, 0, "000002", 9));
    EXPECT_EQ(std::vector<float>(out.size(), kKept), out);
  }
}

// Trace for the ceiling: 510 on the bar of the 3rd finds no record that day, takes the one of the
// 5th and gives 50000 / 10000 = 5, while on the 8th nothing later exists and it gives 0. For the
// floor, 601 on the 4th still shows the 3 of the 2nd, and the 8th keeps the 4 of the 5th.
TEST_F(DataCallbackTest, DatedLookupsTakeTheExactTheLaterOrTheEarlierRecord) {
  ZBMgr& m = ZBMgr::GetInstance();
  // Records on the 2nd and the 5th; the bars of the 3rd and 4th lie between them.
  m.SetForeignHoldData(1, L"600000", {{20240102, {25000, 11}}, {20240105, {50000, 22}}});
  // Chosen to expose the integer division: 123456789 gives 12345 without a fraction, and -98765
  // gives -9 where rounding down would give -10.
  m.SetShxData(1, L"600000", {{20240102, {3, 123456789}}, {20240105, {4, -98765}}});
  m.SetHSGTZBData(1, L"600000", {{20240102, {1.5f, 2.5f}}, {20240105, {3.5f, 4.5f}}});
  // 520 and 521 return these divided by 100, 2.5 and -1.5, on the exact day only. 522 returns 1 on
  // all five bars, though only one has a record; for a stock without entries it returns 0.
  m.SetMarginDeltaData(1, L"600000", {{20240103, {250, -150}}});
  m.SetVvtrData(1, L"600000", {{20240104, 77}});
  m.SetCirHolderChangeZbData({{20240104, 1000}});
  // Only market 0 gets a record, so 210 on market 1 must read zeros. Both 210 and 211 return the
  // first value, 8, and not the 9.
  m.SetHSGTMoneyData(0, {{20240103, {8, 9}}});
  ZBDateMap<MFlowDayRecord> flow;
  MFlowDayRecord day;
  // The eight flows all differ, so a swapped field shows up in the wrong slot. The net figure of
  // 14 is not their sum or difference, which proves that 530 and 165 return the stored value.
  day.dIn1 = 1, day.dOut1 = 2, day.dIn2 = 3, day.dOut2 = 4, day.dIn3 = 5, day.dOut3 = 6;
  day.dIn4 = 7, day.dOut4 = 8, day.dMainNet = 14;
  flow[20240103] = day;
  m.SetMFlowDayData(1, L"600000", flow);
  m.SetMFlowDayExData(1, L"600000", flow);

  struct Case {
    uint16_t code;
    uint16_t market;
    std::vector<float> expected;  // the five bars 2nd, 3rd, 4th, 5th, 8th
  };
  const std::vector<Case> cases = {
      {510, 1, {2.5f, 5, 5, 5, 0}},           // ceiling, ÷ 10000
      {511, 1, {11, 22, 22, 22, 0}},
      {601, 1, {3, 3, 3, 4, 4}},              // floor
      {602, 1, {12345, 12345, 12345, -9, -9}},  // second ÷ 10000 in integers, toward zero
      {200, 1, {1.5f, 0, 0, 3.5f, 0}},        // exact only
      {201, 1, {2.5f, 0, 0, 4.5f, 0}},
      {520, 1, {0, 2.5f, 0, 0, 0}},
      {521, 1, {0, -1.5f, 0, 0, 0}},
      {522, 1, {1, 1, 1, 1, 1}},
      {212, 1, {kKept, kKept, 77, kKept, kKept}},
      {500, 1, {1000, 1000, 1000, 0, 0}},     // ceiling
      {210, 0, {0, 8, 0, 0, 0}},              // market 0 reads the Shenzhen map
      {211, 0, {0, 8, 0, 0, 0}},
      {210, 1, {0, 0, 0, 0, 0}},
      {530, 1, {0, 14, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " market " << c.market);
    std::vector<float> out;
    const int32_t written = Ask(c.code, &out, c.market, c.market == 1 ? "600000" : "000001");
    EXPECT_EQ(c.expected, out);
    // 212 writes, and counts, just the bar that has a record; the other codes in the table write
    // all five slots.
    EXPECT_EQ(c.code == 212 ? 1 : 5, written);
  }
  std::vector<float> out;
  // The only record is on the 3rd, bar index 1, so its nine floats are slots 9 to 17. The first of
  // the nine stays untouched and the eight flows follow; the answer counts bars, not floats.
  ASSERT_EQ(1, Ask(164, &out, 1, "600000", 9));
  EXPECT_EQ((std::vector<float>{kKept, 1, 2, 3, 4, 5, 6, 7, 8}),
            std::vector<float>(out.begin() + 9, out.begin() + 18));
  EXPECT_EQ(std::vector<float>(9, kKept), std::vector<float>(out.begin(), out.begin() + 9));
  // Same layout, but 165 puts the main net in the second slot and zeroes the seven after it.
  ASSERT_EQ(1, Ask(165, &out, 1, "600000", 9));
  EXPECT_EQ((std::vector<float>{kKept, 14, 0, 0, 0, 0, 0, 0, 0}),
            std::vector<float>(out.begin() + 9, out.begin() + 18));
}

TEST_F(DataCallbackTest, TodaysBarFollowsTheLiveQuoteUntilARecordForTodayArrives) {
  ZBMgr& m = ZBMgr::GetInstance();
  PushQuote(1, "600000", 12.34, 12.0);
  m.SetWxppeData(1, L"600000", {{20240104, {{11, 12, 13, 14, 15, 16}}}});
  std::vector<float> out;
  // Two slots are written: the record of the 4th, and today's bar with the live price times 10000,
  // 12.34 becoming 123400. Code 543 below does not follow the price: its today's bar repeats the
  // 13 of the latest record.
  ASSERT_EQ(2, Ask(541, &out, 1, "600000"));
  EXPECT_EQ((std::vector<float>{kKept, kKept, 11, kKept, 123400}), out);
  ASSERT_EQ(2, Ask(543, &out, 1, "600000"));
  EXPECT_EQ((std::vector<float>{kKept, kKept, 13, kKept, 13}), out);
  // The web data now holds today's record: it wins over the live price.
  m.SetWxppeData(1, L"600000", {{20240104, {{11, 12, 13, 14, 15, 16}}},
                                {20240108, {{21, 22, 23, 24, 25, 26}}}});
  ASSERT_EQ(2, Ask(541, &out, 1, "600000"));
  EXPECT_EQ(21, out[4]);
  // Without a live price, today's bar takes the latest record.
  m.SetWxppeData(0, L"000009", {{20240104, {{11, 12, 13, 14, 15, 16}}}});
  // No quote was pushed for 000009, so 541 has no live price to use.
  ASSERT_EQ(2, Ask(541, &out, 0, "000009"));
  EXPECT_EQ(11, out[4]);
}

TEST_F(DataCallbackTest, RelativeStrengthCarriesTheStoredValueOnByTodaysChanges) {
  ZBMgr& m = ZBMgr::GetInstance();
  PushQuote(1, "600000", 10.2, 10.0);   // +2 %
  PushQuote(1, "000001", 9.9, 10.0);    // the first reference falls 1 %
  PushQuote(0, "399001", 10.3, 10.0);   // the second rises 3 %
  PushQuote(8, "880301", 10.2, 10.0);
  HStockHq check;
  ASSERT_TRUE(CPTDBEngine::GetInstance()->GetCurrStockData(1, "000001", check));
  // The expected values below rest on this change, so it is checked before the callback is.
  ASSERT_NEAR(-1.0, check.dChangePercent, 1e-9);
  // The record pairs two reference securities with two values: 551 carries 50000 against the
  // first, 552 carries -20000 against the second.
  const CIRecord latest{data_center::GetSecurityID(1, "000001"),
                        data_center::GetSecurityID(0, "399001"), 50000, -20000};
  m.SetCIData(1, L"600000", {{20240104, latest}});
  m.SetCIData(8, L"880301", {{20240104, latest}});
  // The stored value is a percentage times 10000, so 50000 means 5 %. With the stock up 2 % and
  // the reference down 1 %, 1.05 * 102 / 99 - 1 is about 8.18 %, stored as roughly 81818. For
  // -20000 against a reference up 3 %, 0.98 * 102 / 103 - 1 gives roughly -29515.
  auto carried = [](double v, double s, double r) {
    return static_cast<float>(((v * 0.0001 / 100 + 1) * ((s + 100) / (r + 100)) - 1) * 100 * 10000);
  };
  std::vector<float> out;
  ASSERT_EQ(2, Ask(551, &out, 1, "600000"));
  EXPECT_EQ(50000, out[2]);
  EXPECT_FLOAT_EQ(carried(50000, 2, -1), out[4]);  // a fall of the reference is a real change
  ASSERT_EQ(2, Ask(552, &out, 1, "600000"));
  EXPECT_EQ(-20000, out[2]);
  EXPECT_FLOAT_EQ(carried(-20000, 2, 3), out[4]);
  // For this market 8 code, 552 gives 0 on today's bar even though its reference has a live quote;
  // 551 is carried on as usual.
  ASSERT_EQ(2, Ask(552, &out, 8, "880301"));
  EXPECT_EQ(0, out[4]);
  ASSERT_EQ(2, Ask(551, &out, 8, "880301"));
  EXPECT_FLOAT_EQ(carried(50000, 2, -1), out[4]);
}

TEST_F(DataCallbackTest, QuoteFillsEveryFieldOfTheSnapshot) {
  PushQuote(1, "600000", 10.5, 10.0);
  fc::QuoteSnapshot q;
  // Fills the snapshot with a non-zero pattern, so the zeros expected in last_volume and direction
  // must have been written by the callback.
  std::memset(&q, 0x5A, sizeof(q));
  fc::DataRequest r{&ctx_, "600000", 1, fc::kReqQuote, &q, 1, {}, {}, 1, nullptr};
  ASSERT_EQ(1, ZBMgr::DataIOCallback(&r));
  EXPECT_FLOAT_EQ(10.0f, q.prev_close);
  EXPECT_FLOAT_EQ(10.5f, q.open);
  EXPECT_FLOAT_EQ(11.5f, q.high);
  EXPECT_FLOAT_EQ(9.5f, q.low);
  EXPECT_FLOAT_EQ(10.5f, q.price);
  EXPECT_EQ(123456u, q.volume);
  EXPECT_FLOAT_EQ(7.5e6f, q.amount);
  EXPECT_EQ(600u, q.inner_volume);
  EXPECT_EQ(700u, q.outer_volume);
  EXPECT_FLOAT_EQ(10.49f, q.bid_price);
  EXPECT_FLOAT_EQ(10.51f, q.ask_price);
  EXPECT_FLOAT_EQ(10.4f, q.bid[9]);
  EXPECT_FLOAT_EQ(10.6f, q.ask[9]);
  EXPECT_EQ(1000u, q.bid_volume[9]);
  EXPECT_EQ(2000u, q.ask_volume[9]);
  EXPECT_EQ(0u, q.last_volume);
  EXPECT_EQ(0, q.direction);
  // Not in the store: nothing written.
  std::memset(&q, 0x5A, sizeof(q));
  r.code = "600999";
  EXPECT_EQ(-1, ZBMgr::DataIOCallback(&r));
  // The two-byte field still holds the 0x5A pattern, so the failed request wrote nothing there.
  EXPECT_EQ(0x5A5A, q.samples);
}

TEST_F(DataCallbackTest, CapitalWalksBothShareListsBackwardsFromTheCacheFile) {
  // The history file gives 600000 a first list changing on the 3rd and the 5th and a second
  // list changing on the 4th only.
  const std::filesystem::path root = TempDir() + "/store";
  // An ofstream does not create folders, so both paths must exist before the file is opened.
  std::filesystem::create_directories(root / "home");
  std::filesystem::create_directories(root / "cache" / "data" / "DB");
  // The stream is a temporary that closes at the end of this statement, so the records are on disk
  // before Init reads the cache.
  std::ofstream(root / "cache" / "data" / "DB" / "ShareChgInfoHis.dat", std::ios::binary)
      << data_center_testing::ShareRecord(100600000, 20240103, 1000, 500)
      << data_center_testing::ShareRecord(100600000, 20240104, 1000, 600)
      << data_center_testing::ShareRecord(100600000, 20240105, 1200, 600);
  ASSERT_TRUE(CPTDBEngine::GetInstance()->Init(Utf8ToWide((root / "cache").string()) + L"/",
                                               Utf8ToWide((root / "home").string()) + L"/"));
  const int32_t dates[] = {20240102, 20240103, 20240104, 20240105, 20240108};
  // Week bars on purpose: capital is answered outside the day period too.
  UseBars({20240102, 20240103, 20240104, 20240105, 20240108}, fc::kPWeek);
  std::vector<float> out;
  // Two floats a bar, one from each list. The 4th reads 1000 and 600, as only the second list has
  // changed by then, and the 5th reads 1200 and 600. The bar dates travel in extra; without them
  // the request answers -1, as the last check shows.
  ASSERT_EQ(5, Ask(fc::kReqCapital, &out, 1, "600000", 2, dates));
  // Before the first change a cursor stays on its list's first entry.
  EXPECT_EQ((std::vector<float>{1000, 500, 1000, 500, 1000, 600, 1200, 600, 1200, 600}), out);
  EXPECT_EQ(-1, Ask(fc::kReqCapital, &out, 1, "600001", 2, dates));
  EXPECT_EQ(std::vector<float>(10, kKept), out);
  EXPECT_EQ(-1, Ask(fc::kReqCapital, &out, 1, "600000", 2, nullptr));
}

TEST_F(DataCallbackTest, MessageBoxShowsTheTextAndAnswersZero) {
  ExpectMessageBox(L"注意风险");
  // The request's count is the length in ANSI bytes, not characters, and the text runs on past it.
  // Seeing "IGNORED" in the box would mean the callback had read up to the terminator instead.
  const std::string text = WideToAnsi(L"注意风险") + "IGNORED";
  fc::DataRequest r{&ctx_, text.c_str(), 1, fc::kReqMessageBox, nullptr,
                    static_cast<uint32_t>(WideToAnsi(L"注意风险").size()), {}, {}, 1, nullptr};
  EXPECT_EQ(0, ZBMgr::DataIOCallback(&r));
  ASSERT_EQ(1u, MessageBoxesSeen().size());
  EXPECT_EQ(L"提示: 注意风险", MessageBoxesSeen()[0]);
}

// Through the real kernel and calcplug: the foreign-holding formula reads request 510 and shows
// the ceiling record of each of 300 day bars.
TEST_F(DataCallbackTest, AFormulaReadingForeignHoldingSeesTheCeilingValues) {
  ASSERT_TRUE(OpenManager());
  std::vector<int32_t> dates;
  for (int i = 0; i < 300; ++i) {
    // Bar 28 becomes 20200201 and the last, bar 299, 20201120. Days stop at 28, so each date is
    // valid and the dates rise, as the ceiling lookup needs.
    const int month = i / 28;  // 28 bars a month from January 2020
    dates.push_back((2020 + month / 12) * 10000 + (month % 12 + 1) * 100 + i % 28 + 1);
  }
  UseBars(dates, fc::kPDay);
  ZBDateMap<ForeignHoldRecord> hold;
  // Every seventh bar gets a record worth its own index once divided by 10000, so bar 1 must show
  // 7. The last record is on bar 294, which leaves bars 295 to 299 with nothing later and an
  // expected 0.
  for (size_t i = 0; i < dates.size(); i += 7) hold[dates[i]] = {static_cast<int32_t>(i * 10000), 0};
  ZBMgr::GetInstance().SetForeignHoldData(1, L"600000", hold);

  const fc::FormulaRecord* f = ZBMgr::GetInstance().GetZB(0, WideToAnsi(L"外资持股").c_str());
  ASSERT_NE(nullptr, f);
  fc::ICalcKernel* k = fc::NewCalcKernel();
  ASSERT_TRUE(k->SetFormula(f->id, 0, 0));
  // The kernel gets the bars directly and ctx_ plays no part here. The formula is set first, then
  // the data, and only then is it calculated.
  ASSERT_TRUE(k->SetData(fc::kPDay, 1, "600000", bars_.data(), static_cast<int32_t>(bars_.size()), 0, 0));
  ASSERT_TRUE(k->Calc()) << k->GetLastError();
  int32_t n = 0;
  const fc::OutputRecord* outputs = k->GetOutputs(&n);
  ASSERT_GE(n, 1);
  ASSERT_NE(nullptr, outputs[0].values);
  for (size_t i = 0; i < dates.size(); ++i) {
    // lower_bound finds the first record on or after the bar's date, the same ceiling rule worked
    // out independently of the manager.
    auto it = hold.lower_bound(dates[i]);
    const float expected = it == hold.end() ? 0.0f : it->second.value32 / 10000.0f;
    ASSERT_EQ(expected, outputs[0].values[i]) << "bar " << i;
  }
  // The outputs came from this kernel, so it is deleted only after the last value is compared.
  fc::DelCalcKernel(k);
}

}  // namespace
