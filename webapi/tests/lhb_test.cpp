// The top-trader list operations against the local web service: their URLs, the decoding of
// each reply kind, the dates file's MD5 and the replies that must fail without harm.

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/sigslot/sigslot.h"
#include "testing/web_server/tests/web_fixture.h"
#include "webapi/data_web.h"
#include "webapi/lhb_requests.h"
#include "webapi/tests/web_step_support.h"
#include "webapi/tests/web_test_env.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace qrvl_testing::web {
namespace {

using namespace std::chrono_literals;
using namespace data_web_signal;

using webapi_testing::Arrival;

// Keeps every top-trader record by its head's identifier.
class LhbReceiver : public webapi_testing::ArrivalLog {
 public:
  // Connects one slot for each of the seven signals. The label a slot passes to Add has to equal
  // the signal text of the matching Operation, because Run compares the two to prove that a record
  // came over the expected signal.
  LhbReceiver() {
    LhbSignalHub* hub = GetLhbSignalHub();
    hub->m_sigGetLhbMd5OfDateFile.connect(this, &LhbReceiver::OnMd5);
    hub->m_sigGetLhbLastestOnListStockInfo.connect(this, &LhbReceiver::OnStockInfo);
    hub->m_sigGetLhbLastestOnListStock.connect(this, &LhbReceiver::OnLatest);
    hub->m_sigGetLhbLastestOnListStockBranch.connect(this, &LhbReceiver::OnBranches);
    hub->m_sigGetLhbHeroBranchStat.connect(this, &LhbReceiver::OnHero);
    hub->m_sigGetLhbSeatToStocksSummary.connect(this, &LhbReceiver::OnSeatSummary);
    hub->m_sigGetLhbStockToStocksSummary.connect(this, &LhbReceiver::OnStockSummary);
  }
  void OnMd5(int ok, const GetLhbMd5OfDateFileRsp& r) { Add("Md5", ok, r.id, r); }
  void OnStockInfo(int ok, const GetLhbLastestOnListStockInfoRsp& r) {
    Add("StockInfo", ok, r.id, r);
  }
  void OnLatest(int ok, const GetLhbLastestOnListStockRsp& r) { Add("Latest", ok, r.id, r); }
  void OnBranches(int ok, const GetLhbLastestOnListStockBranchRsp& r) {
    Add("Branches", ok, r.id, r);
  }
  void OnHero(int ok, const GetLhbHeroBranchStatRsp& r) { Add("Hero", ok, r.id, r); }
  void OnSeatSummary(int ok, const GetLhbBranchSeatStockRsp& r) {
    Add("SeatSummary", ok, r.id, r);
  }
  void OnStockSummary(int ok, const GetLhbStockSeatStockRsp& r) {
    Add("StockSummary", ok, r.id, r);
  }
};

using webapi_testing::Body;

// The engine's entry holds its name as narrow text, so the wide name is converted to the ANSI code
// page here. The stock-info test later expects exactly this name back.
data_center::MarketCodeInfo Code(const char* code, const std::wstring& name, int16_t type) {
  data_center::MarketCodeInfo entry;
  entry.sCode = code;
  entry.sName = WideToAnsi(name);
  entry.shtType = type;
  return entry;
}

const std::string kToken = webapi_testing::kToken;

// The key, the signal and the sending of each operation.
struct Operation {
  const char* key;
  // This is the label the receiver files a record under, not the hub signal itself.
  const char* signal;
  // Sends the request and returns its identifier, which is what the receiver waits for.
  std::function<int64_t(DataWeb&)> send;
};

// Here the request is made first by a free function and then handed over, so the identifier is
// read from the request. Operations such as LatestOp let DataWeb make the request and return the
// identifier from the call.
Operation StockInfoOp() {
  return {"IDR_URL_GET_LHB_ZXSB_KLINE", "StockInfo", [](DataWeb& web) {
            const HttpRequestInfo r = MakeLhbStockInfoRequest(web, 20261216, L"600000");
            web.GetLhbLastestOnListStockInfo(r);
            return r.id;
          }};
}
Operation LatestOp() {
  return {"IDR_URL_GET_LHB_ZXSB_STOCK", "Latest",
          [](DataWeb& web) { return web.GetLhbLastestOnListStock(20261216); }};
}
Operation BranchesOp(const std::wstring& code = L"600000") {
  // The code is captured by value because the stored function runs after this function and its
  // parameter are gone.
  return {"IDR_URL_GET_LHB_ZXSB_STOCK_BRANCH", "Branches",
          [code](DataWeb& web) { return web.GetLhbLastestOnListStockBranch(20261216, code, 2); }};
}
Operation HeroOp(const std::wstring& branch = L"\u4E2D\u4FE1\u8BC1\u5238",
                 const std::wstring& sort_field = L"netBuy") {
  // The URL rows below show where the arguments go: 0 and 20 are the limits, the first boolean is
  // the sort direction, 5 is the day type and the second boolean is the attention flag.
  return {"IDR_URL_GET_LHB_HERO_BRANCH_STAT", "Hero", [branch, sort_field](DataWeb& web) {
            return web.GetLhbHeroBranchStat(0, 20, true, 5, false, sort_field, branch);
          }};
}
Operation SeatSummaryOp() {
  return {"IDR_URL_LHB_BRANCH_STOCK_LIST", "SeatSummary", [](DataWeb& web) {
            // The 5 is sent as the day type and the 2 as the page number. The page size of 50 in
            // the URL is not passed here; it comes from the function that makes the request.
            const HttpRequestInfo r = MakeLhbSeatToStocksSummaryRequest(web, 5, 2, L"B001");
            web.GetLhbSeatToStocksSummary(r);
            return r.id;
          }};
}
Operation Md5Op() {
  return {"IDR_URL_LHB_MD5OfDateFile", "Md5", [](DataWeb& web) {
            const HttpRequestInfo r = MakeLhbMd5OfDateFileRequest(web);
            web.GetLhbMd5OfDateFile(r);
            return r.id;
          }};
}
Operation StockSummaryOp() {
  return {"IDR_URL_LHB_STOCK_SUMMARY_LIST", "StockSummary", [](DataWeb& web) {
            const HttpRequestInfo r = MakeLhbStockToStocksSummaryRequest(web, 5, 1, L"600000");
            web.GetLhbStockToStocksSummary(r);
            return r.id;
          }};
}

class LhbTest : public WebServiceTest {
 protected:
  void SetUp() override {
    WebServiceTest::SetUp();
    auto* engine = data_center::CPTDBEngine::GetInstance();
    engine->SetRoots(dir_ / "home", dir_ / "cache");
    // The stock-info and latest-stock replies are checked against these codes: 600000 in market 1
    // and 000001 in market 0. Cases that name 600001 or 999999, or 600000 under the other market,
    // rely on their absence here.
    engine->UpdateMarketCodes(1, 1, "", {Code("600000", L"\u6D66\u53D1\u94F6\u884C", 2)});
    engine->UpdateMarketCodes(0, 1, "", {Code("000001", L"PingAn", 7)});
  }
  void TearDown() override {
    // The engine is a shared instance that outlives the test, so the codes and roots set above
    // have to be dropped before the next one.
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
    WebServiceTest::TearDown();
  }

