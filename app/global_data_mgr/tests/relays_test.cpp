// Quote-service answers emitted on the hub reach the market data store through the updater, and
// a version answer asks for the data it shows out of date.
#include <algorithm>
#include <functional>

#include "app/global_data_mgr/tests/updater_fixture.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/registration_requests.h"
#include "data_center/tests/log_lines.h"

namespace global_data_mgr_testing {
namespace {

using data_center::CPTDBEngine;

ResultMsg ResultOf(int32_t code) {
  ResultMsg result;
  result.code = code;
  return result;
}

class RelaysTest : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    engine()->CreatFileSys(GetAppDataDir(), GetAppDataDir());
  }
  static CPTDBEngine* engine() { return CPTDBEngine::GetInstance(); }
  // The store outlives a test: every run works on codes and values of its own.
  static std::string FreshCode() { return "R" + std::to_string(++serial_); }
  static int32_t FreshValue() { return 1000 + ++serial_; }
  static bool OutOfDate(int16_t market, const std::string& code) {
    std::vector<StkInfo> stocks;
    engine()->GetNeedUpdateCW(market, stocks);
    return std::find(stocks.begin(), stocks.end(), StkInfo{market, code}) != stocks.end();
  }

  static inline int serial_ = 0;
  data_center_testing::LogLines log_;
};

// One relay: emits an answer of |count| entries (market, code) with a result code on the hub,
// and tells whether the store holds the entry.
struct Relay {
  const char* name;
  const char* store_operation;
  std::function<void(int16_t, const std::string&, size_t, int32_t)> emit;
  std::function<bool(int16_t, const std::string&)> stored;
};

template <class Answer, class Entry>
Answer AnswerOf(int16_t market, const std::string& code, size_t count, Entry entry) {
  Answer ans;
  for (size_t i = 0; i < count; ++i) {
    entry.shtMarket = market;
    entry.sCode = code;
    ans.push_back(entry);
  }
  return ans;
}

std::vector<Relay> Relays() {
  return {
      {"base information", "UpdateBaseInfo",
       [](int16_t market, const std::string& code, size_t count, int32_t result) {
         netfw::BaseInfoData entry;
         entry.dPe = 6.5;
         data_center::GetStockBaseBatchSignal().emit(
             AnswerOf<GetStockBaseBatch_ans>(market, code, count, entry), GetStockBaseBatch_req(),
             ResultOf(result));
       },
       [](int16_t market, const std::string& code) {
         data_center::StockBaseInfo info;
         return CPTDBEngine::GetInstance()->GetBaseInfo(market, code, info) && info.dPe == 6.5;
       }},
      {"finance", "UpdateCWInfo",
       [](int16_t market, const std::string& code, size_t count, int32_t result) {
         netfw::CWData entry;
         entry.dEps = 0.25;
         data_center::GetCWDataSignal().emit(AnswerOf<GetCWData_ans>(market, code, count, entry),
                                             GetCWData_req(), ResultOf(result));
       },
       [](int16_t market, const std::string& code) {
         data_center::CWDataItem item;
         return CPTDBEngine::GetInstance()->GetCWData(market, code, item) && item.dEps == 0.25;
       }},
      {"ex-rights", "UpdateQXInfo",
       [](int16_t market, const std::string& code, size_t count, int32_t result) {
         netfw::QXData entry;
         entry.vItems.resize(1);
         entry.vItems[0].lDate = 20240105;
         data_center::DataCenterSignal::GetInstance()->QXInfo.emit(
             AnswerOf<GetQXData_ans>(market, code, count, entry), GetQXData_req(),
             ResultOf(result));
       },
       [](int16_t market, const std::string& code) {
         std::vector<data_center::QXItem> items;
         return CPTDBEngine::GetInstance()->GetQXInfo(market, code, items) && items.size() == 1 &&
                items[0].lDate == 20240105;
       }},
      {"versions", "UpdateVerInfo",
       [](int16_t market, const std::string& code, size_t count, int32_t result) {
         netfw::VerData entry;
         entry.lCWVersion = 3;
         entry.lLTGVersion = 4;
         data_center::GetCWVerSignal().emit(AnswerOf<GetCWVer_ans>(market, code, count, entry),
                                            GetCWVer_req(), ResultOf(result));
       },
       [](int16_t market, const std::string& code) {
         std::vector<StkInfo> stocks;
         CPTDBEngine::GetInstance()->GetNeedUpdateCW(market, stocks);
         return std::find(stocks.begin(), stocks.end(), StkInfo{market, code}) != stocks.end();
       }},
  };
}

TEST_F(RelaysTest, AnswersReachTheStoreOnlyWhenTheyCarrySomething) {
  for (const Relay& relay : Relays()) {
    SCOPED_TRACE(relay.name);
    const std::string held = FreshCode();
    relay.emit(1, held, 2, 0);
    EXPECT_TRUE(relay.stored(1, held));

    // An error answer, an empty one and one of a market the store does not hold change nothing;
    // only the last one is worth a line.
    const std::string refused = FreshCode();
    relay.emit(1, refused, 1, 5);
    relay.emit(1, refused, 0, 0);
    relay.emit(6, refused, 1, 0);
    EXPECT_FALSE(relay.stored(1, refused));
    EXPECT_FALSE(relay.stored(6, refused));
    EXPECT_TRUE(relay.stored(1, held));
    const std::string line = std::string("[CPTDBEngine::") + relay.store_operation + "] fail,market:";
    EXPECT_EQ(1u, log_.Count(line + "6"));
    EXPECT_EQ(1u, log_.Count(line));
  }
}

TEST_F(RelaysTest, ClockAndTradePeriodsReachTheStoreWhateverTheResult) {
  // The other tests of this program read the clock of market 1: this one keeps to market 0.
  RegCPTMin_ans clock;
  clock.dwTradeDate = static_cast<uint32_t>(20240000 + FreshValue() % 10000);
  clock.dwTradeTime = 930;
  RegCPTMin_req req;
  req.market = 0;
  data_center::GetCPTMinSignal().emit(clock, req, ResultOf(3));
  data_center::CPTMinInfo previous, current;
  engine()->GetCPTMin(0, previous, current);
  EXPECT_EQ(clock.dwTradeDate, current.dwTradeDate);
  EXPECT_EQ(930u, current.dwTradeTime);
  EXPECT_TRUE(log_.Contains("[GlobalDataMgr::RegCPTMinHandleData] market:0,TradeDate:" +
                            std::to_string(clock.dwTradeDate)));

  GetTradePeriod_ans periods;
  const int32_t begin = FreshValue();
  periods[9] = {{0, begin, begin + 60}};
  data_center::GetTradePeriodSignal().emit(periods, GetTradePeriod_req(), ResultOf(3));
  std::map<int16_t, std::vector<data_center::TradePeriod>> stored;
  engine()->GetTradePeriods(stored);
  ASSERT_EQ(1u, stored[9].size());
  EXPECT_EQ(begin, stored[9][0].iBegin);
  EXPECT_EQ(begin + 60, stored[9][0].iEnd);
}

size_t LineIndex(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  return lines.size();
}

const char kAskFinance[] = "[GlobalDataMgr::GetCWData] HQ_GetCWData Get";
const char kAskExRights[] = "[GlobalDataMgr::GetQXInfo] HQ_GetQXData Get";
const char kAskShares[] = "[GlobalDataMgr::GetLTGInfo] HQ_GetLTGData Get,nReqId:[-1],market:[1]";

TEST_F(RelaysTest, VersionAnswerAsksForWhatIsOutOfDate) {
  // A code the store has no versions for: all three are due, asked for in this order. The quote
  // connection is down, so each request is refused by the quote service.
  const std::string code = FreshCode();
  GetCWVer_ans versions;
  netfw::VerData v;
  v.shtMarket = 1;
  v.sCode = code;
  v.lCWVersion = FreshValue();
  v.lLTGVersion = 1;
  versions.push_back(v);
  data_center::GetCWVerSignal().emit(versions, GetCWVer_req(), ResultOf(0));
  EXPECT_TRUE(OutOfDate(1, code));
  const auto lines = log_.Lines();
  const size_t finance = LineIndex(lines, kAskFinance);
  const size_t ex_rights = LineIndex(lines, kAskExRights);
  const size_t shares = LineIndex(lines, kAskShares);
  ASSERT_LT(shares, lines.size());
  EXPECT_LT(finance, ex_rights);
  EXPECT_LT(ex_rights, shares);
  EXPECT_EQ(3u, log_.Count("Net disconnect!"));

  // Once the finance data are stored their version is current: only the circulating shares,
  // reported with a new version, are still due.
  ASSERT_TRUE(engine()->StoreCWInfo(1, {}));
  versions[0].lLTGVersion = 2;
  data_center::GetCWVerSignal().emit(versions, GetCWVer_req(), ResultOf(0));
  EXPECT_FALSE(OutOfDate(1, code));
  EXPECT_EQ(1u, log_.Count(kAskFinance));
  EXPECT_EQ(1u, log_.Count(kAskExRights));
  EXPECT_EQ(2u, log_.Count(kAskShares));

  // Nothing is asked for a market the store does not hold, nor for an empty answer.
  versions[0].shtMarket = 6;
  data_center::GetCWVerSignal().emit(versions, GetCWVer_req(), ResultOf(0));
  data_center::GetCWVerSignal().emit(GetCWVer_ans(), GetCWVer_req(), ResultOf(0));
  EXPECT_TRUE(log_.Contains("[CPTDBEngine::UpdateVerInfo] fail,market:6"));
  EXPECT_EQ(1u, log_.Count(kAskFinance));
  EXPECT_EQ(2u, log_.Count("HQ_GetLTGData Get"));
}

}  // namespace
}  // namespace global_data_mgr_testing