  // Scripts |body| for |op|, sends it and waits for its record on its own signal.
  Arrival Run(const Operation& op, const HttpReply& reply) {
    // The reply has to be in place before the request is sent, otherwise the service would answer
    // with something else.
    EXPECT_TRUE(service_->Script(op.key, reply));
    const Arrival arrival = receiver_.WaitFor(op.send(web_));
    EXPECT_EQ(op.signal, arrival.signal);
    return arrival;
  }
  template <class Record>
  Record Decoded(const Operation& op, const std::string& body, int flag) {
    const Arrival arrival = Run(op, Body(body));
    EXPECT_EQ(flag, arrival.flag) << body;
    // The pointer form of any_cast gives null for another record type. Callers then get a default
    // record and fail on their value checks instead of ending in an exception.
    const Record* rsp = std::any_cast<Record>(&arrival.record);
    return rsp ? *rsp : Record();
  }

  DataWebHolder holder_;
  DataWeb& web_ = *holder_.get();
  // Declared last, so it is destroyed first, before the holder of the DataWeb object whose records
  // it collects.
  LhbReceiver receiver_;
};

// Sends without scripting a reply, because the subject is the request. Reserved characters must
// not break out of their parameter: the code "600000&wavetype=9" has to arrive as
// 600000%26wavetype%3D9, leaving the real wavetype at 2. Spaces become %20, and Chinese text is
// sent as percent-encoded UTF-8.
TEST_F(LhbTest, EveryOperationsUrlAndItsRecord) {
  struct Row {
    Operation op;
    std::string target;
    bool builds_its_own;
  } rows[] = {
      {StockInfoOp(), "/api/get_lhb_zxsb_kline?tradedate=20261216&onlistcode=600000", false},
      {LatestOp(), "/api/get_lhb_zxsb_stock?tradedate=20261216&token=" + kToken, true},
      {BranchesOp(),
       "/api/get_lhb_zxsb_stock_branch?tradedate=20261216&token=" + kToken +
           "&stockcode=600000&wavetype=2",
       true},
      {HeroOp(),
       "/api/get_lhb_hero_branch_stat?limitstart=0&limitend=20&sortfiled=netBuy&sortdirection=true"
       "&branchname=%E4%B8%AD%E4%BF%A1%E8%AF%81%E5%88%B8&daytype=5&attentionflag=false&token=" +
           kToken,
       true},
      {HeroOp(L"A&B \u8425\u4E1A\u90E8"),
       "/api/get_lhb_hero_branch_stat?limitstart=0&limitend=20&sortfiled=netBuy&sortdirection=true"
       "&branchname=A%26B%20%E8%90%A5%E4%B8%9A%E9%83%A8&daytype=5&attentionflag=false&token=" +
           kToken,
       true},
      {BranchesOp(L"600000&wavetype=9"),
       "/api/get_lhb_zxsb_stock_branch?tradedate=20261216&token=" + kToken +
           "&stockcode=600000%26wavetype%3D9&wavetype=2",
       true},
      {HeroOp(L"B", L"net buy&x"),
       "/api/get_lhb_hero_branch_stat?limitstart=0&limitend=20&sortfiled=net%20buy%26x"
       "&sortdirection=true&branchname=B&daytype=5&attentionflag=false&token=" +
           kToken,
       true},
      {SeatSummaryOp(), "/api/lhb_branch_stock_list?daytype=5&pageno=2&pagesize=50&branchcode=B001",
       false},
      {Md5Op(), "/api/lhb_md5ofdatefile", false},
      {StockSummaryOp(),
       "/api/lhb_stock_summary_list?daytype=5&pageno=1&pagesize=50&stockcode=600000", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.target);
    // Taking an identifier here fixes the counter's position. An operation that builds its own
    // request must then use exactly the next one; for the others the check is skipped.
    const int64_t last = web_.NextRequestId();
    const int64_t id = row.op.send(web_);
    if (row.builds_its_own) {
      EXPECT_EQ(last + 1, id);
    }
    // Once the record is in, the exchange is over, so the service's list of requests can be read
    // without a race.
    const Arrival arrival = receiver_.WaitFor(id);
    EXPECT_EQ(row.op.signal, arrival.signal);
    const auto requests = service_->RequestsFor(row.op.key);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ("GET", requests.back().method);
    EXPECT_EQ(row.target, requests.back().target);
    // The token goes into this header for every row, including those whose URL does not carry it.
    EXPECT_EQ(kToken, requests.back().Header("centralToken"));
  }
}

// One "stockList" element of a stock-info reply.
std::string InfoElement(const std::string& stock_members) {
  // Despite its name, "stockList" is a single object here. The branches are the same in each
  // element, which lets the test check them in one place for all cases.
  return R"({"stockList":{)" + stock_members +
         R"(},"buyBranch":[{"branchCode":"B1","branchName":"\u4e2d","buyMoney":2.5}],"sellBranch":[]})";
}

// Market type 2 becomes market 1, and type 1 becomes market 0. Elements with another type or an
// unregistered code are skipped and use up no index. The first element of the array decides about
// the next-day values: if it carries one, later stocks without it read as 0; if it has none, has
// null or is itself skipped, all stocks get kMissingValue, and a later 3.5 is ignored.
TEST_F(LhbTest, StockInfoRepliesNumberTheAcceptedStocksAndCarryTheNextDayRule) {
  const std::string sh = R"("marketType":2,"stockCode":"600000","tradeMoney":1.5)";
  const std::string sz = R"("marketType":1,"stockCode":"000001","tradeMoney":2)";
  struct Expect {
    int32_t index;
    std::string code;
    int32_t market;
    double next_day;
  };
  struct Case {
    const char* name;
    std::string data;
    std::vector<Expect> stocks;
  } cases[] = {
      {"FirstCarriesTheValue",
       InfoElement(sh + R"(,"nextDayMainNetTurnover":12.5)") + "," + InfoElement(sz),
       {{0, "600000", 1, 12.5}, {1, "000001", 0, 0.0}}},
      {"FirstCarriesNone",
       InfoElement(sh) + "," + InfoElement(sz + R"(,"nextDayMainNetTurnover":3.5)"),
       {{0, "600000", 1, kMissingValue}, {1, "000001", 0, kMissingValue}}},
      {"FirstNullCountsAsNone",
       InfoElement(sh + R"(,"nextDayMainNetTurnover":null)") + "," +
           InfoElement(sz + R"(,"nextDayMainNetTurnover":3.5)"),
       {{0, "600000", 1, kMissingValue}, {1, "000001", 0, kMissingValue}}},
      {"MarketThreeTakesNoIndex",
       InfoElement(sh) + "," + InfoElement(R"("marketType":3,"stockCode":"600000")") + "," +
           InfoElement(sz),
       {{0, "600000", 1, kMissingValue}, {1, "000001", 0, kMissingValue}}},
      {"SkippedFirstElementLeavesNoNextDayValues",
       InfoElement(R"("marketType":3,"stockCode":"600000","nextDayMainNetTurnover":1)") + "," +
           InfoElement(sz + R"(,"nextDayMainNetTurnover":3.5)"),
       {{0, "000001", 0, kMissingValue}}},
      {"UnknownCodeSkipped",
       InfoElement(R"("marketType":2,"stockCode":"600001")") + "," +
           InfoElement(R"("marketType":1,"stockCode":"600000")") + "," + InfoElement(sz),
       {{0, "000001", 0, kMissingValue}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rsp = Decoded<GetLhbLastestOnListStockInfoRsp>(
        StockInfoOp(), R"({"status":"1","data":[)" + c.data + "]}", 1);
    // Fatal, because the loop indexes both lists by the expected length.
    ASSERT_EQ(c.stocks.size(), rsp.stocks.size());
    for (size_t i = 0; i < c.stocks.size(); ++i) {
      const LhbOnListStock& s = rsp.stocks[i];
      EXPECT_EQ(c.stocks[i].index, s.index);
      EXPECT_EQ(c.stocks[i].code, s.code);
      EXPECT_EQ(c.stocks[i].market, s.market);
      EXPECT_EQ(c.stocks[i].next_day, s.nextDayMainNetTurnover);
      ASSERT_EQ(1u, s.buyBranch.size());
      EXPECT_EQ(WideToAnsi(L"\u4E2D"), s.buyBranch[0].branchName);
      EXPECT_EQ(2.5, s.buyBranch[0].buyMoney);
      EXPECT_TRUE(s.sellBranch.empty());
    }
    if (!rsp.stocks.empty() && rsp.stocks[0].code == "600000") {
      // The traded money is multiplied by 10000, so 1.5 becomes 15000, whereas a branch's buyMoney
      // of 2.5 is kept as sent.
      EXPECT_EQ(15000.0, rsp.stocks[0].tradeMoney);
      // The reply contains no stock name; this one comes from the codes registered in SetUp.
      EXPECT_EQ(WideToAnsi(L"\u6D66\u53D1\u94F6\u884C"), rsp.stocks[0].name);
    }
  }
  // The number 1 passes as well; any other status or a "data" that is no array fails.
  EXPECT_EQ(1u, Decoded<GetLhbLastestOnListStockInfoRsp>(
                    StockInfoOp(), R"({"status":1,"data":[)" + InfoElement(sz) + "]}", 1)
                    .stocks.size());
  // Decoded compares the flag itself, so the returned record can be dropped.
  Decoded<GetLhbLastestOnListStockInfoRsp>(StockInfoOp(), R"({"status":"0","data":[]})", 0);
  Decoded<GetLhbLastestOnListStockInfoRsp>(StockInfoOp(), R"({"status":1,"data":{}})", 0);
}

TEST_F(LhbTest, LatestStocksReadTheirSeatLists) {
  const auto rsp = Decoded<GetLhbLastestOnListStockRsp>(
      LatestOp(),
      R"({"status":1,"data":[{"marketType":2,"stockCode":"600000","nextDayMainNetTurnover":4,)"
      R"("highAndLow":1,"seatTypeList":["1",null,"\u673a"],"sellSeatTypeList":"x",)"
      R"("seatNameList":[null,"\u4e1c\u8d22"],"continueLimitDays":3},)"
      R"({"marketType":1,"stockCode":"999999"},{"marketType":1,"stockCode":"000001"}]})",
      1);
  ASSERT_EQ(2u, rsp.stocks.size());
  const LhbOnListStock& s = rsp.stocks[0];
  EXPECT_EQ(1, s.highAndLow);
  EXPECT_EQ(3, s.continueLimitDays);
  // A null in this list becomes an empty string, which keeps the later entries at their positions.
  // The seat names below drop a null instead, so the two lists cannot be paired by index.
  EXPECT_EQ((std::vector<std::string>{"1", "", WideToAnsi(L"\u673A")}), s.seatTypeList);
  EXPECT_TRUE(s.sellSeatTypeList.empty());
  EXPECT_EQ(std::vector<std::wstring>{L"\u4E1C\u8D22"}, s.seatNameList);
  EXPECT_EQ(4.0, s.nextDayMainNetTurnover);
  // The unregistered 999999 between the two accepted stocks takes no index, so 000001 gets 1. Its
  // next-day value reads as 0 because the first stock carries one.
  EXPECT_EQ(1, rsp.stocks[1].index);
  EXPECT_EQ(0.0, rsp.stocks[1].nextDayMainNetTurnover);
  EXPECT_TRUE(rsp.nextDayAvailable);
  // The text "1" where the number is required.
  Decoded<GetLhbLastestOnListStockRsp>(LatestOp(), R"({"status":"1","data":[]})", 0);
}

// The availability flag follows the same first-element rule as the stock-info reply. With -2 in
// the first element it is true and the second stock reads 0; with the value in the second element
// alone it is false and that 3 is discarded. An empty list gives false.
TEST_F(LhbTest, LatestStocksTellWhetherTheyCarryNextDayValues) {
  const std::string sz = R"("marketType":1,"stockCode":"000001")";
  const struct {
    const char* name;
    std::string data;
    bool available;
  } cases[] = {
      {"FirstCarriesTheValue", "{" + sz + R"(,"nextDayMainNetTurnover":-2}, {)" + sz + "}", true},
      {"FirstCarriesNone", "{" + sz + "}, {" + sz + R"(,"nextDayMainNetTurnover":3})", false},
      {"FirstNullCountsAsNone", "{" + sz + R"(,"nextDayMainNetTurnover":null}, {)" + sz + "}", false},
      {"SkippedFirstElementCarriesNothing",
       R"({"marketType":3,"stockCode":"000001","nextDayMainNetTurnover":1}, {)" + sz +
           R"(,"nextDayMainNetTurnover":3})",
       false},
      {"NoStocks", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rsp = Decoded<GetLhbLastestOnListStockRsp>(LatestOp(), R"({"status":1,"data":[)" + c.data + "]}", 1);
    EXPECT_EQ(c.available, rsp.nextDayAvailable);
    // A stock's value differs from kMissingValue exactly when the record says values are
    // available, so a reader may test either one.
    for (const LhbOnListStock& s : rsp.stocks)
      EXPECT_EQ(c.available, s.nextDayMainNetTurnover != kMissingValue) << s.index;
  }
}

TEST_F(LhbTest, BranchListsAndBranchStatistics) {
  const auto branches = Decoded<GetLhbLastestOnListStockBranchRsp>(
      BranchesOp(),
      R"({"status":1,"data":{"buyHeroBranch":[{"branchCode":"B1","seatType":"2","tagType":"t",)"
      R"("successRateNext":0.5,"sellMoney":null},{"branchCode":"B2"}],"sellHeroBranch":{}}})",
      1);
  // "B2" has little more than its code and is still accepted. The sell side arrives as an object
  // and not a list, which leaves it empty without failing the reply.
  ASSERT_EQ(2u, branches.buyBranch.size());
  EXPECT_EQ("B2", branches.buyBranch[1].branchCode);
  EXPECT_EQ(0.5, branches.buyBranch[0].successRateNext);
  EXPECT_EQ("t", branches.buyBranch[0].tagType);
  EXPECT_TRUE(branches.sellBranch.empty());
  // The text "1" fails here as it does for the latest stocks, whereas the stock-info reply accepts
  // both forms.
  Decoded<GetLhbLastestOnListStockBranchRsp>(BranchesOp(), R"({"status":"1","data":{}})", 0);

  const auto hero = Decoded<GetLhbHeroBranchStatRsp>(
      HeroOp(),
      R"({"status":1,"data":{"total":41,"limitStart":20,"limitEnd":40,"heroBranchStatVOList":[)"
      R"({"id":9,"branchName":"\u4e2d\u4fe1","onlistCount":12,"pricechgAvgDay20":-1.25,)"
      R"("strengthType":"3","successRateDay10":0.75}]}})",
      1);
  EXPECT_EQ(41, hero.total);
  // The limits are read from the reply: the request asked for 0 to 20, and the record shows the 20
  // and 40 that came back.
  EXPECT_EQ(20, hero.limitStart);
  EXPECT_EQ(40, hero.limitEnd);
  ASSERT_EQ(1u, hero.branches.size());
  EXPECT_EQ(9, hero.branches[0].id);
  EXPECT_EQ(WideToAnsi(L"\u4E2D\u4FE1"), hero.branches[0].branchName);
  EXPECT_EQ(12, hero.branches[0].onlistCount);
  EXPECT_EQ(-1.25, hero.branches[0].pricechgAvgDay20);
  EXPECT_EQ("3", hero.branches[0].strengthType);
  EXPECT_EQ(0.75, hero.branches[0].successRateDay10);
  // Status accepted, members of the wrong kind: the status decides, the values read as 0.
  const auto odd = Decoded<GetLhbHeroBranchStatRsp>(
      HeroOp(), R"({"status":1,"data":{"total":"41","heroBranchStatVOList":{"id":1}}})", 1);
  EXPECT_EQ(0, odd.total);
  EXPECT_TRUE(odd.branches.empty());
}

// Members without enclosing braces, to be placed inside a "data" object before its list. The
// first-page flag is the number 1 on purpose for the check that it reads as false.
const char kPaging[] =
    R"("total":120,"pages":3,"pageNum":2,"pageSize":50,"size":50,"prePage":1,"nextPage":3,)"
    R"("isFirstPage":1,"isLastPage":false,"hasPreviousPage":true,"hasNextPage":true)";

// The two summaries share a layout but differ in their rules. An empty list leaves the branch
// summary's paging block at zero, while the stock summary still reads its total of 120. The stock
// summary also ignores "waveValue", so 7.5 reads as 0, and fails without a list. Both skip market
// type 3 and need the status as text. Code 000002 is kept although it is not registered, unlike in
// the stock lists.
TEST_F(LhbTest, SummariesAndTheirPagingBlocks) {
  struct Case {
    const char* name;
    Operation op;
    std::string reply;
    int flag;
    int32_t total;  // 0: the whole paging block stays zero
    std::vector<double> wave_values;
  } cases[] = {
      {"BranchEntries", SeatSummaryOp(),
       std::string(R"({"status":"1","data":{)") + kPaging +
           R"(,"list":[{"marketType":2,"stockCode":"600000","waveValue":7.5,"tradeMoney":3},)"
           R"({"marketType":3,"stockCode":"1"},{"marketType":1,"stockCode":"000002","waveValue":1}]}})",
       1, 120, {7.5, 1.0}},
      {"BranchEmptyList", SeatSummaryOp(),
       std::string(R"({"status":"1","data":{)") + kPaging + R"(,"list":[]}})", 1, 0, {}},
      {"BranchNumericStatus", SeatSummaryOp(), R"({"status":1,"data":{"list":[]}})", 0, 0, {}},
      {"StockEmptyList", StockSummaryOp(),
       std::string(R"({"status":"1","data":{)") + kPaging + R"(,"list":[]}})", 1, 120, {}},
      {"StockEntriesWithoutWaveValue", StockSummaryOp(),
       std::string(R"({"status":"1","data":{)") + kPaging +
           R"(,"list":[{"marketType":2,"stockCode":"600000","waveValue":7.5}]}})",
       1, 120, {0.0}},
      {"StockWithoutList", StockSummaryOp(), R"({"status":"1","data":{"total":5}})", 0, 0, {}},
      {"StockNumericStatus", StockSummaryOp(), R"({"status":1,"data":{"list":[]}})", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Arrival arrival = Run(c.op, Body(c.reply));
    EXPECT_EQ(c.flag, arrival.flag);
    // Both record types derive from PagedRecord, so one pointer serves the paging checks below. It
    // points into the arrival, which lives until the end of the loop body.
    const PagedRecord* paging = nullptr;
    std::vector<LhbSeatStock> entries;
    if (auto* b = std::any_cast<GetLhbBranchSeatStockRsp>(&arrival.record)) {
      paging = b;
      entries = b->entries;
    } else if (auto* s = std::any_cast<GetLhbStockSeatStockRsp>(&arrival.record)) {
      paging = s;
      entries = s->entries;
    }
    // Still null when the record is of neither type; the checks that follow would then dereference
    // it.
    ASSERT_NE(nullptr, paging);
    EXPECT_EQ(c.total, paging->total);
    EXPECT_EQ(c.total ? 3 : 0, paging->nextPage);
    EXPECT_EQ(c.total ? 50 : 0, paging->pageSize);
    EXPECT_EQ(c.total != 0, paging->hasPreviousPage);
    EXPECT_FALSE(paging->isFirstPage);  // 1 is not the literal true
    ASSERT_EQ(c.wave_values.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(c.wave_values[i], entries[i].waveValue);
    if (!entries.empty()) {
      EXPECT_EQ(1, entries[0].market);
    }
  }
}

// The sum is taken from an "md5" element directly under a "HeroTradeDate" root. An attribute,
// another root or a deeper element fails, while an empty element succeeds with an empty sum. The
// log tells two failures apart: text that is not a document writes the parse line, and a document
// without the element writes nothing.
TEST_F(LhbTest, DatesFileMd5) {
  struct Case {
    const char* name;
    std::string body;
    int flag;
    std::wstring md5;
    bool parse_line;
  } cases[] = {
      {"Element", "<HeroTradeDate><md5>0123abcd</md5></HeroTradeDate>", 1, L"0123abcd", false},
      {"WithDeclaration",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HeroTradeDate><md5>ff00</md5></HeroTradeDate>",
       1, L"ff00", false},
      {"AttributeOnly", "<HeroTradeDate md5=\"0123abcd\"/>", 0, L"", false},
      {"AnotherRoot", "<TradeDate><md5>0123abcd</md5></TradeDate>", 0, L"", false},
      {"NestedDeeper", "<HeroTradeDate><x><md5>1</md5></x></HeroTradeDate>", 0, L"", false},
      {"EmptyElement", "<HeroTradeDate><md5></md5></HeroTradeDate>", 1, L"", false},
      // The mark does not survive the conversion to the ANSI code page: not a document.
      {"ByteOrderMark", "\xEF\xBB\xBF<HeroTradeDate><md5>0123abcd</md5></HeroTradeDate>", 0,
       L"", true},
      {"Unclosed", "<HeroTradeDate><md5>0123abcd</md5>", 0, L"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = webapi_testing::LogText();
    const auto rsp = Decoded<GetLhbMd5OfDateFileRsp>(Md5Op(), c.body, c.flag);
    EXPECT_EQ(c.md5, rsp.md5);
    // Cutting off the earlier log keeps a parse line from a previous case from counting for this
    // one.
    const std::string added = webapi_testing::LogText().substr(before.size());
    EXPECT_EQ(c.parse_line,
              added.find("DataWeb::DoGetLhbMd5OfDateFile | 解析xml文件错误,reason:") !=
                  std::string::npos);
  }
  // Status 500 fails the exchange before the body matters, and the log line names the status
  // instead of a parse reason.
  const Arrival refused = Run(Md5Op(), Body("<HeroTradeDate/>", 500));
  EXPECT_EQ(0, refused.flag);
  EXPECT_NE(std::string::npos,
            webapi_testing::LogText().find("DataWeb::DoGetLhbMd5OfDateFile | 数据获取失败，500, "));
}

// Three kinds of failure end in flag 0 but differ in the log. Readable JSON of the wrong shape
// writes no line, text that is not JSON writes the parser's reason, and a failed transfer writes
// its status. The stalled reply shows 0 there, since no status was received in time.
TEST_F(LhbTest, MalformedRepliesFailWithTheStepsLine) {
  HttpReply stalled = Body(R"({"status":1,"data":[]})");
  stalled.stall = 7000ms;  // past the exchange's limit
  struct Case {
    const char* name;
    Operation op;
    const char* step;
    HttpReply reply;
    const char* line;  // null: the step writes none
  } cases[] = {
      {"RootArray", LatestOp(), "DoGetLhbLastestOnListStock", Body(R"([{"status":1}])"), nullptr},
      {"DataWrongKind", StockInfoOp(), "DoGetLhbLastestOnListStockInfo",
       Body(R"({"status":"1","data":"x"})"), nullptr},
      {"StatusWrongKind", BranchesOp(), "DoGetLhbLastestOnListStockBranch",
       Body(R"({"status":[1]})"), nullptr},
      {"NotJson", HeroOp(), "DoGetLhbHeroBranchStat", Body("<html>busy</html>"),
       " | response error,reason:"},
      {"ServerError", SeatSummaryOp(), "DoGetLhbSeatToStocksSummary", Body("oops", 500),
       " | 数据获取失败，500, "},
      {"Stalled", StockSummaryOp(), "DoGetLhbStockToStocksSummary", stalled,
       " | 数据获取失败，0, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = webapi_testing::LogText();
    // Run waits for a record in each case, so a failure has to be reported under the request's
    // identifier and may not be dropped silently.
    EXPECT_EQ(0, Run(c.op, c.reply).flag);
    const std::string added = webapi_testing::LogText().substr(before.size());
    const std::string name = std::string("DataWeb::") + c.step;
    if (c.line) {
      EXPECT_NE(std::string::npos, added.find(name + c.line)) << added;
    } else {
      // The search is for the step's name alone, so a line of any wording from this step would
      // fail the case.
      EXPECT_EQ(std::string::npos, added.find(name)) << added;
    }
  }
}

}  // namespace
}  // namespace qrvl_testing::web
